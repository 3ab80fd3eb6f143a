#pragma once

#include <cstdint>
#include <functional>

#include "core/sample_view.h"
#include "pipeline/mask_passes.h"

namespace vemo {

/// Status texts of the mask-building stages, as the user reads them.
inline constexpr const char* kStatusFindThreshold = "Определение порогового уровня яркости...";
inline constexpr const char* kStatusFilterBackground = "Фильтрация фона...";
inline constexpr const char* kStatusSegmentation = "Сегментация...";
inline constexpr const char* kStatusShapeCorrection = "Коррекция формы объектов...";
inline constexpr const char* kStatusDebrisRemoval = "Удаление мусора...";
inline constexpr const char* kStatusMorphology = "Морфология...";

/// The mask passes of mask building, in the order they run: the shape
/// correction closes gaps, the debris removal clears specks, the morphology
/// smooths the outlines.
inline constexpr MaskPassOptions kShapeCorrectionPasses{.limit = 4, .passes = 25, .fill = true};
inline constexpr MaskPassOptions kDebrisRemovalPasses{.limit = 4, .passes = 25, .remove = true};
inline constexpr MaskPassOptions kMorphologyFillPasses{.limit = 5, .passes = 3, .fill = true};
inline constexpr MaskPassOptions kMorphologyRemovalPasses{.limit = 5, .passes = 5, .remove = true};

/// The two threshold levels of one image: T1 on the intensity before the
/// background band is darkened, T2 on the red channel after it.
struct MaskBuildResult {
  std::uint8_t t1 = 0;
  std::uint8_t t2 = 0;
};

/// Builds the view's selection mask from its (levelled) image, up to but not
/// including the object size filter:
/// T1 by the local-minimum rule on the smoothed intensity histogram; the band
/// 0..T1 darkened by `Intensity`(0, T1, -255); T2 likewise on the red channel;
/// the selection cleared and every pixel with red > T2 segmented into it
/// (selection active when anything was set); then the mask passes: fill
/// 25 x limit 4, removal 25 x limit 4, fill 3 x limit 5, removal 5 x limit 5.
/// Each stage announces itself with `SetStatusText`. Changes view.image.
/// `image_final`, when given, is called once the darkening is done: the image
/// does not change after it, so work on it may start on another thread while
/// the mask is built (the image is only read from then on).
MaskBuildResult BuildSampleMask(SampleView& view, const std::function<void()>& image_final = {});

}  // namespace vemo
