#pragma once

#include <optional>
#include <string_view>

namespace vemo {

/// How the mask of an image is built.
enum class SegmentationMode {
  /// The two histogram thresholds and the neighbour-count passes: exact for
  /// clean backings; what every stored ".mask" file was made with.
  kStandard,
  /// Contrast threshold with hysteresis, thin structures (scratches) removed,
  /// a tight edge, and touching grains split: for worn backings and grains
  /// that touch. Its masks live in ".robust.mask" files.
  kRobust,
};

/// How to build the mask of each image of a run. Travels with the run's
/// options into mask building; nothing deeper reads a setting of its own.
struct MaskRecipe {
  SegmentationMode mode = SegmentationMode::kStandard;
};

/// "standard" / "robust": the name in files for programs and on the command line.
std::string_view SegmentationModeName(SegmentationMode mode);
/// The mode of a name of `SegmentationModeName`; nothing for any other text.
std::optional<SegmentationMode> ParseSegmentationMode(std::string_view name);
/// "стандартное" / "устойчивое": the mode as people read it, agreeing with
/// "выделение зёрен" ("Выделение зёрен: устойчивое").
std::string_view SegmentationModeText(SegmentationMode mode);

}  // namespace vemo
