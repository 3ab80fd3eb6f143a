#pragma once

#include <QFrame>
#include <QString>

namespace vemo {

/// One line of text cut with an ellipsis at its end when it does not fit;
/// the status line `StatusText`.
class ElidedLabel : public QFrame {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace vemo
