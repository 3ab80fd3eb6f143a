#include "io/image_load.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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
  const std::string paths[] = {
#ifndef _WIN32
      dir.Path("pipe.png"),
#endif
      dir.Path("missing.png"),
      dir.Path("folder.png"),
      dir.Write("text.png", QByteArray("plain text, not a picture")),
      dir.Write("empty.bmp", QByteArray()),
      dir.Write("cut.png", png.left(png.size() / 2)),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    try {
      LoadImage24(path);
      ADD_FAILURE() << "no exception";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Ошибка чтения файла \"" + path + "\".");
      EXPECT_EQ(e.Path(), path);
    }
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
