#pragma once

#include <string>
#include <vector>

#include "album/sample_run.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// An image counts only with at least this many objects: a few thin grains
/// on a clean page say nothing about the backing.
inline constexpr int kBackingHintMinObjects = 20;

/// The images of a run whose standard mask took in the backing rather than
/// the grains. The rule: at least `kBackingHintMinObjects` objects, and more
/// than two thirds of them thinner than `thinnest_grain_px` (the lower bound
/// of the thinnest fraction at the scan's resolution). Scratch and dust
/// fragments on a worn backing measure 1-2 mm across, so they fill the album
/// with objects thinner than any fraction (real rice scans: 90 % of 641 and
/// 490 objects), while a clean page keeps most objects within the fractions
/// (the bundled sample: 6 %). Images made in the robust mode are never named.
std::vector<std::string> ImagesLikelyBacking(const std::vector<SampleFileReport>& files,
                                             const TTraces& traces, float thinnest_grain_px);

/// The Russian hint naming those images (at most three by name) and the
/// robust mode; empty when `paths` is empty.
std::string RobustModeHintText(const std::vector<std::string>& paths);

}  // namespace vemo
