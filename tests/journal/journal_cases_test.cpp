// One table of cases, run on a SQLite file and on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <tuple>

#include "export/fraction_results.h"
#include "journal/journal.h"
#include "journal_fixtures.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The number cells of the fraction sheet by (row, column): BIFF records of
// type 0x0203 hold row, column, format and the double.
std::map<std::pair<int, int>, std::uint64_t> SheetNumbers(const std::string& xls) {
  std::map<std::pair<int, int>, std::uint64_t> cells;
  auto u16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(xls[at]) |
                            static_cast<unsigned char>(xls[at + 1]) << 8);
  };
  for (std::size_t at = 0; at + 4 <= xls.size();) {
    const int type = u16(at);
    const int length = u16(at + 2);
    if (type == 0x0203 && length == 14 && at + 18 <= xls.size()) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, xls.data() + at + 10, 8);
      cells[{u16(at + 4), u16(at + 6)}] = bits;
    }
    at += 4 + static_cast<std::size_t>(length);
  }
  return cells;
}

// What the journal keeps of each image comes back as recorded.
void ExpectSameImages(const std::vector<AnalysedImage>& back, const std::vector<AnalysedImage>& recorded) {
  ASSERT_EQ(back.size(), recorded.size());
  for (std::size_t k = 0; k < recorded.size(); ++k) {
    SCOPED_TRACE(k);
    const AnalysedImage& in = recorded[k];
    const AnalysedImage& out = back[k];
    EXPECT_EQ(out.path, in.path);
    EXPECT_EQ(out.width_px, in.width_px);
    EXPECT_EQ(out.height_px, in.height_px);
    EXPECT_EQ(std::tie(out.background.r, out.background.g, out.background.b),
              std::tie(in.background.r, in.background.g, in.background.b));
    EXPECT_EQ(out.threshold1, in.threshold1);
    EXPECT_EQ(out.threshold2, in.threshold2);
    EXPECT_EQ(out.mask_from_file, in.mask_from_file);
    EXPECT_EQ(out.segmentation, in.segmentation);
    EXPECT_EQ(out.first_object, in.first_object);
    EXPECT_EQ(out.objects_added, in.objects_added);
  }
}

class JournalCases : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::kPostgres) {
      std::string error;
      if (TestServer(&error).url.empty()) FAIL() << error;
    }
    name_ = NewJournalName(GetParam(), dir_);
  }
  TempDir dir_;
  std::string name_;
};

TEST_P(JournalCases, FractionsComeBackBitForBitAsTheSheetHasThem) {
  const RunAlbum run = MakeRunAlbum();
  ASSERT_GT(run.album.Thumbs.Count(), 5);
  const fs::path xls = dir_.path() / "fractions.xls";
  SaveFractionResults(xls.string(), FractionObjectsOf(run.album.Thumbs, run.traces));
  const auto sheet = SheetNumbers(ReadFile(xls));
  ASSERT_EQ(sheet.size(), 14u);

  AnalysisRecord recorded = RecordOf(run, "Партия 17");
  recorded.operator_name = "Иванова";
  recorded.filter_ran = true;
  // The first file read, the second not (a missing level stays missing).
  ASSERT_GE(recorded.images.size(), 2u);
  recorded.image_files = {{123456789012, std::string(64, 'a')}, {}};
  recorded.images[1].mask_from_file = true;
  recorded.images[1].threshold1.reset();
  recorded.images[1].threshold2.reset();
  Journal journal(name_);
  const std::int64_t id = journal.Record(recorded);

  const std::optional<AnalysisRecord> back = journal.Load(id);
  ASSERT_TRUE(back);
  const std::vector<AnalysisSummary> list = journal.List();
  ASSERT_EQ(list.size(), 1u);
  for (int f = 0; f < kFractionCount; ++f) {
    SCOPED_TRACE(f);
    const std::uint64_t area = sheet.at({f, 1});
    const std::uint64_t count = sheet.at({f, 2});
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back->fractions[f].area_share), area);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back->fractions[f].count_share), count);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(list[0].area_share[f]), area);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(list[0].count_share[f]), count);
    EXPECT_EQ(back->fractions[f].objects, recorded.fractions[f].objects);
    EXPECT_EQ(list[0].objects[f], recorded.fractions[f].objects);
  }
  EXPECT_EQ(back->sample, "Партия 17");
  EXPECT_EQ(back->operator_name, "Иванова");
  EXPECT_TRUE(back->filter_ran);
  EXPECT_EQ(back->objects_album, run.album.Thumbs.Count());
  ExpectSameImages(back->images, recorded.images);
  EXPECT_EQ(back->image_files, recorded.image_files);
  EXPECT_EQ(back->objects, recorded.objects);
  EXPECT_EQ(back->started_at, recorded.started_at);
  EXPECT_EQ(back->program_version, recorded.program_version);
}

