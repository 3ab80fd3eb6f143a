#pragma once

#include <cstdint>

#include "core/image24.h"

namespace vemo {

/// One item of a colour summary, fields in record order. `Color` is an RGB
/// triple in pixel order (blue, green, red); `PackedColor` is
/// red + 256 * green + 65536 * blue.
struct TvmColorItem {
  std::uint8_t ChannelValue = 0;
  Bgr Color{};
  std::int32_t PackedColor = 0;
  std::int32_t ListIndex = -1;
};

/// Colour statistics of an object's pixels: ten items, then the pixel total.
struct TvmColorSummary {
  TvmColorItem Lightest;
  TvmColorItem Darkest;
  TvmColorItem MeanColor;
  TvmColorItem MostFrequent;
  TvmColorItem MaxRed;
  TvmColorItem MinRed;
  TvmColorItem MaxGreen;
  TvmColorItem MinGreen;
  TvmColorItem MaxBlue;
  TvmColorItem MinBlue;
  std::int32_t PixelTotal = 0;
};

}  // namespace vemo
