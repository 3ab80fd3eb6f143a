#include "objects/vemo_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

class ProgressHost : public Host {
 public:
  void Status(const std::string&) override {}
  void Progress(int percent) override { percents.push_back(percent); }
  int Message(const std::string&, const std::string&, MessageType, MessageButtons) override {
    return kResultOk;
  }
  std::vector<int> percents;
};

void FillRect(SelectionMask& mask, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) mask.Set(x, y);
}

// Runs the filter with the mask's own size as the image size.
SelectionMask Filtered(SelectionMask mask, int min_chord, int max_chord, bool fill_holes) {
  const Image24 image(mask.Width(), mask.Height());
  FilterMaskObjects(image, mask, min_chord, max_chord, fill_holes);
  return mask;
}

TEST(FilterMaskObjects, ChordLimits) {
  struct Case {
    int width, height, min_chord, max_chord;
    bool kept;
  };
  const Case cases[] = {
      {11, 2, 12, 295, false},                         // sqrt(125) = 11.2 rounds to 11
      {12, 2, 12, 295, true},                          // sqrt(148) = 12.2 rounds to 12
      {177, 236, 12, 295, true},                       // 177^2 + 236^2 = 295^2 exactly
      {178, 236, 12, 295, false}, {3, 4, 3, 5, true},  // chord 5
      {4, 4, 3, 5, false},                             // sqrt(32) = 5.66 exceeds 5 while tracing
      {1, 1, 0, 295, true},                            // a lone pixel has chord 0
      {1, 1, 1, 295, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SelectionMask mask(250, 250);
    FillRect(mask, 5, 5, c.width, c.height);
    const SelectionMask result = Filtered(mask, c.min_chord, c.max_chord, true);
    EXPECT_EQ(result.CountSet(), c.kept ? mask.CountSet() : 0);
    if (c.kept) {
      EXPECT_EQ(result, mask);
    }
    EXPECT_EQ(result.X2(), mask.X2());  // the box never shrinks
  }
}

TEST(FilterMaskObjects, BorderBand) {
  // A 5 x 5 square in a 20 x 20 image: the band is x, y <= 1 and x, y >= 18.
  struct Case {
    int left, top;
    bool kept;
  };
  const Case cases[] = {
      {2, 2, true},    {1, 2, false},  {2, 1, false}, {13, 13, true},
      {14, 8, false},  {8, 14, false}, {0, 8, false}, {8, 0, false},  // parts in row/column 0
      {15, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
    SelectionMask mask(20, 20);
    FillRect(mask, c.left, c.top, std::min(5, 20 - c.left), std::min(5, 20 - c.top));
    const SelectionMask result = Filtered(mask, 1, 100, true);
    EXPECT_EQ(result.CountSet(), c.kept ? 25 : 0);
  }
}

constexpr const char* kRingWithGrain =
    "..................\n"
    "..................\n"
    "..############....\n"
    "..############....\n"
    "..##........##....\n"
    "..##........##....\n"
    "..##...###..##....\n"
    "..##...###..##....\n"
    "..##...###..##....\n"
    "..##........##....\n"
    "..##........##....\n"
    "..############....\n"
    "..############....\n"
    "..................\n"
    "..................\n";

constexpr const char* kSolidRing =
    "..................\n"
    "..................\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..############....\n"
    "..................\n"
    "..................\n";

constexpr const char* kGrainAlone =
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n"
    ".......###........\n"
    ".......###........\n"
    ".......###........\n"
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n"
    "..................\n";

TEST(FilterMaskObjects, RingsAndHoles) {
  // The ring's chord is sqrt(12^2 + 12^2) = 17, the grain's sqrt(18) = 4.
  struct Case {
    const char* name;
    const char* picture;
    int max_chord;
    bool fill_holes;
    const char* expected;
  };
  const Case cases[] = {
      {"kept ring, holes filled", kRingWithGrain, 30, true, kSolidRing},
      {"kept ring, holes kept", kRingWithGrain, 30, false, kRingWithGrain},
      {"removed ring takes its grain along", kRingWithGrain, 15, true, nullptr},
      {"the grain alone is kept", kGrainAlone, 15, true, kGrainAlone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectionMask mask = MaskFromPicture(c.picture);
    const SelectionMask result = Filtered(mask, 3, c.max_chord, c.fill_holes);
    if (c.expected) {
      EXPECT_EQ(PictureFromMask(result), c.expected);
    } else {
      EXPECT_EQ(result.CountSet(), 0);
    }
    EXPECT_EQ(result.X1(), mask.X1());
    EXPECT_EQ(result.Y1(), mask.Y1());
    EXPECT_EQ(result.X2(), mask.X2());
    EXPECT_EQ(result.Y2(), mask.Y2());
  }
}

TEST(FilterMaskObjects, ObjectsAreNeitherSplitNorMerged) {
  // Two squares touching diagonally are one object; a crescent stays whole.
  const char* picture =
      "...............\n"
      "...............\n"
      "..####.........\n"
      "..####.........\n"
      "..####.........\n"
      "..####.........\n"
      "......####.....\n"
      "......####.....\n"
      "......####.....\n"
      "......####.....\n"
      "...............\n"
      "...#######.....\n"
      "..##.....##....\n"
      "..#.......#....\n"
      "...............\n"
      "...............\n";
  const SelectionMask mask = MaskFromPicture(picture);
  EXPECT_EQ(PictureFromMask(Filtered(mask, 3, 30, true)), picture);
}

TEST(FilterMaskObjects, ProgressAndAnEmptyFrame) {
  ProgressHost host;
  ScopedHost scoped(&host);

  // Nothing inside the frame: only row 0 and the last column hold pixels.
  SelectionMask frame_only(20, 10);
  FillRect(frame_only, 3, 0, 6, 1);
  FillRect(frame_only, 19, 2, 1, 5);
  const SelectionMask result = Filtered(frame_only, 1, 100, true);
  EXPECT_EQ(result.CountSet(), 0);
  EXPECT_EQ(result.X1(), 3);
  EXPECT_EQ(result.Y2(), 6);
  EXPECT_EQ(host.percents, std::vector<int>{100});

  // Two kept squares starting on rows 3 and 20, a removed speck on row 10;
  // bottom row 24: phase 1 reports 3 * 100/24 and 20 * 100/24, then 100;
  // phase 2 reports 0 and 50.
  host.percents.clear();
  SelectionMask mask(40, 30);
  FillRect(mask, 4, 3, 5, 5);
  FillRect(mask, 20, 10, 1, 1);
  FillRect(mask, 10, 20, 5, 5);
  const SelectionMask kept = Filtered(mask, 3, 100, true);
  EXPECT_EQ(kept.CountSet(), 50);
  EXPECT_EQ(host.percents, (std::vector<int>{12, 83, 100, 0, 50}));
}

TEST(CutTraces, KeptContoursAndBoxes) {
  SelectionMask mask(30, 30);
  FillRect(mask, 5, 6, 4, 3);
  const TvmCutTraces traces = CutTraces(mask, {.MinChord = 1, .MaxChord = 100, .W = 30, .H = 30});
  ASSERT_EQ(traces.size(), 1u);
  const TvmCutTraceInfo& t = traces[0];
  // Clockwise around the 4 x 3 block: 10 border pixels, the start repeated.
  EXPECT_EQ(t.Count, 11);
  ASSERT_EQ(t.Points.size(), 11u);
  EXPECT_EQ(t.Points.front(), (TPoint{5, 6}));
  EXPECT_EQ(t.Points[1], (TPoint{6, 6}));
  EXPECT_EQ(t.Points.back(), (TPoint{5, 6}));
  EXPECT_EQ(t.Left, 5);
  EXPECT_EQ(t.Top, 6);
  EXPECT_EQ(t.Right, 8);
  EXPECT_EQ(t.Bottom, 8);
}

TEST(FilterMaskObjects, SyntheticScanKeepsEveryGrainAndDropsBlobsAndDust) {
  SyntheticScanOptions options;
  options.width_px = 700;
  options.height_px = 700;
  options.grain_count = 25;
  options.large_blob_count = 1;
  options.large_blob_px = 320;  // past the 25 mm chord limit
  options.dust_count = 20;
  const SyntheticScan scan = MakeSyntheticScan(options);
  ASSERT_EQ(scan.large_blobs.size(), 1u);
  SelectionMask mask(scan.image.Width(), scan.image.Height());
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      const Bgr p = scan.image.At(x, y);
      if ((p.b + p.g + p.r) / 3 > 60) mask.Set(x, y);
    }
  const TvmCutTraces kept =
      CutTraces(mask, {kCutMinChord, kCutMaxChord, scan.image.Width(), scan.image.Height()});
  EXPECT_EQ(kept.size(), scan.grains.size());

  FilterMaskObjects(scan.image, mask, kCutMinChord, kCutMaxChord, true);
  for (const SyntheticGrain& g : scan.grains)
    EXPECT_TRUE(mask.Get(static_cast<int>(g.cx), static_cast<int>(g.cy)));
  const SyntheticGrain& blob = scan.large_blobs[0];
  EXPECT_FALSE(mask.Get(static_cast<int>(blob.cx), static_cast<int>(blob.cy)));
}

}  // namespace
}  // namespace vemo
