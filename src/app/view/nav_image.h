#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vemo {

class ImageView;

/// The navigator `NavImage`: the whole image of the linked view, fitted on a
/// black background, with the part that view shows marked. Dragging the mark
/// (or clicking beside it) scrolls the linked view.
class NavImage : public QWidget {
  Q_OBJECT
 public:
  explicit NavImage(QWidget* parent = nullptr);

  /// Follows `view` from now on (the navigator link); null unlinks.
  void setLinkedView(ImageView* view);
  /// Where the image and the mark lie in this widget.
  QRectF imageArea() const;
  QRectF markArea() const;
  /// What the navigator shows at this moment, background included.
  QPixmap snapshot();

 signals:
  void contextMenuRequested(const QPoint& global_pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void RebuildPicture();
  bool picture_dirty_ = true;  // the image changed since the picture was made
  /// Centres the linked view on the image point under `pos` less the grab offset.
  void MoveMarkTo(const QPointF& pos);

  QPointer<ImageView> view_;
  QPixmap picture_;  // the image scaled into imageArea()
  bool dragging_ = false;
  QPointF grab_offset_;  // from the mark's centre to the mouse, in widget pixels
};

}  // namespace vemo
