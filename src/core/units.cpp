#include "core/units.h"

#include <cmath>

namespace vemo {

float MillimetresPerPixel(std::int32_t dpi) { return static_cast<float>(25.4L / dpi); }

float PixelsPerMillimetre(std::int32_t dpi) { return static_cast<float>(dpi / 25.4L); }

float MillimetresFromPixels(std::int32_t dpi, long double pixels) {
  return static_cast<float>(static_cast<long double>(MillimetresPerPixel(dpi)) * pixels);
}

float PixelsFromMillimetres(std::int32_t dpi, long double millimetres) {
  return static_cast<float>(static_cast<long double>(PixelsPerMillimetre(dpi)) * millimetres);
}

std::int64_t RoundHalfEven(long double value) { return std::llrint(value); }

}  // namespace vemo
