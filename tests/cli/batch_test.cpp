/*
 * Runs the whole batch command on a synthetic scan in a temporary folder per test and checks the
 * files and messages it produces. BatchTest::SetUp writes the scan. Run parses the arguments and
 * calls RunBatch with standard output and a ConsoleHost on standard error, both captured in
 * memory. TearDown removes the folder. The sheet is read at fixed byte offsets, and WritersAgree
 * runs once with every output so that each writer's test compares against the sheet's shares.
 * Other tests cover refusals made before any image is read, names that are not UTF-8, the robust
 * mode and resolution handling.
 */
#include "cli/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QProcess>
#include <QRegularExpression>

#include "export/fraction_scheme.h"
#include "io/qimage_convert.h"
#include "journal/journal.h"
#include "report/fraction_chart.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes. A missing file gives an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A quote only toggles quoting and is dropped, so a doubled quote inside a field would vanish. The
// paths written in these tests contain no quotes.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

double NumberCell(const std::string& xls, std::size_t offset) {
  std::uint64_t bits = 0;
  // Copies the eight bytes that start ten bytes into the cell record at offset and reinterprets
  // them, in host byte order, as a double.
  std::memcpy(&bits, xls.data() + offset + 10, 8);
  return std::bit_cast<double>(bits);
}

class BatchTest : public ::testing::Test {
 protected:
  // The small page every test scans (at 300 dpi unless a test scales it).
  static SyntheticScanOptions ScanOptions() {
    SyntheticScanOptions o;
    o.width_px = 600;
    o.height_px = 450;
    o.grain_count = 8;
    o.min_thickness_px = 35;
    o.max_thickness_px = 71;
    // A fixed seed keeps the page identical between runs, so the exact sizes and counts checked
    // below repeat.
    o.seed = 11;
    return o;
  }

