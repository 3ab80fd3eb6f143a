#include "pipeline/mask_passes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// The mask passes one byte per pixel, straight from their definition: a copy
// enlarged by `count` unset pixels on every side, passes over the whole
// enlarged copy whose windows count only pixels inside it, every count taken
// before the pass changes anything, then the centre cut out again.
std::string ReferenceMaskPasses(const SelectionMask& mask, int limit, bool fill, int count,
                                bool remove) {
  const int w = mask.Width() + 2 * count, h = mask.Height() + 2 * count;
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) raster[(y + count) * w + x + count] = mask.Get(x, y);
  auto pass = [&](bool removal) {
    if (limit == 0) return;
    std::vector<int> n(raster.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (raster[ny * w + nx] == (removal ? 1 : 0)) ++n[y * w + x];
          }
    for (std::size_t i = 0; i < raster.size(); ++i)
      if (n[i] >= 1 && n[i] <= limit) raster[i] = removal ? 0 : 1;
  };
  if (remove)
    for (int i = 0; i < count; ++i) pass(true);
  if (fill)
    for (int i = 0; i < count; ++i) pass(false);
  std::string picture;
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x)
      picture += raster[(y + count) * w + x + count] ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

SelectionMask RandomMask(int width, int height, double density, std::mt19937& rng) {
  SelectionMask mask(width, height);
  std::bernoulli_distribution set(density);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (set(rng)) mask.Set(x, y);
  return mask;
}

// The inclusive box of the set pixels, or the empty state.
void ExpectExactBox(const SelectionMask& mask) {
  int x1 = SelectionMask::kEmptyLow, y1 = SelectionMask::kEmptyLow, x2 = 0, y2 = 0;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      if (mask.Get(x, y)) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
  EXPECT_EQ(mask.X1(), x1);
  EXPECT_EQ(mask.Y1(), y1);
  EXPECT_EQ(mask.X2(), x2);
  EXPECT_EQ(mask.Y2(), y2);
}

void ExpectPaddingClear(const SelectionMask& mask) {
  for (int y = 0; y < mask.Height(); ++y)
    EXPECT_EQ(mask.Row(y)[mask.RowWords() - 1] & ~mask.LastWordMask(), 0u) << "row " << y;
}

TEST(MaskPasses, MatchesThePlainDefinitionOnRandomMasks) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {63, 5}, {64, 3}, {65, 7}, {130, 40}, {200, 1}, {1, 9}, {129, 2}};
  struct Mode {
    bool fill, remove;
  };
  const Mode modes[] = {{true, false}, {false, true}, {true, true}};
  std::mt19937 rng(20240611);
  for (const Size& size : sizes)
    for (double density : {0.15, 0.5, 0.85})
      for (int limit : {0, 1, 3, 4, 5, 7, 9, 12})
        for (int count : {1, 2, 3})
          for (const Mode& mode : modes) {
            const SelectionMask before = RandomMask(size.w, size.h, density, rng);
            SelectionMask mask = before;
            MaskPasses(mask,
                       {.limit = limit, .passes = count, .remove = mode.remove, .fill = mode.fill});
            const std::string got = PictureFromMask(mask);
            const std::string expected =
                ReferenceMaskPasses(before, limit, mode.fill, count, mode.remove);
            if (got != expected) {
              ADD_FAILURE() << size.w << "x" << size.h << " density " << density << " limit "
                            << limit << " passes " << count << " fill " << mode.fill << " remove "
                            << mode.remove << "\nbefore:\n"
                            << PictureFromMask(before) << "got:\n"
                            << got << "expected:\n"
                            << expected;
            }
            ExpectExactBox(mask);
            ExpectPaddingClear(mask);
            if (::testing::Test::HasFailure()) return;
          }
}

