#include "cli/batch.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QString>
#include <filesystem>
#include <memory>

#include "album/album_filter.h"
#include "album/robust_mode_hint.h"
#include "album/sample_run.h"
#include "core/units.h"
#include "export/fraction_scheme.h"
#include "cli/batch_journal.h"
#include "cli/batch_output.h"
#include "cli/batch_outputs.h"
#include "report/contact_sheet.h"
#include "report/fraction_chart.h"
#include "core/files.h"
#include "report/protocol.h"
#include "core/host.h"
#include "core/system_error_text.h"
#include "export/fraction_results.h"
#include "io/file_image_source.h"
#include "journal/journal_location.h"
#include "journal/journal_records.h"
#include "pipeline/side_files.h"

namespace vemo {
namespace {

// Text rendering needs a QGuiApplication; the offscreen platform needs no
// display. Made only for the contact sheet, so a plain run starts faster.
std::unique_ptr<QGuiApplication> MakeGuiApplication() {
  if (QGuiApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a session, Qt warns that XDG_RUNTIME_DIR is not set; the batch
  // tool never uses it, so the warning would only alarm the user.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray dir = QDir::tempPath().toUtf8() + "/vemo-batch-runtime-" +
                           QByteArray::number(static_cast<qint64>(::getuid()));
    QDir().mkpath(QString::fromUtf8(dir));
    QFile::setPermissions(QString::fromUtf8(dir),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  static int argc = 1;
  static char name[] = "vemo-batch";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

// In a run of several images, a message about one of them names it on a
// line of its own (as the window does) unless the text names it already:
// "Снимок приведён к 300 dpi (в файле 600 dpi)." alone would not say which.
class FileNamingHost : public Host {
 public:
  explicit FileNamingHost(Host& inner) : inner_(inner) {}
  void SetFile(const std::string& path) { file_ = path; }
  void Status(const std::string& text) override { inner_.Status(text); }
  void Progress(int percent) override { inner_.Progress(percent); }
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons buttons) override {
    if (file_.empty() || text.find(file_) != std::string::npos)
      return inner_.Message(text, caption, type, buttons);
    return inner_.Message(text + "\nФайл: \"" + file_ + "\"", caption, type, buttons);
  }

 private:
  Host& inner_;
  std::string file_;
};

}  // namespace

int RunBatch(const BatchOptions& options, std::FILE* out, ConsoleHost& host) {
  ScopedHost scoped_host(&host);
  int exit_code = kExitOk;
  auto fail = [&](const std::string& message) {
    ShowErrorMessage(message);
    exit_code = kExitFailed;
  };

  // A mistyped name is told as such, before earlier images take minutes; the
  // format check would call a missing file "Неверный формат файла.".
  for (const std::string& image : options.images) {
    std::error_code missing;
    if (!std::filesystem::exists(image, missing)) {
      fail("Файл \"" + image + "\" не найден.");
      return exit_code;
    }
  }

  // A journal address that cannot be used is told before the run, not after.
  if (!options.journal.empty()) {
    try {
      ParseJournalName(options.journal);
    } catch (const JournalError& e) {
      fail(e.what());
      return kExitUsage;
    }
  }

  // Two results under one name would keep only the last one written, and a
  // result named like an image or its side file (a slip in the arguments)
  // would silently replace the scan with a sheet.
  const std::vector<ResultFile> results = ResultFiles(options);
  if (const std::string clash = SameResultFileMessage(results); !clash.empty()) {
    fail(clash);
    return kExitUsage;
  }
  for (const std::string& image : options.images) {
    for (const ResultFile& output : results) {
      // Both modes' masks: a run in one mode must not overwrite the other's.
      for (const std::filesystem::path& input :
           {std::filesystem::path(image), ColorFilePath(image),
            MaskFilePath(image, SegmentationMode::kStandard),
            MaskFilePath(image, SegmentationMode::kRobust)}) {
        if (SameFile(output.path, input.native())) {
          fail("Файл результатов \"" + output.path + "\" совпадает с входным файлом \"" +
               PathText(input) + "\". Ничего не записано.");
          return kExitUsage;
        }
      }
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(options.out_dir, ec);
  if (ec) {
    fail("Не удалось создать папку \"" + options.out_dir + "\": " + SystemErrorText(ec.value()) +
         ".");
    return exit_code;
  }

  const std::string started_at = JournalTimestampNow();
  // The run's own object list: nothing of an earlier run in the same process
  // (tests) can leak into it.
  TTraces traces;
  SampleView view;
  Album album;
  FileImageSource source;
  SampleRunOptions run_options;
  run_options.use_side_files = options.use_side_files;
  run_options.mask_recipe.mode = options.segmentation;
  run_options.keep_resolution = options.keep_resolution;
  run_options.reference_mm = options.reference_mm;
  run_options.side_file_write_hint =
      " Чтобы обработать снимки без файлов .color и .mask, запустите vemo-batch с параметром "
      "--no-side-files.";
  SampleRunReport report;
  {
    FileNamingHost naming(host);
    ScopedHost scoped_naming(&naming);
    if (options.images.size() > 1) {
      run_options.on_stage = [&](RunStage stage, int index) {
        if (stage != RunStage::kDone) naming.SetFile(options.images[static_cast<std::size_t>(index)]);
      };
    }
    report = SampleRun(options.images, source, view, album, traces, run_options);
  }
  host.EndProgressLine();
  // A run that stopped at a file lacks that file's objects and the later
  // files': shares computed from the rest would look like the sample's
  // result, so nothing is written.
  if (!report.completed) {
    fail("Результаты не записаны: обработка остановлена на файле \"" + report.stopped_at + "\".");
    return exit_code;
  }
  // A standard run that took in a worn backing is told so; the results are
  // written all the same (the exit code stays), the choice is the user's.
  const std::string hint = RobustModeHintText(ImagesLikelyBacking(
      report.files, traces,
      PixelsFromMillimetres(kDefaultDpi, FractionLowerBoundMm(kFractionCount - 1))));
  if (!hint.empty()) {
    ShowMessageDialog(hint + " Запустите vemo-batch с параметром --segmentation robust.",
                      "", MessageType::kWarning, MessageButtons::kOk);
  }

  bool filter_ran = false;
  if (options.run_filter && !album.Thumbs.IsEmpty()) {
    SetStatusText("Фильтрация альбома объектов...");
    FilterAlbum(album, traces, '.');
    filter_ran = true;
  }

  // Every result is attempted even when an earlier one failed: a full disk
  // for the picture should not cost the user the table.
  const std::vector<FractionObject> objects = FractionObjectsOf(album.Thumbs, traces);
  const AnalysisResult result = AnalysisResultOf(report, album);
  BatchResults run{options, report,     result,     album, traces, objects,
                   out,     host,       started_at, filter_ran, std::nullopt, false};
  std::unique_ptr<QGuiApplication> app;  // one for every picture and the protocol
  for (const ResultOutput& output : ResultOutputs()) {
    const std::string path = ResultPath(options, output);
    if (path.empty()) continue;
    if (output.needs_gui && !app) app = MakeGuiApplication();
    run.failed = exit_code != kExitOk;
    try {
      output.write(run, path);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    host.EndProgressLine();
  }
  return exit_code;
}

int RunBatchCommand(const std::vector<std::string>& args) {
  const ParsedArguments parsed = ParseBatchArguments(args);
  if (std::holds_alternative<HelpRequest>(parsed)) {
    std::fputs(BatchUsage().c_str(), stdout);
    return kExitOk;
  }
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "vemo-batch: %s\nСправка: vemo-batch --help\n", error->message.c_str());
    return kExitUsage;
  }
  ConsoleHost host(stderr, ::isatty(STDERR_FILENO) != 0);
  try {
    return RunBatch(std::get<BatchOptions>(parsed), stdout, host);
  } catch (const std::exception& e) {
    host.EndProgressLine();
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  }
}

}  // namespace vemo
