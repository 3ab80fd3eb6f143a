// Draws the bundled sample scan: light buckwheat-like grains on a black
// backing at 300 dpi, a few dozen of them, 3..6 mm thick so that every
// fraction but the coarsest few has members. Deterministic: the same seed
// gives the same picture, so the committed file can be remade and checked.
//
// Usage: vemo-make-sample [--a4] [OPTIONS] OUT.png|OUT.tif|OUT.jpg
// --a4 draws a full A4 page with 400 grains instead (the speed measurements of
// the README use it as a TIFF; it is not committed). The other options draw
// what worn backings and real scans add (touching grains, scratches, dust,
// fringes and rims) and write the ground truth of every grain beside the
// picture; see kUsage.

#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/synthetic_scan.h"

namespace {

constexpr const char* kUsage =
    "usage: vemo-make-sample [--a4] [OPTIONS] OUT.png|OUT.tif|OUT.jpg\n"
    "  --a4            an A4 page with 400 grains instead of the bundled sample\n"
    "  --seed N        another picture of the same kind\n"
    "  --grains N      how many grains to place\n"
    "  --touching F    about this share of the grains touches a neighbour (0..1)\n"
    "  --scratches N   thin light scratches on the backing\n"
    "  --dust N        dust specks (default 40 on A4, 25 on the sample)\n"
    "  --fringe F      this share of the grains has a light fringe outside its edge\n"
    "  --rim F         this share of the grains has a dark rim inside its edge\n"
    "  --quality Q     JPEG quality 1..100 for OUT.jpg (default 90)\n"
    "  --truth         also write OUT.truth.csv: id,cx,cy,thickness_mm,touches\n";

bool ParseNumber(const char* text, double lo, double hi, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vemo::SyntheticScanOptions options;  // the defaults: A4, 400 grains
  bool a4 = false, truth = false;
  double quality = 90;
  struct Pending {
    const char* name;
    double value;
  };
  // Options that change the page are applied after --a4 has chosen its kind.
  std::vector<Pending> pending;
  std::string out_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--a4") {
      a4 = true;
    } else if (arg == "--truth") {
      truth = true;
    } else if (arg == "--seed" || arg == "--grains" || arg == "--touching" ||
               arg == "--scratches" || arg == "--dust" || arg == "--fringe" || arg == "--rim" ||
               arg == "--quality") {
      const bool share = arg == "--touching" || arg == "--fringe" || arg == "--rim";
      // Counts stay within what a page can hold and draw in reasonable time.
      const double hi = share                ? 1.0
                        : arg == "--quality" ? 100.0
                        : arg == "--seed"    ? 1e15
                                             : 100000.0;
      const double lo = arg == "--quality" ? 1.0 : 0.0;
      double v = 0;
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], lo, hi, v)) {
        std::fprintf(stderr, "vemo-make-sample: %s needs a number from %g to %g\n%s", argv[i], lo,
                     hi, kUsage);
        return 2;
      }
      ++i;
      if (arg == "--quality")
        quality = v;
      else
        pending.push_back({argv[i - 1], v});
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "vemo-make-sample: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (out_path.empty()) {
      out_path = arg;
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  if (out_path.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (!a4) {
    options.width_px = 1200;
    options.height_px = 1700;  // about 10 x 14 cm at 300 dpi
    options.grain_count = 48;
    options.min_thickness_px = 35.0;  // 3.0 mm
    options.max_thickness_px = 71.0;  // 6.0 mm
    options.dust_count = 25;
    options.seed = 20261212;
  }
  for (const Pending& p : pending) {
    const std::string name = p.name;
    if (name == "--seed") options.seed = static_cast<std::uint64_t>(p.value);
    if (name == "--grains") options.grain_count = static_cast<int>(p.value);
    if (name == "--touching") options.touching_fraction = p.value;
    if (name == "--scratches") options.scratch_count = static_cast<int>(p.value);
    if (name == "--dust") options.dust_count = static_cast<int>(p.value);
    if (name == "--fringe") options.fringe_fraction = p.value;
    if (name == "--rim") options.rim_fraction = p.value;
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
  // PNG and TIFF at the highest compression: the noise of the backing makes
  // the file large. JPEG at the quality asked, as a scanner's driver writes it.
  const bool jpeg = EndsWith(out_path, ".jpg") || EndsWith(out_path, ".jpeg");
  if (!out.save(QString::fromLocal8Bit(out_path.c_str()), nullptr,
                jpeg ? static_cast<int>(quality) : 0)) {
    std::fprintf(stderr, "vemo-make-sample: cannot write %s\n", out_path.c_str());
    return 1;
  }
  if (truth) {
    const std::string truth_path = out_path + ".truth.csv";
    std::ofstream file(truth_path, std::ios::binary);
    file << vemo::TruthCsv(scan);
    if (!file.flush()) {
      std::fprintf(stderr, "vemo-make-sample: cannot write %s\n", truth_path.c_str());
      return 1;
    }
  }
  std::printf("%zu grains, %d x %d px\n", scan.grains.size(), img.Width(), img.Height());
  return 0;
}
