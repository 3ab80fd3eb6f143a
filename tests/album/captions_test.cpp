#include "album/captions.h"

#include <gtest/gtest.h>

#include "album_fixtures.h"

namespace vemo {
namespace {

using testing_album::MakeTraces;
using testing_album::ViewOf;

TEST(CaptionShapeClasses, FirstMarkedLevelInItsColour) {
  struct Case {
    int low3, high3, low2, high2, low1, high1;
    const char* text;
    std::int32_t color;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 2, "0 +2", kLevel1CaptionColor},         // only high level-1 marks
      {-200, 0, 0, 0, -4, 1, "-200 +0", kLevel3CaptionColor},  // rejection code shows in red
      {0, 0, -2, 1, -9, 9, "-2 +1", kLevel2CaptionColor},
      {0, 100, 0, 0, 0, 0, "0 +100", kLevel3CaptionColor},
      {0, 0, 0, 0, 0, 0, "", 0x123456},  // no mark: empty, colour as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TTraces traces = MakeTraces(1);
    TTraceInfo& t = traces[0];
    t.ShapeLow3 = c.low3, t.ShapeHigh3 = c.high3, t.ShapeLow2 = c.low2;
    t.ShapeHigh2 = c.high2, t.ShapeLow1 = c.low1, t.ShapeHigh1 = c.high1;
    AlbumView view = ViewOf({0});
    view.Item(0).info_text.text = "old";
    view.Item(0).info_text.font_color = 0x123456;
    CaptionShapeClasses(view, traces);
    const CaptionLine& line = view.Item(0).info_text;
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.font_color, c.color);
    EXPECT_EQ(line.font_name, "arial");
    EXPECT_EQ(line.font_size_pt, 5);
    EXPECT_EQ(line.font_style, kFontBold);
  }
}

TEST(CaptionColorClasses, TopTextFromTheColorCounters) {
  TTraces traces = MakeTraces(1);
  traces[0].ColorLow3 = -1;
  traces[0].ColorHigh3 = 3;
  traces[0].ShapeLow1 = -5;  // shape counters do not show here
  AlbumView view = ViewOf({0});
  CaptionColorClasses(view, traces);
  EXPECT_EQ(view.Item(0).top_text.text, "-1 +3");
  EXPECT_EQ(view.Item(0).top_text.font_color, kLevel3CaptionColor);
  EXPECT_EQ(view.Item(0).top_text.font_size_pt, 6);
  EXPECT_TRUE(view.Item(0).info_text.text.empty());
}

TEST(CaptionObjectNumbers, NumberOnTheChosenColourInBlackOrWhite) {
  struct Case {
    InfoColorMode mode;
    std::int32_t expected_background;
    std::int32_t font_color;
  };
  // Most frequent (200, 200, 10): (200 + 200 + 10) div 3 = 136 -> black;
  // mean (10, 10, 200): 73 -> white; darkest (128, 128, 128) -> black;
  // lightest (127, 128, 128): 127 -> white.
  const std::int32_t most = PackColor(200, 200, 10);
  const std::int32_t mean = PackColor(10, 10, 200);
  const std::int32_t darkest = PackColor(128, 128, 128);
  const std::int32_t lightest = PackColor(127, 128, 128);
  const Case cases[] = {{InfoColorMode::kMostFrequent, most, 0x000000},
                        {InfoColorMode::kMean, mean, 0xFFFFFF},
                        {InfoColorMode::kDarkest, darkest, 0x000000},
                        {InfoColorMode::kLightest, lightest, 0xFFFFFF}};
  TTraces traces = MakeTraces(12);
  TvmColorSummary& s = traces[11].ColorStat;
  s.MostFrequent.PackedColor = most;
  s.MeanColor.PackedColor = mean;
  s.Darkest.PackedColor = darkest;
  s.Lightest.PackedColor = lightest;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    AlbumView view = ViewOf({11, 99});  // an item without an object is left alone
    CaptionObjectNumbers(view, traces, c.mode);
    const CaptionLine& line = view.Item(0).bottom_text;
    EXPECT_EQ(line.text, "12");
    EXPECT_EQ(line.font_name, "Tahoma");
    EXPECT_EQ(line.font_size_pt, 7);
    EXPECT_EQ(line.background_color, c.expected_background);
    EXPECT_EQ(line.font_color, c.font_color);
    EXPECT_TRUE(view.Item(1).bottom_text.text.empty());
  }
}

}  // namespace
}  // namespace vemo
