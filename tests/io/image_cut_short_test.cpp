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
      {"gif cut in its colour table", Cut(gif, 40), true},
      {"gif screen only", Cut(gif, 13), true},
      {"bmp whole", bmp, false},
      {"bmp with bytes after its rows", Plus(bmp, "xx"), false},
      {"bmp one byte short", Cut(bmp, bmp.size() - 1), true},
      {"bmp header only", Cut(bmp, 100), true},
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
  for (const Bytes& whole : {jpeg, bmp, gif}) {
    EXPECT_FALSE(ImageFileCutShort(dir.Write("whole", whole)));
    EXPECT_EQ(LoadImage24(dir.Path("whole")).Width(), 61);
    const std::string path = dir.Write("cut", Cut(whole, whole.size() * 2 / 3));
    SCOPED_TRACE(whole.size());
    EXPECT_TRUE(ImageFileCutShort(path));
    try {
      LoadImage24(path);
      ADD_FAILURE() << "no exception";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Ошибка чтения файла \"" + path + "\".");
    }
  }
}

}  // namespace
}  // namespace vemo
