#include "cli/batch_options.h"

#include <filesystem>

#include "journal/journal_location.h"

namespace vemo {
namespace {

struct ValueOption {
  const char* name;
  std::string BatchOptions::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--xls", &BatchOptions::xls_path},
    {"--out", &BatchOptions::out_dir},
    {"--objects", &BatchOptions::objects_csv_path},
    {"--json", &BatchOptions::json_path},
    {"--contact-sheet", &BatchOptions::contact_sheet_path},
    {"--chart", &BatchOptions::chart_path},
    {"--report", &BatchOptions::report_path},
    {"--sample", &BatchOptions::sample_name},
    {"--operator", &BatchOptions::operator_name},
    {"--journal", &BatchOptions::journal},
};

}  // namespace

std::string BatchUsage() {
  return "Использование: vemo-batch [параметры] ИЗОБРАЖЕНИЕ...\n"
         "Обрабатывает снимки образца гречихи (300 dpi) как команда \"Открыть образец...\":\n"
         "все объекты всех снимков собираются в один альбом, доли семи фракций\n"
         "записываются в таблицу и выводятся на экран.\n"
         "\n"
         "Параметры:\n"
         "  --xls ФАЙЛ             таблица фракций (по умолчанию fractions.xls в папке --out)\n"
         "  --out ПАПКА            папка для результатов (по умолчанию текущая);\n"
         "                         относительные имена файлов отсчитываются от неё\n"
         "  --objects ФАЙЛ.csv     таблица объектов альбома (UTF-8)\n"
         "  --json ФАЙЛ            описание прогона для программ\n"
         "  --contact-sheet ФАЙЛ.png  альбом одной картинкой с подписями\n"
         "  --chart ФАЙЛ.svg|.png  диаграмма фракций и гистограмма толщины\n"
         "  --report ФАЙЛ.pdf      протокол анализа (A4) для печати и архива\n"
         "  --sample ИМЯ           название образца для протокола (по умолчанию имя\n"
         "                         первого снимка без расширения)\n"
         "  --operator ИМЯ         кто выполнил анализ (для протокола)\n"
         "  --journal ЖУРНАЛ       записать анализ в журнал (файл SQLite или\n"
         "                         postgresql://пользователь@сервер:порт/база; пароль\n"
         "                         из ~/.pgpass или PGPASSWORD)\n"
         "  --filter               перед записью выполнить \"Фильтр\" альбома\n"
         "  --no-side-files        не читать и не писать файлы .color и .mask\n"
         "  --help                 эта справка\n"
         "\n"
         "Коды завершения: 0 - успешно, 1 - ошибка обработки файла или записи,\n"
         "2 - неверные параметры.\n";
}

ParsedArguments ParseBatchArguments(const std::vector<std::string>& args) {
  BatchOptions options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      options.images.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return HelpRequest{};
    if (arg == "--filter") {
      options.run_filter = true;
      continue;
    }
    if (arg == "--no-side-files") {
      options.use_side_files = false;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const ValueOption* match = nullptr;
    for (const ValueOption& o : kValueOptions) {
      if (name == o.name) match = &o;
    }
    if (!match) return UsageError{"Неизвестный параметр \"" + arg + "\"."};
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError{"Не задано значение параметра " + name + "."};
    }
    if (value.empty()) return UsageError{"Пустое значение параметра " + name + "."};
    options.*(match->field) = value;
  }
  if (options.images.empty()) return UsageError{"Не заданы файлы изображений."};
  return options;
}

AnalysisInfo AnalysisInfoOf(const BatchOptions& options) {
  AnalysisInfo info;
  info.sample =
      options.sample_name.empty() ? DefaultSampleName(options.images) : options.sample_name;
  info.operator_name = options.operator_name;
  return info;
}

std::string OutputPath(const BatchOptions& options, const std::string& name) {
  const std::filesystem::path p(name);
  if (p.is_absolute()) return name;
  return (std::filesystem::path(options.out_dir) / p).lexically_normal().string();
}

}  // namespace vemo

namespace vemo {

std::vector<ResultFile> ResultFiles(const BatchOptions& options) {
  std::vector<ResultFile> files = {
      {"--xls", OutputPath(options, options.xls_path.empty() ? "fractions.xls" : options.xls_path)}};
  const std::pair<const char*, const std::string*> named[] = {
      {"--objects", &options.objects_csv_path},
      {"--json", &options.json_path},
      {"--contact-sheet", &options.contact_sheet_path},
      {"--chart", &options.chart_path},
      {"--report", &options.report_path},
  };
  for (const auto& [option, name] : named) {
    if (!name->empty()) files.push_back({option, OutputPath(options, *name)});
  }
  // A journal file (not an address, by the journal's own decision) is named
  // as given.
  if (!options.journal.empty() && !HasAddressScheme(options.journal))
    files.push_back({"--journal", options.journal});
  return files;
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto key = [](const std::string& name) {
    std::error_code error;
    const std::filesystem::path p(name);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(p, error);
    return error ? p.lexically_normal() : canonical;
  };
  return key(a) == key(b);
}

std::string SameResultFileMessage(const std::vector<ResultFile>& results) {
  for (std::size_t i = 0; i < results.size(); ++i) {
    for (std::size_t j = i + 1; j < results.size(); ++j) {
      if (SameFile(results[i].path, results[j].path)) {
        return "Параметры " + results[i].option + " и " + results[j].option +
               " называют один и тот же файл \"" + results[j].path +
               "\": один результат записался бы поверх другого. Ничего не записано.";
      }
    }
  }
  return {};
}

}  // namespace vemo
