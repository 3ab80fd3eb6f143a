#include "io/tiff_strips.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <string>

#include "io/image_load.h"
#include "io/io_fixtures.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

std::string SaveTiff(const test::TempFolder& dir, const std::string& name, const QImage& image,
                     int compression) {
  const std::string path = dir.Path(name);
  QImageWriter writer(QString::fromStdString(path), "tiff");
  writer.setCompression(compression);
  EXPECT_TRUE(writer.write(image)) << name;
  return path;
}

Image24 ThroughQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(false);
  return FromQImage(reader.read());
}

// Plain RGB scans, small and large enough for two threads, without and with
// LZW: when the strips are read directly (a build with libtiff), the pixels
// are Qt's to the byte, and the loader gives the same either way.
TEST(LoadPlainRgbTiff, SamePixelsAsQtsDecoder) {
  test::TempFolder dir;
  struct Case {
    const char* name;
    int width, height, compression;
  };
  const Case cases[] = {{"small.tif", 37, 23, 0},
                        {"small_lzw.tif", 37, 23, 1},
                        {"page_lzw.tif", 1100, 1000, 1},
                        {"page.tif", 1024, 1100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage rgb =
        ToQImage(test::ColourPattern(c.width, c.height)).convertToFormat(QImage::Format_RGB888);
    const std::string path = SaveTiff(dir, c.name, rgb, c.compression);
    const Image24 expected = ThroughQt(path);
    ASSERT_EQ(expected.Width(), c.width);
    if (const auto plain = LoadPlainRgbTiff(path, c.width, c.height)) {
      EXPECT_TRUE(*plain == expected);
    }
    EXPECT_TRUE(LoadImage24(path) == expected);
    // Another size than the header's is left to Qt.
    EXPECT_FALSE(LoadPlainRgbTiff(path, c.width + 1, c.height).has_value());
  }
}

TEST(LoadPlainRgbTiff, OtherKindsAreLeftToQt) {
  test::TempFolder dir;
  QImage alpha(30, 20, QImage::Format_ARGB32);
  alpha.fill(qRgba(10, 200, 30, 128));
  QImage grey(30, 20, QImage::Format_Grayscale8);
  grey.fill(77);
  for (const auto& [name, image] : {std::pair{"alpha.tif", alpha}, std::pair{"grey.tif", grey}}) {
    SCOPED_TRACE(name);
    const std::string path = SaveTiff(dir, name, image, 1);
    EXPECT_FALSE(LoadPlainRgbTiff(path, 30, 20).has_value());
    EXPECT_TRUE(LoadImage24(path) == ThroughQt(path));
  }
  EXPECT_FALSE(LoadPlainRgbTiff(dir.Path("missing.tif"), 30, 20).has_value());
}

}  // namespace
}  // namespace vemo