TEST_P(JournalCases, EachAnalysisKeepsItsOwnFractionBounds) {
  const RunAlbum run = MakeRunAlbum(7, 3);
  Journal journal(name_);
  AnalysisRecord other = RecordOf(run, "другие границы");
  other.scheme = FractionScheme{{60, 52, 47, 41, 39, 30, 25}};
  const std::int64_t today = journal.Record(RecordOf(run, "сегодняшние границы"));
  const std::int64_t changed = journal.Record(other);
  EXPECT_EQ(journal.Load(today)->scheme, Fractions());
  EXPECT_EQ(journal.Load(changed)->scheme, other.scheme);
  for (const AnalysisSummary& s : journal.List()) {
    EXPECT_EQ(s.scheme, s.id == changed ? other.scheme : Fractions()) << s.sample;
  }
  // The rows say it in millimetres; the coarsest fraction has no upper bound.
  QSqlQuery q(journal.database());
  ASSERT_TRUE(q.exec("SELECT fraction, lower_mm, upper_mm FROM fractions WHERE analysis_id = " +
                     QString::number(changed) + " ORDER BY fraction"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toDouble(), 6.0);
  EXPECT_TRUE(q.value(2).isNull());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toDouble(), 5.2);
  EXPECT_EQ(q.value(2).toDouble(), 6.0);
}

TEST_P(JournalCases, TextsComeBackVerbatimAndTheSampleFilterIgnoresCase) {
  const RunAlbum run = MakeRunAlbum(5, 4);
  const std::string hostile = "Партия 17 '); DROP TABLE analyses;--";
  Journal journal(name_);
  AnalysisRecord a = RecordOf(run, hostile);
  a.operator_name = "O'Brien \"Ё\" \\ %_";
  const std::int64_t first = journal.Record(a);
  const std::int64_t second = journal.Record(RecordOf(run, "Партия 18"));
  EXPECT_NE(first, second);

  const std::optional<AnalysisRecord> back = journal.Load(first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sample, hostile);
  EXPECT_EQ(back->operator_name, a.operator_name);
  EXPECT_EQ(journal.List().size(), 2u);

  struct Case {
    const char* text;
    std::vector<std::int64_t> ids;
  };
  for (const Case& c : std::vector<Case>{{"партия 17 ')", {first}},
                                         {"ПАРТИЯ", {second, first}},
                                         {"DROP TABLE", {first}},
                                         {"%", {}},
                                         {"_", {}},
                                         {"'", {first}}}) {
    SCOPED_TRACE(c.text);
    AnalysisFilter filter;
    filter.sample_text = c.text;
    std::vector<std::int64_t> ids;
    for (const AnalysisSummary& s : journal.List(filter)) ids.push_back(s.id);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_P(JournalCases, ListsNewestFirstWithinTheDates) {
  const RunAlbum run = MakeRunAlbum(7, 3);
  Journal journal(name_);
  // Noon UTC stays on its calendar day in every time zone within 11 hours.
  const std::int64_t a = journal.Record(RecordOf(run, "A", "2026-11-30T12:00:00.000Z"));
  const std::int64_t b = journal.Record(RecordOf(run, "B", "2026-12-02T12:00:00.000Z"));
  const std::int64_t c = journal.Record(RecordOf(run, "C", "2026-12-01T12:00:00.000Z"));
  struct Case {
    QDate since, until;
    std::vector<std::int64_t> ids;
  };
  for (const Case& k : std::vector<Case>{{{}, {}, {b, c, a}},
                                         {QDate(2026, 12, 1), {}, {b, c}},
                                         {{}, QDate(2026, 12, 1), {c, a}},
                                         {QDate(2026, 12, 1), QDate(2026, 12, 1), {c}},
                                         {QDate(2026, 12, 3), {}, {}}}) {
    AnalysisFilter filter;
    filter.since = k.since;
    filter.until = k.until;
    std::vector<std::int64_t> ids;
    for (const AnalysisSummary& s : journal.List(filter)) ids.push_back(s.id);
    EXPECT_EQ(ids, k.ids) << k.since.toString().toStdString() << " .. "
                          << k.until.toString().toStdString();
  }
}

TEST_P(JournalCases, SavingAgainReplacesTheAnalysis) {
  RunAlbum run = MakeRunAlbum(9, 6);
  Journal journal(name_);
  const std::int64_t other = journal.Record(RecordOf(run, "другая"));
  AnalysisRecord first = RecordOf(run, "Партия", "2026-12-01T08:00:00.000Z");
  const std::int64_t id = journal.Record(first);

  // The user deletes an object and saves again: the same analysis, new state.
  run.album.Thumbs.Delete(0);
  AnalysisRecord second = RecordOf(run, "Партия", "2026-12-05T08:00:00.000Z");
  second.finished_at = "2026-12-05T08:10:00.000Z";
  EXPECT_EQ(journal.Record(second, id), id);
  const std::optional<AnalysisRecord> back = journal.Load(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->started_at, first.started_at);
  EXPECT_EQ(back->finished_at, second.finished_at);
  EXPECT_EQ(back->objects_album, first.objects_album - 1);
  EXPECT_EQ(back->objects.size(), first.objects.size() - 1);
  EXPECT_EQ(journal.List().size(), 2u);
  ASSERT_TRUE(journal.Load(other));
  EXPECT_EQ(journal.Load(other)->objects.size(), first.objects.size());

  // An analysis removed meanwhile is recorded anew instead of vanishing.
  const std::int64_t fresh = journal.Record(second, 424242);
  EXPECT_NE(fresh, 424242);
  EXPECT_EQ(journal.List().size(), 3u);
}

TEST_P(JournalCases, AFailedRecordLeavesNothingBehind) {
  const RunAlbum run = MakeRunAlbum(11, 5);
  Journal journal(name_);
  journal.Record(RecordOf(run, "целая"));
  AnalysisRecord broken = RecordOf(run, "сломанная");
  ASSERT_GE(broken.objects.size(), 2u);
  broken.objects[1].number = broken.objects[0].number;  // the second insert fails
  EXPECT_THROW(journal.Record(broken), JournalError);
  const std::vector<AnalysisSummary> list = journal.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].sample, "целая");
  QSqlQuery images(journal.database());
  ASSERT_TRUE(images.exec("SELECT count(*) FROM images"));
  ASSERT_TRUE(images.next());
  EXPECT_EQ(images.value(0).toInt(), static_cast<int>(run.files.size()));
}

