/*
 * Checks that the batch command's argument parser turns a list of arguments into one of three
 * results: BatchOptions, a UsageError carrying its exact Russian message, or a HelpRequest. It
 * also checks that the table of result outputs ties each result option to four things: the
 * BatchOptions field it fills, its line in --help, its entry in the manual page, and the check
 * that refuses two results naming one file. Most tests loop over a table of cases, with
 * SCOPED_TRACE naming the case that fails. AnalysisInfoOf derives the sample name from the first
 * image when --sample is absent, and OutputPath places relative result names under --out.
 */
#include "cli/batch_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/batch_outputs.h"

namespace vemo {
namespace {

TEST(ParseBatchArguments, OptionsAndImages) {
  // The arguments mix both value forms ("--xls r.xls" and "--out=res") and put a flag between
  // options. The argument after "--" starts with dashes and is still taken as an image name.
  const auto parsed = ParseBatchArguments(
      {"a.tif", "--xls", "r.xls", "--out=res", "--filter", "--objects", "o.csv", "--json=run.json",
       "--contact-sheet", "s.png", "--no-side-files", "--", "--odd name.png"});
  ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
  const auto& o = std::get<BatchOptions>(parsed);
  // Images keep their command-line order, and the name given after "--" keeps its dashes and its
  // space.
  EXPECT_EQ(o.images, (std::vector<std::string>{"a.tif", "--odd name.png"}));
  EXPECT_EQ(o.xls_path, "r.xls");
  EXPECT_EQ(o.out_dir, "res");
  EXPECT_EQ(o.objects_csv_path, "o.csv");
  EXPECT_EQ(o.json_path, "run.json");
  EXPECT_EQ(o.contact_sheet_path, "s.png");
  EXPECT_TRUE(o.run_filter);
  EXPECT_FALSE(o.use_side_files);
  // A relative result name is joined under out_dir, while an absolute one is returned unchanged.
  EXPECT_EQ(OutputPath(o, "r.xls"), "res/r.xls");
  EXPECT_EQ(OutputPath(o, "/tmp/x.xls"), "/tmp/x.xls");
}

TEST(ParseBatchArguments, SampleAndOperator) {
  struct Case {
    std::vector<std::string> args;
    const char* sample;
    const char* operator_name;
  };
  // Without --sample, the sample is the first image's name with its directory and last extension
  // removed, so "scans/lot 7.tif" gives "lot 7". A name that is only a dot-led extension, such as
  // ".tif", stays whole. A dot in the directory, as in "dir.d/scan", is not taken as an extension.
  // Cyrillic values pass through the "--sample value" form and the "--operator=value" form
  // unchanged.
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
  EXPECT_EQ(o.segmentation, SegmentationMode::kStandard);
}

TEST(ParseBatchArguments, Segmentation) {
  struct Case {
    std::vector<std::string> args;
    SegmentationMode mode;
  };
  // The option may come before the images, and a later --segmentation overrides an earlier one.
  const Case cases[] = {
      {{"a.png", "--segmentation", "robust"}, SegmentationMode::kRobust},
      {{"--segmentation=standard", "a.png"}, SegmentationMode::kStandard},
      {{"--segmentation=robust", "a.png", "--segmentation", "standard"},
       SegmentationMode::kStandard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto parsed = ParseBatchArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    EXPECT_EQ(std::get<BatchOptions>(parsed).segmentation, c.mode);
  }
}

TEST(ParseBatchArguments, WrongUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Two kinds of missing value get different messages: an option at the end with nothing after it
  // is "not given", while "--name=" with nothing after the sign is "empty". Flags alone do not
  // count as images, and the mode name is matched case-sensitively, so "Robust" is refused.
  const Case cases[] = {
      {{}, "Не заданы файлы изображений."},
      {{"--filter"}, "Не заданы файлы изображений."},
      {{"a.png", "--xls"}, "Не задано значение параметра --xls."},
      {{"a.png", "--json="}, "Пустое значение параметра --json."},
      {{"a.png", "--sample="}, "Пустое значение параметра --sample."},
      {{"a.png", "--colour"}, "Неизвестный параметр \"--colour\"."},
      {{"-x", "a.png"}, "Неизвестный параметр \"-x\"."},
      {{"a.png", "--segmentation", "Robust"},
       "Неизвестный режим выделения зёрен \"Robust\" в параметре --segmentation: допустимы "
       "standard и robust."},
      {{"a.png", "--segmentation"}, "Не задано значение параметра --segmentation."},
      {{"a.png", "--segmentation="}, "Пустое значение параметра --segmentation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto parsed = ParseBatchArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
  }
}

TEST(ParseBatchArguments, ResolutionAndReference) {
  struct Case {
    std::vector<std::string> args;
    bool keep;
    double mm;  // -1: refused
  };
  // The reference length accepts a comma or a point as the decimal mark. Zero, negative numbers,
  // 5000, words and exponent notation are refused, including 1e3 even though it equals 1000.
  const Case cases[] = {
      {{"a.png"}, false, 0},
      {{"a.png", "--keep-resolution"}, true, 0},
      {{"a.png", "--reference-mm", "100"}, false, 100},
      {{"--reference-mm=99,5", "a.png"}, false, 99.5},
      {{"a.png", "--reference-mm", "99.5"}, false, 99.5},
      {{"a.png", "--reference-mm", "сто"}, false, -1},
      {{"a.png", "--reference-mm", "0"}, false, -1},
      {{"a.png", "--reference-mm", "-100"}, false, -1},
      {{"a.png", "--reference-mm", "1e3"}, false, -1},
      {{"a.png", "--reference-mm", "5000"}, false, -1},
      {{"a.png", "--reference-mm"}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto parsed = ParseBatchArguments(c.args);
    // For refused cases only the alternative is checked here; the exact text of one refusal is
    // checked after the loop.
    if (c.mm < 0) {
      EXPECT_TRUE(std::holds_alternative<UsageError>(parsed));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    EXPECT_EQ(std::get<BatchOptions>(parsed).keep_resolution, c.keep);
    // EXPECT_EQ on doubles compares exactly, so both "99,5" and "99.5" must parse to the same
    // binary value as the literal 99.5.
    EXPECT_EQ(std::get<BatchOptions>(parsed).reference_mm, c.mm);
  }
  const auto refused = ParseBatchArguments({"a.png", "--reference-mm", "сто"});
  EXPECT_EQ(std::get<UsageError>(refused).message,
            "Неверная длина эталона \"сто\": нужно число миллиметров от 5 до 1000, например 100.");
}

TEST(ParseBatchArguments, Help) {
  // "-h" is recognised after an image too, not only as the first argument.
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseBatchArguments({"--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseBatchArguments({"a.png", "-h"})));
  EXPECT_NE(BatchUsage().find("--no-side-files"), std::string::npos);
  EXPECT_NE(BatchUsage().find("--segmentation"), std::string::npos);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// Reads the manual page template from the source tree, so VEMO_SOURCE_DIR must be defined by the
// build. A file that cannot be opened yields an empty string, which the test below asserts
// against.
std::string ManPage() {
  std::ifstream in(std::filesystem::path(VEMO_SOURCE_DIR) / "packaging/man/vemo-batch.1.in");
  return {std::istreambuf_iterator<char>(in), {}};
}

// The outputs' table is what parsing, --help, the same-file check and the
// manual page go by: every result option is parsed into its field, listed
// in --help and in the manual, and refused when it names another's file.
TEST(ResultOutputs, EveryOptionIsParsedListedAndChecked) {
  const std::string man = ManPage();
  ASSERT_FALSE(man.empty());
  for (const ResultOutput& output : ResultOutputs()) {
    SCOPED_TRACE(output.option);
    const std::string option = output.option;
    // Each result option is given in its separate-value form, always with the same value, so each
    // table entry is checked on its own.
    const auto parsed = ParseBatchArguments({"a.tif", option, "same.out"});
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    const BatchOptions& o = std::get<BatchOptions>(parsed);
    // output.field is a pointer to a std::string member of BatchOptions, so this reads exactly the
    // field that the table names for the option.
    EXPECT_EQ(o.*(output.field), "same.out");
    // Usage text indents each option by two spaces and follows it with a space. This keeps a short
    // option from matching inside a longer option's name.
    EXPECT_NE(BatchUsage().find("  " + option + " "), std::string::npos);
    std::string roff;
    // Roff escapes each hyphen with a backslash, so "--json" is searched for as "\-\-json" on a
    // .BI line.
    for (char c : option) {
      if (c == '-') roff.push_back('\\');
      roff.push_back(c);
    }
    EXPECT_NE(man.find(".BI " + roff + " "), std::string::npos) << roff;

    const std::vector<ResultFile> files = ResultFiles(o);
    ASSERT_FALSE(files.empty());
    const bool listed = std::any_of(files.begin(), files.end(),
                                    [&](const ResultFile& f) { return f.option == option; });
    EXPECT_TRUE(listed);
    // The option is given "fractions.xls", the default sheet's name, so any option other than
    // --xls clashes with the sheet, and the message must name that option. With --xls itself the
    // name is simply the sheet's own.
    if (option != "--xls") {
      const auto clash = ParseBatchArguments({"a.tif", option, "fractions.xls"});
      EXPECT_NE(SameResultFileMessage(ResultFiles(std::get<BatchOptions>(clash))).find(option),
                std::string::npos);
    }
  }
  // Only the sheet is written when not asked for, and a server address names no file.
  const BatchOptions defaults = std::get<BatchOptions>(ParseBatchArguments({"a.tif"}));
  // A count of one is the default sheet alone. Any result added to the table that is written
  // without being asked for would change this count.
  EXPECT_EQ(ResultFiles(defaults).size(), 1u);
  const BatchOptions server = std::get<BatchOptions>(
      ParseBatchArguments({"a.tif", "--journal", "postgresql://lab@db/vemo"}));
  EXPECT_EQ(ResultFiles(server).size(), 1u);
}

}  // namespace
}  // namespace vemo
