#include "io/image_header.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <tuple>

#include "io/header_bytes.h"
#include "io/io_fixtures.h"

namespace vemo {
namespace {

using test::Bytes;
using F = ImageFileFormat;

struct HeaderCase {
  const char* name;
  Bytes bytes;
  F format;
  int width, height, bits, samples;
  bool is_palette;
};

std::vector<HeaderCase> ValidHeaders() {
  return {
      {"png rgb 8", test::PngHeader(640, 480, 8, 2), F::kPng, 640, 480, 8, 3, false},
      {"png palette 8", test::PngHeader(10, 12, 8, 3), F::kPng, 10, 12, 8, 1, true},
      {"png grey 16", test::PngHeader(3, 4, 16, 0), F::kPng, 3, 4, 16, 1, false},
      {"png grey 1", test::PngHeader(30, 40, 1, 0), F::kPng, 30, 40, 1, 1, false},
      {"png rgba 8", test::PngHeader(5, 6, 8, 6), F::kPng, 5, 6, 8, 4, false},
      {"bmp 24", test::BmpHeader(300, 200, 24), F::kBmp, 300, 200, 8, 3, false},
      {"bmp 32 top-down", test::BmpHeader(30, -20, 32, 3), F::kBmp, 30, 20, 8, 3, false},
      {"bmp 8 rle", test::BmpHeader(30, 20, 8, 1), F::kBmp, 30, 20, 8, 1, true},
      {"bmp 4", test::BmpHeader(30, 20, 4), F::kBmp, 30, 20, 4, 1, true},
      {"bmp 1", test::BmpHeader(30, 20, 1), F::kBmp, 30, 20, 1, 1, true},
      {"bmp 16", test::BmpHeader(30, 20, 16), F::kBmp, 30, 20, 5, 3, false},
      {"bmp core 24", test::BmpCoreHeader(64, 65, 24), F::kBmp, 64, 65, 8, 3, false},
      {"tiff II short rgb", test::TiffHeader(false, 100, 50, 3, {8, 8, 8}), F::kTiff, 100, 50, 8, 3,
       false},
      {"tiff MM long grey", test::TiffHeader(true, 70000, 9, 4, {8}), F::kTiff, 70000, 9, 8, 1,
       false},
      {"tiff MM 16-bit rgb", test::TiffHeader(true, 10, 10, 3, {16, 16, 16}), F::kTiff, 10, 10, 16,
       3, false},
      {"tiff II mixed depths", test::TiffHeader(false, 10, 10, 3, {8, 16}), F::kTiff, 10, 10, 16, 2,
       false},
      {"tiff II 1-bit", test::TiffHeader(false, 10, 10, 3, {1}), F::kTiff, 10, 10, 1, 1, false},
      {"bigtiff", test::BigTiffHeader(123, 456, 8), F::kTiff, 123, 456, 8, 1, false},
      {"jpeg baseline", test::JpegHeader(0xC0, 8, 2480, 3508, 3), F::kJpeg, 2480, 3508, 8, 3,
       false},
      {"jpeg progressive grey", test::JpegHeader(0xC2, 8, 11, 12, 1), F::kJpeg, 11, 12, 8, 1,
       false},
      {"jpeg 12-bit", test::JpegHeader(0xC1, 12, 11, 12, 3), F::kJpeg, 11, 12, 12, 3, false},
      {"gif screen size", test::GifHeader(40, 30, 20, 10), F::kGif, 40, 30, 8, 1, true},
      {"gif 0x0 screen", test::GifHeader(0, 0, 20, 10), F::kGif, 20, 10, 8, 1, true},
  };
}

TEST(ReadImageHeader, ValidHeaders) {
  for (const HeaderCase& c : ValidHeaders()) {
    SCOPED_TRACE(c.name);
    const ImageHeaderInfo info = ReadImageHeader(c.bytes);
    ASSERT_EQ(info.error, HeaderError::kNone);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width_px, c.width);
    EXPECT_EQ(info.height_px, c.height);
    EXPECT_EQ(info.bits_per_sample, c.bits);
    EXPECT_EQ(info.samples_per_pixel, c.samples);
    EXPECT_EQ(info.is_palette, c.is_palette);
  }
}

// A cut-off header is never read as something else: every prefix either
// reports truncation or, once the needed bytes are there, the full answer.
TEST(ReadImageHeader, EveryPrefixIsTruncatedOrComplete) {
  for (const HeaderCase& c : ValidHeaders()) {
    SCOPED_TRACE(c.name);
    const ImageHeaderInfo full = ReadImageHeader(c.bytes);
    for (std::size_t n = 8; n < c.bytes.size(); ++n) {
      SCOPED_TRACE(n);
      const ImageHeaderInfo info = ReadImageHeader(std::span(c.bytes).first(n));
      if (info.error != HeaderError::kNone) {
        EXPECT_EQ(info.error, HeaderError::kTruncated);
        EXPECT_EQ(info.format, c.format);
      } else {
        EXPECT_EQ(info.width_px, full.width_px);
        EXPECT_EQ(info.bits_per_sample, full.bits_per_sample);
      }
    }
  }
}

TEST(ReadImageHeader, DamagedAndUnknown) {
  Bytes bad_crc = test::PngHeader(20, 20, 8, 2);
  bad_crc[20] ^= 1;
  Bytes jpeg_scan_first{0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  Bytes gif_without_image = test::GifHeader(20, 20, 20, 20);
  gif_without_image.resize(gif_without_image.size() - 10);
  gif_without_image.push_back(0x3B);
  Bytes tiff_no_width = test::TiffHeader(false, 20, 20, 3, {8});
  tiff_no_width[10] = 0x99;  // the ImageWidth tag becomes an unknown one
  struct Case {
    const char* name;
    Bytes bytes;
    HeaderError error;
  };
  const Case cases[] = {
      {"empty", {}, HeaderError::kUnknownFormat},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
       HeaderError::kUnknownFormat},
      {"png crc", bad_crc, HeaderError::kDamaged},
      {"png bad depth for rgb", test::PngHeader(20, 20, 4, 2), HeaderError::kDamaged},
      {"png zero width", test::PngHeader(0, 20, 8, 2), HeaderError::kDamaged},
      {"png width over 2^31", test::PngHeader(0x80000000u, 20, 8, 2), HeaderError::kDamaged},
      {"bmp unknown header size",
       [] {
         Bytes b = test::BmpHeader(20, 20, 24);
         b[14] = 41;
         return b;
       }(),
       HeaderError::kDamaged},
      {"bmp jpeg payload", test::BmpHeader(20, 20, 0, 4), HeaderError::kDamaged},
      {"bmp zero height", test::BmpHeader(20, 0, 24), HeaderError::kDamaged},
      {"bmp height INT_MIN", test::BmpHeader(20, INT32_MIN, 24), HeaderError::kDamaged},
      {"jpeg scan before frame", jpeg_scan_first, HeaderError::kDamaged},
      {"jpeg height 0 (DNL)", test::JpegHeader(0xC0, 8, 20, 0, 3), HeaderError::kDamaged},
      {"gif without image", gif_without_image, HeaderError::kDamaged},
      {"tiff without width", tiff_no_width, HeaderError::kDamaged},
      {"tiff directory past end",
       [] {
         Bytes b = test::TiffHeader(false, 20, 20, 3, {8});
         b[4] = 0xF0;
         return b;
       }(),
       HeaderError::kTruncated},
      {"tiff directory inside header",
       [] {
         Bytes b = test::TiffHeader(true, 20, 20, 3, {8});
         b[7] = 2;
         return b;
       }(),
       HeaderError::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadImageHeader(c.bytes).error, c.error);
  }
}

TEST(ReadImageHeaderFile, MissingFileIsUnreadable) {
  EXPECT_EQ(ReadImageHeaderFile("/nonexistent/dir/x.png").error, HeaderError::kUnreadable);
}

// Metadata of several hundred kilobytes before the frame header: the file is
// read further until the header is found.
TEST(ReadImageHeaderFile, FrameBehindLargeMetadata) {
  test::TempFolder dir;
  Bytes jpeg{0xFF, 0xD8};
  for (int segment = 0; segment < 6; ++segment) {
    test::Append(jpeg, {0xFF, 0xE1, 0xFF, 0xFF});
    jpeg.resize(jpeg.size() + 0xFFFF - 2, 'x');
  }
  const Bytes frame = test::JpegHeader(0xC0, 8, 321, 123, 3);
  jpeg.insert(jpeg.end(), frame.begin() + 2, frame.end());
  const ImageHeaderInfo info = ReadImageHeaderFile(dir.Write("big.jpg", jpeg));
  ASSERT_EQ(info.error, HeaderError::kNone);
  EXPECT_EQ(info.width_px, 321);
  EXPECT_EQ(info.height_px, 123);

  jpeg.resize(jpeg.size() - 3);
  EXPECT_EQ(ReadImageHeaderFile(dir.Write("cut.jpg", jpeg)).error, HeaderError::kTruncated);
}

// A scanner's TIFF keeps its directory behind the pixel data, megabytes into
// the file: it is read where it points, with the same answers as from the
// whole file, also when the file ends inside it.
TEST(ReadImageHeaderFile, TiffDirectoryBehindThePixels) {
  test::TempFolder dir;
  QImage image(400, 300, QImage::Format_RGB888);
  image.fill(Qt::darkGreen);
  QByteArray tiff;
  QBuffer buffer(&tiff);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "TIFF"));
  const Bytes bytes(tiff.begin(), tiff.end());
  const std::uint32_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
  ASSERT_GT(directory, 256u * 1024u) << "the directory must lie past the first piece read";

  const ImageHeaderInfo info = ReadImageHeaderFile(dir.Write("scan.tif", bytes));
  ASSERT_EQ(info.error, HeaderError::kNone);
  EXPECT_EQ(info.format, F::kTiff);
  EXPECT_EQ(info.width_px, 400);
  EXPECT_EQ(info.height_px, 300);
  EXPECT_EQ(info.bits_per_sample, 8);
  EXPECT_EQ(info.samples_per_pixel, 3);

  for (std::size_t cut : {std::size_t{directory} + 1, std::size_t{directory} + 20}) {
    SCOPED_TRACE(cut);
    const Bytes head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ReadImageHeaderFile(dir.Write("cut.tif", head)).error, ReadImageHeader(head).error);
    EXPECT_EQ(ReadImageHeader(head).error, HeaderError::kTruncated);
  }
}

