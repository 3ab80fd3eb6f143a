#include "app/start_options.h"

namespace vemo {

StartOptions ParseStartOptions(const QStringList& args) {
  StartOptions options;
  bool help = false;
  bool options_ended = false;
  for (const QString& arg : args) {
    if (options_ended || arg.size() < 2 || !arg.startsWith('-')) {
      options.files.append(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (options.error.isEmpty()) {
      options.error = QString("Неизвестный параметр \"%1\".").arg(arg);
    }
  }
  if (help) {
    options.action = StartOptions::Action::kHelp;
  } else if (!options.error.isEmpty()) {
    options.action = StartOptions::Action::kUsageError;
  }
  return options;
}

QString StartUsage() {
  return QStringLiteral(
      "Использование: vemo [ИЗОБРАЖЕНИЕ...]\n"
      "ВЕМО: Фракционирование гречихи. Открывает окно программы; заданные снимки\n"
      "образца (TIFF, GIF, JPEG, BMP, PNG, 300 dpi) сразу обрабатываются, как\n"
      "командой \"Открыть образец...\", и попадают в один альбом.\n"
      "\n"
      "Параметры:\n"
      "  --help, -h   эта справка\n"
      "  --           дальше только имена файлов\n"
      "Принимаются и стандартные параметры Qt (например, -platform offscreen).\n"
      "\n"
      "Коды завершения: 0 - окно закрыто, 2 - неверные параметры.\n"
      "Обработка без окна: vemo-batch --help.\n");
}

}  // namespace vemo
