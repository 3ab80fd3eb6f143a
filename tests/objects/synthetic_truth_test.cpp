// The generated scans and their ground truth, which the accuracy program
// scores the segmentation modes against: the truth must be what the program
// would measure on an ideal outline, touching grains must touch, and the
// default pages (every benchmark and test figure) must stay the same picture.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <queue>

#include "support/synthetic_scan.h"

namespace vemo {
namespace {

std::uint64_t Fingerprint(const Image24& image) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (int y = 0; y < image.Height(); ++y)
    for (std::uint8_t b : image.Row(y)) {
      h ^= b;
      h *= 1099511628211ull;
    }
  return h;
}

TEST(SyntheticScanTest, DefaultPagesAreTheSamePictures) {
  SyntheticScanOptions sample;  // the bundled sample's settings
  sample.width_px = 1200;
  sample.height_px = 1700;
  sample.grain_count = 48;
  sample.min_thickness_px = 35;
  sample.max_thickness_px = 71;
  sample.dust_count = 25;
  sample.seed = 20261212;
  SyntheticScanOptions blobs;
  blobs.large_blob_count = 3;
  blobs.seed = 7;
  const struct {
    const char* name;
    SyntheticScanOptions options;
    std::size_t grains;
    std::uint64_t fingerprint;
  } cases[] = {
      {"A4", {}, 400, 0x1564e89dd69c37a5ull},
      {"sample", sample, 48, 0xbac41b20405af029ull},
      {"A4 with blobs", blobs, 400, 0x95e10d3892bba33bull},
  };
  for (const auto& c : cases) {
    const SyntheticScan scan = MakeSyntheticScan(c.options);
    EXPECT_EQ(scan.grains.size(), c.grains) << c.name;
    EXPECT_EQ(Fingerprint(scan.image), c.fingerprint) << c.name;
  }
}

TEST(SyntheticScanTest, TruthThicknessOfAnEllipseIsItsShortAxis) {
  const struct {
    double half_length, half_width, angle;
  } cases[] = {{30, 20, 0.0}, {30, 20, 0.7}, {24.5, 24, 2.0}, {40, 15, 1.5}};
  for (const auto& c : cases) {
    SyntheticGrain g;
    g.cx = 100;
    g.cy = 80;
    g.half_length = c.half_length;
    g.half_width = c.half_width;
    g.angle_rad = c.angle;
    EXPECT_NEAR(TrueThicknessPx(g), 2 * c.half_width, 0.01) << c.half_length << " x " << c.half_width;
  }
}

// A rounded triangle: the same thickness whichever way it lies, and not the
// ellipse's, since its lobes stand out unevenly on the two sides of the chord.
TEST(SyntheticScanTest, TruthThicknessOfALobedGrainDoesNotDependOnItsAngle) {
  SyntheticGrain g;
  g.cx = 300;
  g.cy = 200;
  g.half_length = 30;
  g.half_width = 24;
  g.lobe = 0.1;
  g.lobe_phase = 0.4;
  const double flat = TrueThicknessPx(g);
  EXPECT_GT(flat, 48.2);
  for (double angle : {0.5, 1.9, 3.0}) {
    g.angle_rad = angle;
    EXPECT_NEAR(TrueThicknessPx(g), flat, 0.05) << angle;
  }
}

// 8-connected components of the mask: a label per pixel, 0 for clear ones.
std::vector<int> Components(const SelectionMask& mask) {
  const int w = mask.Width(), h = mask.Height();
  std::vector<int> label(static_cast<std::size_t>(w) * h, 0);
  int next = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (!mask.Get(x0, y0) || label[static_cast<std::size_t>(y0) * w + x0]) continue;
      ++next;
      std::queue<std::pair<int, int>> todo;
      todo.push({x0, y0});
      label[static_cast<std::size_t>(y0) * w + x0] = next;
      while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !mask.Get(nx, ny)) continue;
            int& l = label[static_cast<std::size_t>(ny) * w + nx];
            if (l == 0) {
              l = next;
              todo.push({nx, ny});
            }
          }
      }
    }
  return label;
}

