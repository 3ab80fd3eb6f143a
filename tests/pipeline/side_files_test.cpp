/*
 * Tests the side files kept next to an image: a three-byte colour file and a binary selection-mask
 * file. Small helpers build little-endian byte images by hand, so expected layouts are compared
 * byte for byte, and damaged variants of one valid mask file are made by overwriting a single
 * 32-bit field or truncating it. The SideFiles fixture gives each test its own empty temporary
 * folder named after the test, and the write tests also check that folder's listing for leftovers.
 * The ParseMaskFile tests work on bytes in memory and need no folder.
 */
#include "pipeline/side_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/synthetic_scan.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Bgr keeps blue first; this takes red, green, blue so the tests read in the order the colour file
// stores them.
Bgr Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

// Reads the whole file as raw bytes, with no newline translation, so the results compare exactly
// with the Bytes literals.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opening for output truncates an existing file, so each call replaces the content instead of
// overwriting its start.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Appends four bytes, least significant first; the conversion to uint32 wraps, so -1 becomes four
// 0xFF bytes and 2147483647 fits unchanged.
void PutI32(Bytes& out, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Overwrites the four bytes at offset in place; offset + 4 must lie within bytes, since nothing
// here checks it.
void SetI32(Bytes& bytes, std::size_t offset, std::int64_t value) {
  Bytes encoded;
  PutI32(encoded, value);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A fresh folder per test, removed afterwards.
class SideFiles : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("vemo_side_files_") + info->name());
    // Clears whatever an earlier interrupted run of the same test may have left in that folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns file names only, in directory order; the callers compare against at most one name, so
  // the order never matters.
  std::vector<fs::path> Listing() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }
  fs::path dir_;
};

// The suffix is added after the whole name, extension included, and the space and non-ASCII
// letters must survive PathText unchanged.
TEST_F(SideFiles, PathsAppendTheSuffixToTheFullUtf8Name) {
  const std::string image = PathText(dir_) + "/Образец 1.tif";
  EXPECT_EQ(PathText(ColorFilePath(image)), image + ".color");
  EXPECT_EQ(PathText(MaskFilePath(image)), image + ".mask");
}

TEST_F(SideFiles, ColourFileIsRedGreenBlue) {
  const fs::path path = ColorFilePath(PathText(dir_) + "/зерно.jpg");
  WriteColorFile(path, Rgb(200, 190, 180));
  EXPECT_EQ(ReadBytes(path), (Bytes{200, 190, 180}));
  EXPECT_EQ(Listing().size(), 1u);  // no temporary left behind
  Bgr colour{};
  ASSERT_TRUE(ReadColorFile(path, colour));
  EXPECT_EQ(colour, Rgb(200, 190, 180));

  // Rewriting replaces the whole content.
  WriteBytes(path, {1, 2, 3, 4, 5, 6});
  // The file held six bytes before; expecting exactly three afterwards shows the write truncates
  // rather than patching the first bytes.
  WriteColorFile(path, Rgb(7, 8, 9));
  EXPECT_EQ(ReadBytes(path), (Bytes{7, 8, 9}));
}

// ReadColorFile fills red, green, blue in file order for as many bytes as exist and leaves the
// rest as they were; an empty file still counts as read.
TEST_F(SideFiles, ShortColourFileKeepsTheMissingChannels) {
  struct Case {
    Bytes content;
    Bgr expected;
  };
  const Bgr previous = Rgb(10, 20, 30);
  const Case cases[] = {
      {{}, previous},
      {{99}, Rgb(99, 20, 30)},
      {{99, 98}, Rgb(99, 98, 30)},
      {{99, 98, 97}, Rgb(99, 98, 97)},
      {{99, 98, 97, 96, 95}, Rgb(99, 98, 97)},  // only the first 3 bytes count
  };
  const fs::path path = dir_ / "a.tif.color";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    WriteBytes(path, c.content);
    // Each case starts from the same colour, so untouched channels show up as 20 and 30.
    Bgr colour = previous;
    ASSERT_TRUE(ReadColorFile(path, colour));
    EXPECT_EQ(colour, c.expected);
  }
}

// A failed read must leave the output colour untouched, and a directory carrying a side-file name
// does not count as an existing side file.
TEST_F(SideFiles, MissingOrDirectoryColourFileIsAbsent) {
  Bgr colour = Rgb(1, 2, 3);
  EXPECT_FALSE(ReadColorFile(dir_ / "none.tif.color", colour));
  fs::create_directory(dir_ / "dir.tif.color");
  EXPECT_FALSE(ReadColorFile(dir_ / "dir.tif.color", colour));
  EXPECT_EQ(colour, Rgb(1, 2, 3));
  EXPECT_FALSE(SideFileExists(dir_ / "dir.tif.color"));
}

