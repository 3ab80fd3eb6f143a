#include "stats/channel_stat.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/host.h"
#include "pipeline/thresholds.h"

namespace vemo {
namespace {

constexpr std::array<const char*, kChannelStatCount> kChannelStatNames{
    "Разброс значений",
    "Мера скошенности",
    "Ассиметрия",
    "Медиана",
    "Мера изменчивости",
    "Минимум",
    "Эксцесс",
    "Энтропия",
    "Избыточность",
    "Стандартное отклонение",
    "Среднее отклонение",
    "Среднее",
    "Мода",
    "Локальный минимум",
    "Оптимальный уровень",
    "Максимум энтропии",
    "Максимум",
};

}  // namespace

namespace detail {

ChannelMoments ChannelMomentPass(const TvmHistogram& histogram, int min, int max, double mean,
                                 long double n) {
  ChannelMoments sums;
  for (int i = min; i <= max; ++i) {
    const std::uint32_t count = histogram[static_cast<std::size_t>(i)];
    if (count == 0) continue;
    const long double h = count;
    const long double d = i - static_cast<long double>(mean);
    const long double p = h / n;
    const long double d3 = d * d * d;
    const long double m3 = sums.m3 + d3 * h;
    const long double m4 = sums.m4 + d3 * d * h;
    const long double e = sums.e + std::log2(p) * p;
    const long double a = sums.a + std::fabs(d * h);
    // Floating point does not trap here: a bad count or mean shows up as a
    // NaN or infinity, which is where the pass gives up.
    if (!std::isfinite(m3) || !std::isfinite(m4) || !std::isfinite(e) || !std::isfinite(a)) {
      sums.failed = true;
      ShowErrorMessage(kChannelEntropyError);
      break;
    }
    sums.m3 = m3;
    sums.m4 = m4;
    sums.e = e;
    sums.a = a;
  }
  return sums;
}

}  // namespace detail

void ComputeChannelStat(const TvmHistogram& histogram, TvmChannelStat& stat) {
  const auto h = [&histogram](int level) { return histogram[static_cast<std::size_t>(level)]; };

  stat.PixelCount = 0;
  int min = 0;
  while (h(min) == 0 && min < 255) ++min;
  int max = 255;
  while (h(max) == 0 && max > 0) --max;
  stat.Min = static_cast<std::uint8_t>(min);
  stat.Max = static_cast<std::uint8_t>(max);
  stat.Range = max - min;
  if (min == max || stat.Range <= 0) return;

  int mode = min;
  std::uint32_t best = h(min);
  for (int i = min + 1; i <= max; ++i) {
    if (h(i) > best) {
      mode = i;
      best = h(i);
    }
  }
  stat.Mode = static_cast<std::uint8_t>(mode);

  // n is summed wide: 256 counts of up to 2^32 - 1 overflow 32 bits.
  long double n = 0, s1 = 0, s2 = 0;
  for (int i = min; i <= max; ++i) {
    const long double c = h(i);
    n += c;
    s1 += i * c;
    s2 += static_cast<long double>(i) * i * c;
  }
  stat.PixelCount = n > std::numeric_limits<std::int32_t>::max()
                        ? std::numeric_limits<std::int32_t>::max()
                        : static_cast<std::int32_t>(n);

  // Two occupied levels make n >= 2, the variance positive and the mean
  // above 0, so none of these divisions can fail.
  stat.Mean = static_cast<double>(s1 / n);
  const long double mean = stat.Mean;
  stat.StdDev = static_cast<double>(std::sqrt((s2 - mean * mean * n) / (n - 1)));
  const long double std_dev = stat.StdDev;
  stat.Variance = static_cast<double>(std_dev * std_dev);
  stat.Variation = static_cast<double>(std_dev / mean);
  stat.Skewness = static_cast<double>((mean - mode) / std_dev);
  const long double population_variance = std_dev * std_dev * (n - 1) / n;

  const detail::ChannelMoments sums = detail::ChannelMomentPass(histogram, min, max, stat.Mean, n);

  stat.Entropy = static_cast<double>(std::fabs(sums.e));
  stat.Redundancy =
      static_cast<double>(1 - stat.Entropy / std::log2(static_cast<long double>(max - min + 1)));
  stat.MeanDeviation = static_cast<double>(sums.a / n);

  const long double m3 = sums.m3 / n;
  const long double m4 = sums.m4 / n;
  // B enters the general power function rounded to a double, as the
  // established results were computed.
  const double b = static_cast<double>(population_variance);
  stat.Asymmetry = static_cast<double>(m3 / std::pow(static_cast<long double>(b), 1.5L));
  stat.Excess = static_cast<double>(m4 / (population_variance * population_variance));

  // One level past the level where the running count reaches half, 255 at most.
  const long double half = std::floor(n / 2) + 1;
  long double running = 0;
  int i = min;
  while (running < half && i < 255) {
    running += h(i);
    ++i;
  }
  stat.Median = static_cast<std::uint8_t>(i);

  stat.LocalMinimum = LocalMinimumThreshold(histogram);
  stat.OptimalLevel = IterativeThreshold(histogram);
  stat.MaxEntropyLevel = MaxEntropyThreshold(histogram);
}

std::string ChannelStatName(int number) {
  if (number < 0 || number >= kChannelStatCount) return {};
  return kChannelStatNames[static_cast<std::size_t>(number)];
}

float ChannelStatValue(const TvmChannelStat& stat, int number) {
  switch (number) {
    case 0:
      return static_cast<float>(stat.Range);
    case 1:
      return static_cast<float>(stat.Skewness);
    case 2:
      return static_cast<float>(stat.Asymmetry);
    case 3:
      return stat.Median;
    case 4:
      return static_cast<float>(stat.Variation);
    case 5:
      return stat.Min;
    case 6:
      return static_cast<float>(stat.Excess);
    case 7:
      return static_cast<float>(stat.Entropy);
    case 8:
      return static_cast<float>(stat.Redundancy);
    case 9:
      return static_cast<float>(stat.StdDev);
    case 10:
      return static_cast<float>(stat.MeanDeviation);
    case 11:
      return static_cast<float>(stat.Mean);
    case 12:
      return stat.Mode;
    case 13:
      return stat.LocalMinimum;
    case 14:
      return stat.OptimalLevel;
    case 15:
      return stat.MaxEntropyLevel;
    case 16:
      return stat.Max;
    default:
      return 0;
  }
}

}  // namespace vemo