  void SetUp() override {
    // The folder name carries the process id and the test name, so neither parallel test processes
    // nor different tests share files. Anything left over from an earlier run is removed first.
    dir_ = fs::temp_directory_path() /
           ("vemo_batch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    scan_ = (dir_ / "scan.png").string();
    ASSERT_TRUE(
        ToQImage(MakeSyntheticScan(ScanOptions()).image).save(QString::fromStdString(scan_)));
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::vector<std::string>& args) {
    const auto parsed = ParseBatchArguments(args);
    const auto* options = std::get_if<BatchOptions>(&parsed);
    // Arguments that do not parse to options return kExitUsage without running anything.
    if (!options) return kExitUsage;
    // open_memstream gives FILE streams whose buffers grow as needed. The buffer and size are
    // valid only after fclose, so the strings are copied after both streams are closed.
    std::FILE* out = open_memstream(&out_buf_, &out_size_);
    std::FILE* err = open_memstream(&err_buf_, &err_size_);
    int code = 0;
    {
      // The inner scope ends the host's lifetime before err is closed.
      ConsoleHost host(err, false);
      code = RunBatch(*options, out, host);
    }
    std::fclose(out);
    std::fclose(err);
    out_ = std::string(out_buf_, out_size_);
    err_ = std::string(err_buf_, err_size_);
    // The buffers that open_memstream allocated are released with free.
    std::free(out_buf_);
    std::free(err_buf_);
    return code;
  }

  fs::path dir_;
  std::string scan_;
  std::string out_, err_;
  char* out_buf_ = nullptr;
  char* err_buf_ = nullptr;
  std::size_t out_size_ = 0, err_size_ = 0;
};

TEST_F(BatchTest, WritesTheSheetAndTheObjectTableThatAgree) {
  const std::string out_dir = (dir_ / "results").string();
  ASSERT_EQ(Run({scan_, "--out", out_dir, "--objects", "objects.csv", "--json", "run.json"}),
            kExitOk)
      << err_;
  // A successful run of this page writes nothing to standard error.
  EXPECT_TRUE(err_.empty()) << err_;
  EXPECT_NE(out_.find("Фракция 6"), std::string::npos);

  const std::string xls = ReadFile(fs::path(out_dir) / "fractions.xls");
  // The sheet's exact size is checked, along with its first 18 bytes, its last 4 bytes and the
  // start of the first row.
  ASSERT_EQ(xls.size(), 421u);
  EXPECT_EQ(xls.substr(0, 18), std::string("\x09\x08\x08\x00\x00\x00\x10\x00\x0A\x00\x00\x00"
                                           "\x42\x00\x02\x00\xE3\x04",
                                           18));
  EXPECT_EQ(xls.substr(417), std::string("\x0A\x00\x00\x00", 4));
  // These 21 bytes are the first 12 bytes of the first row's label record, followed by the label's
  // text bytes.
  EXPECT_EQ(xls.substr(18, 21),
            std::string("\x04\x02\x11\x00\x00\x00\x00\x00\x00\x00\x09\x00", 12) +
                "\xD4\xF0\xE0\xEA\xF6\xE8\xFF\x20\x30");

  // Recompute both share columns from the album rows of the CSV, in the
  // plain way: float sums, float millimetres, the decimal bounds.
  std::istringstream csv(ReadFile(fs::path(out_dir) / "objects.csv"));
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> header = SplitCsvLine(line);
  std::size_t thickness_col = 0, area_col = 0;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "Толщина расчётная") thickness_col = i;
    if (header[i] == "Площадь расчётная") area_col = i;
  }
  ASSERT_GT(thickness_col, 0u);
  // These are the lower bounds in mm of fractions 0 to 6, largest first. An object falls in the
  // first fraction whose bound its thickness exceeds. For example, 50 px is 4.233 mm, which falls
  // in fraction 2 (over 4.2). Objects under 3.3 mm count only in the totals.
  const double bounds[] = {5.0, 4.5, 4.2, 4.0, 3.8, 3.6, 3.3};
  float area_sum[7] = {}, count_sum[7] = {}, area_total = 0, count_total = 0;
  int rows = 0;
  while (std::getline(csv, line)) {
    const std::vector<std::string> f = SplitCsvLine(line);
    ASSERT_EQ(f.size(), header.size());
    ++rows;
    // Filter rows are counted in rows but left out of both shares.
    if (f[2] != "album") continue;
    const float thickness = std::strtof(f[thickness_col].c_str(), nullptr);
    const float area = std::strtof(f[area_col].c_str(), nullptr);
    // The millimetres per pixel at 300 dpi (25.4/300) are rounded to float, and the product is
    // rounded to float again. This is the float arithmetic the expected values require, bit for
    // bit.
    const float mm = static_cast<float>(static_cast<float>(25.4L / 300) * thickness);
    area_total += area;
    count_total += 1;
    for (int k = 0; k < 7; ++k) {
      if (mm > bounds[k]) {
        area_sum[k] += area;
        count_sum[k] += 1;
        break;
      }
    }
  }
  EXPECT_GE(rows, 6);
  EXPECT_NE(out_.find("Всего объектов в альбоме: " + std::to_string(static_cast<int>(count_total))),
            std::string::npos)
      << out_;
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    // Each of the seven area rows is 39 bytes long, after the 18-byte header, with its number cell
    // 21 bytes into the row. The count cells follow the seven rows in steps of 18 bytes.
    const std::size_t row_start = 18 + k * 39;
    EXPECT_EQ(NumberCell(xls, row_start + 21),
              static_cast<double>(static_cast<long double>(area_sum[k]) / area_total));
    EXPECT_EQ(NumberCell(xls, 18 + 7 * 39 + k * 18),
              static_cast<double>(static_cast<long double>(count_sum[k]) / count_total));
  }
  EXPECT_TRUE(fs::exists(fs::path(out_dir) / "run.json"));
  // Side files are on by default, so the scan gains a .mask file next to it.
  EXPECT_TRUE(fs::exists(scan_ + ".mask"));
}

