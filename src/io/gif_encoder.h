#pragma once

#include <cstdint>
#include <vector>

#include "io/indexed_image.h"

namespace vemo {

/// Largest width and height a GIF file can hold (16-bit fields).
inline constexpr int kMaxGifSidePx = 65535;

/// The bytes of a GIF89a file holding `image`: one frame, the palette as the
/// global colour table (padded to a power of two), not interlaced, no
/// transparent colour, LZW-compressed pixels.
/// Requires 1..kMaxGifSidePx pixels per side and 1..256 palette entries.
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image);

}  // namespace vemo
