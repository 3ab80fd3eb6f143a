#include <benchmark/benchmark.h>

#include "pipeline/pre_chart.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// The preliminary histogram is counted after every long command and on every
// selection change while its panel is open, so it has to stay one quick pass.
const SyntheticScan& PageScan() {
  static const SyntheticScan scan = MakeSyntheticScan({});
  return scan;
}

void BM_CountPreChart_A4(benchmark::State& state) {
  const Image24& image = PageScan().image;
  for (auto _ : state) benchmark::DoNotOptimize(CountPreChart(image, nullptr));
  state.SetItemsProcessed(state.iterations() * image.Width() * image.Height());
}
BENCHMARK(BM_CountPreChart_A4)->Unit(benchmark::kMillisecond);

// A selection of the middle quarter of the page, every other pixel set:
// only its box is visited.
void BM_CountPreChart_A4Selection(benchmark::State& state) {
  const Image24& image = PageScan().image;
  SelectionMask mask(image.Width(), image.Height());
  for (int y = image.Height() / 4; y < image.Height() * 3 / 4; ++y)
    for (int x = image.Width() / 4 + (y & 1); x < image.Width() * 3 / 4; x += 2) mask.Set(x, y);
  for (auto _ : state) benchmark::DoNotOptimize(CountPreChart(image, &mask));
}
BENCHMARK(BM_CountPreChart_A4Selection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
