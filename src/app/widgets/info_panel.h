#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace vemo {

class ElidedLabel;

/// A captioned information panel above a view: a bold caption and one line of
/// text. A click on it emits `clicked` (the page gives the focus to its view).
class InfoPanel : public QFrame {
  Q_OBJECT
 public:
  InfoPanel(const QString& caption, const QString& text, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const;
  QString caption() const;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* caption_;
  ElidedLabel* text_;
};

}  // namespace vemo
