#include <benchmark/benchmark.h>

#include "album/album_filter.h"
#include "album/build_album.h"
#include "album/picture_transform.h"
#include "pipeline/mask_passes.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// An A4 page at 300 dpi with 400 grains, segmented by a plain intensity
// threshold over its dark backing: what album building starts from.
const SampleView& A4View() {
  static const SampleView view = [] {
    SampleView v;
    v.SetImage(MakeSyntheticScan({}).image);
    SegmentToMask(v.image, v.mask, 70, Channel::kIntensity);
    return v;
  }();
  return view;
}

void BM_BuildAlbum_A4(benchmark::State& state) {
  const SampleView& view = A4View();
  int objects = 0;
  for (auto _ : state) {
    TTraces traces;
    Album album;
    objects = BuildAlbum(view, traces, album);
    benchmark::DoNotOptimize(album.Thumbs.Count());
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_BuildAlbum_A4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // palette and pictures on other threads
    ->UseRealTime();

void BM_RunFilter_A4(benchmark::State& state) {
  TTraces built;
  Album album_built;
  BuildAlbum(A4View(), built, album_built);
  for (auto _ : state) {
    state.PauseTiming();
    TTraces traces = built;
    Album album = album_built;
    state.ResumeTiming();
    RunFilter(album, traces);
    benchmark::DoNotOptimize(album.fThumbs.Count());
  }
}
BENCHMARK(BM_RunFilter_A4)->Unit(benchmark::kMillisecond);

// One grain's cut-out (about 6 x 4 mm) turned by an uneven angle.
void BM_RotateBicubic_Grain(benchmark::State& state) {
  Image24 picture(71, 48, {40, 90, 160});
  for (auto _ : state) benchmark::DoNotOptimize(RotateBicubic(picture, 33.7f, {255, 255, 255}));
}
BENCHMARK(BM_RotateBicubic_Grain);

}  // namespace
}  // namespace vemo
