#include "cli/journal_command.h"

#include <QDateTime>
#include <QTimeZone>
#include <filesystem>
#include <optional>

#include "cli/batch_output.h"
#include "journal/journal.h"
#include "journal/journal_text.h"

namespace vemo {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct JournalArguments {
  std::string journal;
  std::string command;  // list, show, export
  AnalysisFilter filter;
  bool csv = false;
  std::string csv_path;  // export
  std::vector<std::int64_t> ids;
};

struct UsageProblem {
  std::string message;
};

QDate ParseDay(const std::string& name, const std::string& value) {
  const QDate day = QDate::fromString(QString::fromStdString(value), "yyyy-MM-dd");
  if (!day.isValid())
    throw UsageProblem{"Неверная дата \"" + value + "\" в параметре " + name +
                       "; ожидается ГГГГ-ММ-ДД."};
  return day;
}

std::int64_t ParseId(const std::string& value) {
  bool ok = false;
  const qlonglong id = QString::fromStdString(value).toLongLong(&ok);
  if (!ok || id <= 0) throw UsageProblem{"Неверный номер анализа \"" + value + "\"."};
  return id;
}

JournalArguments Parse(const std::vector<std::string>& args) {
  JournalArguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    const bool is_option = arg.size() > 2 && arg.compare(0, 2, "--") == 0;
    const std::string name = is_option ? arg.substr(0, eq) : arg;
    auto value = [&]() -> std::string {
      std::string v;
      if (eq != std::string::npos) {
        v = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        v = args[++i];
      } else {
        throw UsageProblem{"Не задано значение параметра " + name + "."};
      }
      if (v.empty()) throw UsageProblem{"Пустое значение параметра " + name + "."};
      return v;
    };
    if (name == "--journal") {
      a.journal = value();
    } else if (name == "--sample") {
      a.filter.sample_text = value();
    } else if (name == "--since") {
      a.filter.since = ParseDay(name, value());
    } else if (name == "--until") {
      a.filter.until = ParseDay(name, value());
    } else if (name == "--csv") {
      // `list --csv` is a switch; `export --csv FILE` takes the file.
      if (a.command == "export") {
        a.csv_path = value();
      } else if (eq != std::string::npos) {
        throw UsageProblem{"Параметр --csv команды list не принимает значения."};
      } else {
        a.csv = true;
      }
    } else if (is_option) {
      throw UsageProblem{"Неизвестный параметр \"" + arg + "\"."};
    } else if (a.command.empty()) {
      if (arg != "list" && arg != "show" && arg != "export")
        throw UsageProblem{"Неизвестная команда \"" + arg + "\"; ожидается list, show или export."};
      a.command = arg;
    } else if (a.command == "show" || a.command == "export") {
      a.ids.push_back(ParseId(arg));
    } else {
      throw UsageProblem{"Лишний аргумент \"" + arg + "\"."};
    }
  }
  if (a.journal.empty()) throw UsageProblem{"Не задан журнал: --journal ФАЙЛ или URL."};
  if (a.command.empty()) throw UsageProblem{"Не задана команда: list, show или export."};
  if (a.command == "show" && a.ids.size() != 1)
    throw UsageProblem{"Команде show нужен один номер анализа."};
  if (a.command == "export" && a.csv_path.empty())
    throw UsageProblem{"Команде export нужен файл: --csv ФАЙЛ."};
  return a;
}

// The start of an analysis in the user's local time, to the second.
std::string LocalTime(const std::string& utc) {
  QDateTime t = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODateWithMs);
  if (!t.isValid()) return utc;
  return t.toLocalTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

std::string Percent(double share) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%6.2f", share * 100.0);
  std::string text = buffer;
  // The user's locale may have put a comma; the list keeps one form.
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

