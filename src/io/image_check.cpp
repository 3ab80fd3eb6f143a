#include "io/image_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "core/files.h"
#include "core/host.h"
#include "io/image_header.h"

namespace vemo {
namespace {

// The types the loader reads and our header reader understands.
constexpr std::array<std::string_view, 10> kAcceptedExtensions = {
    "tif", "tiff", "gif", "jpg", "jpeg", "jpe", "bmp", "dib", "rle", "png"};

// Lower-case extension of the file name part, without the dot; empty when the
// name has none. Only ASCII matters here: every accepted extension is ASCII.
std::string Extension(const std::string& path) {
  const std::size_t name_start = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (name_start != std::string::npos && dot < name_start)) {
    return {};
  }
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext;
}

}  // namespace

std::string FormatCheckMessage(FormatCheck result) {
  switch (result) {
    case FormatCheck::kOk:
      return {};
    case FormatCheck::kUnsupportedType:
      return "Неподдерживаемый формат файла.";
    case FormatCheck::kInvalidFormat:
      return "Неверный формат файла.";
    case FormatCheck::kInvalidBitDepth:
      return "Неверная разрядность изображения.";
    case FormatCheck::kInvalidSize:
      return "Неверный размер изображения.";
  }
  return {};
}

FormatCheck CheckImageFormatResult(const std::string& path_utf8) {
  // Video types (avi, wmv, mpg, mpeg) and names without extension fall out
  // here too: they are not in the accepted list.
  const std::string ext = Extension(path_utf8);
  if (std::find(kAcceptedExtensions.begin(), kAcceptedExtensions.end(), ext) ==
      kAcceptedExtensions.end()) {
    return FormatCheck::kUnsupportedType;
  }
  const ImageHeaderInfo header = ReadImageHeaderFile(path_utf8);
  if (!header.IsValid()) return FormatCheck::kInvalidFormat;
  if (header.bits_per_sample != 8) return FormatCheck::kInvalidBitDepth;
  if (header.width_px < kMinImageSidePx || header.height_px < kMinImageSidePx) {
    return FormatCheck::kInvalidSize;
  }
  return FormatCheck::kOk;
}

bool CheckImageFormat(const std::string& path_utf8) {
  const FormatCheck result = CheckImageFormatResult(path_utf8);
  if (result == FormatCheck::kOk) return true;
  std::string text = FormatCheckMessage(result);
  // A file that is there but may not be read (no permission, a pipe, a
  // folder) is not of a wrong format: say that it cannot be read, and why.
  if (result == FormatCheck::kInvalidFormat) {
    const ReadableFile file{std::filesystem::path(path_utf8)};
    if (!file.IsOpen() && !file.Missing()) {
      text = "Ошибка чтения файла \"" + path_utf8 + "\": " + file.Reason() + ".";
    }
  }
  ShowMessageDialog(text, kFormatCheckCaption, MessageType::kError, MessageButtons::kOk);
  return false;
}

}  // namespace vemo
