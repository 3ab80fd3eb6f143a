#pragma once

#include <string>

namespace vemo {

/// Outcome of the format check every opened image passes.
enum class FormatCheck {
  kOk,
  kUnsupportedType,  ///< extension missing, refused or not an image type we read
  kInvalidFormat,    ///< the header cannot be read: missing, empty, damaged, not an image
  kInvalidBitDepth,  ///< bits per sample other than 8
  kInvalidSize,      ///< width or height below kMinImageSidePx
};

/// Smallest width and height an image may have.
inline constexpr int kMinImageSidePx = 10;

/// Caption of every message of the format check.
inline constexpr const char* kFormatCheckCaption = "Проверка формата";

/// The user's text for a failed check ("Неверный формат файла." and so on);
/// empty for `kOk`.
std::string FormatCheckMessage(FormatCheck result);

/// Checks the file at `path_utf8` without telling anybody:
/// 1. the extension, compared without regard to case, must be one of tif,
///    tiff, gif, jpg, jpeg, jpe, bmp, dib, rle, png (avi, wmv, mpg, mpeg and
///    a name without extension are refused);
/// 2. the header, read by content (a JPEG named .png passes as a JPEG, the
///    way the loader will read it), must be a readable image header;
/// 3. bits per sample must be 8 (8-bit grey, 8-bit palette, 24-bit colour);
/// 4. width and height must be at least kMinImageSidePx.
FormatCheck CheckImageFormatResult(const std::string& path_utf8);

/// `CheckImageFormat`: the check above; a file that exists but cannot be
/// opened for reading is told as "Ошибка чтения файла \"F\": " and the
/// system's reason instead of "Неверный формат файла.". A failure is shown through
/// `ShowMessageDialog` with caption "Проверка формата", error type and an OK
/// button. Returns true when the file passes. The busy bracket around the
/// check is the caller's.
bool CheckImageFormat(const std::string& path_utf8);

}  // namespace vemo
