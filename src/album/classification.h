#pragma once

#include <optional>
#include <span>

#include "album/album.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Mean and sample standard deviation (divisor n - 1) of album values.
struct MeanAndDeviation {
  long double mean = 0;
  long double deviation = 0;
};

/// Mean and sample standard deviation of `values`, in extended precision,
/// two passes so that equal values give a deviation of exactly 0. A single
/// value gives that value as both mean and deviation (the behaviour the
/// album's classes were tuned with). Empty input or a non-finite result:
/// nullopt.
std::optional<MeanAndDeviation> ComputeMeanAndDeviation(std::span<const double> values);

/// Sets the six Shape counters of every object of `traces` to 0, whichever
/// view (if any) shows it.
void ResetShapeCounters(TTraces& traces);
/// Sets the six Color counters of every object of `traces` to 0.
void ResetColorCounters(TTraces& traces);

/// Shape counters from the `Features` slots 0..25 of the objects of the items
/// of `thumbs`, against the mean m and deviation s of each slot over those
/// items. Per slot at most one step per side: low v < m-3s, else v < m-2s,
/// else v <= m-s; high v > m+3s, else > m+2s, else > m+s. Counters of every
/// object of `traces` are reset first, so objects not in `thumbs` keep 0.
/// An empty `thumbs` changes nothing. Returns false on failure (an item whose
/// identifier names no object — nothing is changed then — or a non-finite
/// statistic — the counters keep what was written up to it).
[[nodiscard]] bool ClassifyBySizeAndShape(const AlbumView& thumbs, TTraces& traces);

/// Color counters from 34 statistics of the objects of `thumbs`: the packed
/// most frequent and mean colours, then for the intensity, red, green and blue
/// channels the channel statistics 1, 2, 3, 7, 8, 9, 11, 12. Each level
/// k = 3, 2, 1 counts on its own and with equality: v <= m-ks lowers the Low
/// counter of level k, v >= m+ks raises the High counter. Reset, empty album
/// and failure as for `ClassifyBySizeAndShape`.
[[nodiscard]] bool ClassifyByColor(const AlbumView& thumbs, TTraces& traces);

/// Size rejection codes: resets the Shape counters, then gives each object of
/// `thumbs` the first code that applies: `Perimeter` > m+3s -> ShapeHigh3 100;
/// < m-3s -> ShapeLow3 -100; `Thickness` < 2 mm -> -200; > 10 mm -> -300;
/// `Height` < 2 mm -> -400; > 10 mm -> -500 (m, s over the perimeters of
/// `thumbs`; millimetres at 300 dpi). True when at least one object received
/// a code; false for an empty album or a failure, which change nothing.
bool SetRejectionCodes(const AlbumView& thumbs, TTraces& traces);

/// The messages of a failed classification.
inline constexpr const char* kShapeClassificationFailed =
    "Ошибка при классификации по размеру и форме.";
inline constexpr const char* kColorClassificationFailed = "Ошибка при классификации по цвету.";

/// `ClassifyBySizeAndShape` as the album commands run it: a failure shows
/// `kShapeClassificationFailed` and the caller goes on.
void ClassifyBySizeAndShapeOrReport(const AlbumView& thumbs, TTraces& traces);
/// `ClassifyByColor`; a failure shows `kColorClassificationFailed`.
void ClassifyByColorOrReport(const AlbumView& thumbs, TTraces& traces);

}  // namespace vemo
