#pragma once

#include <cstdint>

namespace vemo {

/// Statistics of one 8-bit channel of an object's pixels, fields in record order.
struct TvmChannelStat {
  std::int32_t PixelCount = 0;
  std::uint8_t Min = 0;
  std::uint8_t Max = 0;
  std::uint8_t Mode = 0;
  std::uint8_t Median = 0;
  double Mean = 0;
  std::int32_t Range = 0;
  double Variation = 0;
  double StdDev = 0;
  double MeanDeviation = 0;
  double Variance = 0;
  double Asymmetry = 0;
  double Skewness = 0;
  double Excess = 0;
  double Entropy = 0;
  double Redundancy = 0;
  std::uint8_t LocalMinimum = 0;
  std::uint8_t OptimalLevel = 0;
  std::uint8_t MaxEntropyLevel = 0;
};

}  // namespace vemo
