#include <benchmark/benchmark.h>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "objects/vemo_cutter.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// An A4 page at 300 dpi with about 400 grains 40..70 px across, a few blobs
// past the 25 mm chord limit and dust below the 1 mm limit, selected by a
// plain brightness threshold as the mask passes would leave it.
struct CutterInput {
  Image24 image;
  SelectionMask mask;
};

const CutterInput& A4Input() {
  static const CutterInput input = [] {
    SyntheticScanOptions options;
    options.min_thickness_px = 36;
    options.max_thickness_px = 55;
    options.max_length_factor = 1.27;
    options.large_blob_count = 6;
    options.large_blob_px = 420;
    SyntheticScan scan = MakeSyntheticScan(options);
    CutterInput in{std::move(scan.image), {}};
    in.mask = BrightnessMask(in.image, 60);
    return in;
  }();
  return input;
}

void BM_FilterMaskObjects_A4(benchmark::State& state) {
  const CutterInput& in = A4Input();
  const TvmCutTraces kept =
      CutTraces(in.mask, {kCutMinChord, kCutMaxChord, in.image.Width(), in.image.Height()});
  for (auto _ : state) {
    SelectionMask mask = in.mask;  // a 1 MB copy, small beside the filter
    FilterMaskObjects(in.image, mask, kCutMinChord, kCutMaxChord, true);
    benchmark::DoNotOptimize(mask);
  }
  state.counters["kept"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_FilterMaskObjects_A4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
