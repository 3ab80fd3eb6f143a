#include "pipeline/histogram.h"

#include <gtest/gtest.h>

#include "support/histogram_counts.h"

namespace vemo {
namespace {

TEST(ImageHistogram, ReadsTheSelectedChannel) {
  // 3 x 2 pixels, (b, g, r); intensity 10, 20, 0, and (255 + 255 + 254) / 3 = 254.
  Image24 image(3, 2, {10, 10, 10});
  image.Set(1, 0, {30, 20, 10});
  image.Set(2, 0, {0, 0, 2});
  image.Set(0, 1, {255, 255, 254});
  struct Case {
    Channel channel;
    TvmHistogram expected;
  };
  const Case cases[] = {
      {Channel::kRed, Counts({{10, 4}, {2, 1}, {254, 1}})},
      {Channel::kGreen, Counts({{10, 3}, {20, 1}, {0, 1}, {255, 1}})},
      {Channel::kBlue, Counts({{10, 3}, {30, 1}, {0, 1}, {255, 1}})},
      {Channel::kIntensity, Counts({{10, 3}, {20, 1}, {0, 1}, {254, 1}})},
      {static_cast<Channel>(7), Counts({{10, 3}, {20, 1}, {0, 1}, {254, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    EXPECT_EQ(ImageHistogram(image, c.channel), c.expected);
  }
}

TEST(MaskHistogram, OneMemberInsideAndEverythingElseOutside) {
  Image24 image(70, 5, {0, 0, 40});
  image.Set(66, 3, {0, 0, 200});
  SelectionMask mask(70, 5);
  mask.Set(66, 3);
  EXPECT_EQ(MaskHistogram(image, mask, false, Channel::kRed), Counts({{200, 1}}));
  EXPECT_EQ(MaskHistogram(image, mask, true, Channel::kRed), Counts({{40, 70 * 5 - 1}}));
}

TEST(MaskHistogram, InsideCountsOnlySetPixelsOfTheBox) {
  Image24 image(4, 4, {0, 0, 9});
  SelectionMask mask(4, 4);
  mask.Set(0, 0);
  mask.Set(3, 3);
  mask.Clear(3, 3);  // the box still spans the whole image
  EXPECT_EQ(MaskHistogram(image, mask, false, Channel::kRed), Counts({{9, 1}}));
  // A box that a damaged mask file left beyond the image must not be read past it.
  mask.SetBounds(-5, -5, 100, 100);
  EXPECT_EQ(MaskHistogram(image, mask, false, Channel::kRed), Counts({{9, 1}}));
}

TEST(SmoothHistogram, ThreeLevelExample) {
  TvmHistogram h = Counts({{0, 6}, {1, 3}});
  SmoothHistogram(h, 3);
  EXPECT_EQ(h[0], 3u);
  EXPECT_EQ(h[1], 3u);
  EXPECT_EQ(h[2], 1u);
  EXPECT_EQ(h[3], 0u);
  EXPECT_EQ(h[255], 0u);
}

TEST(SmoothHistogram, EvenWindowSumsOneMoreCount) {
  // Window 4: k = 2; the middle sums five counts and divides by 4, the head
  // and the tail sum four.
  TvmHistogram h{};
  for (int i = 0; i < 256; ++i) h[i] = 4;
  SmoothHistogram(h, 4);
  EXPECT_EQ(h[0], 4u);
  EXPECT_EQ(h[1], 4u);
  EXPECT_EQ(h[2], 5u);
  EXPECT_EQ(h[253], 5u);
  EXPECT_EQ(h[254], 4u);
  EXPECT_EQ(h[255], 4u);
}

TEST(SmoothHistogram, ReadsOnlyUnsmoothedCountsAtTheEnds) {
  TvmHistogram h = Counts({{100, 10}, {254, 7}, {255, 8}});
  SmoothHistogram(h, 5);
  EXPECT_EQ(h[97], 0u);
  EXPECT_EQ(h[98], 2u);
  EXPECT_EQ(h[102], 2u);
  EXPECT_EQ(h[103], 0u);
  EXPECT_EQ(h[253], 3u);  // (7 + 8) div 5 in the middle formula
  EXPECT_EQ(h[254], 3u);  // tail: h[251..255] div 5
  EXPECT_EQ(h[255], 3u);
}

TEST(SmoothHistogram, WindowsZeroAndOneChangeNothing) {
  const TvmHistogram original = Counts({{0, 5}, {17, 3}, {255, 1}});
  for (std::uint8_t w : {0, 1}) {
    TvmHistogram h = original;
    SmoothHistogram(h, w);
    EXPECT_EQ(h, original) << int(w);
  }
}

TEST(HistogramRanges, EmptyAndReversedRanges) {
  const TvmHistogram empty{};
  EXPECT_EQ(HistogramTotal(empty), 0u);
  EXPECT_EQ(LowestLevel(empty), 255);
  EXPECT_EQ(HighestLevel(empty), 0);
  EXPECT_EQ(PeakLevel(empty, 10, 20), 10);
  EXPECT_EQ(ValleyLevel(empty, 10, 20), 10);
  EXPECT_EQ(MeanLevel(empty, 0, 255), 0u);

  const TvmHistogram h = Counts({{3, 1}, {5, 4}, {7, 4}, {9, 0}, {250, 2}});
  EXPECT_EQ(HistogramTotal(h), 11u);
  EXPECT_EQ(LowestLevel(h), 3);
  EXPECT_EQ(HighestLevel(h), 250);
  EXPECT_EQ(PeakLevel(h, 0, 255), 5);  // the first of two equal peaks
  EXPECT_EQ(PeakLevel(h, 20, 10), 20);
  EXPECT_EQ(ValleyLevel(h, 3, 7), 4);
  EXPECT_EQ(ValleyLevel(h, 5, 7), 6);
  EXPECT_EQ(ValleyLevel(h, 7, 5), 5);
  EXPECT_EQ(MeanLevel(h, 7, 5), 0u);
  EXPECT_EQ(MeanLevel(h, 10, 200), 0u);
}

TEST(MeanLevel, WeightsLevelPlusOneInUnsigned32Bits) {
  struct Case {
    const char* what;
    TvmHistogram h;
    std::uint8_t from, to;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"one above the mean", Counts({{10, 1}, {20, 1}}), 0, 255, 16},
      {"rounded down", Counts({{10, 2}, {11, 1}}), 0, 255, 11},
      {"range limits the counts", Counts({{10, 2}, {200, 9}}), 0, 100, 11},
      {"256 at the top level", Counts({{255, 3}}), 0, 255, 256},
      // 20,000,000 x 256 = 5,120,000,000 wraps to 825,032,704.
      {"weighted sum wraps", Counts({{255, 20'000'000}}), 0, 255, 41},
      // Counts that sum to 2^32 wrap to 0 and give 0.
      {"count sum wraps to zero", Counts({{1, 0x80000000u}, {2, 0x80000000u}}), 0, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MeanLevel(c.h, c.from, c.to), c.expected);
  }
  EXPECT_EQ(WrapLevel(256), 0);
  EXPECT_EQ(WrapLevel(255u + 1u), 0);
}

}  // namespace
}  // namespace vemo
