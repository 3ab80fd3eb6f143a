#pragma once

#include <QDialog>

#include "app/dialogs.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vemo {

/// `TSaveForm` ("Параметры"): colour depth and compression for BMP, TIFF and
/// PNG. Its hints go to the status line of the window it is shown over.
class TSaveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSaveForm(QWidget* parent = nullptr);

  /// What the controls show, and puts `values` into them.
  SaveFormValues values() const;
  void setValues(const SaveFormValues& values);
  /// "24 бита, полноцветное" and "Сжатие" checked.
  void resetToDefaults();
  /// "Сжатие" means something for TIFF only.
  void setCompressEnabled(bool enabled);

  QRadioButton* full_colour() const { return full_colour_; }
  QRadioButton* palette8() const { return palette8_; }
  QCheckBox* compress() const { return compress_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  bool event(QEvent* event) override;

 private:
  QGroupBox* format_;  // aFormat
  QRadioButton* full_colour_;
  QRadioButton* palette8_;
  QCheckBox* compress_;  // aCompress
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace vemo
