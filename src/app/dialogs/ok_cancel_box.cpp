#include "app/dialogs/ok_cancel_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace vemo {

QWidget* MakeOkCancelBox(QDialog* dialog, QPushButton* ok, QPushButton* cancel) {
  // In the dialog before "ОК" becomes its default: a default set outside it
  // is lost, and Enter then presses whichever button the dialog picks.
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace vemo
