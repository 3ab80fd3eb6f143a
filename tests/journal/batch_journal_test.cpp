// vemo-batch --journal: the run is recorded after its files are written; a
// journal that fails costs no file; four runs at once all get recorded.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <fstream>

#include "cli/batch.h"
#include "io/qimage_convert.h"
#include "journal/journal.h"
#include "journal_fixtures.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

class BatchJournal : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::kPostgres) {
      std::string error;
      if (TestServer(&error).url.empty()) FAIL() << error;
    }
    journal_ = NewJournalName(GetParam(), dir_);
    SyntheticScanOptions o;
    o.width_px = 500;
    o.height_px = 400;
    o.grain_count = 8;
    o.min_thickness_px = 35;
    o.max_thickness_px = 71;
    o.seed = 17;
    scan_ = (dir_.path() / "партия.png").string();
    ASSERT_TRUE(ToQImage(MakeSyntheticScan(o).image).save(QString::fromStdString(scan_)));
  }

  // Runs vemo-batch in this process; standard error is kept in `err_`.
  int Batch(std::vector<std::string> args) {
    args.push_back(scan_);
    const auto parsed = ParseBatchArguments(args);
    const auto* options = std::get_if<BatchOptions>(&parsed);
    if (!options) return kExitUsage;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    std::FILE* out = std::fopen("/dev/null", "w");
    int code = 0;
    {
      ConsoleHost host(err, false);
      code = RunBatch(*options, out, host);
    }
    std::fclose(out);
    std::fclose(err);
    err_.assign(buffer, size);
    std::free(buffer);
    return code;
  }

  TempDir dir_;
  std::string journal_;
  std::string scan_;
  std::string err_;
};

TEST_P(BatchJournal, RecordsTheRunWithSampleOperatorAndImages) {
  const fs::path out = dir_.path() / "out";
  ASSERT_EQ(Batch({"--out", out.string(), "--journal", journal_, "--sample", "Партия 17",
                   "--operator", "Сидоров", "--filter"}),
            kExitOk)
      << err_;
  ASSERT_TRUE(fs::exists(out / "fractions.xls"));
  ASSERT_EQ(Batch({"--out", out.string(), "--journal", journal_, "--no-side-files",
                   "--segmentation", "robust"}),
            kExitOk)
      << err_;

  Journal journal(journal_);
  const std::vector<AnalysisSummary> list = journal.List();
  ASSERT_EQ(list.size(), 2u);
  // Without --sample the first image's base name; without --operator none.
  EXPECT_EQ(list[0].sample, "партия");
  EXPECT_FALSE(list[0].operator_name);
  EXPECT_EQ(journal.Load(list[0].id)->segmentation, SegmentationMode::kRobust);
  const std::optional<AnalysisRecord> a = journal.Load(list[1].id);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->segmentation, SegmentationMode::kStandard);
  EXPECT_EQ(a->sample, "Партия 17");
  EXPECT_EQ(a->operator_name, "Сидоров");
  EXPECT_TRUE(a->filter_ran);
  EXPECT_LE(a->started_at, a->finished_at);
  ASSERT_EQ(a->images.size(), 1u);
  EXPECT_EQ(a->images[0].path, fs::absolute(scan_).string());
  ASSERT_EQ(a->image_files.size(), 1u);
  EXPECT_EQ(a->image_files[0].size, static_cast<std::int64_t>(fs::file_size(scan_)));
  EXPECT_EQ(a->image_files[0].sha256.size(), 64u);
  EXPECT_EQ(a->images[0].width_px, 500);
  EXPECT_EQ(a->images[0].height_px, 400);
  EXPECT_EQ(a->objects_album + a->objects_filter, static_cast<int>(a->objects.size()));
  EXPECT_GT(a->objects_album, 0);
}

TEST_P(BatchJournal, AFailingJournalKeepsTheFilesAndSaysSo) {
  std::string name;
  if (GetParam() == Backend::kSqlite) {
    {
      Journal journal(journal_);
    }
    fs::permissions(journal_, fs::perms::owner_read);
    name = journal_;
  } else {
    name = StoppedServerUrl();
  }
  const fs::path out = dir_.path() / "out";
  EXPECT_EQ(Batch({"--out", out.string(), "--journal", name, "--objects", "objects.csv"}),
            kExitFailed);
  EXPECT_TRUE(fs::exists(out / "fractions.xls"));
  EXPECT_TRUE(fs::exists(out / "objects.csv"));
  EXPECT_NE(err_.find("Файлы результатов записаны, но анализ не внесён в журнал"),
            std::string::npos)
      << err_;
}

class BatchPostgresJournal : public BatchJournal {};

TEST_P(BatchPostgresJournal, AWrongPasswordIsNeverShown) {
  const std::string kept = TestServer().password;
  ::setenv("PGPASSWORD", "Hunter2-Secret", 1);
  const int code = Batch({"--out", (dir_.path() / "out").string(), "--journal", journal_});
  ::setenv("PGPASSWORD", kept.c_str(), 1);
  EXPECT_EQ(code, kExitFailed);
  EXPECT_NE(err_.find("не внесён в журнал"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("Hunter2-Secret"), std::string::npos) << err_;
}

// The journal's own decision "file or server", before any work: an address
// with a password in any spelling, or of another scheme, is refused without
// being shown and leaves no folder behind; a file journal joins the same-file
// check.
TEST_P(BatchPostgresJournal, JournalNamesAreDecidedBeforeTheRun) {
  const fs::path out = dir_.path() / "out";
  struct Case {
    std::string journal;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"Postgresql://lab:Hunter2@127.0.0.1/x", "Пароль в адресе журнала не допускается"},
           {"POSTGRES://lab%3AHunter2@127.0.0.1/x", "Пароль в адресе журнала не допускается"},
           {"R://Hunter2.xls", "не поддерживается"},
           {(out / "fractions.xls").string(), "называют один и тот же файл"}}) {
    SCOPED_TRACE(c.journal);
    EXPECT_EQ(Batch({"--out", out.string(), "--journal", c.journal}), kExitUsage);
    EXPECT_NE(err_.find(c.expected), std::string::npos) << err_;
    EXPECT_EQ(err_.find("Hunter2"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(out));
    for (const char* made : {"Postgresql:", "POSTGRES:", "R:"})
      EXPECT_FALSE(fs::exists(fs::current_path() / made));
  }
}

TEST_P(BatchJournal, FourRunsStartedTogetherAreAllRecorded) {
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int k = 0; k < 4; ++k) {
    auto run = std::make_unique<QProcess>();
    run->setProgram(VEMO_BATCH_PROGRAM);
    run->setArguments({"--no-side-files", "--out",
                       QString::fromStdString((dir_.path() / ("out" + std::to_string(k))).string()),
                       "--journal", QString::fromStdString(journal_), "--sample",
                       QString("запуск %1").arg(k), QString::fromStdString(scan_)});
    runs.push_back(std::move(run));
  }
  for (auto& run : runs) run->start();
  for (auto& run : runs) {
    ASSERT_TRUE(run->waitForFinished(120000));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
  }
  Journal journal(journal_);
  std::vector<std::string> samples;
  for (const AnalysisSummary& s : journal.List()) samples.push_back(s.sample);
  std::sort(samples.begin(), samples.end());
  EXPECT_EQ(samples, (std::vector<std::string>{"запуск 0", "запуск 1", "запуск 2", "запуск 3"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchJournal,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, BatchPostgresJournal, ::testing::Values(Backend::kPostgres),
                         BackendName);

}  // namespace
}  // namespace vemo::test
