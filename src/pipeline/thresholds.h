#pragma once

#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "pipeline/histogram.h"

namespace vemo {

/// Rule 0: the first lowest count between the dark peak (below the mean
/// level) and the bright peak (above it), both peaks included. An empty
/// histogram gives 1.
std::uint8_t LocalMinimumThreshold(const TvmHistogram& h);

/// Rule 1: iterative means. Starts at the mean level T and moves T to the
/// average of the means below and above it until T stays. 0 when the mean
/// level is 0 (an empty histogram included). A histogram on which T would
/// cycle for ever gives the integer mean of the levels of that cycle.
std::uint8_t IterativeThreshold(const TvmHistogram& h);

/// Rule 2: the first level t (1..255) that maximises the summed entropies of
/// the classes below t and from t on, in the 32-bit float steps of the
/// original rule. 0 for an empty histogram or when no score exceeds 0.
std::uint8_t MaxEntropyThreshold(const TvmHistogram& h);

/// The rule `SelectThreshold` applies to the histogram.
enum class ThresholdRule {
  kLocalMinimum = 0,    ///< `LocalMinimumThreshold`
  kIterativeMeans = 1,  ///< `IterativeThreshold`
  kMaxEntropy = 2,      ///< `MaxEntropyThreshold`
};

/// The window sizes a smoothing may be asked for without a warning: odd, 3..25.
bool IsAllowedSmoothingWindow(std::uint8_t window);

/// Threshold level of one image channel by `rule` (a value outside the
/// enumeration gives 0). The histogram
/// covers the whole image when the mask is empty, else the pixels inside the
/// mask (`outside` false) or not in it (`outside` true). With `smooth` the
/// histogram is smoothed with `window` first; a window that is not odd in
/// 3..25 is warned about through the host and used anyway.
std::uint8_t SelectThreshold(const Image24& image, ThresholdRule rule, const SelectionMask& mask,
                             std::uint8_t window, bool smooth, Channel channel, bool outside);

/// The warning of `SelectThreshold` about a smoothing window, and its caption.
inline constexpr const char* kBadWindowMessage =
    "Значение для сглаживающего фильтра задано неверно!";
inline constexpr const char* kBadWindowCaption = "Определение порога";

}  // namespace vemo