void PrintList(const std::vector<AnalysisSummary>& list, std::FILE* out) {
  std::fputs("№\tначало\tобразец\tоператор\tв альбоме\tудалено фильтром\t"
             "доли по площади, % (фракции 0..6)\n",
             out);
  for (const AnalysisSummary& a : list) {
    std::string line = std::to_string(a.id) + "\t" + LocalTime(a.started_at) + "\t" + a.sample +
                       "\t" + a.operator_name.value_or("-") + "\t" +
                       std::to_string(a.objects_album) + "\t" + std::to_string(a.objects_filter) +
                       "\t";
    for (int f = 0; f < kFractionCount; ++f) {
      if (f) line += ' ';
      line += Percent(a.area_share[f]);
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
}

void PrintAnalysis(const AnalysisRecord& a, std::FILE* out) {
  std::fprintf(out, "Анализ %lld\n", static_cast<long long>(a.id));
  std::fprintf(out, "Образец: %s\n", a.sample.c_str());
  std::fprintf(out, "Оператор: %s\n", a.operator_name.value_or("-").c_str());
  std::fprintf(out, "Начало: %s (UTC %s)\n", LocalTime(a.started_at).c_str(), a.started_at.c_str());
  std::fprintf(out, "Окончание: %s (UTC %s)\n", LocalTime(a.finished_at).c_str(),
               a.finished_at.c_str());
  std::fprintf(out, "Версия программы: %s\n", a.program_version.c_str());
  std::fprintf(out, "Фильтр: %s\n", a.filter_ran ? "выполнен" : "не выполнялся");
  std::fprintf(out, "Выделение зёрен: %s\n", std::string(SegmentationModeText(a.segmentation)).c_str());
  std::fprintf(out, "Объектов в альбоме: %d, удалено фильтром: %d\n", a.objects_album,
               a.objects_filter);
  std::fputs("Изображения:\n", out);
  for (std::size_t k = 0; k < a.images.size(); ++k) {
    const AnalysedImage& i = a.images[k];
    const ImageFileDigest file = k < a.image_files.size() ? a.image_files[k] : ImageFileDigest{};
    std::string thresholds = i.mask_from_file || !i.threshold1
                                 ? std::string("маска из файла")
                                 : std::string(a.segmentation == SegmentationMode::kRobust
                                                   ? "уровни "
                                                   : "пороги ") +
                                       std::to_string(*i.threshold1) + ", " +
                                       std::to_string(i.threshold2.value_or(-1));
    std::fprintf(out, "  %d. %s\n     %d x %d, %lld байт, SHA-256 %s\n     фон R%d G%d B%d, %s, объектов %d\n",
                 static_cast<int>(k) + 1, i.path.c_str(), i.width_px, i.height_px,
                 static_cast<long long>(file.size), file.sha256.empty() ? "-" : file.sha256.c_str(),
                 i.background.r, i.background.g, i.background.b, thresholds.c_str(),
                 i.objects_added);
  }
  // Each analysis with the bounds it was made with.
  std::fputs("Фракция\tтолщина, мм\tдоля по площади\tдоля по количеству\tобъектов\n", out);
  for (int f = 0; f < kFractionCount; ++f) {
    const JournalFraction& r = a.fractions[static_cast<std::size_t>(f)];
    std::fprintf(out, "%d\t%s\t%s\t%s\t%d\n", f,
                 a.scheme.RangeText(f, DecimalMark::kPoint).c_str(),
                 ShareText(r.area_share).c_str(), ShareText(r.count_share).c_str(), r.objects);
  }
}

int Run(const JournalArguments& a, std::FILE* out, std::FILE* err) {
  // Reading never creates a journal: a mistyped file name is told as such.
  Journal journal(a.journal, JournalOpenOptions{.create = false});
  if (a.command == "list") {
    const std::vector<AnalysisSummary> list = journal.List(a.filter);
    if (a.csv)
      std::fputs(AnalysisListCsv(list).c_str(), out);
    else
      PrintList(list, out);
    return kOk;
  }
  if (a.command == "show") {
    const std::optional<AnalysisRecord> analysis = journal.Load(a.ids.front());
    if (!analysis) {
      std::fprintf(err, "Анализ %lld в журнале не найден.\n", static_cast<long long>(a.ids.front()));
      return kFailed;
    }
    PrintAnalysis(*analysis, out);
    return kOk;
  }
  // export: the listed analyses, or else those the filter selects.
  std::vector<std::int64_t> ids = a.ids;
  if (ids.empty()) {
    for (const AnalysisSummary& s : journal.List(a.filter)) ids.push_back(s.id);
  }
  std::vector<AnalysisRecord> analyses;
  for (std::int64_t id : ids) {
    std::optional<AnalysisRecord> analysis = journal.Load(id);
    if (!analysis) {
      std::fprintf(err, "Анализ %lld в журнале не найден.\n", static_cast<long long>(id));
      return kFailed;
    }
    analyses.push_back(std::move(*analysis));
  }
  WriteTextFile(a.csv_path, AnalysisObjectsCsv(analyses));
  std::fprintf(err, "Записано анализов: %zu.\n", analyses.size());
  return kOk;
}

}  // namespace

std::string JournalUsage() {
  return "Использование: vemo-journal --journal ЖУРНАЛ КОМАНДА [параметры]\n"
         "Читает журнал анализов, который ведут vemo и vemo-batch --journal.\n"
         "\n"
         "ЖУРНАЛ: файл SQLite или адрес postgresql://пользователь@сервер:порт/база\n"
         "(пароль берётся из ~/.pgpass или переменной PGPASSWORD).\n"
         "\n"
         "Команды:\n"
         "  list [--sample ТЕКСТ] [--since ГГГГ-ММ-ДД] [--until ГГГГ-ММ-ДД] [--csv]\n"
         "        анализы, новые первыми; --csv: id,started_at,sample,operator,\n"
         "        objects_album,objects_filter,area_0..area_6,count_0..count_6\n"
         "  show НОМЕР\n"
         "        один анализ: изображения и доли фракций\n"
         "  export --csv ФАЙЛ [НОМЕР...] [--sample ТЕКСТ] [--since ...] [--until ...]\n"
         "        объекты названных (или отобранных) анализов в CSV\n"
         "\n"
         "--sample ищет текст в названии образца без учёта регистра; даты местные,\n"
         "обе границы включительно.\n"
         "Коды завершения: 0 - успешно, 1 - ошибка журнала, 2 - неверные параметры.\n";
}

int RunJournalCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(JournalUsage().c_str(), out);
      return kOk;
    }
  }
  JournalArguments parsed;
  try {
    parsed = Parse(args);
  } catch (const UsageProblem& p) {
    std::fprintf(err, "vemo-journal: %s\nСправка: vemo-journal --help\n", p.message.c_str());
    return kUsage;
  }
  try {
    return Run(parsed, out, err);
  } catch (const std::exception& e) {
    std::fprintf(err, "%s\n", e.what());
    return kFailed;
  }
}

}  // namespace vemo
