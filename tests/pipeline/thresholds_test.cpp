#include "pipeline/thresholds.h"

#include <gtest/gtest.h>

#include "support/histogram_counts.h"
#include "support/recording_host.h"

namespace vemo {
namespace {

TEST(ThresholdRules, SingleLevel200) {
  const TvmHistogram h = Counts({{200, 1000}});
  // The intermediate levels of the rules as they are meant to fall.
  EXPECT_EQ(LowestLevel(h), 200);
  EXPECT_EQ(HighestLevel(h), 200);
  EXPECT_EQ(MeanLevel(h, 200, 200), 201u);
  EXPECT_EQ(PeakLevel(h, 200, 201), 200);
  EXPECT_EQ(PeakLevel(h, 202, 200), 202);
  EXPECT_EQ(ValleyLevel(h, 200, 202), 201);
  EXPECT_EQ(MeanLevel(h, 202, 200), 0u);
  EXPECT_EQ(MeanLevel(h, 200, 100), 0u);
  EXPECT_EQ(MeanLevel(h, 101, 200), 201u);

  EXPECT_EQ(LocalMinimumThreshold(h), 201);
  EXPECT_EQ(IterativeThreshold(h), 100);
  EXPECT_EQ(MaxEntropyThreshold(h), 0);  // P is 0 or 1: no score at all
}

TEST(ThresholdRules, Table) {
  struct Case {
    const char* what;
    TvmHistogram h;
    int local_minimum, iterative, max_entropy;  // -1: not checked
  };
  const Case cases[] = {
      {"empty", TvmHistogram{}, 1, 0, 0},
      // Rule 0 takes the first empty level after the dark peak.
      // Two classes of one level each score 0 in exact arithmetic, so the
      // maximum-entropy result hangs on float rounding there.
      {"two equal levels", Counts({{10, 50}, {250, 50}}), 11, 131, -1},
      // Two classes of two equal levels: the summed entropies 2 ln 2 are
      // reached first at t = 12 and stay the same up to 20.
      {"two flat classes", Counts({{10, 1}, {11, 1}, {20, 1}, {21, 1}}), 12, 16, 12},
      {"settles at once", Counts({{50, 100}, {150, 100}}), 51, 101, -1},
      // Everything at 255: the mean level 256 is level 0, so rule 0 looks for
      // its dark peak in the reversed range 255..0 and rule 1 stops at once.
      {"top level only", Counts({{255, 7}}), 255, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LocalMinimumThreshold(c.h), c.local_minimum);
    EXPECT_EQ(IterativeThreshold(c.h), c.iterative);
    if (c.max_entropy >= 0) {
      EXPECT_EQ(MaxEntropyThreshold(c.h), c.max_entropy);
    }
  }
}

TEST(IterativeThreshold, CycleEndsAtTheMeanOfItsLevels) {
  // T = 2 -> means 2 and 0 -> 1 -> means 2 and 3 -> 2 -> ... for ever.
  const TvmHistogram h = Counts({{1, 2}, {2, 1}});
  EXPECT_EQ(MeanLevel(h, 1, 2), 2u);
  EXPECT_EQ(IterativeThreshold(h), 1);
}

TEST(MaxEntropyThreshold, FallsBetweenTwoBroadClasses) {
  TvmHistogram h{};
  for (int i = 20; i <= 60; ++i) h[i] = 1000 + 37 * (i % 5);
  for (int i = 150; i <= 200; ++i) h[i] = 300 + 11 * (i % 7);
  const int t = MaxEntropyThreshold(h);
  EXPECT_GT(t, 60);
  EXPECT_LE(t, 150);
}

class SelectThresholdTest : public ::testing::Test {
 protected:
  SelectThresholdTest() : image_(20, 10, {0, 0, 30}) {
    // Red 30 on the left half, 200 on the right half; intensity 10 and 66.
    for (int y = 0; y < 10; ++y)
      for (int x = 10; x < 20; ++x) image_.Set(x, y, {0, 0, 200});
  }
  Image24 image_;
  RecordingHost host_;
  ScopedHost scoped_{&host_};
};

TEST_F(SelectThresholdTest, EmptyMaskMeansWholeImageWhateverTheOutsideFlag) {
  const SelectionMask empty(20, 10);
  for (bool outside : {false, true}) {
    EXPECT_EQ(SelectThreshold(image_, ThresholdRule::kLocalMinimum, empty, 5, false, Channel::kRed,
                              outside),
              31);
    EXPECT_EQ(SelectThreshold(image_, ThresholdRule::kLocalMinimum, empty, 5, false,
                              Channel::kIntensity, outside),
              11);
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(SelectThresholdTest, MaskSelectsInsideOrOutside) {
  SelectionMask mask(20, 10);
  for (int y = 0; y < 10; ++y) mask.Set(15, y);  // only bright pixels
  mask.Set(0, 0);                                // and one dark one
  EXPECT_EQ(
      SelectThreshold(image_, ThresholdRule::kIterativeMeans, mask, 5, false, Channel::kRed, false),
      116);
  // Outside: 99 dark and 90 bright pixels.
  EXPECT_EQ(
      SelectThreshold(image_, ThresholdRule::kLocalMinimum, mask, 5, false, Channel::kRed, true),
      31);
}

// Red 30 and 200 on 100 pixels each. Smoothed over 5 levels each spike is a
// flat band of 20 over 28..32 and 198..202. Local minimum: the first empty
// level after the dark band, 33. Iterative means: the mean level 116 lies
// between the bands and stays. Maximum entropy: every level from 33 to 198
// splits into the same two flat classes; the first wins, 33.
TEST_F(SelectThresholdTest, RulesOnTheSmoothedHistogramAndAnUnknownRule) {
  const SelectionMask empty(20, 10);
  struct Case {
    ThresholdRule rule;
    int expected;
  };
  const Case cases[] = {{ThresholdRule::kLocalMinimum, 33},
                        {ThresholdRule::kIterativeMeans, 116},
                        {ThresholdRule::kMaxEntropy, 33},
                        {static_cast<ThresholdRule>(3), 0},
                        {static_cast<ThresholdRule>(-1), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    EXPECT_EQ(SelectThreshold(image_, c.rule, empty, 5, true, Channel::kRed, false), c.expected);
  }
  EXPECT_TRUE(host_.messages.empty());
}

// A window of 4 smooths too: the dark spike spreads over 28..32, so the
// local minimum is 33 where the unsmoothed histogram gives 31.
TEST_F(SelectThresholdTest, BadWindowIsWarnedAboutAndUsed) {
  const SelectionMask empty(20, 10);
  EXPECT_EQ(
      SelectThreshold(image_, ThresholdRule::kLocalMinimum, empty, 4, true, Channel::kRed, false),
      33);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "Значение для сглаживающего фильтра задано неверно!");
  EXPECT_EQ(host_.messages[0].caption, "Определение порога");
  EXPECT_EQ(host_.messages[0].type, MessageType::kWarning);
  EXPECT_EQ(host_.messages[0].buttons, MessageButtons::kOk);

  // Without smoothing the window is not looked at.
  host_.messages.clear();
  SelectThreshold(image_, ThresholdRule::kLocalMinimum, empty, 4, false, Channel::kRed, false);
  EXPECT_TRUE(host_.messages.empty());
}

TEST(IsAllowedSmoothingWindow, OddFrom3To25) {
  for (int w = 0; w < 256; ++w)
    EXPECT_EQ(IsAllowedSmoothingWindow(static_cast<std::uint8_t>(w)),
              w >= 3 && w <= 25 && w % 2 == 1)
        << w;
}

}  // namespace
}  // namespace vemo
