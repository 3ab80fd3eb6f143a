#include "io/image_load.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "core/files.h"
#include "io/decoder_messages.h"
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

[[noreturn]] void ThrowReadError(const std::string& path, const std::string& reason) {
  throw ImageFileError("Ошибка чтения файла \"" + path + "\": " + reason + ".", path);
}

constexpr const char* kCutShort = "файл обрывается раньше конца изображения";
constexpr const char* kDamaged = "данные изображения повреждены";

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
  // Opened by the name's bytes (a name that is not UTF-8 is still a name),
  // without blocking, regular files only; the system's reason when not.
  ReadableFile opened{std::filesystem::path(path_utf8)};
  if (!opened.IsOpen()) ThrowReadError(path_utf8, opened.Reason());
  const ImageHeaderInfo header = ReadImageHeaderFile(path_utf8);
  if (header.error == HeaderError::kUnreadable) ThrowReadError(path_utf8, kDamaged);
  if (header.IsValid() && TooLarge(QSize(header.width_px, header.height_px))) {
    ThrowTooLarge(path_utf8, QSize(header.width_px, header.height_px));
  }
  // Qt's decoders fill the missing pixels of a cut file and report success.
  if (ImageFileCutShort(path_utf8)) ThrowReadError(path_utf8, kCutShort);

  // A plain RGB scan is read from its strips, faster and to the same pixels.
  if (header.IsValid() && header.format == ImageFileFormat::kTiff) {
    if (std::optional<Image24> plain =
            LoadPlainRgbTiff(path_utf8, header.width_px, header.height_px)) {
      return std::move(*plain);
    }
  }

  QFile file;
  if (!file.open(opened.Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ThrowReadError(path_utf8, kDamaged);
  }
  // What the decoders say about the data decides, not only their result:
  // they fill damaged parts and report success.
  DecoderMessages messages;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  const QSize announced = reader.size();
  if (announced.isValid() && TooLarge(announced)) ThrowTooLarge(path_utf8, announced);

  QImage image;
  const bool read = reader.read(&image);
  messages.Finish();
  if (!read || image.isNull() || messages.DataDamaged()) {
    ThrowReadError(path_utf8, kDamaged);
  }
  if (TooLarge(image.size())) ThrowTooLarge(path_utf8, image.size());
  return FromQImage(image);
}

std::string ResolutionWarningText(const std::string& path_utf8, double dpi_x, double dpi_y) {
  if (!(dpi_x > 0) || !(dpi_y > 0)) return {};
  const long long x = std::llround(std::min(dpi_x, 1e9));
  const long long y = std::llround(std::min(dpi_y, 1e9));
  if (x == 300 && y == 300) return {};
  const std::string stated =
      x == y ? std::to_string(x) : std::to_string(x) + " × " + std::to_string(y);
  return "Разрешение файла \"" + path_utf8 + "\": " + stated +
         " dpi; размеры рассчитываются для 300 dpi.";
}

StatedResolution StatedFileResolution(const std::string& path_utf8) {
  const ImageHeaderInfo header = ReadImageHeaderFile(path_utf8);
  if (!header.IsValid() || !(header.dpi_x > 0) || !(header.dpi_y > 0)) return {};
  return {header.dpi_x, header.dpi_y};
}

std::string ResolutionWarning(const std::string& path_utf8) {
  const ImageHeaderInfo header = ReadImageHeaderFile(path_utf8);
  if (!header.IsValid()) return {};
  return ResolutionWarningText(path_utf8, header.dpi_x, header.dpi_y);
}

}  // namespace vemo