// The resolution a file states, from each place it can be stated, and none
// where none is stated.
TEST(ImageHeader, StatedResolution) {
  auto encoded = [](const char* format, int dots_per_metre) {
    QImage picture(20, 10, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    picture.setDotsPerMeterX(dots_per_metre);
    picture.setDotsPerMeterY(dots_per_metre);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return Bytes(data.begin(), data.end());
  };
  // A JPEG whose JFIF segment gives only an aspect ratio (units 0) and whose
  // EXIF segment says 72 dpi.
  Bytes exif_jpeg = encoded("jpeg", 23622);
  exif_jpeg[13] = 0;  // JFIF units
  {
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    test::Le(tiff, 3, 2);
    const std::uint32_t values = 8 + 2 + 3 * 12 + 4;
    for (const auto& [tag, type, value] :
         {std::tuple{282, 5, values}, std::tuple{283, 5, values + 8}, std::tuple{296, 3, 2u}}) {
      test::Le(tiff, static_cast<std::uint64_t>(tag), 2);
      test::Le(tiff, static_cast<std::uint64_t>(type), 2);
      test::Le(tiff, 1, 4);
      test::Le(tiff, value, 4);
    }
    test::Le(tiff, 0, 4);
    for (int k = 0; k < 2; ++k) {
      test::Le(tiff, 72, 4);
      test::Le(tiff, 1, 4);
    }
    Bytes app1 = {0xFF, 0xE1};
    test::Be(app1, 2 + 6 + tiff.size(), 2);
    test::AppendText(app1, std::string("Exif\0\0", 6));
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    exif_jpeg.insert(exif_jpeg.begin() + 20, app1.begin(), app1.end());  // after JFIF
  }
  Bytes aspect_only_jpeg = encoded("jpeg", 23622);
  aspect_only_jpeg[13] = 0;
  struct Case {
    const char* name;
    Bytes bytes;
    double dpi;
  };
  const Case cases[] = {
      {"png pHYs 600", encoded("png", 23622), 600},
      {"png pHYs 300", encoded("png", 11811), 300},
      {"png without pHYs", test::PngHeader(20, 10, 8, 2), 0},
      {"jpeg JFIF 600", encoded("jpeg", 23622), 600},
      {"jpeg EXIF 72 behind an aspect-only JFIF", exif_jpeg, 72},
      {"jpeg aspect ratio only", aspect_only_jpeg, 0},
      {"tiff 600 per inch", encoded("tiff", 23622), 600},
      {"tiff without resolution tags", test::TiffHeader(false, 100, 50, 3, {8, 8, 8}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageHeaderInfo info = ReadImageHeader(c.bytes);
    ASSERT_TRUE(info.IsValid());
    EXPECT_NEAR(info.dpi_x, c.dpi, 0.05);
    EXPECT_NEAR(info.dpi_y, c.dpi, 0.05);
  }
}

}  // namespace
}  // namespace vemo
