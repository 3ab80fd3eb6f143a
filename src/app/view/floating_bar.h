#pragma once

#include <QDockWidget>
#include <QPoint>

class QMainWindow;

namespace vemo {

/// Size limits of the views in the floating panels: "Увеличить размер окна"
/// grows a view below kPanelMaxWidthPx, "Уменьшить размер окна" shrinks one
/// above kPanelMinWidthPx, both by kPanelStepPx in width and height.
inline constexpr int kPanelMinWidthPx = 200;
inline constexpr int kPanelMaxWidthPx = 500;
inline constexpr int kPanelStepPx = 25;

/// A floating bar of the image page holding one control: it floats and never
/// docks, starts hidden, and opens the first time at `home_offset` from the
/// window's top left corner.
class FloatingBar : public QDockWidget {
  Q_OBJECT
 public:
  FloatingBar(const QString& title, const QString& name, QWidget* content, QPoint home_offset,
              QMainWindow* window);

  /// The enabled states of the two size commands for `view`'s width.
  static bool CanGrow(const QWidget* view) { return view->width() < kPanelMaxWidthPx; }
  static bool CanShrink(const QWidget* view) { return view->width() > kPanelMinWidthPx; }
  /// Grows (shrinks) `view` and the bar around it by kPanelStepPx; nothing
  /// at the limit. True when the size changed.
  bool growView(QWidget* view);
  bool shrinkView(QWidget* view);
  /// The first showing opens the bar at its place beside the window.
  void setVisible(bool visible) override;

 signals:
  /// The user closed the bar by its close button (hiding it otherwise does
  /// not count).
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ResizeView(QWidget* view, int step);

  QMainWindow* window_;
  QPoint home_offset_;
  bool placed_ = false;
};

}  // namespace vemo
