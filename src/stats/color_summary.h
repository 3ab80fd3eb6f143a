#pragma once

#include <cstdint>
#include <string>

#include "core/image24.h"

namespace vemo {

/// One item of a colour summary, fields in record order. `Color` is an RGB
/// triple in pixel order (blue, green, red); `PackedColor` is
/// red + 256 * green + 65536 * blue.
struct TvmColorItem {
  std::uint8_t ChannelValue = 0;
  Bgr Color{};
  std::int32_t PackedColor = 0;
  /// Index in the enumerator's lists; a computed summary uses -1 for "none
  /// found", while an object not summarised yet holds zeros like every field.
  std::int32_t ListIndex = 0;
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

/// Number of colour statistics (`ColorStatName` and friends take 0..9).
inline constexpr int kColorStatCount = 10;

/// The triple with the given red, green and blue bytes.
Bgr MakeRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
/// red + 256 * green + 65536 * blue; never negative.
std::int32_t PackRGB(Bgr color);
/// red OR green * 256 OR blue * 65536 without masking: out-of-range parts
/// spill into the neighbouring bytes, as the stored values expect.
std::int32_t PackColor(std::int32_t red, std::int32_t green, std::int32_t blue);
/// The packed colour of system colour `index` (COLOR_SCROLLBAR = 0 ...) in the
/// classic Windows theme; 0 (black) for an index the system does not define.
std::int32_t SystemColor(int index);
/// Splits a packed colour into its triple: red from the low byte, green from
/// the second, blue from the third. A negative value names a system colour
/// by its low byte and is replaced by that colour first.
Bgr UnpackColor(std::int32_t packed);

/// The summary every computation starts from: `Lightest`, `MeanColor`,
/// `MostFrequent` and the three minimum items packed -2147483648 in black,
/// `Darkest` and the three maximum items packed 2147483647 in white, the
/// minimum items with channel value 255, every list index -1, total 0.
TvmColorSummary InitialColorSummary();

/// The item with colour statistic number 0..9 (most frequent, mean, darkest,
/// lightest, max/min red, max/min green, max/min blue); nullptr outside.
const TvmColorItem* ColorStatItem(const TvmColorSummary& summary, int number);
/// Display name of colour statistic `number`; empty outside 0..9.
std::string ColorStatName(int number);
/// The item's colour as "red green blue" in decimal ("12 200 3"); empty outside 0..9.
std::string ColorStatText(const TvmColorSummary& summary, int number);
/// The item's packed colour; -2147483648 outside 0..9.
std::int32_t ColorStatValue(const TvmColorSummary& summary, int number);

}  // namespace vemo