TEST_P(JournalCases, AFailedReplacementKeepsTheEarlierRecord) {
  RunAlbum run = MakeRunAlbum(17, 5);
  Journal journal(name_);
  const AnalysisRecord first = RecordOf(run, "первая запись");
  const std::int64_t id = journal.Record(first);
  const std::optional<AnalysisRecord> before = journal.Load(id);
  ASSERT_TRUE(before);

  run.album.Thumbs.Delete(0);
  AnalysisRecord broken = RecordOf(run, "вторая запись", "2026-12-02T10:00:00.000Z");
  ASSERT_GE(broken.objects.size(), 2u);
  broken.objects.back().number = broken.objects.front().number;  // the last insert fails
  EXPECT_THROW(journal.Record(broken, id), JournalError);

  const std::optional<AnalysisRecord> after = journal.Load(id);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->sample, "первая запись");
  EXPECT_EQ(after->finished_at, before->finished_at);
  EXPECT_EQ(after->objects_album, before->objects_album);
  ExpectSameImages(after->images, before->images);
  EXPECT_EQ(after->image_files, before->image_files);
  EXPECT_EQ(after->objects, before->objects);
  for (int f = 0; f < kFractionCount; ++f)
    EXPECT_EQ(after->fractions[f].area_share, before->fractions[f].area_share);
  EXPECT_EQ(journal.List().size(), 1u);
  // And the journal still takes the replacement once it is sound.
  EXPECT_EQ(journal.Record(RecordOf(run, "вторая запись"), id), id);
  EXPECT_EQ(journal.Load(id)->sample, "вторая запись");
}