// Every writer of one run says the same as the sheet: the shares, the
// objects per fraction and the album's count. One run with every output,
// then one test per writer.
class WritersAgree : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    out_dir_ = dir_ / "results";
    // SetUp runs before each test of this fixture, so the full command with every writer enabled,
    // including the journal, runs once per test.
    ASSERT_EQ(Run({scan_, "--out", out_dir_.string(), "--objects", "objects.csv", "--json",
                   "run.json", "--chart", "chart.svg", "--report", "report.pdf", "--journal",
                   (dir_ / "journal.sqlite").string()}),
              kExitOk)
        << err_;
    const std::string xls = ReadFile(out_dir_ / "fractions.xls");
    ASSERT_EQ(xls.size(), 421u);
    for (int k = 0; k < kFractionCount; ++k) {
      // Same offsets as above: the area cell of row k, and the count cell of fraction k after the
      // seven rows.
      area_[k] = NumberCell(xls, 18 + k * 39 + 21);
      count_[k] = NumberCell(xls, 18 + 7 * 39 + k * 18);
    }
    // The album's objects and the filter's, from the object table.
    std::istringstream csv(ReadFile(out_dir_ / "objects.csv"));
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) (SplitCsvLine(line)[2] == "album" ? album_ : filtered_) += 1;
    ASSERT_GT(album_, 0);
  }

  // Objects of fraction k: the count share of the album's objects.
  int ObjectsOf(int k) const { return static_cast<int>(std::lround(count_[k] * album_)); }

  fs::path out_dir_;
  std::array<double, kFractionCount> area_{}, count_{};
  int album_ = 0, filtered_ = 0;
};

TEST_F(WritersAgree, TableOnStandardOutput) {
  for (int k = 0; k < kFractionCount; ++k) {
    char area[32], count[32];
    std::snprintf(area, sizeof area, "%.4f", area_[k]);
    std::snprintf(count, sizeof count, "%.4f", count_[k]);
    // Builds a pattern from the label, any text, the range, then the two shares at four decimals,
    // each after one or more spaces.
    const std::string row = FractionLabel(k) + ".*" + FractionRangeText(k, DecimalMark::kPoint) +
                            " +" + area + " +" + count;
    EXPECT_TRUE(QString::fromStdString(out_).contains(
        QRegularExpression(QRegularExpression::escape(QString::fromStdString(row))
                               .replace("\\.\\*", ".*")
                               .replace("\\ \\+", " +"))))
        << row << "\n" << out_;
  }
  EXPECT_NE(out_.find("Всего объектов в альбоме: " + std::to_string(album_)), std::string::npos);
}

TEST_F(WritersAgree, Json) {
  const std::string json = ReadFile(out_dir_ / "run.json");
  // The searched key is 14 characters long, so reading starts just after its opening bracket.
  const std::size_t at = json.find("\"fractions\": [");
  ASSERT_NE(at, std::string::npos);
  std::istringstream in(json.substr(at + 14));
  for (int k = 0; k < kFractionCount; ++k) {
    char open = 0, comma = 0, close = 0;
    double area = 0, count = 0;
    in >> open >> area >> comma >> count >> close;
    if (k + 1 < kFractionCount) in >> comma;
    EXPECT_EQ(area, area_[k]) << k;
    EXPECT_EQ(count, count_[k]) << k;
  }
}

TEST_F(WritersAgree, Chart) {
  const QString svg =
      QString::fromStdString(ReadFile(out_dir_ / "chart.svg")).replace("&gt;", ">");
  int fractions = 0;
  for (int k = 0; k < kFractionCount; ++k) fractions += ObjectsOf(k);
  // The chart states how many album objects fall in no fraction, out of the album's total.
  EXPECT_TRUE(svg.contains(QString("%1 из %2 объектов").arg(album_ - fractions).arg(album_)));
  for (int k = 0; k < kFractionCount; ++k)
    EXPECT_TRUE(svg.contains(QString::fromStdString(FractionRangeText(k)))) << k;
}

