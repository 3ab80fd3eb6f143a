#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

namespace vemo {

/// Size limits of the views in the floating panels: "Увеличить размер окна"
/// grows a view below kPanelMaxWidthPx, "Уменьшить размер окна" shrinks one
/// above kPanelMinWidthPx, both by kPanelStepPx in width and height.
inline constexpr int kPanelMinWidthPx = 200;
inline constexpr int kPanelMaxWidthPx = 500;
inline constexpr int kPanelStepPx = 25;
/// Room left between cascaded panels and around them.
inline constexpr int kPanelGapPx = 6;

/// A floating panel of the image page holding one control. It is a small
/// tool window of its own above the main window: the window manager moves it
/// by its title and closes it, and there is nothing it could dock into. Its
/// size follows its control. It starts hidden; the first time it shows it
/// opens where the user left it in an earlier run (when that place is still
/// on a screen) or else where its placer puts it. Every move is remembered.
class FloatingBar : public QWidget {
  Q_OBJECT
 public:
  /// `name` is the object name and the key of the remembered place.
  FloatingBar(const QString& title, const QString& name, QWidget* content, QWidget* window);

  QWidget* widget() const { return content_; }

  /// The enabled states of the two size commands for `view`'s width.
  static bool CanGrow(const QWidget* view) { return view->width() < kPanelMaxWidthPx; }
  static bool CanShrink(const QWidget* view) { return view->width() > kPanelMinWidthPx; }
  /// Grows (shrinks) `view` and the panel around it by kPanelStepPx; nothing
  /// at the limit. The panel keeps its place (pulled back inside the screen
  /// when it grew past its edge). True when the size changed.
  bool growView(QWidget* view);
  bool shrinkView(QWidget* view);

  /// Gives the place (frame top-left, global) for a first showing without a
  /// remembered one.
  void setPlacer(std::function<QPoint()> placer) { placer_ = std::move(placer); }
  /// The first showing opens the panel at its place.
  void setVisible(bool visible) override;

  /// The place remembered from an earlier run, if any.
  std::optional<QPoint> rememberedPlace() const;

 signals:
  /// The user closed the panel by its close button (hiding it otherwise does
  /// not count).
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ResizeView(QWidget* view, int step);
  void KeepOnScreen();

  QWidget* window_;
  QWidget* content_;
  std::function<QPoint()> placer_;
  bool placed_ = false;
};

/// Where panels of outer (frame) sizes `frames` open, in that order: stacked
/// top to bottom along the right edge of `area` (the image view on screen),
/// a new column to the left of the last when one does not fit below; every
/// place is kept inside `screen` (the screen's available area). Panels at
/// their places overlap neither each other nor anything outside `area`
/// while the columns fit into it.
QVector<QPoint> CascadePlaces(const QRect& area, const QRect& screen, const QVector<QSize>& frames,
                              int gap = kPanelGapPx);

}  // namespace vemo
