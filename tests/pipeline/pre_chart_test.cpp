#include "pipeline/pre_chart.h"

#include <gtest/gtest.h>

#include "support/histogram_counts.h"

namespace vemo {
namespace {

TEST(TvmPreChart, CountPixelUnpacksRedGreenBlueAndBrightness) {
  struct Case {
    std::uint32_t packed;
    int r, g, b, brightness;
  };
  const Case cases[] = {
      {90u << 16 | 60u << 8 | 30u, 90, 60, 30, 60},
      {255u << 16 | 255u << 8 | 254u, 255, 255, 254, 254},  // 764 div 3
      {0, 0, 0, 0, 0},
      {0xFF000000u | 1u << 16 | 2u << 8 | 2u, 1, 2, 2, 1},  // high byte ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    TvmPreChart chart;
    chart.CountPixel(c.packed);
    EXPECT_EQ(chart.red, Counts({{c.r, 1}}));
    EXPECT_EQ(chart.green, Counts({{c.g, 1}}));
    EXPECT_EQ(chart.blue, Counts({{c.b, 1}}));
    EXPECT_EQ(chart.brightness, Counts({{c.brightness, 1}}));
    chart.ClearCounts();
    EXPECT_EQ(chart.red, TvmHistogram{});
    EXPECT_EQ(chart.brightness, TvmHistogram{});
  }
}

TEST(CountPreChart, OneColourImageCountsEveryPixelOnce) {
  // Odd width: the padded row end must not be read as pixels.
  const Image24 image(7, 5, {30, 60, 90});
  const TvmPreChart chart = CountPreChart(image, nullptr);
  EXPECT_EQ(chart.red, Counts({{90, 35}}));
  EXPECT_EQ(chart.green, Counts({{60, 35}}));
  EXPECT_EQ(chart.blue, Counts({{30, 35}}));
  EXPECT_EQ(chart.brightness, Counts({{60, 35}}));
}

TEST(CountPreChart, SelectionCountsOnlyItsSetPixels) {
  // The selection's box spans columns 64..66 across a word boundary of the
  // mask; pixel (65, 2) inside the box is not set and must not count.
  Image24 image(70, 4, {0, 0, 10});
  image.Set(64, 1, {0, 0, 200});
  image.Set(65, 2, {0, 0, 150});
  image.Set(66, 3, {0, 0, 100});
  SelectionMask mask(70, 4);
  mask.Set(64, 1);
  mask.Set(66, 3);
  mask.Set(63, 1);
  const TvmPreChart chart = CountPreChart(image, &mask);
  EXPECT_EQ(chart.red, Counts({{200, 1}, {100, 1}, {10, 1}}));

  // Cleared again: the box stays, nothing counts.
  mask.Clear(64, 1);
  mask.Clear(66, 3);
  mask.Clear(63, 1);
  const TvmPreChart none = CountPreChart(image, &mask);
  EXPECT_EQ(none.red, TvmHistogram{});
  EXPECT_EQ(none.brightness, TvmHistogram{});
  // Without the selection the whole image counts again.
  EXPECT_EQ(HistogramTotal(CountPreChart(image, nullptr).red), 280u);
}

TEST(CountPreChart, BoxBeyondTheImageIsClipped) {
  // A box stored with a mask may be larger than the pixels it covers.
  const Image24 image(4, 3, {1, 2, 3});
  SelectionMask mask(4, 3);
  mask.Set(3, 2);
  mask.SetBounds(0, 0, 500, 500);
  EXPECT_EQ(CountPreChart(image, &mask).red, Counts({{3, 1}}));
}

TEST(TvmPreChart, SmoothAllSmoothsEachHistogramLikeSmoothHistogram) {
  Image24 image(16, 16, {30, 60, 90});
  for (int x = 0; x < 16; ++x) image.Set(x, 3, {200, 5, 128});
  TvmPreChart chart = CountPreChart(image, nullptr);
  TvmPreChart expected = chart;
  for (TvmHistogram* h : {&expected.red, &expected.green, &expected.blue, &expected.brightness})
    SmoothHistogram(*h, 9);
  chart.SmoothAll(9);
  EXPECT_EQ(chart.red, expected.red);
  EXPECT_EQ(chart.green, expected.green);
  EXPECT_EQ(chart.blue, expected.blue);
  EXPECT_EQ(chart.brightness, expected.brightness);
  EXPECT_EQ(chart.red[90], 240u / 9);  // 240 pixels of red 90, no neighbour within 4 levels
}

}  // namespace
}  // namespace vemo
