#include "pipeline/mask_building.h"

#include "core/host.h"
#include "pipeline/intensity.h"
#include "pipeline/mask_passes.h"
#include "pipeline/thresholds.h"

namespace vemo {
namespace {

constexpr std::uint8_t kSmoothingWindow = 5;

}  // namespace

MaskBuildResult BuildSampleMask(SampleView& view, const std::function<void()>& image_final) {
  if (view.mask.Width() != view.image.Width() || view.mask.Height() != view.image.Height())
    view.mask = SelectionMask(view.image.Width(), view.image.Height());
  MaskBuildResult result;

  SetStatusText(kStatusFindThreshold);
  result.t1 = SelectThreshold(view.image, ThresholdRule::kLocalMinimum, view.mask, kSmoothingWindow, true,
                              Channel::kIntensity, false);

  SetStatusText(kStatusFilterBackground);
  if (view.selection_active)
    Intensity(view.image, 0, result.t1, -255, view.mask);
  else
    Intensity(view.image, 0, result.t1, -255);
  if (image_final) image_final();

  SetStatusText(kStatusFindThreshold);
  result.t2 = SelectThreshold(view.image, ThresholdRule::kLocalMinimum, view.mask, kSmoothingWindow, true,
                              Channel::kRed, true);

  view.mask.ClearAll();
  view.selection_active = false;
  SetStatusText(kStatusSegmentation);
  SegmentToMask(view.image, view.mask, result.t2, Channel::kRed);
  view.selection_active = !view.mask.IsEmpty();

  SetStatusText(kStatusShapeCorrection);
  MaskPasses(view.mask, kShapeCorrectionPasses);
  SetStatusText(kStatusDebrisRemoval);
  MaskPasses(view.mask, kDebrisRemovalPasses);
  SetStatusText(kStatusMorphology);
  MaskPasses(view.mask, kMorphologyFillPasses);
  MaskPasses(view.mask, kMorphologyRemovalPasses);
  return result;
}

}  // namespace vemo