TEST(MaskPasses, MatchesThePlainDefinitionOnAScanWithTheSampleSequence) {
  SyntheticScanOptions options;
  options.width_px = 220;
  options.height_px = 180;
  options.grain_count = 20;
  options.min_thickness_px = 12;
  options.max_thickness_px = 30;
  options.dust_count = 30;
  const SyntheticScan scan = MakeSyntheticScan(options);
  SelectionMask mask(scan.image.Width(), scan.image.Height());
  SegmentToMask(scan.image, mask, 60, Channel::kRed);
  // Ragged outlines and specks for the passes to work on.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const int x = static_cast<int>(rng() % 220), y = static_cast<int>(rng() % 180);
    if (rng() % 2)
      mask.Set(x, y);
    else
      mask.Clear(x, y);
  }
  struct Call {
    int limit;
    bool fill;
    int count;
    bool remove;
  };
  const Call calls[] = {
      {4, true, 25, false}, {4, false, 25, true}, {5, true, 3, false}, {5, false, 5, true}};
  for (const Call& c : calls) {
    const std::string expected = ReferenceMaskPasses(mask, c.limit, c.fill, c.count, c.remove);
    MaskPasses(mask, {.limit = c.limit, .passes = c.count, .remove = c.remove, .fill = c.fill});
    ASSERT_EQ(PictureFromMask(mask), expected) << "limit " << c.limit << " passes " << c.count;
  }
  ExpectExactBox(mask);
  EXPECT_GT(mask.CountSet(), 0);
}

TEST(MaskPasses, Cases) {
  struct Case {
    const char* what;
    const char* before;
    int limit;
    bool fill;
    bool remove;
    const char* after;
  };
  const Case cases[] = {
      {"single pixel goes", ".....\n..#..\n.....\n", 4, false, true, ".....\n.....\n.....\n"},
      {"single pixel fills nothing", ".....\n..#..\n.....\n", 4, true, false,
       ".....\n..#..\n.....\n"},
      {"hole closes", ".....\n.###.\n.#.#.\n.###.\n.....\n", 4, true, false,
       ".....\n.###.\n.###.\n.###.\n.....\n"},
      {"line goes", ".......\n.#####.\n.......\n", 4, false, true, ".......\n.......\n.......\n"},
      {"square loses its corners only", "......\n.####.\n.####.\n.####.\n.####.\n......\n", 5,
       false, true, "......\n..##..\n.####.\n.####.\n..##..\n......\n"},
      {"straight edge does not grow", "......\n......\n######\n######\n", 5, true, false,
       "......\n......\n######\n######\n"},
      {"inner corner of an L fills", "......\n.##...\n.##...\n.#####\n.#####\n", 5, true, false,
       "......\n.##...\n.###..\n.#####\n.#####\n"},
      // Beyond the image counts as unset: the image corners of a full mask
      // have 4 set pixels in their window, its edges 6.
      {"full mask loses its corners", "####\n####\n####\n", 5, false, true, ".##.\n####\n.##.\n"},
      {"object at the border does not fill outward", "##....\n##....\n", 5, true, false,
       "##....\n##....\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectionMask mask = MaskFromPicture(c.before);
    MaskPasses(mask, {.limit = c.limit, .passes = 1, .remove = c.remove, .fill = c.fill});
    EXPECT_EQ(PictureFromMask(mask), c.after);
    ExpectExactBox(mask);
  }
}

TEST(MaskPasses, EmptyMaskStaysEmptyAndBoxShrinksToSetPixels) {
  SelectionMask empty(70, 12);
  MaskPasses(empty, {.limit = 4, .passes = 25, .remove = false, .fill = true});
  MaskPasses(empty, {.limit = 5, .passes = 3, .remove = true, .fill = true});
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.X1(), 2147483647);
  EXPECT_EQ(empty.Y1(), 2147483647);
  EXPECT_EQ(empty.X2(), 0);
  EXPECT_EQ(empty.Y2(), 0);

  // A cleared pixel left the box wide; the rewrite fits it to the set pixels,
  // even without any pass.
  SelectionMask mask(70, 12);
  mask.Set(0, 0);
  mask.Set(66, 9);
  mask.Set(67, 9);
  mask.Clear(0, 0);
  MaskPasses(mask, {.limit = 4, .passes = 0, .remove = true, .fill = true});
  EXPECT_EQ(mask.X1(), 66);
  EXPECT_EQ(mask.Y1(), 9);
  EXPECT_EQ(mask.X2(), 67);
  EXPECT_EQ(mask.Y2(), 9);
}

