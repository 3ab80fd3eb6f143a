#include "io/image_cut_short.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

#include "io/gif_encoder.h"
#include "io/image_file_error.h"
#include "io/image_load.h"
#include "io/io_fixtures.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encoded(const char* format) {
  const QImage picture = ToQImage(test::ColourPattern(61, 37));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, format)) << format;
  return Bytes(data.begin(), data.end());
}

Bytes Gif() {
  IndexedImage image{61, 37, {}, {}};
  for (int i = 0; i < 200; ++i) {
    image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 7)});
  }
  for (int i = 0; i < 61 * 37; ++i)
    image.indices.push_back(static_cast<std::uint8_t>(i * 13 % 200));
  return EncodeGif(image);
}

// The GIF with its first data sub-block halved and the data closed right
// after it: a file that ends properly, holding too few pixels.
Bytes GifWithShortData(const Bytes& gif) {
  std::size_t i = 13;
  if (gif[10] & 0x80) i += 3u << ((gif[10] & 7) + 1);
  while (gif[i] == 0x21) {  // extensions
    i += 2;
    while (gif[i] != 0) i += gif[i] + 1u;
    ++i;
  }
  const std::uint8_t flags = gif[i + 9];
  i += 10;
  if (flags & 0x80) i += 3u << ((flags & 7) + 1);
  ++i;  // code size
  const std::uint8_t half = gif[i] / 2;
  Bytes out(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(i));
  out.push_back(half);
  out.insert(out.end(), gif.begin() + static_cast<std::ptrdiff_t>(i) + 1,
             gif.begin() + static_cast<std::ptrdiff_t>(i) + 1 + half);
  out.insert(out.end(), {0x00, 0x3B});
  return out;
}

// An 8-bit run-length coded BMP of 61 x 37: each row one run of its own
// colour and an end of line, then the end marker when asked for.
Bytes RleBmp(bool end_marker) {
  Bytes data;
  for (int y = 0; y < 37; ++y) {
    data.insert(data.end(), {61, static_cast<std::uint8_t>(y % 2), 0, 0});
  }
  if (end_marker) data.insert(data.end(), {0, 1});
  Bytes b = {'B', 'M'};
  auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const std::uint32_t offset = 14 + 40 + 2 * 4;
  put32(offset + static_cast<std::uint32_t>(data.size()));
  put32(0);
  put32(offset);
  put32(40);
  put32(61);
  put32(37);
  put32(1 | (8 << 16));  // planes, bits per pixel
  put32(1);              // BI_RLE8
  put32(static_cast<std::uint32_t>(data.size()));
  put32(2835);
  put32(2835);
  put32(2);  // colours used
  put32(0);
  put32(0x00102030);
  put32(0x00D0C0B0);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Cut(Bytes bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

Bytes Plus(Bytes bytes, const std::string& tail) {
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Files cut inside their pixel data are refused; whole files, whole files
// with bytes after them and files whose damage is for the decoder to judge
// are not.
TEST(ImageCutShort, CutInsideThePixelsButNotAfterThem) {
  const Bytes jpeg = Encoded("jpeg");
  const Bytes bmp = Encoded("bmp");
  const Bytes png = Encoded("png");
  const Bytes gif = Gif();
  struct Case {
    const char* name;
    Bytes bytes;
    bool cut;
  };
  const Case cases[] = {
      {"jpeg whole", jpeg, false},
      {"jpeg with bytes after its end", Plus(jpeg, "trailer"), false},
      {"jpeg without end marker", Cut(jpeg, jpeg.size() - 2), true},
      {"jpeg cut in its scan", Cut(jpeg, jpeg.size() / 2), true},
      {"jpeg cut in a header segment", Cut(jpeg, 30), true},
      {"jpeg signature only", Cut(jpeg, 3), true},
      {"gif whole", gif, false},
      {"gif without trailer", Cut(gif, gif.size() - 1), false},
      {"gif cut in its data", Cut(gif, gif.size() / 2), true},
      {"gif data end early, terminator and trailer kept", GifWithShortData(gif), true},
      {"gif cut in its colour table", Cut(gif, 40), true},
      {"gif screen only", Cut(gif, 13), true},
      {"bmp whole", bmp, false},
      {"bmp with bytes after its rows", Plus(bmp, "xx"), false},
      {"bmp one byte short", Cut(bmp, bmp.size() - 1), true},
      {"bmp header only", Cut(bmp, 100), true},
      {"bmp run-length coded", RleBmp(true), false},
      {"bmp run-length coded without end marker", RleBmp(false), false},
      {"bmp run-length coded cut", Cut(RleBmp(true), 100), true},
      {"png cut (its decoder reports it)", Cut(png, png.size() / 2), false},
      {"text", Plus({}, "plain text"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageBytesCutShort(c.bytes), c.cut);
  }
}

// The loader turns a cut file into the read message instead of an image
// with grey or black where the file ended; the whole file still loads.
TEST(ImageCutShort, LoaderRefusesCutFiles) {
  test::TempFolder dir;
  const Bytes jpeg = Encoded("jpeg");
  const Bytes bmp = Encoded("bmp");
  const Bytes gif = Gif();
  for (const Bytes& whole : {jpeg, bmp, gif, RleBmp(true)}) {
    EXPECT_FALSE(ImageFileCutShort(dir.Write("whole", whole)));
    EXPECT_EQ(LoadImage24(dir.Path("whole")).Width(), 61);
    const std::string path = dir.Write("cut", Cut(whole, whole.size() * 2 / 3));
    SCOPED_TRACE(whole.size());
    EXPECT_TRUE(ImageFileCutShort(path));
    try {
      LoadImage24(path);
      ADD_FAILURE() << "no exception";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Ошибка чтения файла \"" + path +
                                           "\": файл обрывается раньше конца изображения.");
    }
  }
}

}  // namespace
}  // namespace vemo
