#pragma once

#include <string>

#include "core/image24.h"
#include "core/image_source.h"

namespace vemo {

/// Largest width or height accepted on loading, and largest pixel count: far
/// above any flatbed scan, low enough that a forged header cannot make us
/// allocate gigabytes (the 24-bit image and the decoder's own buffer).
inline constexpr int kMaxLoadSidePx = 30000;
inline constexpr long long kMaxLoadPixels = 200'000'000;

/// Loads the first frame of an image file as 24-bit colour. The format is
/// judged by the file's contents, not its extension (a BMP named a.png loads
/// as a BMP). Grey, palette, 1-bit and 16-bit images are expanded; alpha is
/// dropped.
///
/// The name is taken as bytes (it need not be UTF-8). Throws `ImageFileError`
/// with "Ошибка чтения файла \"F\": " and the reason when the file is
/// missing, unreadable (the system's reason), not a regular file, cut short,
/// or damaged (also when the decoder only warned about its data), and with a
/// message naming the size when the image exceeds `kMaxLoadSidePx` /
/// `kMaxLoadPixels`. The decoders' own messages never reach standard error.
Image24 LoadImage24(const std::string& path_utf8);

/// "Разрешение файла \"F\": 600 dpi; размеры рассчитываются для 300 dpi." when
/// the file's header states a resolution that rounds to anything but 300 dpi
/// (across or down; both are named when they differ); empty when it states
/// 300 dpi or none.
std::string ResolutionWarning(const std::string& path_utf8);
/// The resolution the file's header states (PNG pHYs, TIFF tags, JFIF or
/// EXIF); 0, 0 when it states none or the header cannot be read.
StatedResolution StatedFileResolution(const std::string& path_utf8);
/// The same from the stated resolution (0, 0 for none).
std::string ResolutionWarningText(const std::string& path_utf8, double dpi_x, double dpi_y);

}  // namespace vemo
