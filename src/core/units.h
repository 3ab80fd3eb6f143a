#pragma once

#include <cstdint>

namespace vemo {

/// The nominal resolution of every sample scan; the one stored in a file is ignored.
inline constexpr std::int32_t kDefaultDpi = 300;

/// 25.4 / dpi, rounded to single precision.
float MillimetresPerPixel(std::int32_t dpi);
/// dpi / 25.4, rounded to single precision.
float PixelsPerMillimetre(std::int32_t dpi);
/// MillimetresPerPixel(dpi) * pixels, rounded to single precision.
float MillimetresFromPixels(std::int32_t dpi, long double pixels);
/// PixelsPerMillimetre(dpi) * millimetres, rounded to single precision.
float PixelsFromMillimetres(std::int32_t dpi, long double millimetres);

/// Rounds to the nearest integer, halves to even (the default rounding mode).
std::int64_t RoundHalfEven(long double value);

}  // namespace vemo
