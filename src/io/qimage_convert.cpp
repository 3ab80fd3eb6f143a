#include "io/qimage_convert.h"

#include <cstring>

namespace vemo {
namespace {

void CopyRgb32Rows(const QImage& src, Image24& dst) {
  for (int y = 0; y < dst.Height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    std::uint8_t* out = dst.Row(y).data();
    for (int x = 0; x < dst.Width(); ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(qBlue(in[x]));
      out[1] = static_cast<std::uint8_t>(qGreen(in[x]));
      out[2] = static_cast<std::uint8_t>(qRed(in[x]));
    }
  }
}

}  // namespace

QImage WrapAsQImage(const Image24& image) {
  if (image.IsEmpty()) return {};
  QImage wrapped(image.Data(), image.Width(), image.Height(), image.Stride(),
                 QImage::Format_BGR888);
  SetScanResolution(wrapped);
  return wrapped;
}

void SetScanResolution(QImage& image) {
  // 300 dots per inch in Qt's dots per metre, rounded as PNG stores them.
  constexpr int kDotsPerMetre = 11811;
  image.setDotsPerMeterX(kDotsPerMetre);
  image.setDotsPerMeterY(kDotsPerMetre);
}

QImage ToQImage(const Image24& image) { return WrapAsQImage(image).copy(); }

Image24 FromQImage(const QImage& image) {
  if (image.isNull()) return {};
  Image24 result(image.width(), image.height());
  switch (image.format()) {
    case QImage::Format_BGR888:
      for (int y = 0; y < result.Height(); ++y) {
        std::memcpy(result.Row(y).data(), image.constScanLine(y), result.Row(y).size());
      }
      return result;
    case QImage::Format_RGB888:
      for (int y = 0; y < result.Height(); ++y) {
        const uchar* in = image.constScanLine(y);
        std::uint8_t* out = result.Row(y).data();
        for (int x = 0; x < result.Width(); ++x, in += 3, out += 3) {
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
        }
      }
      return result;
    case QImage::Format_Grayscale8:
      for (int y = 0; y < result.Height(); ++y) {
        const uchar* in = image.constScanLine(y);
        std::uint8_t* out = result.Row(y).data();
        for (int x = 0; x < result.Width(); ++x, out += 3) out[0] = out[1] = out[2] = in[x];
      }
      return result;
    case QImage::Format_Indexed8: {
      // Indices past the colour table (a damaged file) read as black.
      QList<QRgb> table = image.colorTable();
      table.resize(256, qRgb(0, 0, 0));
      for (int y = 0; y < result.Height(); ++y) {
        const uchar* in = image.constScanLine(y);
        std::uint8_t* out = result.Row(y).data();
        for (int x = 0; x < result.Width(); ++x, out += 3) {
          const QRgb c = table[in[x]];
          out[0] = static_cast<std::uint8_t>(qBlue(c));
          out[1] = static_cast<std::uint8_t>(qGreen(c));
          out[2] = static_cast<std::uint8_t>(qRed(c));
        }
      }
      return result;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      CopyRgb32Rows(image, result);
      return result;
    default:
      // Everything else (1-bit, 16-bit, premultiplied, ...) through Qt's own
      // conversion to unpremultiplied 32-bit, which keeps the stored colour.
      CopyRgb32Rows(image.convertToFormat(QImage::Format_ARGB32), result);
      return result;
  }
}

}  // namespace vemo