TEST_F(WritersAgree, Protocol) {
  QProcess p;
  // pdftotext -layout keeps each table row on one line, so a fraction row can be matched with
  // whitespace between its cells. The wait is bounded at 30 seconds.
  p.start("pdftotext", {"-layout", QString::fromStdString((out_dir_ / "report.pdf").string()), "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing or failed";
  for (int k = 0; k < kFractionCount; ++k) {
    const QString row = QRegularExpression::escape(QString::fromStdString(FractionLabel(k))) +
                        "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(FractionRangeText(k))) +
                        "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(PercentText(area_[k]))) +
                        "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(PercentText(count_[k]))) +
                        "\\s+" + QString::number(ObjectsOf(k));
    EXPECT_TRUE(text.contains(QRegularExpression(row))) << row.toStdString();
  }
  // \b stops a count such as 1 from matching the start of 12.
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("В альбоме:\\s+%1\\b").arg(album_))));
  EXPECT_TRUE(text.contains(
      QRegularExpression(QString::fromUtf8("Удалено фильтром:\\s+%1\\b").arg(filtered_))));
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Удалено вручную:\\s+0\\b"))));
  // No objects are removed by hand, so the total added is the album plus the filter.
  EXPECT_TRUE(text.contains(
      QRegularExpression(QString::fromUtf8("Всего добавлено:\\s+%1\\b").arg(album_ + filtered_))));
}

TEST_F(WritersAgree, Journal) {
  Journal journal((dir_ / "journal.sqlite").string());
  const std::vector<AnalysisSummary> list = journal.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].objects_album, album_);
  EXPECT_EQ(list[0].objects_filter, filtered_);
  EXPECT_EQ(list[0].scheme, Fractions());
  for (int k = 0; k < kFractionCount; ++k) {
    // Shares are compared as bit patterns, so the journal must return the very same double.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(list[0].area_share[k]),
              std::bit_cast<std::uint64_t>(area_[k])) << k;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(list[0].count_share[k]),
              std::bit_cast<std::uint64_t>(count_[k])) << k;
    EXPECT_EQ(list[0].objects[k], ObjectsOf(k)) << k;
  }
}

TEST_F(BatchTest, FailedFileGivesExitOneAndNoResults) {
  const std::string text = (dir_ / "notes.txt").string();
  // The text file's content cannot be read as an image.
  std::ofstream(text) << "not an image";
  const std::string out_dir = (dir_ / "results").string();
  EXPECT_EQ(Run({scan_, text, "--out", out_dir}), kExitFailed);
  EXPECT_NE(err_.find("Неподдерживаемый формат файла."), std::string::npos) << err_;
  // One failed file means no sheet and nothing on standard output, even though the other image is
  // readable.
  EXPECT_FALSE(fs::exists(fs::path(out_dir) / "fractions.xls"));
  EXPECT_TRUE(out_.empty());
}

// A results folder that cannot be made is named with its reason in Russian
// before any image is read.
TEST_F(BatchTest, UncreatableResultsFolder) {
  // This path lies beneath a regular file, so the folder cannot be created.
  const std::string out_dir = scan_ + "/results";
  EXPECT_EQ(Run({scan_, "--out", out_dir}), kExitFailed);
  EXPECT_EQ(err_, "Не удалось создать папку \"" + out_dir + "\": часть пути не является папкой.\n");
  // No .color side file means no image was processed.
  EXPECT_FALSE(fs::exists(scan_ + ".color"));
}

// A mistyped name is named before anything is read or written.
TEST_F(BatchTest, MissingImageIsNamedBeforeTheRun) {
  const std::string missing = (dir_ / "sacn.png").string();
  EXPECT_EQ(Run({scan_, missing, "--out", dir_.string()}), kExitFailed);
  EXPECT_EQ(err_, "Файл \"" + missing + "\" не найден.\n");
  EXPECT_FALSE(fs::exists(scan_ + ".color"));
}

