#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "app/texts.h"

// vemo [image files...]: with files, the window starts by running
// "Открыть образец..." on them (the way scripts/run shows the bundled sample).
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Qt's own texts (file dialogs, standard buttons, edit menus) in Russian
  // like the rest of the program.
  vemo::InstallQtTranslation(app);
  vemo::TSplashScreen splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();
  QApplication::setApplicationName(vemo::texts::kAppTitle);

  vemo::TImageForm window;
  splash.setInfoTextVisible(false);
  window.setSplash(&splash);
  window.show();
  window.raise();
  window.activateWindow();

  QStringList files;
  for (const QString& argument : QApplication::arguments().mid(1)) {
    files.append(QFileInfo(argument).absoluteFilePath());
  }
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, files] { window.OpenSampleFiles(files); });
  }
  return QApplication::exec();
}