TEST_F(SideFiles, FailedWriteThrowsWithThePathAndLeavesNothing) {
  // Into a folder that does not exist, and over a directory of that name.
  const fs::path missing_folder = dir_ / "нет" / "a.tif.color";
  try {
    WriteColorFile(missing_folder, Rgb(1, 2, 3));
    FAIL() << "no exception";
  } catch (const SideFileError& e) {
    // The exception carries the exact path it was given, and its message embeds that path as
    // PathText prints it.
    EXPECT_EQ(e.Path(), missing_folder);
    EXPECT_EQ(std::string(e.what()), "Не удалось создать файл \"" + PathText(missing_folder) +
                                         "\": нет такого файла или папки.");
    EXPECT_FALSE(e.Refused());
  }
  const fs::path over_directory = dir_ / "b.tif.mask";
  fs::create_directory(over_directory);
  // Writing over a directory must throw without leaving a temporary beside it or a file inside it.
  EXPECT_THROW(WriteMaskFile(over_directory, SelectionMask(3, 3), false), SideFileError);
  EXPECT_EQ(Listing(), std::vector<fs::path>{"b.tif.mask"});
  EXPECT_TRUE(fs::is_empty(over_directory));
}

// Rows are padded to whole 32-bit words, so widths just below, at and above 32 and 64 test the
// padding: width 33 needs 2 words, 8 bytes a row, 5 rows give 40 bytes plus the 58-byte header, 98
// in all.
TEST_F(SideFiles, MaskRoundTripOverWordAndByteEdges) {
  for (const int width : {1, 31, 32, 33, 65, 130}) {
    SCOPED_TRACE(width);
    const int height = 5;
    SelectionMask mask(width, height);
    // A fixed linear congruential sequence seeded with the width gives each width its own
    // repeatable pattern; bit 28 sets roughly half the pixels.
    std::uint32_t state = static_cast<std::uint32_t>(width);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        state = state * 1664525u + 1013904223u;
        if ((state >> 28) & 1) mask.Set(x, y);
      }
    }
    mask.Set(width - 1, height - 1);  // the last bit of the last row
    mask.Set(0, 0);
    const fs::path path = dir_ / ("m" + std::to_string(width) + ".mask");
    WriteMaskFile(path, mask, true);
    EXPECT_EQ(ReadBytes(path).size(),
              58u + static_cast<std::size_t>((width + 31) / 32 * 4 * height));
    const MaskFileResult read = ReadMaskFile(path, width, height);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.mask, mask);
    EXPECT_TRUE(read.selection_active);
  }
}

