#include "pipeline/intensity.h"

#include <gtest/gtest.h>

#include "support/recording_host.h"

namespace vemo {
namespace {

TEST(IntensityTable, DarkensTheBandBelowTheHighLevel) {
  const auto v = IntensityTable(0, 100, -255);
  for (int i = 0; i <= 84; ++i) EXPECT_EQ(v[i], 0) << i;
  EXPECT_EQ(v[85], 3);
  EXPECT_EQ(v[90], 33);
  EXPECT_EQ(v[100], 94);
  for (int i = 101; i < 256; ++i) EXPECT_EQ(v[i], i) << i;
}

TEST(IntensityTable, LevelPlusOffsetKeepsTheOffsetsRoundingError) {
  // The running offset is a double sum of B / (M - L); where the tent comes
  // back to a whole number the double is a hair off it (T1 = 135: M = 67, and
  // after 68 steps down and 68 back the offset is -7.1e-15, not 0). The level
  // plus that offset is taken in extended precision, which keeps the hair,
  // so the level truncates one lower; a double sum would round it away.
  struct Case {
    int high, level, expected;
  };
  const Case cases[] = {
      {135, 135, 134}, {199, 199, 198}, {210, 197, 162}, {230, 208, 156}, {238, 225, 194},
      {238, 232, 216}, {253, 253, 252}, {100, 100, 94},  // a step of -5.1 that ends one step short
                                                         // of zero: no hair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "0.." << c.high << " level " << c.level);
    EXPECT_EQ(static_cast<int>(IntensityTable(0, c.high, -255)[c.level]), c.expected);
  }
}

TEST(IntensityTable, BrighteningClampsAt255) {
  const auto v = IntensityTable(0, 100, 255);
  EXPECT_EQ(v[0], 5);     // 0 + 5.1
  EXPECT_EQ(v[50], 255);  // 50 + 260.1
  EXPECT_EQ(v[100], 105);
  EXPECT_EQ(v[101], 101);
}

TEST(Intensity, NoOpConditionsLeaveImageAndProgressAlone) {
  struct Case {
    int low, high, brightness;
  };
  const Case cases[] = {{0, 0, -255},   {255, 255, -255}, {50, 50, -255},
                        {60, 50, -255}, {0, 100, 0},      {10, 11, -255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high << " by " << c.brightness);
    const auto v = IntensityTable(c.low, c.high, c.brightness);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(v[i], i);
    RecordingHost host;
    ScopedHost scoped(&host);
    Image24 image(3, 2, {40, 5, 90});
    Intensity(image, c.low, c.high, c.brightness);
    EXPECT_EQ(image, Image24(3, 2, {40, 5, 90}));
    EXPECT_TRUE(host.progress.empty());
  }
}

TEST(Intensity, MapsEveryChannelAndReportsRows) {
  RecordingHost host;
  ScopedHost scoped(&host);
  Image24 image(5, 4, {90, 100, 200});
  Intensity(image, 0, 100, -255);
  EXPECT_EQ(image, Image24(5, 4, {33, 94, 200}));
  EXPECT_EQ(host.progress, (std::vector<int>{0, 25, 50, 75}));

  // Rows of 100: row / height * 100 in extended precision is exactly 29 for
  // row 29 (a double quotient gives 28.999...) but 52.999... for row 53.
  host.progress.clear();
  Image24 tall(1, 100, {90, 100, 200});
  Intensity(tall, 0, 100, -255);
  ASSERT_EQ(host.progress.size(), 100u);
  EXPECT_EQ(host.progress[29], 29);
  EXPECT_EQ(host.progress[53], 52);
  EXPECT_EQ(host.progress[99], 99);
}

TEST(Intensity, SelectionRestrictsTheChange) {
  Image24 image(70, 2, {90, 90, 90});
  SelectionMask selection(70, 2);
  selection.Set(66, 1);
  Intensity(image, 0, 100, -255, selection);
  EXPECT_EQ(image.At(66, 1), (Bgr{33, 33, 33}));
  EXPECT_EQ(image.At(65, 1), (Bgr{90, 90, 90}));
  EXPECT_EQ(image.At(0, 0), (Bgr{90, 90, 90}));

  // An empty selection means the whole image.
  Intensity(image, 0, 100, -255, SelectionMask(70, 2));
  EXPECT_EQ(image.At(0, 0), (Bgr{33, 33, 33}));
}

// A mask of another size than the image selects only where the two overlap.
TEST(Intensity, SelectionOfAnotherSizeStaysInsideTheImage) {
  const Bgr kept{90, 90, 90}, changed{33, 33, 33};
  {
    Image24 image(70, 3, kept);
    SelectionMask wider(130, 2);
    wider.Set(69, 1);
    wider.Set(70, 1);
    wider.Set(129, 0);
    Intensity(image, 0, 100, -255, wider);
    EXPECT_EQ(image.At(69, 1), changed);
    EXPECT_EQ(image.At(68, 1), kept);
    EXPECT_EQ(image.At(69, 0), kept);
    EXPECT_EQ(image.At(69, 2), kept);
  }
  {
    Image24 image(70, 3, kept);
    SelectionMask narrower(40, 1);
    narrower.Set(39, 0);
    Intensity(image, 0, 100, -255, narrower);
    EXPECT_EQ(image.At(39, 0), changed);
    EXPECT_EQ(image.At(40, 0), kept);
    EXPECT_EQ(image.At(39, 1), kept);
  }
}

}  // namespace
}  // namespace vemo
