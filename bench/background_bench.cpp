#include <benchmark/benchmark.h>

#include "pipeline/background.h"
#include "pipeline/quantizer.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

const Image24& A4Scan() {
  static const SyntheticScan scan = MakeSyntheticScan();
  return scan.image;
}

// The whole estimation on an A4 page at 300 dpi: palette (NeuQuant with
// sampling factor 30), mapping of every pixel, counting.
void BM_EstimateBackground_A4(benchmark::State& state) {
  const Image24& image = A4Scan();
  for (auto _ : state) benchmark::DoNotOptimize(EstimateBackground(image, 256));
  state.SetItemsProcessed(state.iterations() * image.Width() * image.Height());
}
BENCHMARK(BM_EstimateBackground_A4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // the mapping runs on two threads
    ->UseRealTime();

// Building the palette alone, the part album building repeats per file.
void BM_BuildQuantizer_A4(benchmark::State& state) {
  const Image24& image = A4Scan();
  for (auto _ : state) {
    ColorQuantizer quantizer(image, 256);
    benchmark::DoNotOptimize(quantizer.Palette().data());
  }
}
BENCHMARK(BM_BuildQuantizer_A4)->Unit(benchmark::kMillisecond);

void BM_LevelBackground_A4(benchmark::State& state) {
  Image24 image = A4Scan();
  const SelectionMask no_mask(image.Width(), image.Height());
  for (auto _ : state) LevelBackground(image, no_mask, {20, 25, 30});
  state.SetItemsProcessed(state.iterations() * image.Width() * image.Height());
}
BENCHMARK(BM_LevelBackground_A4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
