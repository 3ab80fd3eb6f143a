#include "cli/batch_options.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "album/sample_run.h"
#include "cli/batch_outputs.h"
#include "journal/journal_location.h"

namespace vemo {
namespace {

// The value options that name no result; the results' own come from their table.
struct ValueOption {
  const char* name;
  std::string BatchOptions::*field;
};

constexpr ValueOption kOtherValueOptions[] = {
    {"--out", &BatchOptions::out_dir},
    {"--sample", &BatchOptions::sample_name},
    {"--operator", &BatchOptions::operator_name},
};

constexpr const char* kSegmentationOption = "--segmentation";

// A length in millimetres as people type it: "100", "99.5" or "99,5".
bool ParseMillimetres(std::string text, double& mm) {
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  mm = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(mm) && mm >= kMinReferenceMm &&
         mm <= kMaxReferenceMm;
}

}  // namespace

std::string BatchUsage() {
  std::string usage =
         "Использование: vemo-batch [параметры] ИЗОБРАЖЕНИЕ...\n"
         "Обрабатывает снимки образца гречихи (300 dpi) как команда \"Открыть образец...\":\n"
         "все объекты всех снимков собираются в один альбом, доли семи фракций\n"
         "записываются в таблицу и выводятся на экран.\n"
         "\n"
         "Параметры:\n";
  for (const ResultOutput& output : ResultOutputs()) usage += output.help;
  usage +=
         "  --out ПАПКА            папка для результатов (по умолчанию текущая);\n"
         "                         относительные имена файлов отсчитываются от неё\n"
         "  --sample ИМЯ           название образца для протокола (по умолчанию имя\n"
         "                         первого снимка без расширения)\n"
         "  --operator ИМЯ         кто выполнил анализ (для протокола)\n"
         "  --filter               перед записью выполнить \"Фильтр\" альбома\n"
         "  --no-side-files        не читать и не писать файлы .color и .mask\n"
         "  --segmentation РЕЖИМ   выделение зёрен: standard - по порогам (по умолчанию),\n"
         "                         robust - устойчивое (царапины на подложке,\n"
         "                         соприкасающиеся зёрна); маски хранятся в файлах\n"
         "                         .robust.mask\n"
         "  --keep-resolution      не приводить снимки к 300 dpi, а обрабатывать\n"
         "                         пиксели как есть (размеры считаются для 300 dpi)\n"
         "  --reference-mm ДЛИНА   проверить масштаб по белой полосе или линейке\n"
         "                         этой длины (мм) на каждом снимке\n"
         "  --help                 эта справка\n"
         "\n"
         "Коды завершения: 0 - успешно, 1 - ошибка обработки файла или записи,\n"
         "2 - неверные параметры.\n";
  return usage;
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
    if (arg == "--keep-resolution") {
      options.keep_resolution = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    std::string BatchOptions::*field = nullptr;
    for (const ResultOutput& o : ResultOutputs()) {
      if (name == o.option) field = o.field;
    }
    for (const ValueOption& o : kOtherValueOptions) {
      if (name == o.name) field = o.field;
    }
    const bool is_segmentation = name == kSegmentationOption;
    // The one option whose value is a number.
    const bool reference = name == "--reference-mm";
    if (!field && !is_segmentation && !reference)
      return UsageError{"Неизвестный параметр \"" + arg + "\"."};
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError{"Не задано значение параметра " + name + "."};
    }
    if (value.empty()) return UsageError{"Пустое значение параметра " + name + "."};
    if (is_segmentation) {
      const std::optional<SegmentationMode> mode = ParseSegmentationMode(value);
      if (!mode) {
        return UsageError{"Неизвестный режим выделения зёрен \"" + value + "\" в параметре " +
                          name + ": допустимы standard и robust."};
      }
      options.segmentation = *mode;
      continue;
    }
    if (reference) {
      if (!ParseMillimetres(value, options.reference_mm))
        return UsageError{"Неверная длина эталона \"" + value +
                          "\": нужно число миллиметров от 5 до 1000, например 100."};
      continue;
    }
    options.*field = value;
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
  std::vector<ResultFile> files;
  for (const ResultOutput& output : ResultOutputs()) {
    const std::string path = ResultPath(options, output);
    // A journal address (by the journal's own decision) names no file.
    if (path.empty() || (output.may_be_address && HasAddressScheme(path))) continue;
    files.push_back({output.option, path});
  }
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
