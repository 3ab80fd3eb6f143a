#include "pipeline/mask_building.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// 8-connected components of the mask.
int CountObjects(const SelectionMask& mask) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(mask.Width()) * mask.Height(), 0);
  int objects = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      if (!mask.Get(x, y) || seen[y * mask.Width() + x]) continue;
      ++objects;
      stack.push_back({x, y});
      seen[y * mask.Width() + x] = 1;
      while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (!mask.GetOr0(nx, ny) || seen[ny * mask.Width() + nx]) continue;
            seen[ny * mask.Width() + nx] = 1;
            stack.push_back({nx, ny});
          }
      }
    }
  return objects;
}

TEST(BuildSampleMask, FindsEveryGrainOfAScanAndNothingElse) {
  SyntheticScanOptions options;
  options.width_px = 640;
  options.height_px = 480;
  options.grain_count = 30;
  options.dust_count = 25;
  const SyntheticScan scan = MakeSyntheticScan(options);
  SampleView view;
  view.SetImage(scan.image);

  RecordingHost host;
  ScopedHost scoped(&host);
  const MaskBuildResult result = BuildSampleMask(view);

  EXPECT_EQ(host.statuses,
            (std::vector<std::string>{
                "Определение порогового уровня яркости...", "Фильтрация фона...",
                "Определение порогового уровня яркости...", "Сегментация...",
                "Коррекция формы объектов...", "Удаление мусора...", "Морфология..."}));
  EXPECT_TRUE(host.messages.empty());
  // Backing 10..35, grains 100 and brighter. Once the band below T1 is black,
  // T2 falls just above 0 at the first empty level.
  EXPECT_GT(result.t1, 30);
  EXPECT_LT(result.t1, 100);
  EXPECT_LT(result.t2, result.t1);
  EXPECT_TRUE(view.selection_active);
  EXPECT_EQ(view.image.At(2, 2), (Bgr{0, 0, 0}));  // the backing went to black

  ASSERT_EQ(scan.grains.size(), 30u);
  double area = 0;
  for (const SyntheticGrain& g : scan.grains) {
    EXPECT_TRUE(view.mask.Get(static_cast<int>(g.cx), static_cast<int>(g.cy)));
    area += std::numbers::pi * g.half_length * g.half_width;
  }
  EXPECT_EQ(CountObjects(view.mask), 30);  // no dust, no merged grains
  EXPECT_NEAR(static_cast<double>(view.mask.CountSet()), area, 0.1 * area);
}

TEST(BuildSampleMask, BlackImageGivesAnEmptyInactiveSelection) {
  SampleView view;
  view.SetImage(Image24(40, 30));
  const MaskBuildResult result = BuildSampleMask(view);
  // Smoothing spreads level 0 over 0..2; the first empty level is 3.
  EXPECT_EQ(result.t1, 3);
  EXPECT_EQ(result.t2, 3);
  EXPECT_TRUE(view.mask.IsEmpty());
  EXPECT_FALSE(view.selection_active);
}

}  // namespace
}  // namespace vemo
