#include "io/image_load.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "io/decoder_messages.h"
#include "io/gif_encoder.h"
#include "io/header_bytes.h"
#include "io/image_file_error.h"
#include "io/io_fixtures.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

QImage GreyPicture() {
  QImage image(23, 11, QImage::Format_Grayscale8);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.scanLine(y)[x] = static_cast<uchar>(x * 11 + y);
  }
  return image;
}

QImage PalettePicture() {
  QImage image(23, 11, QImage::Format_Indexed8);
  image.setColorTable({qRgb(255, 0, 16), qRgb(7, 7, 7), qRgb(0, 200, 90), qRgb(30, 60, 250)});
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      image.scanLine(y)[x] = static_cast<uchar>((x / 8 + y / 8) % 4);
  }
  return image;
}

QImage ColourPicture() { return ToQImage(test::ColourPattern(23, 11)); }

std::vector<std::uint8_t> GifOf(const QImage& picture) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
  IndexedImage image{indexed.width(), indexed.height(), {}, {}};
  for (QRgb c : indexed.colorTable()) {
    image.palette.push_back({static_cast<std::uint8_t>(qBlue(c)),
                             static_cast<std::uint8_t>(qGreen(c)),
                             static_cast<std::uint8_t>(qRed(c))});
  }
  for (int y = 0; y < indexed.height(); ++y) {
    image.indices.insert(image.indices.end(), indexed.constScanLine(y),
                         indexed.constScanLine(y) + indexed.width());
  }
  return EncodeGif(image);
}

double MeanDifference(const Image24& a, const Image24& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (std::size_t i = 0; i < a.Row(y).size(); ++i) sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
  }
  return sum / (3.0 * a.Width() * a.Height());
}

TEST(LoadImage24, GreyPaletteAndColourInEveryFormat) {
  test::TempFolder dir;
  struct Kind {
    const char* name;
    QImage picture;
  };
  const Kind kinds[] = {
      {"grey", GreyPicture()}, {"palette", PalettePicture()}, {"colour", ColourPicture()}};
  const char* formats[] = {"bmp", "tiff", "png", "jpeg", "gif"};
  for (const Kind& kind : kinds) {
    for (const char* format : formats) {
      const std::string name = std::string(kind.name) + "." + format;
      SCOPED_TRACE(name);
      // No GIF writer in Qt: ours writes the palette picture as it is.
      const std::string path = std::string(format) == "gif" ? dir.Write(name, GifOf(kind.picture))
                                                            : dir.Save(name, kind.picture, format);
      const Image24 loaded = LoadImage24(path);
      const Image24 expected = FromQImage(kind.picture);
      ASSERT_EQ(loaded.Width(), expected.Width());
      ASSERT_EQ(loaded.Height(), expected.Height());
      const bool lossy = std::string(format) == "jpeg" ||
                         (std::string(format) == "gif" && std::string(kind.name) == "colour");
      if (lossy) {
        // Small saturated stripes are JPEG's worst case; this only shows
        // that the picture is the right one, in the right channel order.
        EXPECT_LT(MeanDifference(loaded, expected), 20);
      } else {
        EXPECT_EQ(loaded, expected);
      }
    }
  }
}

TEST(LoadImage24, FormatByContentAndFirstFrame) {
  test::TempFolder dir;
  const QImage colour = ColourPicture();
  const std::string bmp_as_png = dir.Save("a.png", colour, "bmp");
  EXPECT_EQ(LoadImage24(bmp_as_png), FromQImage(colour));
  EXPECT_EQ(LoadImage24(dir.Save("Образец.jpeg", colour, "png")), FromQImage(colour));

  // Two frames: the second one's descriptor and data appended before the
  // first file's trailer.
  std::vector<std::uint8_t> first = GifOf(PalettePicture());
  const std::vector<std::uint8_t> second =
      GifOf(GreyPicture().convertToFormat(QImage::Format_Indexed8));
  first.pop_back();
  const std::size_t table = 3u << ((second[10] & 7) + 1);
  first.insert(first.end(), second.begin() + 13 + table, second.end());
  EXPECT_EQ(LoadImage24(dir.Write("two.gif", first)), FromQImage(PalettePicture()));
}

TEST(LoadImage24, FailuresThrowTheReadMessage) {
  test::TempFolder dir;
  const QByteArray png = test::ReadAll(dir.Save("full.png", ColourPicture(), "png"));
  QDir().mkdir(QString::fromStdString(dir.Path("folder.png")));
#ifndef _WIN32
  ASSERT_EQ(mkfifo(dir.Path("pipe.png").c_str(), 0600), 0);
#endif
  // Each with its reason: the system's when the file cannot be opened.
  const std::pair<std::string, const char*> cases[] = {
#ifndef _WIN32
      {dir.Path("pipe.png"), "это не обычный файл"},
#endif
      {dir.Path("missing.png"), "нет такого файла или папки"},
      {dir.Path("folder.png"), "это папка"},
      {dir.Write("text.png", QByteArray("plain text, not a picture")),
       "данные изображения повреждены"},
      {dir.Write("empty.bmp", QByteArray()), "данные изображения повреждены"},
      {dir.Write("cut.png", png.left(png.size() / 2)), "данные изображения повреждены"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    try {
      LoadImage24(path);
      ADD_FAILURE() << "no exception";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Ошибка чтения файла \"" + path + "\": " + reason + ".");
      EXPECT_EQ(e.Path(), path);
    }
  }
}

