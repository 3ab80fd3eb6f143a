#pragma once

#include <string>

#include "core/image24.h"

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
/// Throws `ImageFileError` with "Ошибка чтения файла \"F\"." when the file is
/// missing, unreadable, damaged or truncated, and with a message naming the
/// size when the image exceeds `kMaxLoadSidePx` / `kMaxLoadPixels`.
Image24 LoadImage24(const std::string& path_utf8);

}  // namespace vemo