// Grains said to touch lie in one piece of the plainly thresholded page, and
// grains said to touch nothing lie in pieces of their own; about the share
// asked for touches.
TEST(SyntheticScanTest, TouchingGrainsTouchAndNoOthers) {
  SyntheticScanOptions options;
  options.width_px = 1400;
  options.height_px = 1400;
  options.grain_count = 80;
  options.dust_count = 0;
  options.touching_fraction = 0.5;
  options.fringe_fraction = 0.3;  // a fringe must not join grains on its own
  options.seed = 3;
  const SyntheticScan scan = MakeSyntheticScan(options);
  ASSERT_EQ(scan.grains.size(), 80u);
  const SelectionMask mask = BrightnessMask(scan.image, 70);
  const std::vector<int> label = Components(mask);
  auto label_of = [&](const SyntheticGrain& g) {
    return label[static_cast<std::size_t>(std::lround(g.cy)) * mask.Width() +
                 static_cast<std::size_t>(std::lround(g.cx))];
  };
  // Grains per piece, and the pieces the touch lists make.
  std::map<int, int> grains_in_piece;
  int touching = 0, in_clumps_of_three_or_more = 0;
  for (const SyntheticGrain& g : scan.grains) {
    ASSERT_NE(label_of(g), 0) << g.cx << ", " << g.cy;
    ++grains_in_piece[label_of(g)];
    if (!g.touches.empty()) ++touching;
  }
  for (std::size_t i = 0; i < scan.grains.size(); ++i) {
    const SyntheticGrain& g = scan.grains[i];
    for (int t : g.touches) {
      EXPECT_EQ(label_of(g), label_of(scan.grains[static_cast<std::size_t>(t)]))
          << "grain " << i << " and " << t;
      EXPECT_NE(std::find(scan.grains[static_cast<std::size_t>(t)].touches.begin(),
                          scan.grains[static_cast<std::size_t>(t)].touches.end(),
                          static_cast<int>(i)),
                scan.grains[static_cast<std::size_t>(t)].touches.end());
    }
    if (g.touches.empty()) {
      EXPECT_EQ(grains_in_piece[label_of(g)], 1) << "grain " << i;
    }
    if (grains_in_piece[label_of(g)] >= 3) ++in_clumps_of_three_or_more;
  }
  EXPECT_NEAR(touching, 40, 4);
  EXPECT_GT(in_clumps_of_three_or_more, 0);
}

// A fringe is lighter than the backing just outside the edge; a rim darkens
// the grain just inside it.
TEST(SyntheticScanTest, FringesAndRimsLieAtTheEdge) {
  SyntheticScanOptions options;
  options.width_px = 1200;
  options.height_px = 1200;
  options.grain_count = 60;
  options.dust_count = 0;
  options.fringe_fraction = 0.4;
  options.rim_fraction = 0.4;
  options.seed = 11;
  const SyntheticScan scan = MakeSyntheticScan(options);
  // Mean brightness of the pixels whose gap to the grain's outline lies in [lo, hi).
  auto band = [&](const SyntheticGrain& g, double lo, double hi) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(g.cy - g.radius - 8); y <= g.cy + g.radius + 8; ++y)
      for (int x = static_cast<int>(g.cx - g.radius - 8); x <= g.cx + g.radius + 8; ++x) {
        const double gap = EdgeGap(g, x, y);
        if (gap < lo || gap >= hi) continue;
        const Bgr p = scan.image.At(x, y);
        sum += (p.b + p.g + p.r) / 3.0;
        ++n;
      }
    return sum / n;
  };
  int fringed = 0, rimmed = 0, plain = 0;
  for (const SyntheticGrain& g : scan.grains) {
    const double outside = band(g, 1.0, 2.0) - band(g, 5.0, 7.0);
    const double inside = band(g, -2.5, -1.0) / band(g, -8.0, -6.0);
    if (g.fringe_level > 0) {
      ++fringed;
      EXPECT_GT(outside, 10);
    } else {
      EXPECT_LT(outside, 6);
    }
    if (g.rim_depth > 0) {
      ++rimmed;
      EXPECT_LT(inside, 0.85);
    } else {
      if (g.fringe_level == 0) ++plain;
      EXPECT_GT(inside, 0.85);
    }
  }
  EXPECT_GT(fringed, 10);
  EXPECT_GT(rimmed, 10);
  EXPECT_GT(plain, 5);
}

}  // namespace
}  // namespace vemo