// The decoders fill damaged data and report success; their warnings about
// the data make the file a read error instead, and none of their English
// lines reaches standard error. A resolution remark is no damage.
TEST(LoadImage24, DecoderWarningsAboutTheDataAreReadErrors) {
  test::TempFolder dir;
  const QImage picture = ToQImage(test::ColourPattern(200, 120));
  QByteArray jpeg = test::ReadAll(dir.Save("whole.jpg", picture, "jpeg"));
  // Bytes changed in the middle of the scan data; the end marker stays.
  const qsizetype scan = jpeg.indexOf("\xFF\xDA");
  for (qsizetype i = (scan + jpeg.size()) / 2; i < (scan + jpeg.size()) / 2 + 64; ++i) {
    if (jpeg[i] != '\xFF' && jpeg[i - 1] != '\xFF') jpeg[i] = 0x55;
  }
  // An uncompressed RGB TIFF of 20 x 12 in strips of 2 rows whose strip
  // tables list 3 of the 6 strips the image needs.
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  {
    const std::uint32_t w = 20, h = 12, listed = 3, strip_bytes = w * 3 * 2;
    const std::uint32_t entries = 9, ifd_end = 8 + 2 + entries * 12 + 4;
    const std::uint32_t bits_at = ifd_end, offsets_at = bits_at + 6,
                        counts_at = offsets_at + 4 * listed, pixels_at = counts_at + 4 * listed;
    auto put = [&](std::uint32_t v, int n) {
      for (int k = 0; k < n; ++k) tiff.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto entry = [&](int tag, int type, std::uint32_t count, std::uint32_t value) {
      put(static_cast<std::uint32_t>(tag), 2);
      put(static_cast<std::uint32_t>(type), 2);
      put(count, 4);
      put(value, 4);
    };
    put(entries, 2);
    entry(256, 3, 1, w);
    entry(257, 3, 1, h);
    entry(258, 3, 3, bits_at);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, listed, offsets_at);
    entry(277, 3, 1, 3);
    entry(278, 3, 1, 2);
    entry(279, 4, listed, counts_at);
    put(0, 4);
    for (int k = 0; k < 3; ++k) put(8, 2);
    for (std::uint32_t k = 0; k < listed; ++k) put(pixels_at + k * strip_bytes, 4);
    for (std::uint32_t k = 0; k < listed; ++k) put(strip_bytes, 4);
    for (std::uint32_t k = 0; k < listed * strip_bytes; ++k) tiff.push_back(static_cast<std::uint8_t>(k));
  }
  const std::pair<std::string, const char*> cases[] = {
      {dir.Write("corrupt.jpg", jpeg), "jpeg"},
      {dir.Write("few_strips.tif", tiff), "tiff"},
  };
  for (const auto& [path, name] : cases) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    try {
      LoadImage24(path);
      ADD_FAILURE() << "no exception";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Ошибка чтения файла \"" + path + "\": данные изображения повреждены.");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_TRUE(IsDataDamageMessage("Corrupt JPEG data: premature end of data segment"));
  EXPECT_TRUE(IsDataDamageMessage("TIFFFetchStripThing: Incorrect count for \"StripOffsets\""));
  EXPECT_FALSE(IsDataDamageMessage("libpng warning: iCCP: known incorrect sRGB profile"));
  EXPECT_FALSE(IsDataDamageMessage("TIFFReadDirectory: Unknown field with tag 50000"));
}

TEST(ResolutionWarning, NamesAStatedResolutionOtherThan300) {
  struct Case {
    double x, y;
    const char* text;  // empty: no warning
  };
  const Case cases[] = {
      {600, 600, "Разрешение файла \"F\": 600 dpi; размеры рассчитываются для 300 dpi."},
      {72, 72, "Разрешение файла \"F\": 72 dpi; размеры рассчитываются для 300 dpi."},
      {300, 600, "Разрешение файла \"F\": 300 × 600 dpi; размеры рассчитываются для 300 dpi."},
      {299.9994, 299.9994, ""},  // 11811 dots per metre
      {300, 300, ""},
      {0, 0, ""},  // none stated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ResolutionWarningText("F", c.x, c.y), c.text);
  }
}

// A forged header asking for 40000 x 40000 pixels is refused before the
// decoder allocates anything.
TEST(LoadImage24, RefusesHugeImages) {
  test::TempFolder dir;
  std::vector<std::uint8_t> bytes = test::PngHeader(40000, 40000, 8, 2);
  test::Append(bytes, {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  const std::string path = dir.Write("bomb.png", bytes);
  try {
    LoadImage24(path);
    ADD_FAILURE() << "no exception";
  } catch (const ImageFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Изображение в файле \"" + path + "\" слишком велико: 40000 × 40000 пикселей.");
  }
}

// Damaged files of every format end in an image or in ImageFileError, never
// in a crash or another exception.
TEST(LoadImage24, CutFilesNeverCrash) {
  test::TempFolder dir;
  const QImage colour = ColourPicture();
  std::vector<QByteArray> files = {test::ReadAll(dir.Save("c.bmp", colour, "bmp")),
                                   test::ReadAll(dir.Save("c.tif", colour, "tiff")),
                                   test::ReadAll(dir.Save("c.jpg", colour, "jpeg")),
                                   test::ReadAll(dir.Save("c.png", colour, "png"))};
  const std::vector<std::uint8_t> gif = GifOf(PalettePicture());
  files.emplace_back(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
  for (const QByteArray& file : files) {
    for (int part = 1; part < 16; ++part) {
      const std::string path = dir.Write("cut", file.left(file.size() * part / 16));
      try {
        const Image24 image = LoadImage24(path);
        EXPECT_EQ(image.Width(), colour.width());
      } catch (const ImageFileError&) {
      }
    }
  }
}

}  // namespace
}  // namespace vemo
