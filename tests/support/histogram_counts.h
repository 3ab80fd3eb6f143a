#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "pipeline/histogram.h"

namespace vemo {

/// A histogram with the given (level, count) pairs and zero elsewhere.
inline TvmHistogram Counts(std::initializer_list<std::pair<int, std::uint32_t>> levels) {
  TvmHistogram h{};
  for (auto [level, count] : levels) h[static_cast<std::size_t>(level)] = count;
  return h;
}

}  // namespace vemo
