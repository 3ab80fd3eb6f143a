#pragma once

#include <array>
#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// 256 unsigned 32-bit counts indexed by an 8-bit level. Sums over a
/// histogram wrap as unsigned 32-bit numbers.
using TvmHistogram = std::array<std::uint32_t, 256>;

/// What a pixel operation reads: red, green, blue, or the intensity
/// (blue + green + red) div 3. Any selector value other than 0, 1, 2 reads
/// the intensity; 3 is the one in use.
enum class Channel : std::uint8_t { kRed = 0, kGreen = 1, kBlue = 2, kIntensity = 3 };

/// The selected channel of one pixel given by its blue, green, red bytes.
inline std::uint8_t ChannelValue(const std::uint8_t* bgr, Channel channel) {
  switch (channel) {
    case Channel::kRed:
      return bgr[2];
    case Channel::kGreen:
      return bgr[1];
    case Channel::kBlue:
      return bgr[0];
    default:
      return static_cast<std::uint8_t>((bgr[0] + bgr[1] + bgr[2]) / 3);
  }
}

/// Levels are 8-bit: a level computed as 256 is 0, and 255 + 1 is 0.
constexpr std::uint8_t WrapLevel(std::uint32_t level) { return static_cast<std::uint8_t>(level); }

/// Sets all 256 counts to 0.
void ClearHistogram(TvmHistogram& h);

/// Counts of the channel over every pixel of the image.
TvmHistogram ImageHistogram(const Image24& image, Channel channel);

/// Counts of the channel over the pixels inside the mask (`outside` false;
/// only the mask's bounding box is visited) or over the pixels not in it
/// (`outside` true; the whole image is visited). Pixels of the image beyond
/// the mask's extent count as not in the mask.
TvmHistogram MaskHistogram(const Image24& image, const SelectionMask& mask, bool outside,
                           Channel channel);

/// Replaces h by its moving average over `window` levels, k = window div 2:
/// levels 0..k-1 all get the mean of h[0..window-1], levels 256-k..255 that of
/// h[256-window..255], every other level i the sum of h[i-k..i+k] div window
/// (w + 1 counts for an even window, still divided by window). Unsigned
/// integer arithmetic; only the unsmoothed counts are read. Windows 0 and 1
/// leave h unchanged (0 would divide by zero).
void SmoothHistogram(TvmHistogram& h, std::uint8_t window);

/// Sum of the 256 counts, unsigned 32-bit (wraps).
std::uint32_t HistogramTotal(const TvmHistogram& h);

/// First level with a non-zero count; 255 when there is none.
std::uint8_t LowestLevel(const TvmHistogram& h);

/// Last level with a non-zero count; 0 when there is none.
std::uint8_t HighestLevel(const TvmHistogram& h);

/// First level of the largest count in from..to; `from` when to < from or all
/// counts there are 0.
std::uint8_t PeakLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to);

/// First level of the smallest count in from..to; `to` when to < from.
std::uint8_t ValleyLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to);

/// (sum of count(i) * (i + 1)) div (sum of count(i)) over i = from..to, all in
/// unsigned 32-bit arithmetic that wraps: one above the count-weighted mean
/// level, rounded down, so it can be 256 (a level of 0 through `WrapLevel`).
/// 0 when to < from or the counts there sum to 0.
std::uint32_t MeanLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to);

}  // namespace vemo
