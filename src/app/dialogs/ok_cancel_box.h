#pragma once

class QDialog;
class QPushButton;
class QWidget;

namespace vemo {

/// A button box with `ok` accepting and `cancel` rejecting `dialog`; `ok` is
/// the default button, so Enter accepts.
QWidget* MakeOkCancelBox(QDialog* dialog, QPushButton* ok, QPushButton* cancel);

}  // namespace vemo
