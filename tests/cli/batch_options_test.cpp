#include "cli/batch_options.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(ParseBatchArguments, OptionsAndImages) {
  const auto parsed = ParseBatchArguments(
      {"a.tif", "--xls", "r.xls", "--out=res", "--filter", "--objects", "o.csv", "--json=run.json",
       "--contact-sheet", "s.png", "--no-side-files", "--", "--odd name.png"});
  ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
  const auto& o = std::get<BatchOptions>(parsed);
  EXPECT_EQ(o.images, (std::vector<std::string>{"a.tif", "--odd name.png"}));
  EXPECT_EQ(o.xls_path, "r.xls");
  EXPECT_EQ(o.out_dir, "res");
  EXPECT_EQ(o.objects_csv_path, "o.csv");
  EXPECT_EQ(o.json_path, "run.json");
  EXPECT_EQ(o.contact_sheet_path, "s.png");
  EXPECT_TRUE(o.run_filter);
  EXPECT_FALSE(o.use_side_files);
  EXPECT_EQ(OutputPath(o, "r.xls"), "res/r.xls");
  EXPECT_EQ(OutputPath(o, "/tmp/x.xls"), "/tmp/x.xls");
}

TEST(ParseBatchArguments, SampleAndOperator) {
  struct Case {
    std::vector<std::string> args;
    const char* sample;
    const char* operator_name;
  };
  const Case cases[] = {
      {{"scans/lot 7.tif", "b.tif"}, "lot 7", ""},
      {{"a.png", "--sample", "Партия 12", "--operator=Иванова А. А."}, "Партия 12",
       "Иванова А. А."},
      {{"/data/.tif"}, ".tif", ""},
      {{"dir.d/scan"}, "scan", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const auto parsed = ParseBatchArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    const AnalysisInfo info = AnalysisInfoOf(std::get<BatchOptions>(parsed));
    EXPECT_EQ(info.sample, c.sample);
    EXPECT_EQ(info.operator_name, c.operator_name);
  }
}

TEST(ParseBatchArguments, Defaults) {
  const auto parsed = ParseBatchArguments({"a.png"});
  ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
  const auto& o = std::get<BatchOptions>(parsed);
  EXPECT_EQ(o.out_dir, ".");
  EXPECT_TRUE(o.xls_path.empty());
  EXPECT_TRUE(o.use_side_files);
  EXPECT_FALSE(o.run_filter);
}

TEST(ParseBatchArguments, WrongUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "Не заданы файлы изображений."},
      {{"--filter"}, "Не заданы файлы изображений."},
      {{"a.png", "--xls"}, "Не задано значение параметра --xls."},
      {{"a.png", "--json="}, "Пустое значение параметра --json."},
      {{"a.png", "--sample="}, "Пустое значение параметра --sample."},
      {{"a.png", "--colour"}, "Неизвестный параметр \"--colour\"."},
      {{"-x", "a.png"}, "Неизвестный параметр \"-x\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto parsed = ParseBatchArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
  }
}

TEST(ParseBatchArguments, Help) {
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseBatchArguments({"--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseBatchArguments({"a.png", "-h"})));
  EXPECT_NE(BatchUsage().find("--no-side-files"), std::string::npos);
}

}  // namespace
}  // namespace vemo
