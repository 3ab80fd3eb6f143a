#pragma once

// A main window whose dialogs answer from a script and whose message boxes
// are recorded instead of shown, so no test blocks in a modal event loop.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_settings.h"
#include "app/dialogs.h"
#include "app/dialogs/message_box.h"
#include "app/main_window.h"
#include "io/qimage_convert.h"
#include "objects/vemo_trace.h"
#include "support/synthetic_scan.h"

namespace vemo::testing {

class ScriptedDialogs : public Dialogs {
 public:
  QStringList OpenImageFiles() override { return open_files; }
  std::optional<SaveChoice> SaveImageFile() override { return save_choice; }
  std::optional<SaveFormValues> AskSaveForm(bool compress_enabled) override {
    save_form_compress_enabled.push_back(compress_enabled);
    return save_form;
  }
  std::optional<JpegFormValues> AskJpegForm() override {
    ++jpeg_form_asked;
    return jpeg_form;
  }
  QString SaveResultsFile() override {
    ++results_asked;
    return results_file;
  }
  void OpenDocument(const QString& path) override { opened_documents.append(path); }
  void ShowImageInfo(const QString& path) override { info_shown.append(path); }
  void ShowAbout() override { ++about_shown; }
  QString SaveProtocolFile() override { return protocol_file; }
  std::optional<AnalysisInfo> AskAnalysisInfo(const AnalysisInfo& proposed) override {
    proposed_info.push_back(proposed);
    return analysis_info;
  }
  std::optional<double> AskReferenceLength(double current) override {
    reference_asked.push_back(current);
    return reference_length;
  }
  std::optional<PrintedTo> PrintPages(
      const std::function<void(QPagedPaintDevice&)>& paint) override {
    if (!print_to) return std::nullopt;
    paint(*print_to);
    return printed_to;
  }

  QStringList open_files;
  std::optional<SaveChoice> save_choice;
  std::optional<SaveFormValues> save_form = SaveFormValues{};
  std::optional<JpegFormValues> jpeg_form = JpegFormValues{};
  QString results_file;
  std::vector<bool> save_form_compress_enabled;
  int jpeg_form_asked = 0;
  int results_asked = 0;
  QStringList opened_documents;
  QStringList info_shown;
  int about_shown = 0;
  QString protocol_file;
  std::optional<AnalysisInfo> analysis_info;
  std::vector<AnalysisInfo> proposed_info;
  QPagedPaintDevice* print_to = nullptr;
  PrintedTo printed_to{false, "Kyocera"};
  std::optional<double> reference_length;  ///< "Эталон длины, мм"; nullopt: cancelled
  std::vector<double> reference_asked;
};

/// The window with scripted dialogs and recorded messages; a fresh `Traces`.
struct WindowHarness {
  WindowHarness() {
    ClearTraces(Traces);
    // Every window starts as on a first run: no remembered panel places or
    // widths, and nothing of a user's own settings is read or touched.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(kSettingsOrganization, kSettingsApplication).clear();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window = std::make_unique<TImageForm>(std::move(scripted));
    window->setMessagePresenter([this](const MessageRequest& request) {
      messages.push_back(request);
      return request.buttons == MessageButtons::kYesNo ? yes_no_answer : kResultOk;
    });
    window->setBeeper([this] { ++beeps; });
  }
  ~WindowHarness() {
    window.reset();
    ClearTraces(Traces);
  }

  /// Runs the idle pass that `UpdateCommandStates` waits for.
  void Idle() { QCoreApplication::processEvents(); }

  ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<TImageForm> window;
  std::vector<MessageRequest> messages;
  int beeps = 0;
  int yes_no_answer = kResultYes;
};

/// The whole content of a file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

/// A small synthetic scan written as PNG into `dir`; returns its path.
inline QString WriteScan(const QTemporaryDir& dir, const QString& name, std::uint64_t seed,
                         int grains) {
  SyntheticScanOptions o;
  o.width_px = 520;
  o.height_px = 400;
  o.grain_count = grains;
  o.dust_count = 10;
  o.seed = seed;
  const QString path = QDir(dir.path()).filePath(name);
  ToQImage(MakeSyntheticScan(o).image).save(path, "PNG");
  return path;
}

}  // namespace vemo::testing
