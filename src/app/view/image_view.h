#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QLine>
#include <QPixmap>
#include <QVector>

namespace vemo {

class SelectionMask;

/// Zoom limits of the image views, in percent.
inline constexpr double kMinZoomPercent = 0.1;
inline constexpr double kMaxZoomPercent = 5000.0;

/// A scrollable picture on a black background with a zoom in percent, a fit
/// to the window and the outline of a selection. The main view `MainImage`
/// and the album preview `PreImage` are both one.
class ImageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);

  /// Shows `image` (a null image empties the view). Keeps the zoom unless the
  /// view fits automatically.
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }
  void clear();

  /// Draws the outline of the set pixels of `mask` (sized like the image);
  /// `active` false or an empty mask removes it.
  void setSelection(const SelectionMask& mask, bool active);
  void clearSelection();
  bool hasSelectionOutline() const { return !outline_.isEmpty(); }

  /// Zoom in percent; 100 shows one image pixel per screen pixel. Values not
  /// above 0 are ignored; others are held within kMinZoomPercent..kMaxZoomPercent.
  double zoom() const { return zoom_; }
  void setZoom(double percent);
  /// The largest zoom at which the whole image fits the view; nothing without an image.
  void fitToWindow();
  /// While on, every new image and every resize fits the image to the view.
  void setAutoFit(bool on);
  bool autoFit() const { return auto_fit_; }

  /// Widget (viewport) point -> image pixel coordinates (may lie outside the image).
  QPointF mapToImage(const QPoint& viewport_point) const;
  /// Image point -> viewport point.
  QPointF mapFromImage(const QPointF& image_point) const;

 signals:
  void imageChanged();
  void zoomChanged(double percent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  double FitZoom() const;
  QSizeF ScaledSize() const;
  QPointF Origin() const;
  void UpdateScrollBars();

  QImage image_;
  QPixmap pixmap_;
  QVector<QLine> outline_;  // image coordinates, along pixel edges
  double zoom_ = 100.0;
  bool auto_fit_ = false;
};

/// The outline of the set pixels of `mask` as segments along pixel edges in
/// image coordinates (a pixel (x, y) covers x..x+1, y..y+1).
QVector<QLine> MaskOutline(const SelectionMask& mask);

}  // namespace vemo
