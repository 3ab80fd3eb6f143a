#include "io/image_load.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <mutex>
#include <optional>
#include <utility>

#include "io/image_cut_short.h"
#include "io/image_file_error.h"
#include "io/image_header.h"
#include "io/qimage_convert.h"
#include "io/tiff_strips.h"

namespace vemo {
namespace {

// Enough for the largest image we accept at 8 bytes per pixel (16-bit RGBA).
constexpr int kDecoderAllocationLimitMb = static_cast<int>(kMaxLoadPixels * 8 / (1024 * 1024)) + 1;

bool TooLarge(QSize size) {
  return size.width() > kMaxLoadSidePx || size.height() > kMaxLoadSidePx ||
         static_cast<long long>(size.width()) * size.height() > kMaxLoadPixels;
}

[[noreturn]] void ThrowReadError(const std::string& path) {
  throw ImageFileError("Ошибка чтения файла \"" + path + "\".", path);
}

[[noreturn]] void ThrowTooLarge(const std::string& path, QSize size) {
  throw ImageFileError("Изображение в файле \"" + path +
                           "\" слишком велико: " + std::to_string(size.width()) + " × " +
                           std::to_string(size.height()) + " пикселей.",
                       path);
}

}  // namespace

Image24 LoadImage24(const std::string& path_utf8) {
  // Qt refuses single allocations over its limit (256 MB by default), which
  // would turn a large but legitimate scan into a read error; our own size
  // check below is the real guard. Raise only, never lower a limit set by
  // the program (0 means none); once per process, as the batch tool may load
  // images on several threads.
  static std::once_flag raise_limit;
  std::call_once(raise_limit, [] {
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kDecoderAllocationLimitMb) {
      QImageReader::setAllocationLimit(kDecoderAllocationLimitMb);
    }
  });

  // Our own header reading knows the size before Qt's decoder starts, even
  // where Qt learns it only while decoding; and what it cannot open (a
  // missing file, a folder, a pipe) Qt will not read either.
  const ImageHeaderInfo header = ReadImageHeaderFile(path_utf8);
  if (header.error == HeaderError::kUnreadable) ThrowReadError(path_utf8);
  if (header.IsValid() && TooLarge(QSize(header.width_px, header.height_px))) {
    ThrowTooLarge(path_utf8, QSize(header.width_px, header.height_px));
  }
  // Qt's decoders fill the missing pixels of a cut file and report success.
  if (ImageFileCutShort(path_utf8)) ThrowReadError(path_utf8);

  // A plain RGB scan is read from its strips, faster and to the same pixels.
  if (header.IsValid() && header.format == ImageFileFormat::kTiff) {
    if (std::optional<Image24> plain =
            LoadPlainRgbTiff(path_utf8, header.width_px, header.height_px)) {
      return std::move(*plain);
    }
  }

  QImageReader reader(QString::fromStdString(path_utf8));
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  const QSize announced = reader.size();
  if (announced.isValid() && TooLarge(announced)) ThrowTooLarge(path_utf8, announced);

  QImage image;
  if (!reader.read(&image) || image.isNull()) ThrowReadError(path_utf8);
  if (TooLarge(image.size())) ThrowTooLarge(path_utf8, image.size());
  return FromQImage(image);
}

}  // namespace vemo
