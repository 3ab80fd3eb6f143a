#include "app/view/floating_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>

namespace vemo {

FloatingBar::FloatingBar(const QString& title, const QString& name, QWidget* content,
                         QPoint home_offset, QMainWindow* window)
    : QDockWidget(title, window), window_(window), home_offset_(home_offset) {
  setObjectName(name);
  setWidget(content);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  setAllowedAreas(Qt::NoDockWidgetArea);
  // A dock widget has to join the window before it can float as its tool window.
  window->addDockWidget(Qt::RightDockWidgetArea, this);
  setFloating(true);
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
  // The bar is repainted once, at its new size.
  setUpdatesEnabled(false);
  view->setFixedSize(view->size() + QSize(step, step));
  widget()->adjustSize();
  adjustSize();
  setUpdatesEnabled(true);
}

void FloatingBar::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (event->isAccepted()) emit closedByUser();
}

bool FloatingBar::event(QEvent* event) {
  // Hints of the panel's parts stop at the floating window; the status line
  // is the main window's.
  if (event->type() == QEvent::StatusTip && window_) {
    QCoreApplication::sendEvent(window_, event);
    return true;
  }
  return QDockWidget::event(event);
}

void FloatingBar::setVisible(bool visible) {
  // Placed before it shows: a floating bar moved from its own show event
  // would open where the dock widget put it instead.
  if (visible && !placed_ && window_) {
    placed_ = true;
    move(window_->geometry().topLeft() + home_offset_);
  }
  QDockWidget::setVisible(visible);
}

}  // namespace vemo
