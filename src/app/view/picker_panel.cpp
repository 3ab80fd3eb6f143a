#include "app/view/picker_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace vemo {
namespace {

constexpr int kMarkerPx = 5;

// The channel groups, top to bottom: caption, hint, bar colour, value label.
struct ChannelPart {
  const char* caption;
  const char* hint;
  QColor colour;
  const char* label;
};
const ChannelPart kChannels[4] = {
    {" Красный канал ", "Интенсивность красного канала", QColor(255, 0, 0), "CurR"},
    {" Зелёный канал ", "Интенсивность зелёного канала", QColor(0, 255, 0), "CurG"},
    {" Синий канал ", "Интенсивность синего канала", QColor(0, 0, 255), "CurB"},
    {" Яркость ", "Интенсивность канала яркости", QColor(255, 255, 255), "CurI"},
};

QGroupBox* Group(const QString& caption, const QString& hint) {
  auto* box = new QGroupBox(caption);
  box->setStatusTip(hint);
  return box;
}

// A marker that shows on every shade: a black triangle with a white rim.
void DrawMarker(QPainter& p, QPointF tip, bool pointing_down) {
  const double d = pointing_down ? -1 : 1;
  const QPointF points[3] = {tip, tip + QPointF(-kMarkerPx, d * kMarkerPx),
                             tip + QPointF(kMarkerPx, d * kMarkerPx)};
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPolygon(points, 3);
}

}  // namespace

GradientBar::GradientBar(QColor begin, QColor end, QWidget* parent)
    : QWidget(parent), begin_(begin), end_(end) {
  setMinimumHeight(16);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool GradientBar::setValue(int value) {
  value = std::clamp(value, 0, 255);
  if (value == value_) return false;
  value_ = value;
  update();
  return true;
}

void GradientBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF bar = QRectF(rect()).adjusted(kMarkerPx, 1, -kMarkerPx, -kMarkerPx - 1);
  QLinearGradient gradient(bar.topLeft(), bar.topRight());
  gradient.setColorAt(0, begin_);
  gradient.setColorAt(1, end_);
  p.fillRect(bar, gradient);
  p.setPen(Qt::gray);
  p.drawRect(bar);
  // 255 sits at the full colour, 0 at the other end.
  const double x = bar.left() + bar.width() * (255 - value_) / 255.0;
  p.setRenderHint(QPainter::Antialiasing);
  DrawMarker(p, QPointF(x, bar.bottom() - 2), false);
}

HsvBox::HsvBox(QWidget* parent) : QWidget(parent) {
  setObjectName("PickerHSVBox");
  setMinimumSize(100, 100);
}

bool HsvBox::setColor(const QColor& color) {
  if (color.rgb() == color_.rgb()) return false;
  color_ = color;
  update();
  return true;
}

QRect HsvBox::SquareRect() const {
  const int side = std::min(width() - kHueBarPx - 6, height());
  return {0, 0, std::max(1, side), std::max(1, side)};
}

QRect HsvBox::HueRect() const {
  const QRect square = SquareRect();
  return {square.right() + 6, 0, kHueBarPx, square.height()};
}

void HsvBox::resizeEvent(QResizeEvent*) {
  square_hue_ = -2;
  hue_bar_ = QImage();
}

void HsvBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect square = SquareRect();
  const QRect hue = HueRect();
  // Greys have no hue (-1): their square is drawn for red, as is usual.
  const int h = std::max(0, color_.hsvHue());
  if (square_hue_ != h || square_.size() != square.size()) {
    square_ = QImage(square.size(), QImage::Format_RGB32);
    for (int y = 0; y < square.height(); ++y) {
      const int v = 255 - y * 255 / std::max(1, square.height() - 1);
      auto* line = reinterpret_cast<QRgb*>(square_.scanLine(y));
      for (int x = 0; x < square.width(); ++x) {
        const int s = x * 255 / std::max(1, square.width() - 1);
        line[x] = QColor::fromHsv(h, s, v).rgb();
      }
    }
    square_hue_ = h;
  }
  if (hue_bar_.size() != hue.size()) {
    hue_bar_ = QImage(hue.size(), QImage::Format_RGB32);
    for (int y = 0; y < hue.height(); ++y) {
      const QRgb c = QColor::fromHsv(359 - y * 359 / std::max(1, hue.height() - 1), 255, 255).rgb();
      std::fill_n(reinterpret_cast<QRgb*>(hue_bar_.scanLine(y)), hue.width(), c);
    }
  }
  p.drawImage(square.topLeft(), square_);
  p.drawImage(hue.topLeft(), hue_bar_);

  // Markers: a ring at (saturation, value) and a notch at the hue.
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF at(square.left() + color_.hsvSaturation() * (square.width() - 1) / 255.0,
                   square.top() + (255 - color_.value()) * (square.height() - 1) / 255.0);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 2));
  p.drawEllipse(at, 4, 4);
  p.setPen(QPen(Qt::white, 1));
  p.drawEllipse(at, 4, 4);
  const double hy = hue.top() + (359 - h) * (hue.height() - 1) / 359.0;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(hue.left() - 2, hy - 2, hue.width() + 4, 4));
}

PickerPanel::PickerPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("PickerPanel");
  setFixedSize(kPickerPanelSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);

  // " Цвет ": the swatch and the position.
  QGroupBox* colour =
      Group(" Цвет ", "Координаты позиции курсора и цвет пикселя изображения под курсором");
  swatch_ = new QWidget;
  swatch_->setObjectName("ColPanel");
  swatch_->setFixedSize(kSwatchPx, kSwatchPx);
  swatch_->setAutoFillBackground(true);
  swatch_->setStatusTip("Цвет пикселя изображения под курсором");
  QPalette pal = swatch_->palette();
  pal.setColor(QPalette::Window, swatch_color_);
  swatch_->setPalette(pal);
  pos_x_ = new QLabel("0");
  pos_x_->setObjectName("LPosX");
  pos_y_ = new QLabel("0");
  pos_y_->setObjectName("LPosY");
  auto* grid = new QGridLayout(colour);
  grid->setContentsMargins(6, 2, 6, 4);
  grid->addWidget(swatch_, 0, 0, 3, 1);
  grid->addWidget(new QLabel("Позиция:"), 0, 1, 1, 2);
  grid->addWidget(new QLabel("X ="), 1, 1);
  grid->addWidget(pos_x_, 1, 2);
  grid->addWidget(new QLabel("Y ="), 2, 1);
  grid->addWidget(pos_y_, 2, 2);
  grid->setColumnStretch(2, 1);
  layout->addWidget(colour);

  for (int i = 0; i < 4; ++i) {
    QGroupBox* box = Group(kChannels[i].caption, kChannels[i].hint);
    bars_[i] = new GradientBar(kChannels[i].colour, Qt::black);
    values_[i] = new QLabel("0");
    values_[i]->setObjectName(kChannels[i].label);
    values_[i]->setMinimumWidth(24);
    values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 0, 6, 2);
    row->addWidget(bars_[i], 1);
    row->addWidget(values_[i]);
    layout->addWidget(box);
  }

  QGroupBox* hsv = Group(" HSV ", QString());
  hsv_ = new HsvBox;
  auto* hsv_layout = new QVBoxLayout(hsv);
  hsv_layout->setContentsMargins(6, 2, 6, 4);
  hsv_layout->addWidget(hsv_);
  layout->addWidget(hsv, 1);
}

void PickerPanel::showPixel(int x, int y, int r, int g, int b) {
  pos_x_->setText(QString::number(x));
  pos_y_->setText(QString::number(y));
  const QColor colour(r, g, b);
  if (colour != swatch_color_) {
    swatch_color_ = colour;
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, colour);
    swatch_->setPalette(pal);
  }
  hsv_->setColor(colour);
  const int values[4] = {r, g, b, (r + g + b) / 3};
  for (int i = 0; i < 4; ++i) {
    if (bars_[i]->setValue(values[i])) values_[i]->setText(QString::number(values[i]));
  }
}

}  // namespace vemo
