#pragma once

#include <QListView>

namespace vemo {

class AlbumModel;

/// Space between album cells, in pixels.
inline constexpr int kThumbBorderPx = 10;

/// One album view (`Thumbs` or `fThumbs`): cells in rows that wrap, one item
/// selectable at a time. It turns input into signals and does nothing else.
class ThumbsView : public QListView {
  Q_OBJECT
 public:
  explicit ThumbsView(QWidget* parent = nullptr);

  /// Selects `row` without emitting `itemSelected`; -1 clears.
  void selectRow(int row);

 signals:
  /// The user selected item `row`.
  void itemSelected(int row);
  /// A double click on the item that was already selected.
  void selectedItemDoubleClicked(int row);
  void deletePressed();
  void backspacePressed();
  /// The view took the keyboard focus.
  void focusEntered();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  bool quiet_ = false;
};

}  // namespace vemo
