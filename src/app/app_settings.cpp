#include "app/app_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <string>

namespace vemo {

bool InstallQtTranslation(QCoreApplication& app) {
  // One translator for the program's life, owned by the application.
  auto* translator = new QTranslator(&app);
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
  return ParseSegmentationMode(name).value_or(SegmentationMode::kStandard);
}

void StoreSegmentationMode(SegmentationMode mode) {
  QSettings(kSettingsOrganization, kSettingsApplication)
      .setValue(kSegmentationKey, QString::fromUtf8(SegmentationModeName(mode).data(),
                                                    static_cast<qsizetype>(SegmentationModeName(mode).size())));
}

}  // namespace vemo
