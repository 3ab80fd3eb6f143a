#include "io/image_check.h"

#include <gtest/gtest.h>

#include <QDir>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#endif

#include "io/header_bytes.h"
#include "io/io_fixtures.h"
#include "support/recording_host.h"

namespace vemo {
namespace {

QImage Filled(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  image.fill(Qt::gray);
  return image;
}

TEST(CheckImageFormat, MessagesTable) {
  test::TempFolder dir;
  const QImage rgb = Filled(20, 20, QImage::Format_RGB888);
  QByteArray png;
  {
    // A real PNG cut inside its header.
    const std::string full = dir.Save("full.png", rgb, "png");
    png = test::ReadAll(full).left(20);
  }
  const std::string jpeg_as_png = dir.Save("photo.jpg", rgb, "jpeg");
  QFile::rename(QString::fromStdString(jpeg_as_png), QString::fromStdString(dir.Path("jp.png")));

  struct Case {
    std::string path;
    FormatCheck expected;
  };
  const Case cases[] = {
      {dir.Save("x.avi", rgb, "png"), FormatCheck::kUnsupportedType},
      {dir.Save("x.mpeg", rgb, "png"), FormatCheck::kUnsupportedType},
      {dir.Save("x.WMV", rgb, "png"), FormatCheck::kUnsupportedType},
      {dir.Save("noextension", rgb, "png"), FormatCheck::kUnsupportedType},
      {dir.Save("x.webp", rgb, "png"), FormatCheck::kUnsupportedType},
      {dir.Save("grey16.tif", Filled(20, 20, QImage::Format_Grayscale16), "tiff"),
       FormatCheck::kInvalidBitDepth},
      {dir.Save("mono.tif", Filled(20, 20, QImage::Format_Mono), "tiff"),
       FormatCheck::kInvalidBitDepth},
      {dir.Save("narrow.png", Filled(9, 400, QImage::Format_RGB888), "png"),
       FormatCheck::kInvalidSize},
      {dir.Save("low.bmp", Filled(400, 9, QImage::Format_RGB888), "bmp"),
       FormatCheck::kInvalidSize},
      {dir.Save("ten.png", Filled(10, 10, QImage::Format_RGB888), "png"), FormatCheck::kOk},
      {dir.Save("grey.TIFF", Filled(10, 10, QImage::Format_Grayscale8), "tiff"), FormatCheck::kOk},
      {dir.Save("palette.gif", Filled(12, 10, QImage::Format_Indexed8), "png"),
       FormatCheck::kOk},  // a PNG named .gif: judged by content
      {dir.Path("jp.png"), FormatCheck::kOk},
      {dir.Save("scan.JPE", rgb, "jpeg"), FormatCheck::kOk},
      {dir.Save("scan.dib", rgb, "bmp"), FormatCheck::kOk},
      {dir.Write("truncated.png", png), FormatCheck::kInvalidFormat},
      {dir.Write("text.png", QByteArray("not an image at all\r\n")), FormatCheck::kInvalidFormat},
      {dir.Write("empty.jpg", QByteArray()), FormatCheck::kInvalidFormat},
      {dir.Path("missing.bmp"), FormatCheck::kInvalidFormat},
      {dir.Save("Образец 1.PNG", rgb, "png"), FormatCheck::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CheckImageFormatResult(c.path), c.expected);
  }
  QDir().mkdir(QString::fromStdString(dir.Path("folder.png")));
  EXPECT_EQ(CheckImageFormatResult(dir.Path("folder.png")), FormatCheck::kInvalidFormat);
#ifndef _WIN32
  // Opening a pipe for reading would wait for a writer forever.
  ASSERT_EQ(mkfifo(dir.Path("pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(CheckImageFormatResult(dir.Path("pipe.png")), FormatCheck::kInvalidFormat);
#endif
}

TEST(CheckImageFormat, ShowsTheReasonOnce) {
  test::TempFolder dir;
  const std::string ok = dir.Save("ok.bmp", Filled(10, 10, QImage::Format_RGB888), "bmp");
  struct Case {
    std::string path;
    const char* text;
  };
  const Case cases[] = {
      {dir.Path("x.avi"), "Неподдерживаемый формат файла."},
      {dir.Write("bad.png", QByteArray("text")), "Неверный формат файла."},
      {dir.Write("deep.png", test::PngHeader(20, 20, 16, 2)), "Неверная разрядность изображения."},
      {dir.Write("small.png", test::PngHeader(20, 9, 8, 2)), "Неверный размер изображения."},
      {dir.Path("pipe.png"), "Ошибка чтения файла \"PIPE\": это не обычный файл."},
      {dir.Path("folder.jpg"), "Ошибка чтения файла \"FOLDER\": это папка."},
      {dir.Write("secret.png", QByteArray("x")), "Ошибка чтения файла \"SECRET\": доступ запрещён."},
  };
  ASSERT_EQ(mkfifo(dir.Path("pipe.png").c_str(), 0600), 0);
  QDir().mkdir(QString::fromStdString(dir.Path("folder.jpg")));
  ::chmod(dir.Path("secret.png").c_str(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Permission bits do not stop root from reading.
    if (c.path == dir.Path("secret.png") && ::geteuid() == 0) continue;
    std::string text = c.text;
    for (const char* name : {"PIPE", "FOLDER", "SECRET"}) {
      const std::size_t at = text.find(name);
      if (at != std::string::npos) text.replace(at, std::strlen(name), c.path);
    }
    RecordingHost host;
    ScopedHost scoped(&host);
    EXPECT_FALSE(CheckImageFormat(c.path));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, text);
    EXPECT_EQ(host.messages[0].caption, "Проверка формата");
    EXPECT_EQ(host.messages[0].type, MessageType::kError);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::kOk);
  }
  RecordingHost host;
  ScopedHost scoped(&host);
  EXPECT_TRUE(CheckImageFormat(ok));
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace vemo
