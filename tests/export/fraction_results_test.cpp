#include "export/fraction_results.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/units.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Thickness in pixels whose 300-dpi millimetre value is `mm` (nearest float).
float PixelsFor(float mm) { return mm / MillimetresPerPixel(kDefaultDpi); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The 421-byte sheet built record by record from the file's record layouts.
std::string ExpectedSheet(const FractionShares& s) {
  auto u16 = [](std::string& b, unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto number = [&](std::string& b, unsigned col, unsigned row, double v) {
    u16(b, 0x0203), u16(b, 14), u16(b, row), u16(b, col), u16(b, 0);
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(bits >> (8 * i)));
  };
  std::string b = std::string("\x09\x08\x08\x00\x00\x00\x10\x00\x0A\x00\x00\x00", 12) +
                  std::string("\x42\x00\x02\x00\xE3\x04", 6);
  for (unsigned i = 0; i < 7; ++i) {
    u16(b, 0x0204), u16(b, 17), u16(b, i), u16(b, 0), u16(b, 0), u16(b, 9);
    b += "\xD4\xF0\xE0\xEA\xF6\xE8\xFF\x20";
    b.push_back(static_cast<char>('0' + i));
    number(b, 1, i, s.by_area[i]);
  }
  for (unsigned i = 0; i < 7; ++i) number(b, 2, i, s.by_count[i]);
  b += std::string("\x0A\x00\x00\x00", 4);
  return b;
}

class FractionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vemo_fractions_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Every file of the folder, to show that nothing (not even a temporary) remains.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }
  fs::path dir_;
};

TEST(FractionResults, ExactBounds) {
  struct Case {
    float mm;
    int fraction;
  };
  const Case cases[] = {{5.0f, 1},
                        {std::nextafter(5.0f, 9.0f), 0},
                        {4.5f, 2},
                        {std::nextafter(4.5f, 9.0f), 1},
                        {4.2f, 3},
                        {4.0f, 4},
                        {std::nextafter(4.0f, 9.0f), 3},
                        {3.8f, 5},
                        {3.6f, 6},
                        {3.3f, -1},
                        {std::nextafter(3.3f, 9.0f), 6},
                        {0.0f, -1},
                        {80.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm);
    EXPECT_EQ(FractionOfThickness(c.mm), c.fraction);
  }
}

TEST(FractionResults, LabelsAndMillimetres) {
  EXPECT_EQ(FractionLabel(0), "Фракция 0");
  EXPECT_EQ(FractionLabel(6), "Фракция 6");
  EXPECT_EQ(ThicknessMillimetres(300), static_cast<float>(MillimetresPerPixel(300) * 300.0L));
}

TEST(FractionResults, FourOf41AndOneOf30) {
  std::vector<FractionObject> album(4, {PixelsFor(4.1f), 900});
  album.push_back({PixelsFor(3.0f), 900});
  const FractionShares s = ComputeFractionShares(album);
  for (int i = 0; i < kFractionCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.by_area[i], i == 3 ? 0.8 : 0.0);
    EXPECT_EQ(s.by_count[i], i == 3 ? 0.8 : 0.0);
  }
  MemoryByteStream out;
  WriteFractionSheet(out, s);
  EXPECT_EQ(out.Bytes().size(), 421u);
  EXPECT_EQ(out.Bytes(), ExpectedSheet(s));
}

