#pragma once

#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "pipeline/histogram.h"

namespace vemo {

/// The four distributions of the preliminary histogram chart: red, green,
/// blue and brightness ((red + green + blue) div 3), each 256 unsigned 32-bit
/// counts. Only the chart reads them.
class TvmPreChart {
 public:
  TvmPreChart() { ClearCounts(); }

  /// Sets all 4 x 256 counts to 0.
  void ClearCounts();

  /// Counts one pixel given as the packed colour c = red * 65536 + green * 256
  /// + blue; bits above 24 are ignored.
  void CountPixel(std::uint32_t c) {
    const std::uint32_t r = (c >> 16) & 0xFF;
    const std::uint32_t g = (c >> 8) & 0xFF;
    const std::uint32_t b = c & 0xFF;
    ++red[r];
    ++green[g];
    ++blue[b];
    ++brightness[(r + g + b) / 3];
  }

  /// `SmoothHistogram` with the window w on red, green, blue and brightness,
  /// in that order.
  void SmoothAll(std::uint8_t w);

  TvmHistogram red{};
  TvmHistogram green{};
  TvmHistogram blue{};
  TvmHistogram brightness{};
};

/// Counts the pixels of `image` in one pass over its rows. With a selection
/// (`selection` not null) only the pixels set in it are counted, and only its
/// bounding box is visited (clipped to the image and the mask, so a box read
/// from a file cannot reach past the rows); a selection with no pixel set
/// leaves every count 0. Without one every pixel of the image counts.
TvmPreChart CountPreChart(const Image24& image, const SelectionMask* selection);

}  // namespace vemo
