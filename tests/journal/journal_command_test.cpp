#include "cli/journal_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "journal/journal.h"
#include "journal/journal_text.h"
#include "journal_fixtures.h"

namespace vemo::test {
namespace {

struct Output {
  int code = 0;
  std::string out, err;
};

Output RunTool(const std::vector<std::string>& args) {
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_buf, &out_size);
  std::FILE* err = open_memstream(&err_buf, &err_size);
  Output o;
  o.code = RunJournalCommand(args, out, err);
  std::fclose(out);
  std::fclose(err);
  o.out.assign(out_buf, out_size);
  o.err.assign(err_buf, err_size);
  std::free(out_buf);
  std::free(err_buf);
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class JournalCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = (dir_.path() / "journal.sqlite").string();
    Journal journal(name_);
    const RunAlbum run = MakeRunAlbum(21, 5);
    AnalysisRecord a = RecordOf(run, "Партия, \"17\"", "2026-12-01T12:00:00.000Z");
    a.operator_name = "Петров";
    first_ = journal.Record(a);
    shares_ = a.fractions;
    second_ = journal.Record(RecordOf(run, "Партия 18", "2026-12-03T12:00:00.000Z"));
  }
  TempDir dir_;
  std::string name_;
  std::int64_t first_ = 0, second_ = 0;
  std::array<JournalFraction, kFractionCount> shares_{};
};

TEST_F(JournalCommand, ListsAsCsvWithTheExactColumnsNewestFirst) {
  const Output o = RunTool({"--journal", name_, "list", "--csv"});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "id,started_at,sample,operator,objects_album,objects_filter,area_0,area_1,area_2,"
            "area_3,area_4,area_5,area_6,count_0,count_1,count_2,count_3,count_4,count_5,count_6");
  EXPECT_EQ(lines[1].substr(0, lines[1].find(',')), std::to_string(second_));
  std::string expected = std::to_string(first_) + ",2026-12-01T12:00:00.000Z,\"Партия, \"\"17\"\"\",Петров";
  EXPECT_EQ(lines[2].substr(0, expected.size()), expected);
  // Every share reads back as the same double.
  std::vector<std::string> fields;
  std::stringstream row(lines[2].substr(lines[2].rfind("Петров,") + 13));
  for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 2u + 14u);
  for (int f = 0; f < kFractionCount; ++f) {
    EXPECT_EQ(std::stod(fields[2 + f]), shares_[f].area_share) << fields[2 + f];
    EXPECT_EQ(std::stod(fields[9 + f]), shares_[f].count_share) << fields[9 + f];
  }
}

TEST_F(JournalCommand, FiltersShowsAndExports) {
  Output o = RunTool({"--journal", name_, "list", "--sample", "18"});
  ASSERT_EQ(o.code, 0) << o.err;
  ASSERT_EQ(Lines(o.out).size(), 2u);  // header and one analysis
  EXPECT_NE(o.out.find("Партия 18"), std::string::npos);

  o = RunTool({"--journal", name_, "list", "--csv", "--until", "2026-12-02"});
  ASSERT_EQ(Lines(o.out).size(), 2u);

  o = RunTool({"--journal", name_, "show", std::to_string(first_)});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("Оператор: Петров"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("скан 2.png"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(ShareText(shares_[3].area_share)), std::string::npos) << o.out;

  const std::string csv = (dir_.path() / "objects.csv").string();
  o = RunTool({"--journal", name_, "export", "--csv", csv, std::to_string(second_)});
  ASSERT_EQ(o.code, 0) << o.err;
  std::ifstream in(csv);
  const std::vector<std::string> rows =
      Lines(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_GT(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            "analysis_id,sample,image,number,view,left,top,right,bottom,centroid_x,centroid_y,"
            "thickness,height,pixel_count,area");
  EXPECT_EQ(rows[1].substr(0, rows[1].find(',')), std::to_string(second_));
}

TEST_F(JournalCommand, WrongUsageAndFailuresHaveTheirCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"list"}, 2, "Не задан журнал"},
           {{"--journal", name_}, 2, "Не задана команда"},
           {{"--journal", name_, "list", "--since", "01.12.2026"}, 2, "Неверная дата"},
           {{"--journal", name_, "show"}, 2, "один номер"},
           {{"--journal", name_, "export", "1"}, 2, "--csv ФАЙЛ"},
           {{"--journal", name_, "drop"}, 2, "Неизвестная команда"},
           {{"--journal", name_, "show", "999"}, 1, "Анализ 999 в журнале не найден"},
           {{"--journal", name_ + ".typo", "list"}, 1, "не найден"},
           {{"--journal", "postgresql://u:pw@h/db", "list"}, 1, "Пароль в адресе"},
           {{"--journal", "POSTGRESQL://u:Hunter2@h/db", "list"}, 1, "Пароль в адресе"},
           {{"--journal", "postgres://u%3AHunter2@h/db", "list"}, 1, "Пароль в адресе"},
           {{"--journal", "sqlite://Hunter2.db", "list"}, 1, "не поддерживается"},
       }) {
    const Output o = RunTool(c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Hunter2"), std::string::npos) << o.err;
  }
  EXPECT_FALSE(std::filesystem::exists(name_ + ".typo"));
  const Output help = RunTool({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("vemo-journal --journal"), std::string::npos);
}

}  // namespace
}  // namespace vemo::test
