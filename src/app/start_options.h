#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

/// What the command line of `vemo` asks for.
struct StartOptions {
  enum class Action { kRun, kHelp, kUsageError };
  Action action = Action::kRun;
  QStringList files;  ///< images to open as a sample, as given
  QString error;      ///< the Russian reason, for kUsageError
};

/// Reads the arguments after the program name (Qt's own options already
/// taken out by QApplication). `--help`/`-h` anywhere before `--` wins over a
/// wrong option, so help is shown whatever else was typed; after `--` every
/// argument is a file. A lone "-" is a file name.
StartOptions ParseStartOptions(const QStringList& args);

/// The usage text of `vemo --help`.
QString StartUsage();

inline constexpr int kStartExitUsage = 2;

}  // namespace vemo
