#include "core/selection_mask.h"

#include <algorithm>
#include <bit>

namespace vemo {

SelectionMask::SelectionMask(int width_px, int height_px) {
  if (width_px <= 0 || height_px <= 0) return;
  width_ = width_px;
  height_ = height_px;
  row_words_ = (width_px + 63) / 64;
  words_.assign(static_cast<std::size_t>(row_words_) * height_px, 0);
}

bool SelectionMask::AnySet() const {
  return std::any_of(words_.begin(), words_.end(), [](std::uint64_t w) { return w != 0; });
}

std::int64_t SelectionMask::CountSet() const {
  std::int64_t n = 0;
  for (std::uint64_t w : words_) n += std::popcount(w);
  return n;
}

void SelectionMask::ClearAll() {
  std::fill(words_.begin(), words_.end(), 0);
  x1_ = y1_ = kEmptyLow;
  x2_ = y2_ = 0;
}

void SelectionMask::GrowBoundsToSetPixels() {
  for (int y = 0; y < height_; ++y) {
    const std::uint64_t* row = words_.data() + Index(y);
    int first = -1, last = -1;
    for (int i = 0; i < row_words_; ++i) {
      if (row[i] == 0) continue;
      if (first < 0) first = i * 64 + std::countr_zero(row[i]);
      last = i * 64 + 63 - std::countl_zero(row[i]);
    }
    if (first >= 0) GrowBounds(first, y, last, y);
  }
}

}  // namespace vemo
