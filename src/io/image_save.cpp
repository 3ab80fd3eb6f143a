#include "io/image_save.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/files.h"
#include "io/gif_encoder.h"
#include "io/image_file_error.h"
#include "io/indexed_image.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

[[noreturn]] void ThrowWriteError(const std::string& path) {
  throw ImageFileError("Ошибка записи файла \"" + path + "\": изображение не удалось закодировать.",
                       path);
}

// The palette goes out with all 256 entries: Qt writes an 8-bit image with a
// short table in fewer bits per pixel (4-bit BMP up to 16 colours), and our
// own format check refuses anything but 8 bits per sample.
QImage ToIndexed8(const IndexedImage& indexed) {
  QImage result(indexed.width_px, indexed.height_px, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
    const Bgr c = indexed.palette[i];
    table[static_cast<qsizetype>(i)] = qRgb(c.r, c.g, c.b);
  }
  result.setColorTable(table);
  for (int y = 0; y < indexed.height_px; ++y) {
    std::memcpy(result.scanLine(y), indexed.indices.data() + std::size_t(y) * indexed.width_px,
                static_cast<std::size_t>(indexed.width_px));
  }
  return result;
}

const char* QtFormatName(SaveFormat format) {
  switch (format) {
    case SaveFormat::kBmp:
      return "bmp";
    case SaveFormat::kTiff:
      return "tiff";
    case SaveFormat::kJpeg:
      return "jpeg";
    case SaveFormat::kPng:
      return "png";
    case SaveFormat::kGif:
      break;
  }
  return "";
}

bool WriteWithQt(QIODevice& file, const Image24& image, const SaveParams& params) {
  QImage picture = WrapAsQImage(image);
  if (params.format != SaveFormat::kJpeg && params.depth == SaveDepth::kPalette8) {
    picture = ToIndexed8(QuantizeTo256(image));
    SetScanResolution(picture);
  }
  QImageWriter writer(&file, QtFormatName(params.format));
  switch (params.format) {
    case SaveFormat::kTiff:
      writer.setCompression(params.compress ? 1 : 0);  // Qt's TIFF codes: 0 none, 1 LZW
      break;
    case SaveFormat::kJpeg:
      writer.setQuality(100 - std::clamp(params.jpeg_compression_percent, 0, 100));
      writer.setProgressiveScanWrite(params.jpeg_progressive);
      writer.setOptimizedWrite(params.jpeg_optimize);
      break;
    case SaveFormat::kPng:
      // Qt's PNG writer maps quality 0..100 onto zlib levels 9..0.
      writer.setQuality(0);
      break;
    default:
      break;
  }
  return writer.write(picture);
}

}  // namespace

void SaveImage(const std::string& path_utf8, const Image24& image, const SaveParams& params) {
  if (image.IsEmpty()) {
    throw ImageFileError("Нет изображения для сохранения в файл \"" + path_utf8 + "\".", path_utf8);
  }
  if (params.format == SaveFormat::kGif &&
      (image.Width() > kMaxGifSidePx || image.Height() > kMaxGifSidePx)) {
    throw ImageFileError(
        "Изображение слишком велико для формата GIF (не более 65535 × 65535 "
        "пикселей): файл \"" +
            path_utf8 + "\" не записан.",
        path_utf8);
  }

  // Encoded in memory (the TIFF writer seeks), then written through the
  // program's all-or-nothing writer, which gives the system's reason.
  QByteArray encoded;
  if (params.format == SaveFormat::kGif) {
    const std::vector<std::uint8_t> bytes = EncodeGif(QuantizeTo256(image));
    encoded = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
  } else {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteWithQt(buffer, image, params)) ThrowWriteError(path_utf8);
  }
  try {
    WriteWholeFile(std::filesystem::path(path_utf8), encoded.constData(),
                   static_cast<std::size_t>(encoded.size()));
  } catch (const FileWriteError& e) {
    throw ImageFileError(e.what(), path_utf8);
  }
}

}  // namespace vemo
