#include "app/widgets/info_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/widgets/elided_label.h"

namespace vemo {

InfoPanel::InfoPanel(const QString& caption, const QString& text, QWidget* parent)
    : QFrame(parent), caption_(new QLabel(caption)), text_(new ElidedLabel) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF7));
  setPalette(pal);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  // A narrow panel cuts its text with an ellipsis; the tooltip shows all of it.
  setText(text);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(12);
  layout->addWidget(caption_);
  layout->addWidget(text_, 1);
}

void InfoPanel::setText(const QString& text) {
  text_->setText(text);
  text_->setToolTip(text);
}
QString InfoPanel::text() const { return text_->text(); }
QString InfoPanel::caption() const { return caption_->text(); }

void InfoPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QFrame::mousePressEvent(event);
}

}  // namespace vemo
