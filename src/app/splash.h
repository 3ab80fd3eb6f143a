#pragma once

#include <QDialog>

class QLabel;

namespace vemo {

/// The splash window `TSplashScreen`: 400 x 220, borderless, white, on top,
/// centred on the screen. A click anywhere on it or Esc closes it. It also
/// serves as the "О программе..." window, shown modally without its
/// start-up line.
class TSplashScreen : public QDialog {
  Q_OBJECT
 public:
  explicit TSplashScreen(QWidget* parent = nullptr);
  /// Shows or hides the line "Инициализация приложения..." (`InfoText`).
  void setInfoTextVisible(bool visible);
  bool isInfoTextVisible() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* info_text_;
};

}  // namespace vemo
