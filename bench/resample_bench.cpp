#include <benchmark/benchmark.h>

#include "pipeline/reference_strip.h"
#include "pipeline/resample.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// The A4 page of 400 grains drawn at 600 dpi (4960 x 7016 pixels).
const Image24& A4At600Dpi() {
  static const SyntheticScan scan = [] {
    SyntheticScanOptions o;
    o.scale_x = o.scale_y = 2;
    return MakeSyntheticScan(o);
  }();
  return scan.image;
}

// Bringing the 600-dpi page to 300 dpi, as a run does right after loading.
void BM_ResampleA4From600Dpi(benchmark::State& state) {
  const Image24& image = A4At600Dpi();
  const ResampleFactors factors = FactorsTo300Dpi({600, 600});
  for (auto _ : state) benchmark::DoNotOptimize(ResampleImage(image, factors).Data());
  state.SetItemsProcessed(state.iterations() * image.Width() * image.Height());
}
// OpenCV spreads the work over its own threads: wall clock and process CPU.
BENCHMARK(BM_ResampleA4From600Dpi)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The scale check on the A4 page at 300 dpi with one 100 mm strip.
void BM_CheckReferenceA4(benchmark::State& state) {
  static const Image24 image = [] {
    Image24 page = MakeSyntheticScan().image;
    PaintReferenceStrip(page, 1240, 60, 100 / 25.4 * 300, 80, 0);
    return page;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(CheckReference(image, 100).strips.size());
}
BENCHMARK(BM_CheckReferenceA4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vemo