TEST_P(JournalCases, AJournalOfTheFirstSchemaIsMigrated) {
  {
    Journal old(name_, 1);
    EXPECT_EQ(old.SchemaVersion(), 1);
    QSqlQuery q(old.database());
    ASSERT_TRUE(q.exec(
        "INSERT INTO analyses (started_at, finished_at, sample, operator, program_version,"
        " filter_ran, objects_album, objects_filter) VALUES ('2026-10-01T10:00:00.000Z',"
        " '2026-10-01T10:05:00.000Z', 'Старая ПАРТИЯ', NULL, '0.1', 0, 1, 0)"));
    ASSERT_TRUE(q.exec("INSERT INTO fractions VALUES (1, 3, 1.0, 1.0, 1)"));
  }
  Journal journal(name_);
  EXPECT_EQ(journal.SchemaVersion(), kJournalSchemaVersion);
  AnalysisFilter filter;
  filter.sample_text = "старая партия";
  const std::vector<AnalysisSummary> list = journal.List(filter);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].area_share[3], 1.0);
  EXPECT_FALSE(list[0].operator_name);
  // It was made with the bounds of its time.
  EXPECT_EQ(list[0].scheme, FractionsBeforeTheJournalKeptThem());
  EXPECT_EQ(journal.Load(list[0].id)->scheme, FractionsBeforeTheJournalKeptThem());
  // Made before the robust mode existed, so in the standard one.
  EXPECT_EQ(journal.Load(list[0].id)->segmentation, SegmentationMode::kStandard);
  // And it takes new analyses, in either mode.
  AnalysisRecord robust = RecordOf(MakeRunAlbum(13, 3), "новая");
  robust.segmentation = SegmentationMode::kRobust;
  const std::int64_t id = journal.Record(robust);
  EXPECT_EQ(journal.List().size(), 2u);
  EXPECT_EQ(journal.Load(id)->segmentation, SegmentationMode::kRobust);
  // Replacing the record keeps the mode it is given.
  robust.segmentation = SegmentationMode::kStandard;
  journal.Record(robust, id);
  EXPECT_EQ(journal.Load(id)->segmentation, SegmentationMode::kStandard);
}

TEST_P(JournalCases, AJournalOfANewerProgramIsRefused) {
  {
    Journal journal(name_);
    QSqlQuery q(journal.database());
    ASSERT_TRUE(q.exec("UPDATE journal_meta SET value = '99' WHERE name = 'schema_version'"));
  }
  try {
    Journal journal(name_);
    ADD_FAILURE() << "opened";
  } catch (const JournalError& e) {
    EXPECT_NE(std::string(e.what()).find("более новой версией"), std::string::npos) << e.what();
    EXPECT_EQ(e.reason(), JournalReason::kNewer);
  }
}

TEST_P(JournalCases, FourWritersAtOnceOnANewJournal) {
  const RunAlbum run = MakeRunAlbum(15, 6);
  constexpr int kWriters = 4;
  constexpr int kEach = 5;
  std::vector<std::string> errors(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      try {
        Journal journal(name_);  // all four create the schema at once
        for (int k = 0; k < kEach; ++k)
          journal.Record(RecordOf(run, "писатель " + std::to_string(w)));
      } catch (const std::exception& e) {
        errors[w] = e.what();
      }
    });
  }
  for (std::thread& t : writers) t.join();
  for (const std::string& e : errors) EXPECT_EQ(e, "");
  Journal journal(name_);
  EXPECT_EQ(journal.List().size(), static_cast<std::size_t>(kWriters * kEach));
}

INSTANTIATE_TEST_SUITE_P(Backends, JournalCases,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres), BackendName);

}  // namespace
}  // namespace vemo::test

namespace vemo::test {
namespace {

// The window and vemo-batch put the same record in the journal: who analysed
// what as given, or the first image's name and no operator; the run's start
// as given, or now.
TEST(AnalysisRecordOfBothFrontEnds, SampleOperatorAndTimesAsGivenOrByDefault) {
  const RunAlbum run = MakeRunAlbum();
  ASSERT_FALSE(run.files.empty());
  const AnalysisResult result = AnalysisResultOf(run.files, run.album);
  const std::string first = DefaultSampleName({run.files.front().path});
  struct Case {
    AnalysisInfo info;
    std::string started_at;
    std::string sample;
    std::optional<std::string> operator_name;
  };
  const Case cases[] = {
      {{"Партия 7", "Иванова"}, "2026-12-01T09:30:00.000Z", "Партия 7", "Иванова"},
      {{"", ""}, "", first, std::nullopt},
  };
  for (const Case& c : cases) {
    const AnalysisRecord a =
        DescribeAnalysis(result, run.album, run.traces, c.info, true, c.started_at);
    EXPECT_EQ(a.sample, c.sample);
    EXPECT_EQ(a.operator_name, c.operator_name);
    EXPECT_TRUE(a.filter_ran);
    EXPECT_FALSE(a.started_at.empty());
    if (!c.started_at.empty()) EXPECT_EQ(a.started_at, c.started_at);
    EXPECT_GE(a.finished_at, a.started_at);
    EXPECT_EQ(a.images.size(), run.files.size());
  }
}

}  // namespace
}  // namespace vemo::test
