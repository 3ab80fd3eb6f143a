#include "app/view/nav_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/view/glass_image.h"
#include "app/view/image_view.h"

namespace vemo {

NavImage::NavImage(QWidget* parent) : QWidget(parent) {
  setObjectName("NavImage");
  setFixedSize(kNavSize);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

void NavImage::setLinkedView(ImageView* view) {
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  if (view_) {
    connect(view_, &ImageView::imageChanged, this, [this] {
      // Scaling a whole scan down smoothly takes a while: done when the
      // navigator is next drawn, not for every image a run shows.
      picture_dirty_ = true;
      update();
    });
    connect(view_, &ImageView::viewChanged, this, qOverload<>(&QWidget::update));
  }
  picture_dirty_ = true;
  update();
}

QRectF NavImage::imageArea() const {
  if (!view_ || !view_->hasImage()) return {};
  const QSizeF image = view_->image().size();
  const double scale = std::min(width() / image.width(), height() / image.height());
  const QSizeF shown = image * scale;
  return {QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

QRectF NavImage::markArea() const {
  const QRectF area = imageArea();
  if (area.isEmpty()) return {};
  const double scale = area.width() / view_->image().width();
  const QRectF visible = view_->visibleImageRect();
  return {area.topLeft() + visible.topLeft() * scale, visible.size() * scale};
}

QPixmap NavImage::snapshot() { return grab(); }

void NavImage::RebuildPicture() {
  const QRectF area = imageArea();
  if (area.isEmpty()) {
    picture_ = QPixmap();
    return;
  }
  picture_ = QPixmap::fromImage(
      view_->image().scaled(area.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void NavImage::paintEvent(QPaintEvent*) {
  if (picture_dirty_) {
    picture_dirty_ = false;
    RebuildPicture();
  }
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  painter.drawPixmap(imageArea().topLeft(), picture_);
  // The visible part: a red frame with a dark rim, seen on light and dark images.
  const QRectF mark = markArea().adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
  painter.drawRect(mark);
  painter.setPen(QPen(Qt::red, 1));
  painter.drawRect(mark);
}

void NavImage::resizeEvent(QResizeEvent*) { picture_dirty_ = true; }

void NavImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    emit contextMenuRequested(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton || imageArea().isEmpty()) return;
  const QPointF pos = event->position();
  const QRectF mark = markArea();
  // Grabbing the mark keeps it where it was taken; a click beside it
  // brings the mark's centre to the mouse first.
  grab_offset_ = mark.contains(pos) ? pos - mark.center() : QPointF();
  dragging_ = true;
  MoveMarkTo(pos);
}

void NavImage::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) MoveMarkTo(event->position());
}

void NavImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void NavImage::MoveMarkTo(const QPointF& pos) {
  const QRectF area = imageArea();
  if (area.isEmpty()) return;
  const double scale = area.width() / view_->image().width();
  view_->centreOn((pos - grab_offset_ - area.topLeft()) / scale);
}

}  // namespace vemo
