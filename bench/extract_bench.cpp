#include <benchmark/benchmark.h>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "objects/extract_objects.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// An A4 page at 300 dpi with about 400 grains 40..70 px across, large blobs
// that the 25 mm chord limit rejects and dust below 1 mm, selected by a plain
// brightness threshold: the mask album building receives, before the size
// filter has cleaned it.
struct ExtractInput {
  int width = 0;
  int height = 0;
  SelectionMask mask;
};

const ExtractInput& A4Input() {
  static const ExtractInput input = [] {
    SyntheticScanOptions options;
    options.min_thickness_px = 40;
    options.max_thickness_px = 55;
    options.max_length_factor = 1.27;
    options.large_blob_count = 8;
    options.large_blob_px = 420;
    const SyntheticScan scan = MakeSyntheticScan(options);
    return ExtractInput{scan.image.Width(), scan.image.Height(), BrightnessMask(scan.image, 60)};
  }();
  return input;
}

void BM_ExtractObjects_A4(benchmark::State& state) {
  const ExtractInput& in = A4Input();
  std::size_t objects = 0;
  for (auto _ : state) {
    TTraces traces;
    ExtractObjects(in.width, in.height, in.mask, kAlbumSizeLimitsPx, traces);
    objects = traces.size();
    benchmark::DoNotOptimize(traces);
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ExtractObjects_A4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
