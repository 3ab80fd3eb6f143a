#include "app/dialogs/save_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "app/dialogs/ok_cancel_box.h"
#include "app/texts.h"

namespace vemo {

TSaveForm::TSaveForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      format_(new QGroupBox(texts::kSaveFormFormat)),
      full_colour_(new QRadioButton(texts::kSaveForm24)),
      palette8_(new QRadioButton(texts::kSaveForm8)),
      compress_(new QCheckBox(texts::kSaveFormCompress)),
      ok_(new QPushButton(texts::kOk)),
      cancel_(new QPushButton(texts::kCancel)) {
  setWindowTitle(texts::kSaveFormCaption);
  setStatusTip(texts::kSaveFormHint);
  format_->setStatusTip(texts::kSaveFormFormatHint);
  auto* format_layout = new QVBoxLayout(format_);
  format_layout->addWidget(full_colour_);
  format_layout->addWidget(palette8_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(format_);
  layout->addWidget(compress_);
  layout->addWidget(MakeOkCancelBox(this, ok_, cancel_));
  layout->setSizeConstraint(QLayout::SetFixedSize);
  resetToDefaults();
}

SaveFormValues TSaveForm::values() const {
  return {.palette8 = palette8_->isChecked(), .compress = compress_->isChecked()};
}

void TSaveForm::setValues(const SaveFormValues& values) {
  (values.palette8 ? palette8_ : full_colour_)->setChecked(true);
  compress_->setChecked(values.compress);
}

void TSaveForm::resetToDefaults() { setValues(SaveFormValues{}); }

void TSaveForm::setCompressEnabled(bool enabled) { compress_->setEnabled(enabled); }

bool TSaveForm::event(QEvent* event) {
  // A dialog is a window of its own, so its hints would stop here; the
  // status line they belong to is the main window's.
  if (event->type() == QEvent::StatusTip && parentWidget()) {
    return QCoreApplication::sendEvent(parentWidget()->window(), event);
  }
  return QDialog::event(event);
}

}  // namespace vemo
