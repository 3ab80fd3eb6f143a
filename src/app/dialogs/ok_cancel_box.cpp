#include "app/dialogs/ok_cancel_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace vemo {

QWidget* MakeOkCancelBox(QDialog* dialog, QPushButton* ok, QPushButton* cancel) {
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace vemo
