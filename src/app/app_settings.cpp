/*
 * Reads and writes the window's remembered choices for opening a sample (keep scan resolution,
 * reference length, segmentation mode) in the QSettings store named by kSettingsOrganization and
 * kSettingsApplication, and installs Qt's Russian translation. Each getter opens a fresh QSettings
 * and falls back to a default when nothing usable is stored, so it can be called at any time
 * without setup.
 */
#include "app/app_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <string>

#include "album/sample_run.h"

namespace vemo {
namespace {

constexpr char kKeepResolutionKey[] = "sample/keep_resolution";
constexpr char kReferenceMmKey[] = "sample/reference_mm";

// A new short-lived QSettings on the shared organization and application names serves each read or
// write.
QSettings Settings() { return QSettings(kSettingsOrganization, kSettingsApplication); }

}  // namespace

bool StoredKeepResolution() { return Settings().value(kKeepResolutionKey, false).toBool(); }

void StoreKeepResolution(bool keep) { Settings().setValue(kKeepResolutionKey, keep); }

double StoredReferenceMm() {
  bool ok = false;
  // A stored value that is not a number, or lies outside kMinReferenceMm..kMaxReferenceMm, comes
  // back as 0, the same as nothing stored: no scale check.
  const double mm = Settings().value(kReferenceMmKey, 0.0).toDouble(&ok);
  return ok && mm >= kMinReferenceMm && mm <= kMaxReferenceMm ? mm : 0.0;
}

void StoreReferenceMm(double mm) { Settings().setValue(kReferenceMmKey, mm); }

bool InstallQtTranslation(QCoreApplication& app) {
  // One translator for the program's life, owned by the application.
  auto* translator = new QTranslator(&app);
  // When qtbase_ru is not in Qt's translations folder, the translator is deleted at once rather
  // than left unused under the application.
  if (!translator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

namespace {
// The mode's name for programs, so that the stored value reads as on the
// batch tool's command line.
constexpr char kSegmentationKey[] = "sample/segmentation";
}  // namespace

SegmentationMode StoredSegmentationMode() {
  const std::string name = QSettings(kSettingsOrganization, kSettingsApplication)
                               .value(kSegmentationKey)
                               .toString()
                               .toStdString();
  // An empty or unknown name yields the standard mode.
  return ParseSegmentationMode(name).value_or(SegmentationMode::kStandard);
}

void StoreSegmentationMode(SegmentationMode mode) {
  // The mode is stored as its name in UTF-8 text, not as its enum number.
  QSettings(kSettingsOrganization, kSettingsApplication)
      .setValue(kSegmentationKey, QString::fromUtf8(SegmentationModeName(mode).data(),
                                                    static_cast<qsizetype>(SegmentationModeName(mode).size())));
}

}  // namespace vemo
