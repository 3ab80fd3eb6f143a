#pragma once

#include <string>

namespace vemo {

/// The album's number format (properties report, filter percentage): the
/// value rounded to the nearest hundredth, halves to even, then written in the
/// shortest general form with up to 15 significant digits and no trailing
/// zeros, with `decimal_separator` (the locale's) instead of a point.
/// 12.5 -> "12.5", 3.14159 -> "3.14", 7.0 -> "7", -0.001 -> "0". Values of
/// 1e15 and beyond use an exponent ("1E20"); a non-finite value prints as
/// "NAN", "INF" or "-INF" instead of failing.
std::string FormatHundredths(long double value, char decimal_separator);

}  // namespace vemo
