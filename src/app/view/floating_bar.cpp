#include "app/view/floating_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_settings.h"

namespace vemo {
namespace {

constexpr char kPlacesGroup[] = "FloatingPanels";

QString PlaceKey(const QString& name) { return QString(kPlacesGroup) + "/" + name; }

// The available area of the screen that holds `point`, or of the primary screen.
QRect AvailableAt(const QPoint& point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

FloatingBar::FloatingBar(const QString& title, const QString& name, QWidget* content,
                         QWidget* window)
    : QWidget(window,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      window_(window),
      content_(content) {
  setObjectName(name);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  // The panel is exactly as large as its control; only the size commands
  // change it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  hide();
}

bool FloatingBar::growView(QWidget* view) {
  if (!CanGrow(view)) return false;
  ResizeView(view, kPanelStepPx);
  return true;
}

bool FloatingBar::shrinkView(QWidget* view) {
  if (!CanShrink(view)) return false;
  ResizeView(view, -kPanelStepPx);
  return true;
}

void FloatingBar::ResizeView(QWidget* view, int step) {
  // The panel is repainted once, at its new size, where it was.
  const QPoint place = pos();
  setUpdatesEnabled(false);
  view->setFixedSize(view->size() + QSize(step, step));
  layout()->activate();
  adjustSize();
  move(place);
  setUpdatesEnabled(true);
  KeepOnScreen();
}

void FloatingBar::KeepOnScreen() {
  if (!isVisible()) return;
  const QRect screen = AvailableAt(frameGeometry().center());
  if (screen.isEmpty()) return;
  const QRect frame = frameGeometry();
  QPoint place = frame.topLeft();
  if (frame.right() > screen.right()) place.rx() -= frame.right() - screen.right();
  if (frame.bottom() > screen.bottom()) place.ry() -= frame.bottom() - screen.bottom();
  place.setX(std::max(place.x(), screen.left()));
  place.setY(std::max(place.y(), screen.top()));
  if (place != frame.topLeft()) move(place);
}

std::optional<QPoint> FloatingBar::rememberedPlace() const {
  const QSettings settings(kSettingsOrganization, kSettingsApplication);
  const QVariant value = settings.value(PlaceKey(objectName()));
  if (!value.isValid()) return std::nullopt;
  return value.toPoint();
}

void FloatingBar::setVisible(bool visible) {
  // Placed before it shows, so it opens where it belongs instead of where
  // the window manager would put it.
  if (visible && !placed_) {
    placed_ = true;
    adjustSize();
    const std::optional<QPoint> remembered = rememberedPlace();
    // A place remembered on a screen that is gone (or smaller now) is not used:
    // the title must be reachable.
    const QRect title(remembered.value_or(QPoint()), QSize(width(), 20));
    if (remembered && AvailableAt(title.center()).contains(title)) {
      move(*remembered);
    } else if (placer_) {
      move(placer_());
    }
  }
  QWidget::setVisible(visible);
}

void FloatingBar::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!placed_ || !isVisible()) return;
  QSettings settings(kSettingsOrganization, kSettingsApplication);
  settings.setValue(PlaceKey(objectName()), pos());
}

void FloatingBar::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closedByUser();
}

bool FloatingBar::event(QEvent* event) {
  // Hints of the panel's parts stop at the floating window; the status line
  // is the main window's.
  if (event->type() == QEvent::StatusTip && window_) {
    QCoreApplication::sendEvent(window_, event);
    return true;
  }
  return QWidget::event(event);
}

QVector<QPoint> CascadePlaces(const QRect& area, const QRect& screen, const QVector<QSize>& frames,
                              int gap) {
  QVector<QPoint> places;
  const QRect inside = screen.isEmpty() ? area : area.intersected(screen);
  int right = inside.right() - gap;  // right edge of the current column
  int top = inside.top() + gap;
  int column_width = 0;
  for (const QSize& frame : frames) {
    if (top != inside.top() + gap && top + frame.height() > inside.bottom() - gap) {
      // The next column, left of this one.
      right -= column_width + gap;
      top = inside.top() + gap;
      column_width = 0;
    }
    QPoint place(right - frame.width() + 1, top);
    if (!screen.isEmpty()) {
      place.setX(std::clamp(place.x(), screen.left(),
                            std::max(screen.left(), screen.right() - frame.width() + 1)));
      place.setY(std::clamp(place.y(), screen.top(),
                            std::max(screen.top(), screen.bottom() - frame.height() + 1)));
    }
    places.append(place);
    top += frame.height() + gap;
    column_width = std::max(column_width, frame.width());
  }
  return places;
}

}  // namespace vemo
