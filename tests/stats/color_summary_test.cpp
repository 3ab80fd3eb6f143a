#include "stats/color_summary.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>

#include "stats/color_enum.h"

namespace vemo {
namespace {

const Bgr kBlack{};
const Bgr kWhite = MakeRGB(255, 255, 255);
// COLOR_SCROLLBAR of the classic theme: what a minimum item unpacks to when
// no colour beat its initial value.
const Bgr kScrollbarGrey = MakeRGB(212, 208, 200);

// Adds `count` pixels of each colour, in the order given.
void AddPixels(TColorEnum& colours, std::initializer_list<std::pair<Bgr, int>> runs) {
  for (const auto& [color, count] : runs) {
    for (int i = 0; i < count; ++i) colours.AddColor(color);
  }
}

void ExpectItem(const TvmColorItem& item, Bgr color, int channel_value, int list_index) {
  EXPECT_EQ(item.Color, color);
  EXPECT_EQ(item.ChannelValue, channel_value);
  EXPECT_EQ(item.ListIndex, list_index);
  if (list_index >= 0) {
    EXPECT_EQ(item.PackedColor, PackRGB(color));
  }
}

TEST(ColorHelpers, PackAndUnpack) {
  const Bgr c = MakeRGB(12, 200, 3);
  EXPECT_EQ(c.r, 12);
  EXPECT_EQ(c.g, 200);
  EXPECT_EQ(c.b, 3);
  EXPECT_EQ(PackRGB(c), 12 + 256 * 200 + 65536 * 3);
  EXPECT_EQ(UnpackColor(PackRGB(c)), c);
  EXPECT_EQ(PackColor(12, 200, 3), PackRGB(c));
  // No masking: a red part above 255 spills into green.
  EXPECT_EQ(PackColor(300, 0, 0), 300);
  EXPECT_EQ(UnpackColor(PackColor(300, 0, 0)), MakeRGB(44, 1, 0));
}

TEST(ColorHelpers, NegativeValuesNameSystemColours) {
  struct Case {
    std::int32_t packed;
    Bgr expected;
  };
  const Case cases[] = {
      {INT_MIN, kScrollbarGrey},                                         // low byte 0
      {static_cast<std::int32_t>(0xFF00000Fu), kScrollbarGrey},          // COLOR_BTNFACE
      {static_cast<std::int32_t>(0xFF000005u), kWhite},                  // COLOR_WINDOW
      {static_cast<std::int32_t>(0xFF000002u), MakeRGB(10, 36, 106)},    // COLOR_ACTIVECAPTION
      {static_cast<std::int32_t>(0xFF000018u), MakeRGB(255, 255, 225)},  // COLOR_INFOBK
      {-1, kBlack},                                                      // 255: not a system colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(UnpackColor(c.packed), c.expected);
  }
}

TEST(ColorSummary, InitialStateForFewerThanTwoColours) {
  for (int pixels : {0, 5}) {
    SCOPED_TRACE(pixels);
    TColorEnum colours;
    AddPixels(colours, {{MakeRGB(90, 60, 30), pixels}});
    const TvmColorSummary s = colours.ComputeColorSummary(false, 1.0f);
    for (const TvmColorItem* item : {&s.Lightest, &s.MeanColor, &s.MostFrequent})
      ExpectItem(*item, kBlack, 0, -1);
    for (const TvmColorItem* item : {&s.MinRed, &s.MinGreen, &s.MinBlue}) {
      ExpectItem(*item, kBlack, 255, -1);
      EXPECT_EQ(item->PackedColor, INT_MIN);
    }
    for (const TvmColorItem* item : {&s.Darkest, &s.MaxRed, &s.MaxGreen, &s.MaxBlue}) {
      ExpectItem(*item, kWhite, 0, -1);
      EXPECT_EQ(item->PackedColor, INT_MAX);
    }
    EXPECT_EQ(s.PixelTotal, 0);
  }
}

TEST(ColorSummary, TwoReds) {
  TColorEnum colours;
  const Bgr dark = MakeRGB(10, 0, 0);
  const Bgr light = MakeRGB(30, 0, 0);
  AddPixels(colours, {{dark, 2}, {light, 1}, {dark, 1}});
  const TvmColorSummary s = colours.ComputeColorSummary(false, 1.0f);

  ExpectItem(s.MeanColor, MakeRGB(20, 0, 0), 0, 0);  // each colour once, whatever its count
  ExpectItem(s.MostFrequent, dark, 0, 0);
  ExpectItem(s.MaxRed, light, 30, 1);
  ExpectItem(s.MinRed, dark, 10, 0);
  ExpectItem(s.Lightest, light, 0, 1);
  ExpectItem(s.Darkest, dark, 0, 0);
  ExpectItem(s.MinGreen, dark, 0, 0);
  ExpectItem(s.MinBlue, dark, 0, 0);
  // No green or blue above 0: the maxima keep their initial value, white.
  for (const TvmColorItem* item : {&s.MaxGreen, &s.MaxBlue}) {
    ExpectItem(*item, kWhite, 0, -1);
    EXPECT_EQ(item->PackedColor, INT_MAX);
  }
  EXPECT_EQ(s.PixelTotal, 4);
}

TEST(ColorSummary, UnbeatenMinimumUnpacksToSystemColourZero) {
  TColorEnum colours;
  AddPixels(colours, {{MakeRGB(255, 0, 0), 1}, {MakeRGB(255, 10, 0), 1}});
  const TvmColorSummary s = colours.ComputeColorSummary(false, 1.0f);
  EXPECT_EQ(s.MinRed.ListIndex, -1);
  EXPECT_EQ(s.MinRed.PackedColor, INT_MIN);
  EXPECT_EQ(s.MinRed.Color, kScrollbarGrey);
}

TEST(ColorSummary, TiesGoToTheLowerBucketThenToTheFirstAdded) {
  // (0, 1, 0) packs to 256, bucket 256; (5, 0, 0) to bucket 5; (5, 0, 1)
  // packs to 65541, bucket 5 as well, behind (5, 0, 0) when added later.
  struct Case {
    const char* name;
    Bgr first, second;
    Bgr expected;
    int expected_index;
  };
  const Case cases[] = {
      {"lower bucket added later", MakeRGB(0, 1, 0), MakeRGB(5, 0, 0), MakeRGB(5, 0, 0), 1},
      {"same bucket, first added", MakeRGB(5, 0, 1), MakeRGB(5, 0, 0), MakeRGB(5, 0, 1), 0},
      {"same bucket, other order", MakeRGB(5, 0, 0), MakeRGB(5, 0, 1), MakeRGB(5, 0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColorEnum colours;
    AddPixels(colours, {{c.first, 1}, {c.second, 2}, {c.first, 1}});
    const TvmColorSummary s = colours.ComputeColorSummary(false, 1.0f);
    ExpectItem(s.MostFrequent, c.expected, 0, c.expected_index);
    // Equal red components: the first colour walked holds the extreme.
    EXPECT_EQ(s.MaxRed.Color, c.first.r == c.second.r ? c.expected : MakeRGB(5, 0, 0));
    // Colours of a shared bucket are counted apart.
    EXPECT_EQ(colours.Counts(), (std::vector<std::int32_t>{2, 2}));
  }
}

TEST(ColorSummary, MinimumCountAndMeanRounding) {
  TColorEnum colours;
  // Means of the two frequent colours: red 2.5 -> 2, green 3.5 -> 4.
  AddPixels(colours, {{MakeRGB(2, 3, 0), 3},
                      {MakeRGB(3, 4, 0), 2},
                      {MakeRGB(200, 0, 0), 1},
                      {MakeRGB(0, 0, 90), 1}});
  struct Case {
    bool percent;
    float threshold;
    int total;
    Bgr mean;
  };
  const Case cases[] = {
      {false, 1.0f, 7, MakeRGB(51, 2, 22)},  // every colour: 205/4, 7/4, 90/4 = 22.5
      {false, 2.0f, 5, MakeRGB(2, 4, 0)},
      {true, 50.0f, 5, MakeRGB(2, 4, 0)},  // 4 colours * 50 % = 2
      {true, 62.5f, 5, MakeRGB(2, 4, 0)},  // 2.5 rounds to 2
      {false, 4.0f, 0, kBlack},            // nobody reaches it: initial summary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    const TvmColorSummary s = colours.ComputeColorSummary(c.percent, c.threshold);
    EXPECT_EQ(s.PixelTotal, c.total);
    EXPECT_EQ(s.MeanColor.Color, c.mean);
  }
  colours.ClearColors();
  EXPECT_TRUE(colours.Colours().empty());
  AddPixels(colours, {{MakeRGB(1, 1, 1), 1}, {MakeRGB(2, 2, 2), 1}});
  EXPECT_EQ(colours.ComputeColorSummary(false, 1.0f).PixelTotal, 2);
}

TEST(ColorStat, LookupsByNumber) {
  TColorEnum colours;
  AddPixels(colours, {{MakeRGB(12, 200, 3), 2}, {MakeRGB(7, 0, 250), 1}});
  const TvmColorSummary s = colours.ComputeColorSummary(false, 1.0f);
  struct Case {
    int number;
    const char* name;
    const TvmColorItem* item;
  };
  const Case cases[] = {
      {0, "Наиболее частый цвет", &s.MostFrequent}, {1, "Средний цвет", &s.MeanColor},
      {2, "Самый тёмный оттенок", &s.Darkest},      {3, "Самый светлый оттенок", &s.Lightest},
      {4, "Максимум красного", &s.MaxRed},          {5, "Минимум красного", &s.MinRed},
      {6, "Максимум зелёного", &s.MaxGreen},        {7, "Минимум зелёного", &s.MinGreen},
      {8, "Максимум синего", &s.MaxBlue},           {9, "Минимум синего", &s.MinBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ColorStatName(c.number), c.name);
    EXPECT_EQ(ColorStatValue(s, c.number), c.item->PackedColor);
    EXPECT_EQ(ColorStatItem(s, c.number), c.item);
  }
  EXPECT_EQ(ColorStatText(s, 0), "12 200 3");
  EXPECT_EQ(ColorStatText(s, 1), "10 100 126");  // (9.5, 100, 126.5), halves to even
  for (int number : {-1, 10}) {
    EXPECT_EQ(ColorStatName(number), "");
    EXPECT_EQ(ColorStatText(s, number), "");
    EXPECT_EQ(ColorStatValue(s, number), INT_MIN);
  }
}

}  // namespace
}  // namespace vemo
