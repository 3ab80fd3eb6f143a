#pragma once

#include <cstdint>

#include "core/sample_view.h"

namespace vemo {

/// Status texts of the mask-building stages, as the user reads them.
inline constexpr const char* kStatusFindThreshold = "Определение порогового уровня яркости...";
inline constexpr const char* kStatusFilterBackground = "Фильтрация фона...";
inline constexpr const char* kStatusSegmentation = "Сегментация...";
inline constexpr const char* kStatusShapeCorrection = "Коррекция формы объектов...";
inline constexpr const char* kStatusDebrisRemoval = "Удаление мусора...";
inline constexpr const char* kStatusMorphology = "Морфология...";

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
MaskBuildResult BuildSampleMask(SampleView& view);

}  // namespace vemo
