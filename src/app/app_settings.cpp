#include "app/app_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

}  // namespace vemo