// A result named like an input (a slip in the arguments) is refused before
// anything is written: the scan and its side files stay as they were.
TEST_F(BatchTest, ResultNamedLikeAnInputIsRefused) {
  const std::string scan_bytes = ReadFile(scan_);
  struct Case {
    std::vector<std::string> args;
    std::string output, input;
  };
  const std::string dir = dir_.string();
  // Outputs are compared with inputs after their names are resolved. A name under --out that lands
  // on the scan is an input, as is a path through "sub/.." that reaches the scan's .mask side
  // file; the ".." is removed even though sub does not exist. The scan's own side file names also
  // count as inputs.
  const Case cases[] = {
      {{"--xls", scan_}, scan_, scan_},
      {{"--out", dir, "--xls", "scan.png"}, dir + "/scan.png", scan_},
      {{"--out", dir + "/sub/..", "--objects", "scan.png.mask"},
       dir + "/scan.png.mask",
       scan_ + ".mask"},
      {{"--json", scan_ + ".color"}, scan_ + ".color", scan_ + ".color"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The scan is always the last argument, after the options of the case.
    args.push_back(scan_);
    SCOPED_TRACE(c.output);
    EXPECT_EQ(Run(args), kExitUsage);
    EXPECT_EQ(err_, "Файл результатов \"" + c.output + "\" совпадает с входным файлом \"" +
                        c.input + "\". Ничего не записано.\n");
    // The scan must be unchanged byte for byte.
    EXPECT_EQ(ReadFile(scan_), scan_bytes);
    EXPECT_FALSE(fs::exists(scan_ + ".color"));
  }
}

// Two results under one name would keep only the last writer's content: the
// combination is refused before the run, naming both options.
TEST_F(BatchTest, TwoResultsNamingOneFileAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string first, second, file;
  };
  const std::string dir = dir_.string();
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  // Names clash after ".." and "." are resolved, and also through a directory symlink. Only the
  // two option names are checked, and --objects comes before --json whichever order they were
  // given in.
  const Case cases[] = {
      {{"--objects", "same.txt", "--json", "same.txt"}, "--objects", "--json", "same.txt"},
      {{"--xls", "r.xls", "--objects", "r.xls"}, "--xls", "--objects", "r.xls"},
      {{"--objects", "o.csv"}, "--xls", "--objects", "fractions.xls"},  // the default sheet
      {{"--json", "a/../c.png", "--contact-sheet", "./c.png"}, "--json", "--contact-sheet",
       "c.png"},
      {{"--json", "real/j", "--objects", "link/j"}, "--objects", "--json", "link/j"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--out", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // In the default-sheet case, o.csv is replaced with fractions.xls, so --objects names the
    // default sheet under --out.
    if (c.first == "--xls" && c.file == "fractions.xls") args.back() = "fractions.xls";
    args.push_back(scan_);
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Run(args), kExitUsage);
    EXPECT_NE(err_.find("Параметры " + c.first + " и " + c.second), std::string::npos) << err_;
    EXPECT_NE(err_.find("Ничего не записано."), std::string::npos);
    EXPECT_FALSE(fs::exists(scan_ + ".color"));  // refused before the run
  }
}

// A name in Windows-1251 on a Linux disk ("Образец.png" is not UTF-8 there):
// the image opens by its bytes, and the text outputs stay valid UTF-8 with
// the stated escape for the bytes that are not.
TEST_F(BatchTest, NameThatIsNotUtf8IsOpenedAndEscaped) {
  const std::string name = "\xCE\xE1\xF0\xE0\xE7\xE5\xF6.png";
  // Each byte that is not valid UTF-8 becomes \x followed by two upper-case hex digits.
  const std::string escaped = "\\xCE\\xE1\\xF0\\xE0\\xE7\\xE5\\xF6.png";
  fs::rename(scan_, dir_ / name);
  const std::string dir = dir_.string();
  ASSERT_EQ(Run({"--out", dir, "--objects", "o.csv", "--json", "r.json", dir + "/" + name}),
            kExitOk)
      << err_;
  const std::string csv = ReadFile(dir_ / "o.csv");
  const std::string json = ReadFile(dir_ / "r.json");
  EXPECT_NE(csv.find("\n" + dir + "/" + escaped + ","), std::string::npos);
  // In JSON the backslash of the escape is itself escaped.
  std::string json_name = dir + "/" + escaped;
  // Doubles each backslash; searching from at + 2 skips the backslash just inserted.
  for (std::size_t at = json_name.find('\\'); at != std::string::npos;
       at = json_name.find('\\', at + 2))
    json_name.insert(at, "\\");
  EXPECT_NE(json.find("\"path\": \"" + json_name + "\""), std::string::npos);
  // The raw byte appears in neither output.
  EXPECT_EQ(csv.find("\xCE"), std::string::npos);
  EXPECT_EQ(json.find("\xCE"), std::string::npos);
}

