#include "app/controllers/journal_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/app_settings.h"
#include "app/journal/journal_worker.h"
#include "journal/analysis_record.h"
#include "journal/journal.h"

namespace vemo {
namespace {

constexpr char kJournalKey[] = "journal/name";

}  // namespace

QString JournalRecorder::DefaultJournalName() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath("journal.sqlite");
}

QString JournalRecorder::JournalName() {
  const QString name = QSettings(kSettingsOrganization, kSettingsApplication).value(kJournalKey).toString();
  return name.isEmpty() ? DefaultJournalName() : name;
}

void JournalRecorder::SetJournalName(const QString& name) {
  QSettings(kSettingsOrganization, kSettingsApplication)
      .setValue(kJournalKey, name == DefaultJournalName() ? QString() : name);
}

void JournalRecorder::SampleOpened(const SampleRunReport& report, const std::string& started_at) {
  files_ = report.files;
  started_at_ = started_at;
  images_.reset();
  id_.reset();
  recorded_in_.clear();
}

void JournalRecorder::Record(const Album& album, const TTraces& traces, const AnalysisInfo& info) {
  const QString name = JournalName();
  // Refused addresses are told before any work, and never taken for a folder.
  const bool file = ParseJournalName(name.toStdString()).kind == JournalLocation::Kind::kSqlite;

  AnalysisRecord analysis = DescribeAnalysis(AnalysisResultOf(files_, album), album, traces, info,
                                             !album.fThumbs.IsEmpty(), started_at_);
  const bool read_files = !images_;
  if (!read_files) {
    analysis.images = *images_;
    analysis.image_files = image_files_;
  }

  const std::optional<std::int64_t> replace = recorded_in_ == name ? id_ : std::nullopt;
  std::int64_t id = 0;
  // Reading the scans for their checksums and waiting for the journal both
  // happen on the journal's thread; the window goes on meanwhile.
  JournalWorker::Shared().Run([&] {
    if (read_files) AddImageFileFacts(analysis);
    // The default journal's folder may not exist yet on a fresh account.
    if (file) QDir().mkpath(QFileInfo(name).absolutePath());
    Journal journal(name.toStdString());
    id = journal.Record(analysis, replace);
  });
  if (read_files) {
    images_ = analysis.images;
    image_files_ = analysis.image_files;
  }
  id_ = id;
  recorded_in_ = name;
}

}  // namespace vemo
