#pragma once

#include <optional>
#include <string>

#include "core/image24.h"

namespace vemo {

/// Reads a plain RGB TIFF straight from its strips: 8 bits and 3 samples per
/// pixel, interleaved, RGB photometric, no extra samples, top-left
/// orientation, strips (not tiles) without compression or with LZW, Deflate
/// or PackBits. These hold exactly the bytes Qt's decoder would give, so the
/// image is the same, but it comes without the decoder's 32-bit detour and
/// with the strips shared between two threads on a large scan.
///
/// Answers nothing when the file is of another kind, its size is not
/// `width_px` x `height_px` (what its header said), libtiff reports any
/// problem, or the program was built without libtiff: the caller then reads
/// the file through Qt, with Qt's messages.
std::optional<Image24> LoadPlainRgbTiff(const std::string& path_utf8, int width_px, int height_px);

}  // namespace vemo
