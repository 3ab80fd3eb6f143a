#pragma once

#include <cstdint>
#include <vector>

#include "core/image24.h"
#include "stats/color_summary.h"

namespace vemo {

/// Counts the distinct colours of one object's pixels and summarises them.
///
/// Colours live in a hash set of 8192 buckets keyed by packed value AND 8191
/// (the red byte and the low five bits of green); within a bucket they keep
/// the order of their first appearance. The summary walks the set in that
/// order (buckets ascending, then first appearance), which decides every tie.
/// Album building keeps one enumerator per run and clears it per object.
class TColorEnum {
 public:
  static constexpr int kHashBits = 13;
  static constexpr std::int32_t kBucketCount = std::int32_t{1} << kHashBits;

  /// An empty table.
  TColorEnum();

  /// Counts one pixel of `color`.
  void AddColor(Bgr color);
  /// Forgets every colour counted so far.
  void ClearColors();

  /// Summary of the colours counted so far. Only colours whose count reaches
  /// the minimum count take part: Round(threshold), or with `percent`
  /// Round(distinct colours * threshold / 100), halves to even. Fewer than two
  /// distinct colours, or none reaching the minimum, leave the initial
  /// summary (`InitialColorSummary`). The mean colour averages the distinct
  /// colours, each once whatever its count.
  TvmColorSummary ComputeColorSummary(bool percent, float threshold) const;

  /// Packed colours in order of first appearance (the list indices).
  const std::vector<std::int32_t>& Colours() const { return colours_; }
  /// Pixel counts parallel to `Colours`.
  const std::vector<std::int32_t>& Counts() const { return counts_; }

 private:
  std::int32_t Find(std::int32_t packed, std::int32_t bucket) const;

  std::vector<std::int32_t> colours_;
  std::vector<std::int32_t> counts_;
  // Chain of each bucket by list index: head, tail and the next entry of each
  // colour (-1 ends a chain). Appending at the tail keeps first-appearance order.
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> tail_;
  std::vector<std::int32_t> next_;
  // The last colour added: neighbouring pixels mostly share it.
  std::int32_t last_packed_ = -1;
  std::int32_t last_index_ = -1;
};

}  // namespace vemo