TEST_F(BatchTest, ExitCodes) {
  // RunBatchCommand parses and runs in one call, so usage errors and a missing image are told
  // apart only by the exit code.
  EXPECT_EQ(RunBatchCommand({}), kExitUsage);
  EXPECT_EQ(RunBatchCommand({"--bogus", scan_}), kExitUsage);
  EXPECT_EQ(RunBatchCommand({"--segmentation", "fast", scan_}), kExitUsage);
  EXPECT_EQ(RunBatchCommand({(dir_ / "missing.png").string(), "--out", dir_.string()}),
            kExitFailed);
}

TEST_F(BatchTest, NoSideFilesFilterAndContactSheet) {
  ASSERT_EQ(Run({scan_, "--no-side-files", "--filter", "--out", dir_.string(), "--contact-sheet",
                 "sheet.png"}),
            kExitOk)
      << err_;
  // With --no-side-files, no .color or .mask file appears next to the scan.
  EXPECT_FALSE(fs::exists(scan_ + ".color"));
  EXPECT_FALSE(fs::exists(scan_ + ".mask"));
  const QImage sheet(QString::fromStdString((dir_ / "sheet.png").string()));
  EXPECT_FALSE(sheet.isNull());
  EXPECT_GT(sheet.width(), 100);
}

// The mode reaches the run: a robust run states it in the run description
// and keeps its mask apart, and a result named like the other mode's mask
// is refused as one named like an input.
TEST_F(BatchTest, RobustRunStatesItsModeAndKeepsItsOwnMask) {
  ASSERT_EQ(Run({scan_, "--segmentation", "robust", "--out", dir_.string(), "--json", "r.json"}),
            kExitOk)
      << err_;
  EXPECT_NE(ReadFile(dir_ / "r.json").find("\"segmentation\": \"robust\""), std::string::npos);
  // A robust run keeps its mask under its own name, so a standard mask is never overwritten.
  EXPECT_TRUE(fs::exists(scan_ + ".robust.mask"));
  EXPECT_FALSE(fs::exists(scan_ + ".mask"));

  // Even a standard run refuses a result named like the robust mask.
  EXPECT_EQ(Run({scan_, "--out", dir_.string(), "--json", scan_ + ".robust.mask"}), kExitUsage);
  EXPECT_NE(err_.find("совпадает с входным файлом"), std::string::npos) << err_;
}

// Objects thinner than any fraction fill a standard run's album (as scratch
// fragments do): standard error says so and names the robust mode; the
// results are written all the same. A robust run gives no such hint.
TEST_F(BatchTest, StandardRunOfThinObjectsHintsAtTheRobustMode) {
  // A dark 700×700 page holds 36 light bars, each 16 by 50 px, in a 6 by 6 grid spaced 110 px
  // apart. At 300 dpi, 16 px is about 1.35 mm, below the lowest bound of 3.3 mm.
  Image24 page(700, 700, Bgr{12, 12, 12});
  for (int k = 0; k < 36; ++k) {
    const int x0 = 30 + (k % 6) * 110, y0 = 30 + (k / 6) * 110;
    for (int y = y0; y < y0 + 50; ++y)
      for (int x = x0; x < x0 + 16; ++x) page.Set(x, y, Bgr{150, 190, 210});
  }
  const std::string bars = (dir_ / "bars.png").string();
  ASSERT_TRUE(ToQImage(page).save(QString::fromStdString(bars)));
  const std::string hint = "Запустите vemo-batch с параметром --segmentation robust.";
  // The hint goes to standard error, yet the exit code is still kExitOk and the sheet is written.
  ASSERT_EQ(Run({bars, "--no-side-files", "--out", dir_.string()}), kExitOk) << err_;
  EXPECT_NE(err_.find("На снимке \"" + bars + "\" стандартное выделение зёрен"), std::string::npos)
      << err_;
  EXPECT_NE(err_.find(hint), std::string::npos) << err_;
  EXPECT_TRUE(fs::exists(dir_ / "fractions.xls"));
  ASSERT_EQ(Run({bars, "--no-side-files", "--segmentation", "robust", "--out", dir_.string()}),
            kExitOk)
      << err_;
  EXPECT_EQ(err_.find(hint), std::string::npos) << err_;
}

