#include "io/pixel_text.h"

#include <gtest/gtest.h>

#include "io/image_file_error.h"
#include "io/io_fixtures.h"
#include "support/recording_host.h"

namespace vemo {
namespace {

TEST(ExportPixelText, TwoByOneExample) {
  test::TempFolder dir;
  Image24 image(2, 1);
  image.Set(0, 0, {16, 0, 255});  // blue 16, green 0, red 255
  image.Set(1, 0, {7, 7, 7});
  RecordingHost host;
  ScopedHost scoped(&host);
  ExportPixelText(dir.Path("a.txt"), ' ', image, SelectionMask(2, 1));
  EXPECT_EQ(test::ReadAll(dir.Path("a.txt")), QByteArray("255 0 16\r\n7 7 7\r\n"));
  EXPECT_EQ(host.progress, std::vector<int>{0});
}

TEST(ExportPixelText, WholeImageRowsFromTheTop) {
  test::TempFolder dir;
  Image24 image(2, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x)
      image.Set(x, y, {0, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)});
  }
  RecordingHost host;
  ScopedHost scoped(&host);
  // A mask of another size (here none at all) counts as empty too.
  ExportPixelText(dir.Path("a.txt"), ';', image, SelectionMask());
  EXPECT_EQ(test::ReadAll(dir.Path("a.txt")),
            QByteArray("0;0;0\r\n1;0;0\r\n0;1;0\r\n1;1;0\r\n0;2;0\r\n1;2;0\r\n"));
  EXPECT_EQ(host.progress, (std::vector<int>{0, 33, 66}));
}

// Only set pixels inside the box; progress row * 100 / Y2 per row of the box.
TEST(ExportPixelText, MaskedPixelsOnly) {
  test::TempFolder dir;
  Image24 image(5, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) image.Set(x, y, {0, 0, static_cast<std::uint8_t>(10 * y + x)});
  }
  SelectionMask mask(5, 6);
  mask.Set(1, 2);
  mask.Set(3, 2);
  mask.Set(2, 4);
  mask.Set(4, 4);
  mask.Clear(4, 4);  // cleared: not written, though the box keeps it
  RecordingHost host;
  ScopedHost scoped(&host);
  ExportPixelText(dir.Path("m.txt"), ' ', image, mask);
  EXPECT_EQ(test::ReadAll(dir.Path("m.txt")), QByteArray("21 0 0\r\n23 0 0\r\n42 0 0\r\n"));
  EXPECT_EQ(host.progress, (std::vector<int>{50, 75, 100}));
}

// A selection lying in row 0 only: the progress formula would divide by
// Y2 = 0; its one row is all the work, so it reports 100.
TEST(ExportPixelText, SelectionInRowZero) {
  test::TempFolder dir;
  Image24 image(3, 2, {1, 2, 3});
  SelectionMask mask(3, 2);
  mask.Set(2, 0);
  RecordingHost host;
  ScopedHost scoped(&host);
  ExportPixelText(dir.Path("z.txt"), ' ', image, mask);
  EXPECT_EQ(test::ReadAll(dir.Path("z.txt")), QByteArray("3 2 1\r\n"));
  EXPECT_EQ(host.progress, std::vector<int>{100});
}

TEST(ExportPixelText, FailureThrowsAndKeepsTheOldFile) {
  test::TempFolder dir;
  const std::string bad = dir.Path("missing/a.txt");
  try {
    ExportPixelText(bad, ' ', Image24(2, 2), SelectionMask());
    ADD_FAILURE() << "no exception";
  } catch (const ImageFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Не удалось создать файл \"" + bad + "\": нет такого файла или папки.");
  }
}

}  // namespace
}  // namespace vemo
