#include "io/image_save.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <random>
#include <set>

#include "io/gif_encoder.h"
#include "io/image_check.h"
#include "io/image_file_error.h"
#include "io/image_header.h"
#include "io/image_load.h"
#include "io/io_fixtures.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

std::set<std::uint32_t> Colours(const Image24& image) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Bgr c = image.At(x, y);
      colours.insert(c.b | (c.g << 8) | (c.r << 16));
    }
  }
  return colours;
}

// Everything we write must load back and pass our own format check with the
// depth that was asked for; lossless cases give the same pixels.
TEST(SaveImage, EveryFormatAndDepthLoadsBackAndPassesTheCheck) {
  test::TempFolder dir;
  struct Case {
    const char* name;
    SaveFormat format;
    SaveDepth depth;
    bool compress;
    int samples;
  };
  const Case cases[] = {
      {"c24.bmp", SaveFormat::kBmp, SaveDepth::kColor24, true, 3},
      {"p8.bmp", SaveFormat::kBmp, SaveDepth::kPalette8, true, 1},
      {"c24.tif", SaveFormat::kTiff, SaveDepth::kColor24, true, 3},
      {"c24raw.tif", SaveFormat::kTiff, SaveDepth::kColor24, false, 3},
      {"p8.tif", SaveFormat::kTiff, SaveDepth::kPalette8, true, 1},
      {"p8raw.tif", SaveFormat::kTiff, SaveDepth::kPalette8, false, 1},
      {"c24.png", SaveFormat::kPng, SaveDepth::kColor24, true, 3},
      {"p8.png", SaveFormat::kPng, SaveDepth::kPalette8, true, 1},
      {"p8.gif", SaveFormat::kGif, SaveDepth::kColor24, true, 1},
  };
  // Three colours, the case where Qt would write a 4-bit BMP; and a picture
  // of many colours that 8-bit files must reduce.
  const Image24 few = test::StripePattern(31, 17, 3);
  const Image24 many = test::ColourPattern(31, 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveParams params;
    params.format = c.format;
    params.depth = c.depth;
    params.compress = c.compress;
    const bool palette = c.samples == 1;

    const std::string path = dir.Path(c.name);
    SaveImage(path, few, params);
    const ImageHeaderInfo header = ReadImageHeaderFile(path);
    EXPECT_EQ(header.bits_per_sample, 8);
    EXPECT_EQ(header.samples_per_pixel, c.samples);
    EXPECT_EQ(header.is_palette, palette);
    EXPECT_EQ(CheckImageFormatResult(path), FormatCheck::kOk);
    EXPECT_EQ(LoadImage24(path), few);

    SaveImage(path, many, params);
    const Image24 loaded = LoadImage24(path);
    if (palette) {
      EXPECT_LE(Colours(loaded).size(), 256u);
      EXPECT_GT(Colours(loaded).size(), 64u);
    } else {
      EXPECT_EQ(loaded, many);
    }
  }
}

TEST(SaveImage, FormatIsTheOneAskedForNotTheExtension) {
  test::TempFolder dir;
  const std::string path = dir.Path("a.png");
  SaveImage(path, test::ColourPattern(12, 12), SaveParams{});  // BMP by default
  EXPECT_TRUE(test::ReadAll(path).startsWith("BM"));
  EXPECT_EQ(LoadImage24(path), test::ColourPattern(12, 12));
}

TEST(SaveImage, JpegParameters) {
  test::TempFolder dir;
  const Image24 image = test::ColourPattern(64, 48);
  auto write = [&](const char* name, int compression, bool progressive, bool optimize) {
    SaveParams params;
    params.format = SaveFormat::kJpeg;
    params.jpeg_compression_percent = compression;
    params.jpeg_progressive = progressive;
    params.jpeg_optimize = optimize;
    SaveImage(dir.Path(name), image, params);
    return test::ReadAll(dir.Path(name));
  };
  const QByteArray plain = write("plain.jpg", 10, false, false);
  const QByteArray progressive = write("progressive.jpg", 10, true, false);
  const QByteArray optimized = write("optimized.jpg", 10, false, true);
  const QByteArray rough = write("rough.jpg", 90, false, false);
  EXPECT_TRUE(plain.contains("\xFF\xC0"));
  EXPECT_FALSE(plain.contains("\xFF\xC2"));
  EXPECT_TRUE(progressive.contains("\xFF\xC2"));
  EXPECT_LT(optimized.size(), plain.size());
  EXPECT_LT(rough.size(), plain.size());
  EXPECT_EQ(ReadImageHeaderFile(dir.Path("progressive.jpg")).bits_per_sample, 8);
}

