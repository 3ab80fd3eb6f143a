#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QLabel;

namespace vemo {

/// The picker panel's size and the width of the hue bar of its HSV box.
inline constexpr QSize kPickerPanelSize(169, 405);
inline constexpr int kSwatchPx = 57;
inline constexpr int kHueBarPx = 15;

/// A horizontal bar shading from `begin` (left) to `end` (right) with a
/// marker at a value 0..255, placed where the shade matches the value's share
/// of `begin`. It shows a value and takes no input.
class GradientBar : public QWidget {
  Q_OBJECT
 public:
  GradientBar(QColor begin, QColor end, QWidget* parent = nullptr);
  int value() const { return value_; }
  /// Moves the marker; false (and no repaint) when the value is unchanged.
  bool setValue(int value);
  QSize sizeHint() const override { return {120, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor begin_;
  QColor end_;
  int value_ = 0;
};

/// An HSV box: the saturation (across) and value (down) square of the shown
/// colour's hue, with a hue bar kHueBarPx wide beside it, both marked at the
/// colour. It shows a colour and takes no input.
class HsvBox : public QWidget {
  Q_OBJECT
 public:
  explicit HsvBox(QWidget* parent = nullptr);
  QColor color() const { return color_; }
  /// False (and no repaint) when the colour is unchanged.
  bool setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect SquareRect() const;
  QRect HueRect() const;

  QColor color_ = Qt::black;
  QImage square_;  // the square for square_hue_
  int square_hue_ = -2;
  QImage hue_bar_;
};

/// `PickerPanel`: the colour of the pixel under the mouse as a swatch
/// (`ColPanel`), its position (`LPosX`, `LPosY`), the four channel bars with
/// their values (`CurR`, `CurG`, `CurB`, `CurI`) and the HSV box
/// (`PickerHSVBox`).
class PickerPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PickerPanel(QWidget* parent = nullptr);

  /// Shows pixel (x, y) of colour (r, g, b); brightness (r + g + b) div 3.
  /// Each part is redrawn only when its value changed.
  void showPixel(int x, int y, int r, int g, int b);

  GradientBar* bar(int channel) const { return bars_[channel]; }  ///< 0 red .. 3 brightness
  QLabel* valueLabel(int channel) const { return values_[channel]; }
  QLabel* posX() const { return pos_x_; }
  QLabel* posY() const { return pos_y_; }
  QWidget* swatch() const { return swatch_; }
  QColor swatchColor() const { return swatch_color_; }
  HsvBox* hsvBox() const { return hsv_; }

 private:
  QWidget* swatch_ = nullptr;
  QColor swatch_color_ = Qt::black;
  QLabel* pos_x_ = nullptr;
  QLabel* pos_y_ = nullptr;
  GradientBar* bars_[4] = {};
  QLabel* values_[4] = {};
  HsvBox* hsv_ = nullptr;
};

}  // namespace vemo