TEST(MaskPasses, ReportsPassesThenRows) {
  RecordingHost host;
  ScopedHost scoped(&host);
  SelectionMask mask(12, 10);
  MaskPasses(mask, {.limit = 5, .passes = 3, .remove = false, .fill = true});
  EXPECT_EQ(host.progress, (std::vector<int>{66, 83, 100, 0, 11, 22, 33, 44, 55, 66, 77, 88, 100}));

  host.progress.clear();
  MaskPasses(mask, {.limit = 4, .passes = 25, .remove = true, .fill = false});
  ASSERT_EQ(host.progress.size(), 25u + 10u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(host.progress[i], 2 * (i + 1));

  // 21 * (50 / 35) is 29.999... in extended precision: 29, where a double
  // product would round up to 30.
  host.progress.clear();
  MaskPasses(mask, {.limit = 4, .passes = 35, .remove = true, .fill = false});
  ASSERT_EQ(host.progress.size(), 35u + 10u);
  EXPECT_EQ(host.progress[19], 28);
  EXPECT_EQ(host.progress[20], 29);
  EXPECT_EQ(host.progress[34], 50);
}

TEST(SegmentToMask, SetsPixelsAboveTheLevelAndKeepsTheRest) {
  // Red rises by 1 per pixel along a row that spans three words.
  Image24 image(130, 3);
  for (int x = 0; x < 130; ++x) image.Set(x, 1, {0, 0, static_cast<std::uint8_t>(100 + x)});
  image.Set(5, 2, {255, 255, 255});
  SelectionMask mask(130, 3);
  mask.Set(0, 0);
  SegmentToMask(image, mask, 199, Channel::kRed);  // red 200 and above: x >= 100
  EXPECT_TRUE(mask.Get(0, 0));
  EXPECT_FALSE(mask.Get(99, 1));
  for (int x = 100; x < 130; ++x) EXPECT_TRUE(mask.Get(x, 1)) << x;
  EXPECT_TRUE(mask.Get(5, 2));
  EXPECT_EQ(mask.CountSet(), 1 + 30 + 1);
  EXPECT_EQ(mask.X1(), 0);
  EXPECT_EQ(mask.Y1(), 0);
  EXPECT_EQ(mask.X2(), 129);
  EXPECT_EQ(mask.Y2(), 2);
  ExpectPaddingClear(mask);
}

TEST(SegmentToMask, LevelsAndChannels) {
  Image24 image(3, 1);
  image.Set(0, 0, {0, 0, 0});
  image.Set(1, 0, {1, 0, 0});  // blue 1, intensity 0
  image.Set(2, 0, {255, 255, 255});
  struct Case {
    int level;
    Channel channel;
    const char* expected;
  };
  const Case cases[] = {{255, Channel::kBlue, "...\n"},    {0, Channel::kBlue, ".##\n"},
                        {0, Channel::kIntensity, "..#\n"}, {0, Channel::kRed, "..#\n"},
                        {254, Channel::kGreen, "..#\n"},   {0, static_cast<Channel>(9), "..#\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SelectionMask mask(3, 1);
    SegmentToMask(image, mask, static_cast<std::uint8_t>(c.level), c.channel);
    EXPECT_EQ(PictureFromMask(mask), c.expected);
  }
}

TEST(SegmentToMask, ProgressRisesAsRowsGoUp) {
  RecordingHost host;
  ScopedHost scoped(&host);
  Image24 image(4, 5);
  SelectionMask mask(4, 5);
  SegmentToMask(image, mask, 0, Channel::kRed);
  EXPECT_EQ(host.progress, (std::vector<int>{0, 25, 50, 75, 100}));

  // 10 rows: the double factor 100 / 9 times 9 is 99.999... in extended
  // precision, so the bottom row reports 100 - 99 = 1.
  host.progress.clear();
  Image24 ten_rows(4, 10);
  SelectionMask ten_rows_mask(4, 10);
  SegmentToMask(ten_rows, ten_rows_mask, 0, Channel::kRed);
  EXPECT_EQ(host.progress, (std::vector<int>{1, 12, 23, 34, 45, 56, 67, 78, 89, 100}));
}

}  // namespace
}  // namespace vemo
