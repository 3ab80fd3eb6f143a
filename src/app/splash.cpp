#include "app/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

#include "app/icons.h"
#include "app/texts.h"

namespace vemo {
namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 220;
// The picture is a strip of grains on a dark backing along the left side; the
// texts stand to its right.
constexpr int kStripWidth = 120;
}  // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      info_text_(new QLabel(texts::kSplashInit)) {
  setFixedSize(kWidth, kHeight);
  setWindowTitle(texts::kAppTitle);
  setWindowIcon(PictureIcon(Picture::kApp));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* icon = new QLabel;
  icon->setPixmap(DrawPicture(Picture::kApp, 32));
  auto* title = new QLabel(texts::kAppTitle);
  QFont title_font("Tahoma", 11);
  title_font.setBold(true);
  title->setFont(title_font);
  title->setWordWrap(true);
  auto* version = new QLabel(texts::kVersion);
  auto* line1 = new QLabel(texts::kSplashLine1);
  line1->setWordWrap(true);
  auto* line2 = new QLabel(texts::kSplashLine2);
  line2->setWordWrap(true);
  for (QLabel* label : {version, line1, line2, info_text_}) label->setFont(QFont("Tahoma", 8));
  info_text_->setStyleSheet("color: #555555");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kStripWidth + 14, 14, 14, 10);
  layout->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->addWidget(icon, 0, Qt::AlignTop);
  head->addWidget(title, 1);
  layout->addLayout(head);
  layout->addWidget(version);
  layout->addSpacing(4);
  layout->addWidget(line1);
  layout->addWidget(line2);
  layout->addStretch(1);
  layout->addWidget(info_text_);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TSplashScreen::setInfoTextVisible(bool visible) { info_text_->setVisible(visible); }
bool TSplashScreen::isInfoTextVisible() const { return !info_text_->isHidden(); }

void TSplashScreen::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect strip(0, 0, kStripWidth, height());
  QLinearGradient backing(strip.topLeft(), strip.bottomRight());
  backing.setColorAt(0, QColor(0x10, 0x10, 0x14));
  backing.setColorAt(1, QColor(0x28, 0x2C, 0x34));
  p.fillRect(strip, backing);
  // A fixed seed keeps the picture the same on every start.
  QRandomGenerator random(1997);
  for (int i = 0; i < 26; ++i) {
    const qreal x = 10 + random.bounded(kStripWidth - 20);
    const qreal y = 10 + random.bounded(height() - 20);
    const qreal size = 16 + random.bounded(14);
    const QColor colour = QColor(0x9A, 0x62, 0x2E).lighter(90 + random.bounded(40));
    PaintGrain(p, x, y, size, random.bounded(360), colour);
  }
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0)));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSplashScreen::mousePressEvent(QMouseEvent* event) {
  event->accept();
  accept();
}

}  // namespace vemo
