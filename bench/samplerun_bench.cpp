// The whole "open sample" run on an A4 300-dpi scan of 400 grains, as
// vemo-batch does it: load the TIFF, background, levelling, mask, album,
// fraction sheet. Arg 0: first run (no side files); arg 1: a repeated run
// that finds the .color and .mask files. BM_SampleRun_A4_Robust does the same
// with the robust mask (its .robust.mask on the repeated run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "a4_scan.h"
#include "album/sample_run.h"
#include "core/host.h"
#include "export/fraction_results.h"
#include "io/file_image_source.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

void SampleRunA4(benchmark::State& state, SegmentationMode mode,
                 std::string (*write_scan)(const fs::path&) = WriteA4Scan) {
  SampleRunOptions options;
  options.mask_recipe.mode = mode;
  const bool side_files_present = state.range(0) != 0;
  const fs::path dir = fs::temp_directory_path() / ("vemo_bench_" + std::to_string(::getpid()));
  const std::string scan = write_scan(dir);
  const std::string xls = scan + ".xls";
  FileImageSource source;
  RemoveSideFiles(scan);
  if (side_files_present) {
    SampleView view;
    Album album;
    TTraces traces;
    SampleRun({scan}, source, view, album, traces, options);
  }
  std::size_t objects = 0;
  for (auto _ : state) {
    if (!side_files_present) {
      state.PauseTiming();
      RemoveSideFiles(scan);
      state.ResumeTiming();
    }
    SampleView view;
    Album album;
    TTraces traces;
    const SampleRunReport report = SampleRun({scan}, source, view, album, traces, options);
    SaveFractionResults(xls, FractionObjectsOf(album.Thumbs, traces));
    objects = traces.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["objects"] = static_cast<double>(objects);
  fs::remove_all(dir);
}
void BM_SampleRun_A4(benchmark::State& state) { SampleRunA4(state, SegmentationMode::kStandard); }
BENCHMARK(BM_SampleRun_A4)->Apply(A4RunArgs);

// The same on a JPEG of the real scans' size, beside BM_SampleCommand_Large.
void BM_SampleRun_Large(benchmark::State& state) {
  SampleRunA4(state, SegmentationMode::kStandard, WriteLargeJpegScan);
}
BENCHMARK(BM_SampleRun_Large)->Apply(A4RunArgs);

void BM_SampleRun_A4_Robust(benchmark::State& state) {
  SampleRunA4(state, SegmentationMode::kRobust);
}
BENCHMARK(BM_SampleRun_A4_Robust)->Apply(A4RunArgs);

}  // namespace
}  // namespace vemo
