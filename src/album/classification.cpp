#include "album/classification.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/host.h"
#include "core/units.h"
#include "stats/channel_stat.h"
#include "stats/color_summary.h"

namespace vemo {
namespace {

// Slots 0..25 are classified; slot 26 ("Ориентация") only turns pictures.
constexpr int kClassifiedSlots = 26;

// Channel statistics that classification by colour compares ("Мера
// скошенности", "Ассиметрия", "Медиана", "Энтропия", "Избыточность",
// "Стандартное отклонение", "Среднее", "Мода"); the others take no part.
constexpr std::array<int, 8> kColorChannelStats = {1, 2, 3, 7, 8, 9, 11, 12};
constexpr int kColorStatistics = 2 + 4 * static_cast<int>(kColorChannelStats.size());

// m - k*s and m + k*s for k = 1..3 (index k), formed in extended precision
// and kept as the 64-bit values the comparisons use.
struct Bands {
  std::array<double, 4> low{};
  std::array<double, 4> high{};
};

Bands MakeBands(const MeanAndDeviation& md) {
  Bands bands;
  for (int k = 1; k <= 3; ++k) {
    bands.low[k] = static_cast<double>(md.mean - k * md.deviation);
    bands.high[k] = static_cast<double>(md.mean + k * md.deviation);
  }
  return bands;
}

bool IdentifiersValid(const AlbumView& thumbs, const TTraces& traces) {
  for (const AlbumItem& item : thumbs.Items()) {
    if (item.identifier < 0 || static_cast<std::size_t>(item.identifier) >= traces.size())
      return false;
  }
  return true;
}

TTraceInfo& ObjectOf(const AlbumItem& item, TTraces& traces) {
  return traces[static_cast<std::size_t>(item.identifier)];
}

// Colour statistic `index` (0..33) of an object, in the order of the counters.
double ColorStatistic(const TTraceInfo& t, int index) {
  if (index < 2) return static_cast<double>(ColorStatValue(t.ColorStat, index));
  const int channel = (index - 2) / static_cast<int>(kColorChannelStats.size());
  const int number =
      kColorChannelStats[static_cast<std::size_t>(index - 2) % kColorChannelStats.size()];
  return static_cast<double>(ChannelStatValue(ChannelStatOf(t, channel), number));
}

// For each of `statistics` statistics: the values of the album's objects, their
// mean and deviation bands, then `count(object, value, bands)` for every object.
// False when a statistic has no finite mean or deviation; the statistics
// before it have counted by then.
template <typename ValueOf, typename Count>
bool CountOutliers(const AlbumView& thumbs, TTraces& traces, int statistics, ValueOf value_of,
                   Count count) {
  std::vector<double> values(static_cast<std::size_t>(thumbs.Count()));
  for (int stat = 0; stat < statistics; ++stat) {
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = value_of(ObjectOf(thumbs.Items()[i], traces), stat);
    const auto md = ComputeMeanAndDeviation(values);
    if (!md) return false;
    const Bands bands = MakeBands(*md);
    for (std::size_t i = 0; i < values.size(); ++i)
      count(ObjectOf(thumbs.Items()[i], traces), values[i], bands);
  }
  return true;
}
}  // namespace

std::optional<MeanAndDeviation> ComputeMeanAndDeviation(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  const long double n = static_cast<long double>(values.size());
  long double sum = 0;
  for (double v : values) sum += v;
  MeanAndDeviation md;
  md.mean = sum / n;
  if (values.size() == 1) {
    md.deviation = md.mean;
  } else {
    long double squares = 0;
    for (double v : values) {
      const long double d = v - md.mean;
      squares += d * d;
    }
    md.deviation = std::sqrt(squares / (n - 1));
  }
  if (!std::isfinite(md.mean) || !std::isfinite(md.deviation)) return std::nullopt;
  return md;
}

void ResetShapeCounters(TTraces& traces) {
  for (TTraceInfo& t : traces) {
    t.ShapeLow3 = t.ShapeHigh3 = t.ShapeLow2 = t.ShapeHigh2 = t.ShapeLow1 = t.ShapeHigh1 = 0;
  }
}

void ResetColorCounters(TTraces& traces) {
  for (TTraceInfo& t : traces) {
    t.ColorLow3 = t.ColorHigh3 = t.ColorLow2 = t.ColorHigh2 = t.ColorLow1 = t.ColorHigh1 = 0;
  }
}

bool ClassifyBySizeAndShape(const AlbumView& thumbs, TTraces& traces) {
  if (thumbs.IsEmpty()) return true;
  if (!IdentifiersValid(thumbs, traces)) return false;
  ResetShapeCounters(traces);
  return CountOutliers(
      thumbs, traces, kClassifiedSlots,
      [](const TTraceInfo& t, int slot) -> double { return t.Features[slot].Value; },
      [](TTraceInfo& t, double v, const Bands& bands) {
        // The last low test includes equality, so with s = 0 every object
        // counts once low; the high tests are all strict.
        if (v < bands.low[3]) {
          --t.ShapeLow3;
        } else if (v < bands.low[2]) {
          --t.ShapeLow2;
        } else if (v <= bands.low[1]) {
          --t.ShapeLow1;
        }
        if (v > bands.high[3]) {
          ++t.ShapeHigh3;
        } else if (v > bands.high[2]) {
          ++t.ShapeHigh2;
        } else if (v > bands.high[1]) {
          ++t.ShapeHigh1;
        }
      });
}

bool ClassifyByColor(const AlbumView& thumbs, TTraces& traces) {
  if (thumbs.IsEmpty()) return true;
  if (!IdentifiersValid(thumbs, traces)) return false;
  ResetColorCounters(traces);
  return CountOutliers(thumbs, traces, kColorStatistics, ColorStatistic,
                       [](TTraceInfo& t, double v, const Bands& bands) {
                         // Every level on its own: a value beyond 3s counts at all three.
                         if (v <= bands.low[3]) --t.ColorLow3;
                         if (v >= bands.high[3]) ++t.ColorHigh3;
                         if (v <= bands.low[2]) --t.ColorLow2;
                         if (v >= bands.high[2]) ++t.ColorHigh2;
                         if (v <= bands.low[1]) --t.ColorLow1;
                         if (v >= bands.high[1]) ++t.ColorHigh1;
                       });
}

bool SetRejectionCodes(const AlbumView& thumbs, TTraces& traces) {
  if (thumbs.IsEmpty() || !IdentifiersValid(thumbs, traces)) return false;
  std::vector<double> perimeters;
  perimeters.reserve(static_cast<std::size_t>(thumbs.Count()));
  for (const AlbumItem& item : thumbs.Items())
    perimeters.push_back(Perimeter(ObjectOf(item, traces)));
  const auto md = ComputeMeanAndDeviation(perimeters);
  if (!md) return false;
  ResetShapeCounters(traces);
  const Bands bands = MakeBands(*md);
  const float p2 = PixelsFromMillimetres(kDefaultDpi, 2.0L);
  const float p10 = PixelsFromMillimetres(kDefaultDpi, 10.0L);

  bool any = false;
  for (const AlbumItem& item : thumbs.Items()) {
    TTraceInfo& t = ObjectOf(item, traces);
    const double perimeter = Perimeter(t);
    const float thickness = Thickness(t);
    const float height = Height(t);
    bool coded = true;
    if (perimeter > bands.high[3]) {
      t.ShapeHigh3 = 100;
    } else if (perimeter < bands.low[3]) {
      t.ShapeLow3 = -100;
    } else if (thickness < p2) {
      t.ShapeLow3 = -200;
    } else if (thickness > p10) {
      t.ShapeLow3 = -300;
    } else if (height < p2) {
      t.ShapeLow3 = -400;
    } else if (height > p10) {
      t.ShapeLow3 = -500;
    } else {
      coded = false;
    }
    any = any || coded;
  }
  return any;
}

void ClassifyBySizeAndShapeOrReport(const AlbumView& thumbs, TTraces& traces) {
  if (!ClassifyBySizeAndShape(thumbs, traces)) ShowErrorMessage(kShapeClassificationFailed);
}

void ClassifyByColorOrReport(const AlbumView& thumbs, TTraces& traces) {
  if (!ClassifyByColor(thumbs, traces)) ShowErrorMessage(kColorClassificationFailed);
}

}  // namespace vemo
