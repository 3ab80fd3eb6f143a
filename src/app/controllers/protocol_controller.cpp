/*
 * Builds protocols of the current album, either saved as a PDF or printed. `SampleOpened` keeps
 * the run's images, a timestamp and a default sample name. Each command first calls `Ask`, which
 * proposes the last given sample name (or the default) and the operator remembered in QSettings,
 * then stores the answers and hands them to `on_info_given`. `Input` joins the answers with the
 * album and traces into what the PDF writer or the page painter receives.
 */
#include "app/controllers/protocol_controller.h"

#include <QSettings>

#include "app/app_settings.h"
#include "app/dialogs.h"
#include "app/shell.h"
#include "app/texts.h"

namespace vemo {
namespace {

constexpr char kOperatorKey[] = "Protocol/Operator";

QString OperatorRemembered() {
  return QSettings(kSettingsOrganization, kSettingsApplication).value(kOperatorKey).toString();
}

}  // namespace

ProtocolController::ProtocolController(Shell& shell, Dialogs& dialogs, const Album& album,
                                       const TTraces& traces, QObject* parent)
    : QObject(parent), shell_(shell), dialogs_(dialogs), album_(album), traces_(traces) {}

void ProtocolController::SampleOpened(const SampleRunReport& report) {
  images_ = report.files;
  std::vector<std::string> paths;
  for (const SampleFileReport& f : report.files) paths.push_back(f.path);
  analysed_at_ = ProtocolTimestampNow();
  default_sample_ = DefaultSampleName(paths);
  // Clearing the name given for the previous sample makes the next `Ask` propose the new sample's
  // default.
  sample_.clear();
}

ProtocolInput ProtocolController::Input(const AnalysisInfo& info) const {
  return ProtocolInputOf(info, AnalysisResultOf(images_, album_), album_, traces_, analysed_at_);
}

std::optional<AnalysisInfo> ProtocolController::Ask() {
  if (album_.Thumbs.IsEmpty()) return std::nullopt;  // the commands are disabled then
  const AnalysisInfo proposed{sample_.empty() ? default_sample_ : sample_,
                              OperatorRemembered().toStdString()};
  std::optional<AnalysisInfo> info = dialogs_.AskAnalysisInfo(proposed);
  if (!info) return std::nullopt;
  // A blanked sample field falls back to the default name, which is then also kept for the next
  // proposal.
  if (info->sample.empty()) info->sample = default_sample_;
  sample_ = info->sample;
  // The operator is stored on every accepted answer, so the next session proposes the last one
  // given.
  QSettings(kSettingsOrganization, kSettingsApplication)
      .setValue(kOperatorKey, QString::fromStdString(info->operator_name));
  if (on_info_given) on_info_given(*info);
  return info;
}

bool ProtocolController::SaveProtocol() {
  const std::optional<AnalysisInfo> info = Ask();
  if (!info) return false;
  const QString file = dialogs_.SaveProtocolFile();
  if (file.isEmpty()) return false;
  {
    BusyGuard busy(shell_, "Сохранение протокола...");
    // A failed write throws with the user's text; the command runner shows it.
    WriteProtocolPdf(file.toStdString(), Input(*info));
    if (on_saved) on_saved(file);
  }
  // After the brackets, which put back the status line they found.
  shell_.SetStatusText(texts::kProtocolSavedPrefix + file + "\"");
  return true;
}

bool ProtocolController::PrintProtocol() {
  const std::optional<AnalysisInfo> info = Ask();
  if (!info) return false;
  // The input is built once before the print dialog; the painter lambda captures it by reference.
  const ProtocolInput input = Input(*info);
  const std::optional<PrintedTo> printed =
      dialogs_.PrintPages([&input](QPagedPaintDevice& device) { PaintProtocol(device, input); });
  if (!printed) return false;
  // A print to a file reports the file as saved; a print to a printer reports the printer's name.
  shell_.SetStatusText(printed->file ? texts::kProtocolSavedPrefix + printed->name + "\""
                                     : texts::kProtocolPrintedPrefix + printed->name + "\"");
  return true;
}

}  // namespace vemo
