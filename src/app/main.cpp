#include <QApplication>

#include "app/main_window.h"
#include "app/splash.h"
#include "app/texts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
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
  return QApplication::exec();
}