TEST(FractionResults, TableCountsFractionsAndTheThinnerObjects) {
  // Areas 10, 20, 30, 40: fraction 3 twice, fraction 0 once, one at 3.3 mm.
  const std::vector<FractionObject> album = {{PixelsFor(4.1f), 10},
                                             {PixelsFor(5.5f), 20},
                                             {PixelsFor(4.1f), 30},
                                             {PixelsFor(3.3f), 40}};
  const FractionTable t = ComputeFractionTable(album);
  // The shares are the sheet's to the bit.
  const FractionShares s = ComputeFractionShares(album);
  EXPECT_EQ(std::memcmp(&t.shares, &s, sizeof s), 0);
  EXPECT_EQ(t.counts, (std::array<int, kFractionCount>{1, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(t.thinner_count, 1);
  EXPECT_EQ(t.total_count, 4);
  EXPECT_EQ(t.shares.by_area[3], 0.4);
  EXPECT_EQ(t.thinner_by_area, 0.4);
  EXPECT_EQ(t.thinner_by_count, 0.25);
  EXPECT_EQ(FractionLowerBoundMm(0), 5.0);
  EXPECT_EQ(FractionLowerBoundMm(6), 3.3);
}

TEST(FractionResults, AreaSumsAreSinglePrecision) {
  // 2^24 + 1 is not a float: each addition rounds, so one large grain swallows
  // a one-pixel grain in the total, and the large grain's share is exactly 1.
  const std::vector<FractionObject> album = {{PixelsFor(5.5f), 16777216.0f},
                                             {PixelsFor(3.0f), 1.0f}};
  const FractionShares s = ComputeFractionShares(album);
  EXPECT_EQ(s.by_area[0], 1.0);
  EXPECT_EQ(s.by_count[0], 0.5);
}

TEST(FractionResults, ReadsOnlyTheAlbumViewThroughIdentifiers) {
  // Three records; the filter view holds record 1, the album the others in
  // reverse order. Only the album's objects count, read through identifiers.
  TTraces traces(3);
  const float mm[] = {4.8f, 5.5f, 3.4f};
  for (int i = 0; i < 3; ++i) {
    traces[i].Features[kSlotThickness].Value = PixelsFor(mm[i]);
    traces[i].Features[kSlotArea].Value = 100.0f * (i + 1);
  }
  AlbumView thumbs;
  AlbumItem item;
  item.identifier = 2;
  thumbs.Append(item);
  item.identifier = 0;
  thumbs.Append(item);
  const std::vector<FractionObject> objects = FractionObjectsOf(thumbs, traces);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].area_px, 300.0f);
  EXPECT_EQ(objects[1].area_px, 100.0f);
  const FractionShares s = ComputeFractionShares(objects);
  EXPECT_EQ(s.by_area[0], 0.0);
  EXPECT_EQ(s.by_area[1], 0.25);
  EXPECT_EQ(s.by_area[6], 0.75);
}

TEST_F(FractionFiles, SavesTheSheet) {
  const auto path = dir_ / "fractions.xls";
  std::ofstream(path) << "an older, longer file that must be replaced whole";
  const std::vector<FractionObject> album = {{PixelsFor(4.8f), 10}, {PixelsFor(3.7f), 30}};
  const FractionShares s = SaveFractionResults(path.string(), album);
  EXPECT_EQ(s.by_area[1], 0.25);
  EXPECT_EQ(ReadFile(path), ExpectedSheet(s));
  EXPECT_EQ(Listing(), std::vector<std::string>{"fractions.xls"});
}

TEST_F(FractionFiles, EmptyAlbumIsRefusedAndNothingWritten) {
  const auto path = dir_ / "fractions.xls";
  try {
    SaveFractionResults(path.string(), {});
    FAIL() << "an empty album was saved";
  } catch (const ExportError& e) {
    EXPECT_STREQ(e.what(), kEmptyAlbumMessage);
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(FractionFiles, UncreatableFileReportsThePath) {
  const auto path = dir_ / "no such folder" / "fractions.xls";
  const std::vector<FractionObject> album = {{PixelsFor(4.8f), 10}};
  try {
    SaveFractionResults(path.string(), album);
    FAIL() << "saved into a missing folder";
  } catch (const ExportError& e) {
    EXPECT_EQ(e.Path(), path.string());
    // The reason in Russian too, not in the C library's language.
    EXPECT_EQ(std::string(e.what()),
              "Не удалось создать файл \"" + path.string() + "\": нет такого файла или папки.");
  }
  EXPECT_TRUE(Listing().empty());
}

// A read-only file cannot be created anew: the save fails and the file stays
// as it was, although a rename in its folder would be allowed.
TEST_F(FractionFiles, ReadOnlyFileIsNotReplaced) {
  const auto path = dir_ / "fractions.xls";
  std::ofstream(path) << "kept results";
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<FractionObject> album = {{PixelsFor(4.8f), 10}};
  try {
    SaveFractionResults(path.string(), album);
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const ExportError& e) {
    EXPECT_EQ(e.Path(), path.string());
    EXPECT_NE(std::string(e.what()).find("только для чтения"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(path), "kept results");
  EXPECT_EQ(Listing(), std::vector<std::string>{"fractions.xls"});
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FractionFiles, WriteFailingHalfWayLeavesNoFileAndKeepsTheOldOne) {
  // A file size limit makes the write fail after 100 of the 421 bytes, as a
  // full disk would; SIGXFSZ is ignored so the write just returns EFBIG.
  const std::vector<FractionObject> album = {{PixelsFor(4.8f), 10}};
  const auto fresh = dir_ / "fresh.xls";
  const auto old = dir_ / "old.xls";
  std::ofstream(old) << "old results";

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool fresh_threw = false, old_threw = false;
  try {
    SaveFractionResults(fresh.string(), album);
  } catch (const ExportError&) {
    fresh_threw = true;
  }
  try {
    SaveFractionResults(old.string(), album);
  } catch (const ExportError&) {
    old_threw = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_TRUE(fresh_threw);
  EXPECT_TRUE(old_threw);
  EXPECT_EQ(Listing(), std::vector<std::string>{"old.xls"});
  EXPECT_EQ(ReadFile(old), "old results");
}

}  // namespace
}  // namespace vemo
