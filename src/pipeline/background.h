#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// Counts colours and names the most frequent one, with a fixed tie rule.
///
/// Colours are kept under the key R * 65536 + G * 256 + B in a hash table of
/// 8192 buckets (bucket = key AND 8191), each bucket a chain in insertion
/// order. `MostFrequentColor` walks the buckets in order and keeps the first
/// strictly larger count, so a tie goes to the colour with the smaller
/// (G mod 32) * 256 + B and, within that, to the colour counted first. Stored
/// colour files depend on this rule; keep it.
class TVmBackgroundCalculator {
 public:
  static constexpr int kBuckets = 8192;

  TVmBackgroundCalculator();

  /// Counts one occurrence of `colour`.
  void CountColor(Bgr colour) { CountColor(colour, 1); }
  /// Counts `occurrences` occurrences at once; the same as as many single
  /// calls in a row (counts wrap as unsigned 32-bit numbers).
  void CountColor(Bgr colour, std::uint32_t occurrences);
  /// The colour with the largest count (tie rule above); black when nothing
  /// was counted.
  Bgr MostFrequentColor() const;
  /// Number of distinct colours counted.
  int DistinctColours() const { return static_cast<int>(keys_.size()); }

 private:
  std::array<std::int32_t, kBuckets> first_;  // first key index of each chain, -1 if none
  std::array<std::int32_t, kBuckets> last_;   // last key index of each chain
  std::vector<std::uint32_t> keys_;           // in order of first appearance
  std::vector<std::uint32_t> counts_;         // parallel to keys_
  std::vector<std::int32_t> next_;            // next key index in the same bucket, -1 at the end
};

/// `MeanOfThree`: (byte 0 + byte 1 + byte 2) div 3 of a colour packed into the
/// low three bytes of a 32-bit integer.
int MeanOfThree(std::uint32_t packed_colour);

/// The backing colour of a sample image: the image's colours are reduced to a
/// palette of `colour_count` colours (`ColorQuantizer`), every pixel is
/// counted as its palette colour, and the most frequent palette colour wins
/// (`TVmBackgroundCalculator`'s tie rule). Reports progress after each row,
/// truncate(100 / (height - 1) * row), through `ReportProgress`. An empty
/// image gives black.
Bgr EstimateBackground(const Image24& image, int colour_count = 256);

/// Pushes the backing to white or black. With m = (r + g + b) div 3 of
/// `background`: m >= 128 runs `LevelLightBackground` with
/// 255 - min(r, g, b), otherwise `LevelDarkBackground` with max(r, g, b).
/// The choice does not depend on the channel order of `background`.
void LevelBackground(Image24& image, const SelectionMask& mask, Bgr background);

/// Every channel c of every affected pixel becomes min(255, c + value)
/// (clamped to 0..255). Affected are all pixels when `mask` is empty,
/// otherwise the set pixels of its bounding box; pixels outside the image
/// or the mask are never touched.
void LevelLightBackground(Image24& image, const SelectionMask& mask, int value);

/// Every channel c of every affected pixel becomes max(0, c - value)
/// (clamped to 0..255); affected pixels as in `LevelLightBackground`.
void LevelDarkBackground(Image24& image, const SelectionMask& mask, int value);

}  // namespace vemo
