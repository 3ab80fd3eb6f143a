#include "pipeline/robust_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "objects/extract_objects.h"
#include "objects/vemo_cutter.h"

namespace vemo {
namespace {

// A grain drawn as the generated scans draw them: an ellipse (a rounded
// triangle for lobe > 0) with a one-pixel soft edge and a rim darker than
// its middle.
struct Grain {
  double cx, cy, half_length, half_width, angle_deg, lobe = 0;
};

struct Scratch {
  int x0, y0, x1, y1;
};

constexpr int kBacking = 8;  // a levelled dark backing
constexpr int kGrainLevel = 170;
constexpr int kScratchLevel = 40;

void PaintGrain(Image24& image, const Grain& g) {
  const double a = g.angle_deg * std::numbers::pi / 180;
  const double ca = std::cos(a), sa = std::sin(a);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const double dx = x - g.cx, dy = y - g.cy;
      const double nu = (dx * ca + dy * sa) / g.half_length;
      const double nv = (-dx * sa + dy * ca) / g.half_width;
      const double r = std::hypot(nu, nv);
      const double f = r > 0 ? 1 + g.lobe * (4 * std::pow(nu / r, 3) - 3 * nu / r) : 1;
      const double rho = r / f;
      const double alpha = std::clamp((1 - rho) * g.half_width / 1.2 + 0.5, 0.0, 1.0);
      if (alpha <= 0) continue;
      const double level = kGrainLevel * (0.8 + 0.2 * std::sqrt(std::max(0.0, 1 - rho * rho)));
      std::uint8_t* p = image.Row(y).data() + 3 * x;
      for (int i = 0; i < 3; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(p[i] * (1 - alpha) + level * alpha));
    }
}

// A light line two pixels wide, as a worn backing shows many of.
void PaintScratch(Image24& image, const Scratch& s) {
  const int steps = std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = s.x0 + (s.x1 - s.x0) * i / steps, y = s.y0 + (s.y1 - s.y0) * i / steps;
    for (int d = 0; d < 2; ++d) {
      if (x + d >= image.Width() || y >= image.Height()) continue;
      std::uint8_t* p = image.Row(y).data() + 3 * (x + d);
      for (int c = 0; c < 3; ++c) p[c] = std::max<std::uint8_t>(p[c], kScratchLevel);
    }
  }
}

Image24 Page(const std::vector<Grain>& grains, const std::vector<Scratch>& scratches) {
  Image24 image(320, 240, Bgr{kBacking, kBacking, kBacking});
  for (const Scratch& s : scratches) PaintScratch(image, s);
  for (const Grain& g : grains) PaintGrain(image, g);
  return image;
}

// The grain objects of a page as a run finds them: the robust mask, the
// run's size filter, then the traced objects.
TTraces GrainObjects(SampleView& view) {
  BuildRobustMask(view);
  FilterMaskObjects(view.image, view.mask, kMinChordPx, kMaxChordPx, true);
  TTraces traces;
  ExtractObjects(view.image, view.mask, kAlbumSizeLimitsPx, traces);
  return traces;
}

struct PageCase {
  std::string name;
  std::vector<Grain> grains;
  std::vector<Scratch> scratches;
};

class RobustMaskPage : public testing::TestWithParam<PageCase> {};

TEST_P(RobustMaskPage, FindsEachGrainAsOneObjectAndNothingElse) {
  const PageCase& c = GetParam();
  SampleView view;
  view.SetImage(Page(c.grains, c.scratches));
  const TTraces traces = GrainObjects(view);

  ASSERT_EQ(traces.size(), c.grains.size());
  for (const Grain& g : c.grains) {
    const bool found = std::any_of(traces.begin(), traces.end(), [&](const TTraceInfo& t) {
      return std::hypot(t.CentroidX - g.cx, t.CentroidY - g.cy) < 4;
    });
    EXPECT_TRUE(found) << "no object centred on the grain at " << g.cx << ", " << g.cy;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RobustMaskPage,
    testing::Values(
        // Touching end to end, with scratches crossing the page and one grain.
        PageCase{"TwoTouchingGrainsAndScratches",
                 {{120, 120, 32, 18, 0}, {181, 120, 32, 18, 0}},
                 {{0, 20, 319, 230}, {10, 200, 300, 190}, {40, 0, 60, 239}}},
        PageCase{"TwoGrainsTouchingAtAnAngle",
                 {{120, 110, 34, 17, 20}, {170, 150, 30, 18, -40}},
                 {{0, 60, 319, 70}}},
        PageCase{"LongGrain", {{160, 120, 90, 17, 25}}, {{0, 230, 319, 10}}},
        PageCase{"TriangularGrain", {{160, 120, 40, 34, 0, 0.12}}, {}},
        PageCase{"TriangularGrainOtherWay", {{160, 120, 40, 34, 90, -0.12}}, {}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(RobustMask, FindsDarkGrainsOnALightBacking) {
  // The touching pair with its scratches, every level inverted: a light
  // backing with dark scratches and dark grains.
  Image24 page = Page({{120, 120, 32, 18, 0}, {181, 120, 32, 18, 0}},
                      {{0, 20, 319, 230}, {10, 200, 300, 190}});
  for (int y = 0; y < page.Height(); ++y)
    for (std::uint8_t& v : page.Row(y)) v = static_cast<std::uint8_t>(255 - v);
  SampleView view;
  view.SetImage(page);
  const TTraces traces = GrainObjects(view);

  ASSERT_EQ(traces.size(), 2u);
  EXPECT_NEAR(std::min(traces[0].CentroidX, traces[1].CentroidX), 120, 4);
  EXPECT_NEAR(std::max(traces[0].CentroidX, traces[1].CentroidX), 181, 4);
}

TEST(RobustMask, LeavesTheImageAsItIsAndCutsBetweenBackingAndGrain) {
  const Image24 page = Page({{160, 120, 40, 20, 10}}, {{0, 0, 319, 239}});
  SampleView view;
  view.SetImage(page);
  bool told = false;
  const RobustMaskResult levels = BuildRobustMask(view, [&] { told = true; });

  EXPECT_TRUE(told);
  for (int y = 0; y < page.Height(); ++y)
    ASSERT_TRUE(std::ranges::equal(page.Row(y), view.image.Row(y))) << "row " << y;
  EXPECT_TRUE(view.selection_active);
  // Seeds well above the scratches, the edge about half way up to the rim.
  EXPECT_GT(levels.high, kScratchLevel);
  EXPECT_LT(levels.high, kGrainLevel);
  EXPECT_GT(levels.low, kBacking + 30);
  EXPECT_LT(levels.low, levels.high + 30);
  EXPECT_FALSE(view.mask.Get(0, 0));
  EXPECT_TRUE(view.mask.Get(160, 120));
}

TEST(RobustMask, BlankPageGivesAnEmptyMask) {
  SampleView view;
  view.SetImage(Page({}, {{0, 120, 319, 120}}));
  BuildRobustMask(view);
  EXPECT_FALSE(view.mask.AnySet());
  EXPECT_FALSE(view.selection_active);
}

}  // namespace
}  // namespace vemo
