#pragma once

// The generated A4 300-dpi scan of 400 grains that the whole-run benchmarks
// share: the batch run in vemo_bench and the window's command in
// vemo_window_bench work on the same file.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "io/qimage_convert.h"
#include "pipeline/side_files.h"
#include "support/synthetic_scan.h"

namespace vemo {

/// Draws the A4 scan and writes it into `dir` as an uncompressed TIFF, as a
/// flatbed scanner would; returns its path. The caller removes the folder.
inline std::string WriteA4Scan(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string p = (dir / "a4.tif").string();
  ToQImage(MakeSyntheticScan().image).save(QString::fromStdString(p), "TIFF");
  return p;
}

/// A page of the real scans' size (3600 x 5100, 18.4 megapixels) with as
/// many grains per area as the A4 one, written as a JPEG as the scanners'
/// own software saves it; returns its path.
inline std::string WriteLargeJpegScan(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string p = (dir / "large.jpg").string();
  SyntheticScanOptions o;
  o.width_px = 3600;
  o.height_px = 5100;
  o.grain_count = 840;
  ToQImage(MakeSyntheticScan(o).image).save(QString::fromStdString(p), "JPEG", 92);
  return p;
}

/// Removes the ".color" file and the mask files of both modes of `path`, so
/// the next run is a first one.
inline void RemoveSideFiles(const std::string& path) {
  std::filesystem::remove(ColorFilePath(path));
  std::filesystem::remove(MaskFilePath(path));
  std::filesystem::remove(MaskFilePath(path, SegmentationMode::kRobust));
}

/// The settings both whole-run benchmarks share: arg 0 a first run, arg 1 a
/// repeated one; three runs each, in milliseconds of wall clock and of the
/// process's CPU (the run uses a second thread).
inline void A4RunArgs(benchmark::internal::Benchmark* b) {
  b->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
}

}  // namespace vemo
