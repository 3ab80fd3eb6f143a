#include "app/widgets/elided_label.h"

#include <QPainter>

namespace vemo {

ElidedLabel::ElidedLabel(QWidget* parent) : QFrame(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

QSize ElidedLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(text_) + 8, fontMetrics().height() + 4};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height() + 4}; }

void ElidedLabel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(4, 0, -4, 0);
  const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, area.width());
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace vemo
