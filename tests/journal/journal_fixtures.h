#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "album/sample_run.h"
#include "journal/analysis_record.h"
#include "pg_test_server.h"
#include "support/memory_image_source.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo::test {

enum class Backend { kSqlite, kPostgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

/// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vemo-journal-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// A new empty journal of `backend`: a file name in `dir`, or a new database.
inline std::string NewJournalName(Backend backend, const TempDir& dir) {
  static int counter = 0;
  if (backend == Backend::kPostgres) return NewPostgresJournal();
  return (dir.path() / ("journal" + std::to_string(++counter) + ".sqlite")).string();
}

/// A finished run of two small synthetic scans: its files, album and objects.
struct RunAlbum {
  std::vector<SampleFileReport> files;
  Album album;
  TTraces traces;
};

inline RunAlbum MakeRunAlbum(std::uint64_t seed = 3, int grains = 12) {
  RunAlbum run;
  MemoryImageSource source;
  std::vector<std::string> names;
  for (int k = 0; k < 2; ++k) {
    SyntheticScanOptions o;
    o.width_px = 420;
    o.height_px = 360;
    o.grain_count = grains;
    o.min_thickness_px = 35;
    o.max_thickness_px = 71;
    o.dust_count = 5;
    o.seed = seed + static_cast<std::uint64_t>(k);
    names.push_back("/scans/скан " + std::to_string(k + 1) + ".png");
    source.images[names.back()] = MakeSyntheticScan(o).image;
  }
  RecordingHost host;
  ScopedHost scoped(&host);
  SampleView view;
  SampleRunOptions options;
  options.use_side_files = false;
  const SampleRunReport report = SampleRun(names, source, view, run.album, run.traces, options);
  EXPECT_TRUE(report.completed) << report.error;
  run.files = report.files;
  return run;
}

/// The journal record of `run` with the given sample and start time.
inline AnalysisRecord RecordOf(const RunAlbum& run, const std::string& sample,
                               const std::string& started_at = "2026-12-01T09:30:00.000Z") {
  AnalysisRecord a = DescribeAnalysis(AnalysisResultOf(run.files, run.album), run.album, run.traces);
  a.sample = sample;
  a.started_at = started_at;
  a.finished_at = started_at;
  return a;
}

}  // namespace vemo::test
