#pragma once

#include <cstdint>
#include <functional>

#include "core/sample_view.h"

namespace vemo {

/// Status text of the robust mask building, as the user reads it.
inline constexpr const char* kStatusRobustMask = "Устойчивое выделение зёрен...";

/// The levels the robust mask was cut at, on the smoothed intensity of the
/// levelled image: `low` where a grain's edge ends, `high` for pixels that
/// are surely grain (the hysteresis seeds).
struct RobustMaskResult {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
};

/// Builds the view's selection mask from its levelled image in the robust
/// mode, up to but not including the object size filter: grain against
/// backing by contrast, structures thinner than a grain (scratches) removed,
/// the outline where the grain ends, touching grains cut apart so that the
/// pieces do not touch under 8-connectivity. The image is left as it is
/// (`image_final` is called at once, before the mask work).
RobustMaskResult BuildRobustMask(SampleView& view, const std::function<void()>& image_final = {});

}  // namespace vemo
