#include "app/view/glass_image.h"

#include <QWheelEvent>

namespace vemo {

GlassImage::GlassImage(QWidget* parent) : ImageView(parent) {
  setObjectName("GlassImage");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSmoothScrolling(false);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(kGlassSize);
}

QPixmap GlassImage::snapshot() { return viewport()->grab(); }

void GlassImage::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace vemo
