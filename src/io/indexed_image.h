#pragma once

#include <cstdint>
#include <vector>

#include "core/image24.h"

namespace vemo {

/// An image of at most 256 colours: a palette and one index per pixel, rows
/// from the top without padding (`indices[y * width_px + x]`).
struct IndexedImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<Bgr> palette;
  std::vector<std::uint8_t> indices;
};

/// Reduces a 24-bit image to at most 256 colours for the 8-bit file types,
/// with the program's colour quantiser (`ColorQuantizer`): a grey image keeps
/// its 256 grey levels, an image of at most 256 colours keeps them exactly,
/// anything else gets a NeuQuant palette and each pixel its nearest entry (no
/// dithering, so flat backgrounds stay flat). An empty image gives an empty
/// result.
IndexedImage QuantizeTo256(const Image24& image);

}  // namespace vemo