TEST_F(SideFiles, MaskFileBytesOfASmallMask) {
  // 3 x 2: pixels (0, 0) and (2, 1) set.
  SelectionMask mask(3, 2);
  mask.Set(0, 0);
  mask.Set(2, 1);
  const fs::path path = dir_ / "small.mask";
  WriteMaskFile(path, mask, true);
  Bytes expected;
  PutI32(expected, 3);                              // width
  PutI32(expected, 2);                              // height
  PutI32(expected, 0);                              // outline points
  for (int i = 0; i < 4; ++i) PutI32(expected, 0);  // outline frame
  expected.push_back(1);                            // selection active
  PutI32(expected, 0);                              // layer offset
  PutI32(expected, 0);
  PutI32(expected, 1);  // bits per pixel
  PutI32(expected, 0);  // X1, Y1, X2, Y2
  PutI32(expected, 0);
  // X2 = 2 and Y2 = 1 come from the set pixel (2, 1); the box is the tight bounds of the set
  // pixels.
  PutI32(expected, 2);
  PutI32(expected, 1);
  expected.push_back(1);  // two-level
  // Bottom row first, the leftmost pixel in the most significant bit.
  for (std::uint8_t b : {0x20, 0, 0, 0, 0x80, 0, 0, 0}) expected.push_back(b);
  // Row 1 comes first with pixel 2 at 0x80 >> 2 = 0x20, then row 0 with pixel 0 at 0x80, each
  // padded to four bytes.
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(SideFiles, EmptyMaskKeepsTheEmptyBoxAndIsNotActive) {
  const fs::path path = dir_ / "empty.mask";
  WriteMaskFile(path, SelectionMask(40, 3), false);
  const Bytes bytes = ReadBytes(path);
  // With no outline points the box starts at 12 + 16 + 1 + 8 + 4 = 41 and takes 16 bytes.
  Bytes box(bytes.begin() + 41, bytes.begin() + 57);
  Bytes expected;
  // The empty box is stored as X1 = Y1 = 2147483647 and X2 = Y2 = 0, not as zeros.
  for (std::int64_t v : {2147483647, 2147483647, 0, 0}) PutI32(expected, v);
  EXPECT_EQ(box, expected);
  const MaskFileResult read = ReadMaskFile(path, 40, 3);
  ASSERT_TRUE(read.ok);
  EXPECT_TRUE(read.mask.IsEmpty());
  EXPECT_FALSE(read.selection_active);
}

// A valid 1-bit file of a 10 x 4 mask with pixels (1, 1) and (8, 2) set and an
// outline of two points: the base of the damaged-file cases.
Bytes ValidMaskFile() {
  Bytes b;
  PutI32(b, 10);
  PutI32(b, 4);
  PutI32(b, 2);  // outline: two points
  for (int v : {5, 6, 7, 8}) PutI32(b, v);
  for (int v : {1, 1, 8, 2}) PutI32(b, v);  // frame
  b.push_back(1);
  PutI32(b, 0);
  PutI32(b, 0);
  PutI32(b, 1);
  for (int v : {1, 1, 8, 2}) PutI32(b, v);  // box
  b.push_back(1);
  // Rows of 4 bytes, bottom first: row 3, row 2 (pixel 8), row 1 (pixel 1), row 0.
  for (std::uint8_t v : {0, 0, 0, 0, 0x00, 0x80, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
  return b;
}
// 12 for the three leading fields, 16 for two outline points of 8 bytes, 16 frame, 1 flag, 8 layer
// offset: 53; the box follows the 4-byte bits field at 57, and the whole file is 90 bytes.
constexpr std::size_t kBitsOffset = 4 * 3 + 16 + 16 + 1 + 8;  // after the outline of 2 points
constexpr std::size_t kBoxOffset = kBitsOffset + 4;

TEST(ParseMaskFile, ReadsAValidFileWithOutlinePoints) {
  const Bytes bytes = ValidMaskFile();
  const MaskFileResult read = ParseMaskFile(bytes, 10, 4, "x.mask");
  ASSERT_TRUE(read.ok) << read.error;
  // PictureFromMask lists rows top first, '#' for a set pixel, so row 1 shows pixel 1 and row 2
  // pixel 8.
  EXPECT_EQ(PictureFromMask(read.mask), "..........\n.#........\n........#.\n..........\n");
  EXPECT_EQ(read.mask.X1(), 1);
  EXPECT_EQ(read.mask.Y2(), 2);
  EXPECT_TRUE(read.selection_active);
}

TEST(ParseMaskFile, AcceptedVariants) {
  // An 8-bit graded mask: any non-zero byte is a set pixel.
  Bytes graded = ValidMaskFile();
  SetI32(graded, kBitsOffset, 8);
  // Drops the 16 bytes of 1-bit rows and appends 8-bit rows of 12 bytes, 10 pixels padded to a
  // multiple of 4, bottom row first; the value 3 must count as set like 255.
  graded.resize(graded.size() - 16);
  for (int y = 3; y >= 0; --y) {
    for (int x = 0; x < 12; ++x)
      graded.push_back((x == 1 && y == 1) ? 255 : (x == 8 && y == 2) ? 3 : 0);
  }
  // A box smaller than the set pixels grows over them.
  Bytes small_box = ValidMaskFile();
  // kBoxOffset + 8 is X2.
  SetI32(small_box, kBoxOffset + 8, 1);  // X2 = 1 although (8, 2) is set
  for (const Bytes* bytes : {&graded, &small_box}) {
    const MaskFileResult read = ParseMaskFile(*bytes, 10, 4, "x.mask");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(PictureFromMask(read.mask), "..........\n.#........\n........#.\n..........\n");
    EXPECT_EQ(read.mask.X2(), 8);
  }
  // Without an expected size any stored size is taken.
  EXPECT_TRUE(ParseMaskFile(ValidMaskFile(), 0, 0, "x.mask").ok);
}

TEST(ParseMaskFile, DamagedFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    Bytes bytes;
    int expected_width, expected_height;
    MaskFileProblem problem;
    const char* message;
  };
  // Copies the valid file and replaces one 32-bit field: offset 0 is the width, 4 the height, 8
  // the outline point count.
  auto with = [](std::size_t offset, std::int64_t value) {
    Bytes b = ValidMaskFile();
    SetI32(b, offset, value);
    return b;
  };
  auto cut = [](std::size_t size) {
    Bytes b = ValidMaskFile();
    b.resize(size);
    return b;
  };
  // With the valid file's 90 bytes, cutting to full - 1 drops the last byte of the top row.
  const std::size_t full = ValidMaskFile().size();
  const Case cases[] = {
      {"empty file",
       {},
       10,
       4,
       MaskFileProblem::kTruncated,
       "Файл маски \"x.mask\" повреждён: данные обрываются раньше конца маски."},
      {"cut in the header", cut(kBitsOffset + 2), 10, 4, MaskFileProblem::kTruncated, nullptr},
      {"last row one byte short", cut(full - 1), 10, 4, MaskFileProblem::kTruncated, nullptr},
      {"zero width", with(0, 0), 0, 0, MaskFileProblem::kBadSize,
       "Файл маски \"x.mask\" повреждён: недопустимый размер маски 0 × 4."},
      {"negative height", with(4, -4), 0, 0, MaskFileProblem::kBadSize, nullptr},
      {"other size than the image", ValidMaskFile(), 11, 4, MaskFileProblem::kSizeMismatch,
       "Размер маски в файле \"x.mask\" (10 × 4) не совпадает с размером изображения (11 × 4)."},
      {"absurd size, no data", with(0, 1 << 30), 0, 0, MaskFileProblem::kTruncated, nullptr},
      {"negative point count", with(8, -1), 10, 4, MaskFileProblem::kBadPointCount,
       "Файл маски \"x.mask\" повреждён: недопустимое число точек контура (-1)."},
      {"absurd point count", with(8, 0x7FFFFFFF), 10, 4, MaskFileProblem::kBadPointCount, nullptr},
      {"4 bits per pixel", with(kBitsOffset, 4), 10, 4, MaskFileProblem::kUnsupportedBits,
       "Файл маски \"x.mask\" не поддерживается: 4 бит на пиксель (допускается 1 или 8)."},
      {"0 bits per pixel", with(kBitsOffset, 0), 10, 4, MaskFileProblem::kUnsupportedBits, nullptr},
      {"box right of the mask", with(kBoxOffset + 8, 10), 10, 4, MaskFileProblem::kBadBounds,
       "Файл маски \"x.mask\" повреждён: рамка маски выходит за её пределы."},
      {"box above the mask", with(kBoxOffset + 4, -1), 10, 4, MaskFileProblem::kBadBounds, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MaskFileResult read =
        ParseMaskFile(c.bytes, c.expected_width, c.expected_height, "x.mask");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.problem, c.problem);
    // Every refusal returns an empty mask alongside a non-empty reason, whatever field was
    // damaged.
    EXPECT_EQ(read.mask.Width(), 0);
    EXPECT_FALSE(read.error.empty());
    if (c.message) {
      EXPECT_EQ(read.error, c.message);
    }
  }
}

TEST_F(SideFiles, MissingOrDirectoryMaskFileCannotBeOpened) {
  fs::create_directory(dir_ / "d.mask");
  // Creates a named pipe; opening one for reading can block until a writer appears, so a hang here
  // would mean ReadMaskFile waited.
  ASSERT_EQ(::mkfifo((dir_ / "p.mask").c_str(), 0644), 0);
  const std::pair<fs::path, const char*> cases[] = {
      {dir_ / "none.mask", "нет такого файла или папки"},
      {dir_ / "d.mask", "это папка"},
      {dir_ / "p.mask", "это не обычный файл"}};  // opened without waiting for a writer
  for (const auto& [path, reason] : cases) {
    const MaskFileResult read = ReadMaskFile(path, 10, 4);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.problem, MaskFileProblem::kCannotOpen);
    EXPECT_EQ(read.error,
              "Не удалось открыть файл маски \"" + PathText(path) + "\": " + reason + ".");
  }
  // A damaged file on disk names itself in the message.
  WriteBytes(dir_ / "cut.mask", Bytes(30, 0));
  // 30 zero bytes are shorter than any header, yet the zero width is reported as kBadSize rather
  // than truncation.
  const MaskFileResult read = ReadMaskFile(dir_ / "cut.mask", 10, 4);
  EXPECT_EQ(read.problem, MaskFileProblem::kBadSize);
  EXPECT_NE(read.error.find(PathText(dir_ / "cut.mask")), std::string::npos);
}

}  // namespace
}  // namespace vemo
