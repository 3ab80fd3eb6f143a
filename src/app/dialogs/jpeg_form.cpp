#include "app/dialogs/jpeg_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/ok_cancel_box.h"
#include "app/texts.h"

namespace vemo {
namespace {
constexpr int kPercentMax = 100;
constexpr int kTickStep = 10;
constexpr int kDefaultPercent = 10;

QSlider* MakeTrack() {
  auto* track = new QSlider(Qt::Horizontal);
  track->setRange(0, kPercentMax);
  track->setTickPosition(QSlider::TicksBelow);
  track->setTickInterval(kTickStep);
  track->setMinimumWidth(200);
  return track;
}

QSpinBox* MakeSpin() {
  auto* spin = new QSpinBox;
  spin->setRange(0, kPercentMax);
  return spin;
}
}  // namespace

LinkedValue::LinkedValue(QSlider* track, QSpinBox* spin, int initial, QObject* parent)
    : QObject(parent), track_(track), spin_(spin), value_(initial) {
  track_->setValue(initial);
  spin_->setValue(initial);
  connect(track_, &QSlider::valueChanged, this, &LinkedValue::changed);
  connect(spin_, &QSpinBox::valueChanged, this, &LinkedValue::changed);
}

void LinkedValue::setValue(int value) { changed(value); }

void LinkedValue::changed(int value) {
  // Comparing with the kept value ends the ping-pong between the two controls.
  if (value == value_) return;
  value_ = value;
  if (track_->value() != value) track_->setValue(value);
  if (spin_->value() != value) spin_->setValue(value);
}

TJpegForm::TJpegForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      progressive_(new QCheckBox(texts::kJpegProgressive)),
      optimize_(new QCheckBox(texts::kJpegOptimize)),
      compression_track_(MakeTrack()),
      compression_spin_(MakeSpin()),
      smoothing_track_(MakeTrack()),
      smoothing_spin_(MakeSpin()),
      ok_(new QPushButton(texts::kOk)),
      cancel_(new QPushButton(texts::kCancel)),
      compression_(new LinkedValue(compression_track_, compression_spin_, kDefaultPercent, this)),
      smoothing_(new LinkedValue(smoothing_track_, smoothing_spin_, kDefaultPercent, this)) {
  setWindowTitle(texts::kJpegFormCaption);

  auto* grid = new QGridLayout;
  grid->addWidget(progressive_, 0, 0, 1, 2);
  grid->addWidget(optimize_, 1, 0, 1, 2);
  grid->addWidget(new QLabel(texts::kJpegCompression), 2, 0, 1, 2);
  grid->addWidget(compression_track_, 3, 0);
  grid->addWidget(compression_spin_, 3, 1);
  grid->addWidget(new QLabel(texts::kJpegSmoothing), 4, 0, 1, 2);
  grid->addWidget(smoothing_track_, 5, 0);
  grid->addWidget(smoothing_spin_, 5, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(MakeOkCancelBox(this, ok_, cancel_));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

JpegFormValues TJpegForm::values() const {
  return {.progressive = progressive_->isChecked(),
          .optimize = optimize_->isChecked(),
          .compression_percent = compression_->value(),
          .smoothing_percent = smoothing_->value()};
}

void TJpegForm::setValues(const JpegFormValues& values) {
  progressive_->setChecked(values.progressive);
  optimize_->setChecked(values.optimize);
  compression_->setValue(values.compression_percent);
  smoothing_->setValue(values.smoothing_percent);
}

void TJpegForm::resetToDefaults() { setValues(JpegFormValues{}); }

void TJpegForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ok_->setFocus();
}

}  // namespace vemo
