// Draws the bundled sample scan: light buckwheat-like grains on a black
// backing at 300 dpi, a few dozen of them, 3..6 mm thick so that every
// fraction but the coarsest few has members. Deterministic: the same seed
// gives the same picture, so the committed file can be remade and checked.
//
// Usage: vemo-make-sample [--a4] OUT.png|OUT.tif
// --a4 draws a full A4 page with 400 grains instead (the speed measurements of
// the README use it as a TIFF; it is not committed).

#include <QImage>
#include <cstdio>
#include <cstring>

#include "support/synthetic_scan.h"

int main(int argc, char** argv) {
  const bool a4 = argc == 3 && std::strcmp(argv[1], "--a4") == 0;
  if (argc != 2 && !a4) {
    std::fprintf(stderr, "usage: vemo-make-sample [--a4] OUT.png|OUT.tif\n");
    return 2;
  }
  const char* out_path = argv[argc - 1];
  vemo::SyntheticScanOptions options;  // the defaults: A4, 400 grains
  if (!a4) {
    options.width_px = 1200;
    options.height_px = 1700;  // about 10 x 14 cm at 300 dpi
    options.grain_count = 48;
    options.min_thickness_px = 35.0;  // 3.0 mm
    options.max_thickness_px = 71.0;  // 6.0 mm
    options.dust_count = 25;
    options.seed = 20261212;
  }
  const vemo::SyntheticScan scan = vemo::MakeSyntheticScan(options);

  const vemo::Image24& img = scan.image;
  QImage out(img.Width(), img.Height(), QImage::Format_RGB888);
  for (int y = 0; y < img.Height(); ++y) {
    const auto row = img.Row(y);
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < img.Width(); ++x) {
      dst[3 * x + 0] = row[3 * x + 2];
      dst[3 * x + 1] = row[3 * x + 1];
      dst[3 * x + 2] = row[3 * x + 0];
    }
  }
  // States the 300 dpi it is drawn at (Qt would write the screen's).
  out.setDotsPerMeterX(11811);
  out.setDotsPerMeterY(11811);
  // Highest compression: the noise of the backing makes the file large.
  if (!out.save(QString::fromLocal8Bit(out_path), nullptr, 0)) {
    std::fprintf(stderr, "vemo-make-sample: cannot write %s\n", out_path);
    return 1;
  }
  std::printf("%zu grains, %d x %d px\n", scan.grains.size(), img.Width(), img.Height());
  return 0;
}
