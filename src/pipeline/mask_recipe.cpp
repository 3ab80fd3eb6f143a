#include "pipeline/mask_recipe.h"

namespace vemo {

std::string_view SegmentationModeName(SegmentationMode mode) {
  return mode == SegmentationMode::kRobust ? "robust" : "standard";
}

std::optional<SegmentationMode> ParseSegmentationMode(std::string_view name) {
  if (name == "standard") return SegmentationMode::kStandard;
  if (name == "robust") return SegmentationMode::kRobust;
  return std::nullopt;
}

std::string_view SegmentationModeText(SegmentationMode mode) {
  return mode == SegmentationMode::kRobust ? "устойчивое" : "стандартное";
}

}  // namespace vemo
