#pragma once

#include <cstdint>
#include <string>

#include "pipeline/histogram.h"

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

/// Number of channel statistics (`ChannelStatName` and `ChannelStatValue` take 0..16).
inline constexpr int kChannelStatCount = 17;

/// The error box of a failed moment pass (shown through the host).
inline constexpr const char* kChannelEntropyError = "Ошибка вычисления энтропии канала.";

/// Fills `stat` from the level distribution of `histogram`, in place.
///
/// `PixelCount` is reset to 0 and `Min`, `Max` and `Range` are always written.
/// With fewer than two occupied levels (an empty histogram gives Min 255,
/// Max 0, Range -255) it stops there: the other fields keep what `stat` held
/// and `PixelCount` stays 0. Otherwise every field is computed: the mode
/// (lowest level of the largest count), sample standard deviation and
/// variance, moments about the mean, entropy in bits, the median as one
/// level above the level where the running count first reaches n div 2 + 1
/// (at most 255), and the three threshold rules. Sums run in long double.
/// Should the moment pass meet a non-finite term it shows
/// `kChannelEntropyError` and finishes with the sums reached so far.
void ComputeChannelStat(const TvmHistogram& histogram, TvmChannelStat& stat);

/// Display name of statistic `number` (the order of the properties report);
/// empty outside 0..16.
std::string ChannelStatName(int number);

/// The field of statistic `number` as a 32-bit float; 0 outside 0..16.
float ChannelStatValue(const TvmChannelStat& stat, int number);

namespace detail {

/// Sums of the moment pass over the levels min..max (levels with count 0
/// skipped): M3 = sum d^3 h, M4 = sum d^4 h, E = sum p log2 p,
/// A = sum |d h|, with d = level - mean and p = h / n.
struct ChannelMoments {
  long double m3 = 0;
  long double m4 = 0;
  long double e = 0;
  long double a = 0;
  bool failed = false;  ///< a term was not finite; the sums stop before it
};

/// The moment pass of `ComputeChannelStat`, reporting a failure through the
/// host. Exposed for tests: with consistent arguments it cannot fail.
ChannelMoments ChannelMomentPass(const TvmHistogram& histogram, int min, int max, double mean,
                                 long double n);

}  // namespace detail

}  // namespace vemo
