#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <string>

#include "io/gif_encoder.h"
#include "io/image_header.h"
#include "io/image_load.h"
#include "io/image_save.h"
#include "io/indexed_image.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// The synthetic A4 scan (300 dpi) saved once in each format; the folder goes
// with the program.
struct ScanFiles {
  QTemporaryDir dir;
  Image24 scan = MakeSyntheticScan({}).image;
  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  std::string Saved(const char* name, SaveFormat format) const {
    SaveParams params;
    params.format = format;
    SaveImage(Path(name), scan, params);
    return Path(name);
  }
};

const ScanFiles& Files() {
  static const ScanFiles files;
  return files;
}

void BM_LoadImage24_A4(benchmark::State& state, SaveFormat format, const char* name) {
  const std::string path = Files().Saved(name, format);
  for (auto _ : state) benchmark::DoNotOptimize(LoadImage24(path).Data());
}
BENCHMARK_CAPTURE(BM_LoadImage24_A4, jpeg, SaveFormat::kJpeg, "a4.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage24_A4, tiff_lzw, SaveFormat::kTiff, "a4.tif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage24_A4, png, SaveFormat::kPng, "a4.png")
    ->Unit(benchmark::kMillisecond);

void BM_ReadImageHeaderFile(benchmark::State& state) {
  const std::string path = Files().Saved("h.jpg", SaveFormat::kJpeg);
  for (auto _ : state) benchmark::DoNotOptimize(ReadImageHeaderFile(path).width_px);
}
BENCHMARK(BM_ReadImageHeaderFile)->Unit(benchmark::kMicrosecond);

void BM_QuantizeTo256_A4(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QuantizeTo256(Files().scan).indices.data());
}
BENCHMARK(BM_QuantizeTo256_A4)->Unit(benchmark::kMillisecond);

void BM_EncodeGif_A4(benchmark::State& state) {
  const IndexedImage indexed = QuantizeTo256(Files().scan);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeGif(indexed).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeGif_A4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
