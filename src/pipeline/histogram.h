#pragma once

#include <array>
#include <cstdint>

namespace vemo {

/// 256 unsigned 32-bit counts indexed by an 8-bit level. Sums over a
/// histogram wrap as unsigned 32-bit numbers.
using TvmHistogram = std::array<std::uint32_t, 256>;

/// What a pixel operation reads: red, green, blue, or the intensity
/// (blue + green + red) div 3. Any selector value other than 0, 1, 2 reads
/// the intensity; 3 is the one in use.
enum class Channel : std::uint8_t { kRed = 0, kGreen = 1, kBlue = 2, kIntensity = 3 };

}  // namespace vemo