// A page saved at 600 dpi is brought to 300 dpi, and the run description
// records the stated resolution and the factor (that of a 300-dpi file has
// no such field). With --keep-resolution it is measured as it is, with the
// warning, and the factor is 1. The scale check finds no reference here and
// says so.
TEST_F(BatchTest, SixHundredDpiFileIsResampledUnlessKept) {
  SyntheticScanOptions o = ScanOptions();
  // Doubling the page keeps the grains the same physical size once the run halves it back.
  o.scale_x = o.scale_y = 2;
  QImage picture = ToQImage(MakeSyntheticScan(o).image);
  // 23622 dots per metre times 0.0254 is 599.9988 dpi. The JSON records that value, and the
  // message rounds it to 600.
  picture.setDotsPerMeterX(23622);
  picture.setDotsPerMeterY(23622);
  const std::string fine = (dir_ / "fine600.png").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(fine)));

  ASSERT_EQ(Run({scan_, "--no-side-files", "--out", dir_.string(), "--json", "a.json"}), kExitOk)
      << err_;
  ASSERT_EQ(Run({fine, "--no-side-files", "--out", dir_.string(), "--json", "b.json",
                 "--reference-mm", "100"}),
            kExitOk)
      << err_;
  EXPECT_NE(err_.find("Снимок приведён к 300 dpi (в файле 600 dpi)."), std::string::npos) << err_;
  EXPECT_NE(err_.find("Эталон 100 мм не найден."), std::string::npos) << err_;
  const std::string json = ReadFile(dir_ / "b.json");
  EXPECT_NE(json.find("\"resolution\": {\"stated_dpi\": [599.99879999999996, 599.99879999999996], "
                      "\"factor\": [0.5, 0.5]}, \"reference\": {\"mm\": 100, \"found\": false, "
                      "\"strips\": []}"),
            std::string::npos)
      << json;
  // The 300-dpi run's description has no resolution field at all.
  EXPECT_EQ(ReadFile(dir_ / "a.json").find("\"resolution\""), std::string::npos);

  ASSERT_EQ(Run({fine, "--no-side-files", "--keep-resolution", "--out", dir_.string(), "--json",
                 "c.json"}),
            kExitOk)
      << err_;
  // With --keep-resolution the page is measured as it is, and the warning names the file's 600
  // dpi.
  EXPECT_NE(err_.find("\": 600 dpi; размеры рассчитываются для 300 dpi."), std::string::npos)
      << err_;
  EXPECT_NE(ReadFile(dir_ / "c.json").find("\"factor\": [1, 1]"), std::string::npos);

  // In a run of several images each such message names its image.
  ASSERT_EQ(Run({scan_, fine, "--no-side-files", "--out", dir_.string(), "--reference-mm", "100"}),
            kExitOk)
      << err_;
  // In a run of several images, each message is followed by a line naming its file.
  EXPECT_NE(err_.find(std::string("Эталон 100 мм не найден.\nФайл: \"") + scan_ + "\"\n"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find(std::string("Снимок приведён к 300 dpi (в файле 600 dpi).\nФайл: \"") +
                      fine + "\"\n"),
            std::string::npos)
      << err_;
}

}  // namespace
}  // namespace vemo
