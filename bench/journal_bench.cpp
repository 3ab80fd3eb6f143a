// The journal of analyses on SQLite: recording one analysis of 400 objects,
// and listing a journal of 10,000 analyses filtered by sample.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QSqlQuery>
#include <QVariant>
#include <filesystem>
#include <memory>

#include "journal/journal.h"

namespace vemo {
namespace {

// Qt finds the SQL drivers through the application object.
void EnsureApplication() {
  static std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "vemo_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
}

std::string FreshJournalPath(const char* tag) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("vemo_bench_" + std::string(tag) + "_" + std::to_string(::getpid()) + ".sqlite");
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  return path.string();
}

void RemoveJournal(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// An A4 scan's worth of grains, as the album would record them.
AnalysisRecord AnalysisOf400Objects() {
  AnalysisRecord a;
  a.sample = "Партия 17";
  a.operator_name = "Иванова";
  a.program_version = JournalProgramVersion();
  a.started_at = a.finished_at = "2026-12-13T08:00:00.000Z";
  a.objects_album = 400;
  AnalysedImage image;
  image.path = "/data/scans/partiya17.tif";
  image.width_px = 2480;
  image.height_px = 3508;
  image.threshold1 = 48;
  image.threshold2 = 5;
  image.objects_added = 400;
  a.images.push_back(image);
  a.image_files.push_back({26091520, std::string(64, 'f')});
  for (int i = 0; i < 400; ++i) {
    JournalObject o;
    o.number = i + 1;
    o.bounds = {i % 40 * 60, i / 40 * 60, i % 40 * 60 + 55, i / 40 * 60 + 50};
    o.centroid_x = static_cast<float>(o.bounds.Left) + 27.5f;
    o.centroid_y = static_cast<float>(o.bounds.Top) + 25.25f;
    o.thickness_px = 30.0f + static_cast<float>(i % 41);
    o.height_px = 1.2f * o.thickness_px;
    o.pixel_count = o.thickness_px * o.height_px * 0.78f;
    o.area_px = o.pixel_count + 0.5f;
    a.objects.push_back(o);
  }
  for (int f = 0; f < kFractionCount; ++f) {
    a.fractions[f].area_share = (f + 1) / 28.0;
    a.fractions[f].count_share = (7 - f) / 28.0;
    a.fractions[f].objects = 400 / kFractionCount;
  }
  return a;
}

void BM_JournalRecord400Objects(benchmark::State& state) {
  EnsureApplication();
  const std::string path = FreshJournalPath("record");
  {
    Journal journal(path);
    const AnalysisRecord analysis = AnalysisOf400Objects();
    for (auto _ : state) benchmark::DoNotOptimize(journal.Record(analysis));
  }
  RemoveJournal(path);
}
BENCHMARK(BM_JournalRecord400Objects)->Unit(benchmark::kMillisecond);

// 10,000 analyses "Партия 0" .. "Партия 9999" with their fractions, written
// in one transaction; the filter "партия 12" finds 111 of them, "партия" all.
void BM_JournalList10000BySample(benchmark::State& state) {
  EnsureApplication();
  const std::string path = FreshJournalPath("list");
  {
    Journal journal(path);
    QSqlDatabase& db = journal.database();
    QSqlQuery q(db);
    q.exec("BEGIN");
    QSqlQuery analysis(db), fraction(db);
    analysis.prepare(
        "INSERT INTO analyses (started_at, finished_at, sample, sample_key, operator,"
        " program_version, filter_ran, objects_album, objects_filter)"
        " VALUES (?, ?, ?, ?, 'Иванова', '0.1', 0, 400, 3)");
    fraction.prepare("INSERT INTO fractions VALUES (?, ?, ?, ?, 57)");
    for (int i = 0; i < 10000; ++i) {
      const QString started = QDateTime(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc())
                                  .addSecs(i * 1800)
                                  .toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
      const QString sample = QString("Партия %1").arg(i);
      analysis.bindValue(0, started);
      analysis.bindValue(1, started);
      analysis.bindValue(2, sample);
      analysis.bindValue(3, sample.toCaseFolded());
      analysis.exec();
      for (int f = 0; f < kFractionCount; ++f) {
        fraction.bindValue(0, i + 1);
        fraction.bindValue(1, f);
        fraction.bindValue(2, 1.0 / (f + 2));
        fraction.bindValue(3, 1.0 / (f + 3));
        fraction.exec();
      }
    }
    q.exec("COMMIT");
    AnalysisFilter filter;
    filter.sample_text = state.range(0) ? "партия 12" : "партия";
    std::size_t found = 0;
    for (auto _ : state) {
      found = journal.List(filter).size();
      benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
  }
  RemoveJournal(path);
}
BENCHMARK(BM_JournalList10000BySample)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
