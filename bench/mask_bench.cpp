#include <benchmark/benchmark.h>

#include "pipeline/histogram.h"
#include "pipeline/intensity.h"
#include "pipeline/mask_building.h"
#include "pipeline/mask_passes.h"
#include "pipeline/thresholds.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// A generated A4 page at 300 dpi, 400 grains, shared by the cases below.
const SyntheticScan& A4Scan() {
  static const SyntheticScan scan = MakeSyntheticScan({});
  return scan;
}

// The page after the background band is darkened, and its segmented mask:
// what the mask passes of the sample sequence start from.
struct Segmented {
  Image24 image;
  SelectionMask mask;
};

const Segmented& A4Segmented() {
  static const Segmented segmented = [] {
    Segmented s{A4Scan().image, SelectionMask(A4Scan().image.Width(), A4Scan().image.Height())};
    const std::uint8_t t1 = SelectThreshold(s.image, ThresholdRule::kLocalMinimum, s.mask, 5, true,
                                            Channel::kIntensity, false);
    Intensity(s.image, 0, t1, -255);
    const std::uint8_t t2 = SelectThreshold(s.image, ThresholdRule::kLocalMinimum, s.mask, 5, true,
                                            Channel::kRed, true);
    SegmentToMask(s.image, s.mask, t2, Channel::kRed);
    return s;
  }();
  return segmented;
}

void BM_MaskPasses_A4(benchmark::State& state) {
  const SelectionMask& segmented = A4Segmented().mask;
  for (auto _ : state) {
    state.PauseTiming();
    SelectionMask mask = segmented;
    state.ResumeTiming();
    MaskPasses(mask, kShapeCorrectionPasses);
    MaskPasses(mask, kDebrisRemovalPasses);
    MaskPasses(mask, kMorphologyFillPasses);
    MaskPasses(mask, kMorphologyRemovalPasses);
    benchmark::DoNotOptimize(mask);
  }
}
BENCHMARK(BM_MaskPasses_A4)->Unit(benchmark::kMillisecond);

void BM_MaskBuilding_A4(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SampleView view;
    view.SetImage(A4Scan().image);
    state.ResumeTiming();
    const MaskBuildResult result = BuildSampleMask(view);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(view.mask);
  }
}
BENCHMARK(BM_MaskBuilding_A4)->Unit(benchmark::kMillisecond);

void BM_ImageHistogram_A4(benchmark::State& state) {
  const Image24& image = A4Scan().image;
  for (auto _ : state) benchmark::DoNotOptimize(ImageHistogram(image, Channel::kIntensity));
}
BENCHMARK(BM_ImageHistogram_A4)->Unit(benchmark::kMillisecond);

void BM_SegmentToMask_A4(benchmark::State& state) {
  const Image24& image = A4Segmented().image;
  for (auto _ : state) {
    SelectionMask mask(image.Width(), image.Height());
    SegmentToMask(image, mask, 20, Channel::kRed);
    benchmark::DoNotOptimize(mask);
  }
}
BENCHMARK(BM_SegmentToMask_A4)->Unit(benchmark::kMillisecond);

void BM_Intensity_A4(benchmark::State& state) {
  Image24 image = A4Scan().image;
  for (auto _ : state) {
    state.PauseTiming();
    image = A4Scan().image;
    state.ResumeTiming();
    Intensity(image, 0, 60, -255);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_Intensity_A4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