TEST(SaveImage, PngAtLevelNineTiffLzwSmaller) {
  test::TempFolder dir;
  const Image24 flat(200, 100, {10, 20, 30});
  SaveParams png;
  png.format = SaveFormat::kPng;
  SaveImage(dir.Path("a.png"), flat, png);
  const QByteArray bytes = test::ReadAll(dir.Path("a.png"));
  const qsizetype idat = bytes.indexOf("IDAT");
  ASSERT_GT(idat, 0);
  // zlib header: 0x78 then FLEVEL 3 (the slowest, best compression) in FLG.
  EXPECT_EQ(static_cast<unsigned char>(bytes[idat + 4]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[idat + 5]) >> 6, 3);

  SaveParams tiff;
  tiff.format = SaveFormat::kTiff;
  SaveImage(dir.Path("lzw.tif"), flat, tiff);
  tiff.compress = false;
  SaveImage(dir.Path("raw.tif"), flat, tiff);
  EXPECT_LT(test::ReadAll(dir.Path("lzw.tif")).size() * 10,
            test::ReadAll(dir.Path("raw.tif")).size());
}

// A failed save throws the user's message and leaves an existing file alone.
TEST(SaveImage, FailuresThrowAndKeepTheOldFile) {
  test::TempFolder dir;
  const std::string missing_dir = dir.Path("no/such/dir/a.bmp");
  try {
    SaveImage(missing_dir, test::ColourPattern(10, 10), SaveParams{});
    ADD_FAILURE() << "no exception";
  } catch (const ImageFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Не удалось создать файл \"" + missing_dir + "\": нет такого файла или папки.");
  }

  const std::string old = dir.Write("old.gif", QByteArray("keep me"));
  SaveParams gif;
  gif.format = SaveFormat::kGif;
  EXPECT_THROW(SaveImage(old, Image24(kMaxGifSidePx + 1, 1), gif), ImageFileError);
  EXPECT_THROW(SaveImage(old, Image24(), gif), ImageFileError);
  EXPECT_EQ(test::ReadAll(old), QByteArray("keep me"));
}

// The LZW stream decoded by Qt's own GIF reader: table resets of a noisy
// picture, the smallest code size, one pixel, and every palette size.
TEST(EncodeGif, QtDecodesTheSamePixels) {
  std::mt19937 random(7);
  auto make = [&](int w, int h, int colours, bool noisy) {
    IndexedImage image{w, h, {}, {}};
    for (int i = 0; i < colours; ++i) {
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(3 * i),
                               static_cast<std::uint8_t>(255 - i)});
    }
    for (int i = 0; i < w * h; ++i) {
      image.indices.push_back(
          static_cast<std::uint8_t>(noisy ? random() % colours : (i / 7) % colours));
    }
    return image;
  };
  const IndexedImage cases[] = {
      make(1, 1, 1, false),     make(3, 2, 2, true),       make(17, 5, 3, true),
      make(40, 30, 5, false),   make(300, 200, 256, true), make(257, 129, 16, true),
      make(500, 300, 2, false), make(64, 64, 129, true),   make(999, 7, 256, false),
  };
  for (const IndexedImage& expected : cases) {
    SCOPED_TRACE(testing::Message() << expected.width_px << "x" << expected.height_px << " "
                                    << expected.palette.size());
    const std::vector<std::uint8_t> bytes = EncodeGif(expected);
    QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    const QImage decoded = QImage::fromData(data, "gif");
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.width(), expected.width_px);
    ASSERT_EQ(decoded.height(), expected.height_px);
    int wrong = 0;
    for (int y = 0; y < expected.height_px; ++y) {
      for (int x = 0; x < expected.width_px; ++x) {
        const Bgr c = expected.palette[expected.indices[std::size_t(y) * expected.width_px + x]];
        if (decoded.pixel(x, y) != qRgb(c.r, c.g, c.b)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bytes.back(), 0x3B);
  }
}

}  // namespace
}  // namespace vemo
