#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "album/album.h"
#include "album/analysis_info.h"
#include "album/sample_run.h"
#include "objects/vemo_trace.h"
#include "report/protocol.h"

namespace vemo {

class Dialogs;
class Shell;

/// "Сохранить протокол..." and "Печать протокола...": the protocol of the
/// album as it stands, with the images of the last sample run. The sample
/// name and the operator are asked before each protocol; the operator is
/// remembered between runs, the sample name for the sample it was given to.
class ProtocolController : public QObject {
  Q_OBJECT
 public:
  ProtocolController(Shell& shell, Dialogs& dialogs, const Album& album, const TTraces& traces,
                     QObject* parent = nullptr);

  /// A sample run ended: its images and time go into the next protocols.
  void SampleOpened(const SampleRunReport& report);
  /// "Сохранить протокол...": true when a file was written.
  bool SaveProtocol();
  /// "Печать протокола...": true when pages went to a printer.
  bool PrintProtocol();

  /// Called with the sample name and operator each time they are given.
  std::function<void(const AnalysisInfo&)> on_info_given;
  /// Called after a protocol file was written.
  std::function<void(const QString& file)> on_saved;

  /// What the next protocol says besides the album (tests).
  ProtocolInput Input(const AnalysisInfo& info) const;

 private:
  // Asks for sample and operator; nullopt when cancelled or the album is empty.
  std::optional<AnalysisInfo> Ask();

  Shell& shell_;
  Dialogs& dialogs_;
  const Album& album_;
  const TTraces& traces_;
  std::vector<AnalysedImage> images_;  // of the last run; the counts are the album's now
  std::string analysed_at_;
  std::string sample_;  // the name given to the current sample, once asked
  std::string default_sample_;
};

}  // namespace vemo
