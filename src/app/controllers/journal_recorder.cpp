#include "app/controllers/journal_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/app_settings.h"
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
  // The default journal's folder may not exist yet on a fresh account; an
  // address is never taken for a folder to make.
  if (ParseJournalName(name.toStdString()).kind == JournalLocation::Kind::kSqlite)
    QDir().mkpath(QFileInfo(name).absolutePath());

  AnalysisRecord analysis = DescribeAnalysis(files_, album, traces);
  if (!images_) {
    AddImageFileFacts(analysis);
    images_ = analysis.images;
  }
  analysis.images = *images_;
  if (info.sample.empty()) {
    std::vector<std::string> paths;
    for (const SampleFileReport& f : files_) paths.push_back(f.path);
    analysis.sample = DefaultSampleName(paths);
  } else {
    analysis.sample = info.sample;
  }
  if (!info.operator_name.empty()) analysis.operator_name = info.operator_name;
  analysis.filter_ran = !album.fThumbs.IsEmpty();
  analysis.started_at = started_at_.empty() ? JournalTimestampNow() : started_at_;
  analysis.finished_at = JournalTimestampNow();

  Journal journal(name.toStdString());
  const std::optional<std::int64_t> replace = recorded_in_ == name ? id_ : std::nullopt;
  id_ = journal.Record(analysis, replace);
  recorded_in_ = name;
}

}  // namespace vemo
