#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QPixmap>
#include <QVector>

class QVariantAnimation;

namespace vemo {

class SelectionMask;

/// Zoom limits of the image views, in percent.
inline constexpr double kMinZoomPercent = 0.1;
inline constexpr double kMaxZoomPercent = 5000.0;
/// One click of the zoom tool multiplies (left button) or divides (right
/// button) the zoom by this factor.
inline constexpr double kZoomToolFactor = 1.5;
/// A drag of the zoom tool shorter than this (screen pixels either way) is a click.
inline constexpr int kZoomToolDragPx = 4;
/// How long a wheel step takes to scroll when scrolling is smooth.
inline constexpr int kSmoothScrollMs = 120;

/// What the mouse does in a view: nothing, nothing but reporting (the pixel
/// picker), dragging scrolls, or clicks and dragged rectangles zoom.
enum class MouseTool { kNone, kPicker, kScroll, kZoom };

/// A scrollable picture on a black background with a zoom in percent, fit
/// commands, the outline of a selection and the mouse tools. The main view
/// `MainImage`, the magnifier, and the album preview `PreImage` are each one.
class ImageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);

  /// Shows `image` (a null image empties the view). Keeps the zoom unless the
  /// view fits automatically. The view shares the image (no copy) and draws
  /// from it as it is.
  void setImage(const QImage& image);
  /// Shows the very bitmap `other` shows (shared, not copied or converted).
  void shareImage(const ImageView& other);
  const QImage& image() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }
  void clear();
  /// The colour around and behind the picture; black unless set.
  void setBackgroundColor(const QColor& colour);
  QColor backgroundColor() const { return background_; }

  /// Draws the outline of the set pixels of `mask` (sized like the image);
  /// `active` false or an empty mask removes it.
  void setSelection(const SelectionMask& mask, bool active);
  void clearSelection();
  bool hasSelectionOutline() const { return !outline_.isEmpty(); }

  /// Zoom in percent; 100 shows one image pixel per screen pixel. Values not
  /// above 0 are ignored; others are held within kMinZoomPercent..kMaxZoomPercent.
  /// The image point at the centre of the view stays there.
  double zoom() const { return zoom_; }
  void setZoom(double percent);
  /// Sets the zoom (same rules) and scrolls so that `image_point` sits at
  /// the centre of the view, as far as the image reaches.
  void zoomAt(double percent, const QPointF& image_point);
  /// Scrolls so that `image_point` is at the centre of the view.
  void centreOn(const QPointF& image_point);
  /// The largest zoom at which the whole image fits the view; nothing without an image.
  void fitToWindow();
  /// The zoom at which the image's width (height) fills the view's width
  /// (height); nothing without an image.
  void fitToWidth();
  void fitToHeight();
  /// Zooms so that `image_rect` fills the view, centred; nothing for an empty rectangle.
  void zoomToRect(const QRectF& image_rect);
  /// While on, every new image and every resize fits the image to the view.
  void setAutoFit(bool on);
  bool autoFit() const { return auto_fit_; }

  /// The part of the image the view shows, in image coordinates.
  QRectF visibleImageRect() const;

  /// Widget (viewport) point -> image pixel coordinates (may lie outside the image).
  QPointF mapToImage(const QPoint& viewport_point) const;
  /// Image point -> viewport point.
  QPointF mapFromImage(const QPointF& image_point) const;

  /// The mouse tool and its cursor; `kNone` at start.
  void setMouseTool(MouseTool tool);
  MouseTool mouseTool() const { return tool_; }
  /// Wheel steps scroll in a short animation instead of a jump (on at start).
  void setSmoothScrolling(bool on) { smooth_scrolling_ = on; }

 signals:
  void imageChanged();
  void zoomChanged(double percent);
  /// The outline of the selection was set or removed.
  void selectionChanged();
  /// What the view shows moved: zoom, scrolling or size.
  void viewChanged();
  /// The mouse moved over the view; the point is in image coordinates.
  void imageMouseMoved(const QPointF& image_point, Qt::KeyboardModifiers modifiers);
  void imageDoubleClicked(const QPointF& image_point, Qt::MouseButton button);
  /// The right button went down while the zoom tool is not active.
  void contextMenuRequested(const QPoint& global_pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double FitZoom() const;
  /// The viewport size the image may fill: without scroll bars, less the bar
  /// across the direction that still overflows at `zoom`.
  QSize FillArea(double zoom) const;
  QSizeF ScaledSize() const;
  QPointF Origin() const;
  void UpdateScrollBars();
  void SetToolCursor(int number);
  void SmoothScroll(QScrollBar* bar, QVariantAnimation* animation, int delta);

  QImage image_;
  QColor background_ = Qt::black;
  QVector<QLine> outline_;  // image coordinates, along pixel edges
  double zoom_ = 100.0;
  bool auto_fit_ = false;

  MouseTool tool_ = MouseTool::kNone;
  Qt::MouseButton pressed_ = Qt::NoButton;
  QPoint press_pos_;
  QPoint last_pos_;
  QRect zoom_band_;  // viewport coordinates while the zoom tool drags
  bool smooth_scrolling_ = true;
  QVariantAnimation* h_scroll_ = nullptr;
  QVariantAnimation* v_scroll_ = nullptr;
};

/// The outline of the set pixels of `mask` as segments along pixel edges in
/// image coordinates (a pixel (x, y) covers x..x+1, y..y+1).
QVector<QLine> MaskOutline(const SelectionMask& mask);

}  // namespace vemo
