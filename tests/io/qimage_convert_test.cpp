#include "io/qimage_convert.h"

#include <gtest/gtest.h>

#include "io/io_fixtures.h"

namespace vemo {
namespace {

TEST(QImageConvert, WrapSharesPixelsAndCopyOwnsThem) {
  Image24 image = test::ColourPattern(5, 3);  // 15-byte rows padded to 16
  const QImage view = WrapAsQImage(image);
  EXPECT_EQ(view.format(), QImage::Format_BGR888);
  EXPECT_EQ(view.constBits(), image.Data());
  EXPECT_EQ(view.bytesPerLine(), image.Stride());
  EXPECT_EQ(view.pixel(4, 2), qRgb(image.At(4, 2).r, image.At(4, 2).g, image.At(4, 2).b));

  QImage copy = ToQImage(image);
  image.Fill({1, 2, 3});
  EXPECT_EQ(FromQImage(copy), test::ColourPattern(5, 3));
  EXPECT_TRUE(WrapAsQImage(Image24()).isNull());
  EXPECT_TRUE(FromQImage(QImage()).IsEmpty());
}

// Every layout Qt may hand us comes out as the same 24-bit colours; alpha is
// dropped, keeping the stored colour of a translucent pixel.
TEST(QImageConvert, ExpandsEveryFormat) {
  const QRgb colours[3] = {qRgb(255, 0, 16), qRgb(7, 7, 7), qRgb(0, 128, 255)};
  auto source = [&](QImage::Format format) {
    QImage image(3, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 3; ++x) image.setPixel(x, 0, colours[x]);
    if (format == QImage::Format_Indexed8) {
      return image.convertToFormat(format, {colours[2], colours[0], colours[1]});
    }
    return image.convertToFormat(format);
  };
  const QImage::Format formats[] = {
      QImage::Format_RGB32,  QImage::Format_ARGB32,   QImage::Format_ARGB32_Premultiplied,
      QImage::Format_RGB888, QImage::Format_BGR888,   QImage::Format_Indexed8,
      QImage::Format_RGBA64, QImage::Format_RGBX8888, QImage::Format_RGB16};
  for (QImage::Format format : formats) {
    SCOPED_TRACE(format);
    const Image24 image = FromQImage(source(format));
    ASSERT_EQ(image.Width(), 3);
    for (int x = 0; x < 3; ++x) {
      // RGB16 keeps 5-6-5 bits: allow its rounding.
      const int tolerance = format == QImage::Format_RGB16 ? 8 : 0;
      EXPECT_NEAR(image.At(x, 0).r, qRed(colours[x]), tolerance);
      EXPECT_NEAR(image.At(x, 0).g, qGreen(colours[x]), tolerance);
      EXPECT_NEAR(image.At(x, 0).b, qBlue(colours[x]), tolerance);
    }
  }

  QImage grey16(2, 1, QImage::Format_Grayscale16);
  reinterpret_cast<quint16*>(grey16.scanLine(0))[0] = 0xFFFF;
  reinterpret_cast<quint16*>(grey16.scanLine(0))[1] = 0x8080;
  EXPECT_EQ(FromQImage(grey16).At(0, 0), (Bgr{255, 255, 255}));
  EXPECT_EQ(FromQImage(grey16).At(1, 0), (Bgr{128, 128, 128}));

  QImage mono(9, 1, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(0);
  mono.setPixel(8, 0, 1);
  EXPECT_EQ(FromQImage(mono).At(7, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(FromQImage(mono).At(8, 0), (Bgr{255, 255, 255}));

  QImage translucent(1, 1, QImage::Format_ARGB32);
  translucent.setPixel(0, 0, qRgba(200, 100, 50, 0));
  EXPECT_EQ(FromQImage(translucent).At(0, 0), (Bgr{50, 100, 200}));

  QImage short_table(2, 1, QImage::Format_Indexed8);
  short_table.setColorTable({qRgb(1, 2, 3)});
  short_table.scanLine(0)[0] = 0;
  short_table.scanLine(0)[1] = 200;  // no such entry: black
  EXPECT_EQ(FromQImage(short_table).At(0, 0), (Bgr{3, 2, 1}));
  EXPECT_EQ(FromQImage(short_table).At(1, 0), (Bgr{0, 0, 0}));

  QImage grey8(1, 1, QImage::Format_Grayscale8);
  grey8.scanLine(0)[0] = 77;
  EXPECT_EQ(FromQImage(grey8).At(0, 0), (Bgr{77, 77, 77}));
}

}  // namespace
}  // namespace vemo
