#pragma once

#include <QDialog>

#include "app/dialogs.h"

class QCheckBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vemo {

/// Keeps a track bar and a spin edit equal. The pair remembers its last
/// value; a change of either control that differs from it is stored and
/// copied to the other control when that one differs.
class LinkedValue : public QObject {
  Q_OBJECT
 public:
  LinkedValue(QSlider* track, QSpinBox* spin, int initial, QObject* parent = nullptr);
  int value() const { return value_; }
  void setValue(int value);

 private:
  void changed(int value);
  QSlider* track_;
  QSpinBox* spin_;
  int value_;
};

/// `TJpegForm` ("Параметры Jpeg"): progressive and optimised coding,
/// compression and smoothing in percent. "ОК" has the focus on showing.
class TJpegForm : public QDialog {
  Q_OBJECT
 public:
  explicit TJpegForm(QWidget* parent = nullptr);

  /// What the controls show, and puts `values` into them.
  JpegFormValues values() const;
  void setValues(const JpegFormValues& values);
  /// Both boxes unchecked, both percentages 10.
  void resetToDefaults();

  QCheckBox* progressive() const { return progressive_; }
  QCheckBox* optimize() const { return optimize_; }
  QSlider* compression_track() const { return compression_track_; }
  QSpinBox* compression_spin() const { return compression_spin_; }
  QSlider* smoothing_track() const { return smoothing_track_; }
  QSpinBox* smoothing_spin() const { return smoothing_spin_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* progressive_;      // aProgress
  QCheckBox* optimize_;         // aOptimize
  QSlider* compression_track_;  // bT
  QSpinBox* compression_spin_;  // aT
  QSlider* smoothing_track_;    // bI
  QSpinBox* smoothing_spin_;    // aI
  QPushButton* ok_;
  QPushButton* cancel_;
  LinkedValue* compression_;
  LinkedValue* smoothing_;
};

}  // namespace vemo
