#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "album/album.h"
#include "album/analysis_info.h"
#include "album/sample_run.h"
#include "journal/journal_records.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// The window's side of the journal of analyses: which journal it records
/// in (remembered with QSettings), and which analysis the current album is,
/// so that saving the same album again updates that analysis.
class JournalRecorder {
 public:
  /// A SQLite file in the user's data folder.
  static QString DefaultJournalName();
  /// The journal chosen in the settings, or the default.
  static QString JournalName();
  static void SetJournalName(const QString& name);

  /// A new sample was opened: the next save starts a new analysis.
  void SampleOpened(const SampleRunReport& report, const std::string& started_at);
  /// Records the album (both views, the fractions of `Thumbs`) in the chosen
  /// journal under `info` (an empty sample name: the first image's base
  /// name); the first save of a sample adds an analysis, later saves
  /// replace it with the album's new state. Throws `JournalError`.
  void Record(const Album& album, const TTraces& traces, const AnalysisInfo& info);

 private:
  std::vector<SampleFileReport> files_;
  std::string started_at_;
  // The images with their paths made absolute and their files' digests:
  // read once per sample.
  std::optional<std::vector<AnalysedImage>> images_;
  std::vector<ImageFileDigest> image_files_;
  std::optional<std::int64_t> id_;
  QString recorded_in_;  // the journal `id_` belongs to
};

}  // namespace vemo
