#include "app/album/thumbs_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vemo {

ThumbsView::ThumbsView(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setSpacing(kThumbBorderPx / 2);  // half on each side: 10 between cells
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionRectVisible(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
}

void ThumbsView::selectRow(int row) {
  quiet_ = true;
  if (row >= 0 && model() && row < model()->rowCount()) {
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    // The album shows its selected item in the middle of the view.
    scrollTo(index, QAbstractItemView::PositionAtCenter);
  } else {
    clearSelection();
    setCurrentIndex({});
  }
  quiet_ = false;
}

void ThumbsView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    emit deletePressed();
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    emit backspacePressed();
    return;
  }
  QListView::keyPressEvent(event);
}

void ThumbsView::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  emit focusEntered();
}

void ThumbsView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a double click on the item that is already selected opens its
  // properties; the first click of the pair has selected it.
  const QModelIndex under = indexAt(event->position().toPoint());
  if (under.isValid() && under == currentIndex()) emit selectedItemDoubleClicked(under.row());
  event->accept();
}

void ThumbsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  if (!quiet_ && current.isValid()) emit itemSelected(current.row());
}

}  // namespace vemo
