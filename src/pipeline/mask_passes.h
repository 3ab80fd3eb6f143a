#pragma once

#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "pipeline/histogram.h"

namespace vemo {

/// Adds to the mask every pixel whose channel value is above `level`
/// (strictly); never removes one. Rows are visited from the bottom up and
/// progress rises from 0 to 100 as they go. The mask must have the image's size.
void SegmentToMask(const Image24& image, SelectionMask& mask, std::uint8_t level, Channel channel);

/// What one call of `MaskPasses` does.
struct MaskPassOptions {
  /// Pixels with 1..limit set (removal) or unset (fill) pixels in their 3 x 3
  /// window change; 0 changes nothing.
  int limit = 0;
  /// How many removal passes and how many fill passes.
  int passes = 0;
  /// Removal passes first: set pixels with few set neighbours are cleared.
  bool remove = false;
  /// Then fill passes: unset pixels with few unset neighbours are set.
  bool fill = false;
};

/// Cleans the mask with neighbour-count passes over a copy enlarged by
/// `passes` unset pixels on every side: first `passes` removal passes (when
/// `remove`), then `passes` fill passes (when `fill`), then the mask is
/// rewritten from the centre of the copy, so its box is exactly that of the
/// set pixels afterwards (the empty state when none is left).
///
/// In one pass n is the number of set (removal) or unset (fill) pixels of a
/// pixel's 3 x 3 window, itself included, all taken from the state before the
/// pass; pixels with 1 <= n <= limit become unset (removal) or set (fill). A
/// limit of 0 changes nothing. Pixels beyond the image act as unset.
///
/// Progress: after removal pass i, i * 50 / passes; after fill pass i,
/// 50 + i * 50 / passes; then 0..100 over the rows while rewriting the mask.
void MaskPasses(SelectionMask& mask, const MaskPassOptions& options);

}  // namespace vemo
