#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "app/start_options.h"
#include "app/texts.h"
#include "core/files.h"

// vemo [--help] [image files...]: with files, the window starts by running
// "Открыть образец..." on them (the way scripts/run shows the bundled sample).
int main(int argc, char* argv[]) {
  // Help needs no display: answered before Qt looks for one.
  QStringList raw_args;
  for (int i = 1; i < argc; ++i) raw_args.append(QString::fromLocal8Bit(argv[i]));
  if (vemo::ParseStartOptions(raw_args).action == vemo::StartOptions::Action::kHelp) {
    std::fputs(vemo::StartUsage().toUtf8().constData(), stdout);
    return 0;
  }
  QApplication app(argc, argv);
  // Ctrl+C or a logout's SIGTERM leaves no half-written file behind.
  vemo::RemoveTemporariesOnSignals();
  // Qt has taken its own options (-platform, -style...) out of the arguments.
  const vemo::StartOptions options = vemo::ParseStartOptions(QApplication::arguments().mid(1));
  if (options.action == vemo::StartOptions::Action::kUsageError) {
    std::fprintf(stderr, "vemo: %s\nСправка: vemo --help\n", options.error.toUtf8().constData());
    return vemo::kStartExitUsage;
  }
  // Lets the desktop match the window to vemo.desktop (its icon in the task bar).
  QGuiApplication::setDesktopFileName("vemo");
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
  for (const QString& argument : options.files) {
    files.append(QFileInfo(argument).absoluteFilePath());
  }
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, files] { window.OpenSampleFiles(files); });
  }
  return QApplication::exec();
}
