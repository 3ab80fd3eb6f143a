#include "stats/channel_stat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/host.h"
#include "pipeline/thresholds.h"

namespace vemo {
namespace {

class RecordingHost : public Host {
 public:
  void Status(const std::string&) override {}
  void Progress(int) override {}
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons) override {
    messages.push_back(text);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(type, MessageType::kError);
    return kResultOk;
  }
  std::vector<std::string> messages;
};

// A record whose every field holds a value no computation produces, to see
// which fields a call writes.
TvmChannelStat Stale() {
  TvmChannelStat s;
  s.PixelCount = 77;
  s.Mode = s.Median = s.LocalMinimum = s.OptimalLevel = s.MaxEntropyLevel = 77;
  s.Mean = s.Variation = s.StdDev = s.MeanDeviation = s.Variance = -7;
  s.Asymmetry = s.Skewness = s.Excess = s.Entropy = s.Redundancy = -7;
  return s;
}

void ExpectUntouchedBeyondRange(const TvmChannelStat& s) {
  EXPECT_EQ(s.PixelCount, 0);
  for (int number = 0; number < kChannelStatCount; ++number) {
    if (number == 0 || number == 5 || number == 16) continue;  // Range, Min, Max
    SCOPED_TRACE(ChannelStatName(number));
    EXPECT_TRUE(ChannelStatValue(s, number) == 77 || ChannelStatValue(s, number) == -7);
  }
}

TEST(ComputeChannelStat, FewerThanTwoLevelsStopAfterTheRange) {
  struct Case {
    int level;
    int count;
    int min, max, range;
  };
  const Case cases[] = {
      {0, 0, 255, 0, -255},  // empty
      {0, 9, 0, 0, 0},
      {137, 9, 137, 137, 0},
      {255, 1, 255, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TvmHistogram h{};
    h[static_cast<std::size_t>(c.level)] = static_cast<std::uint32_t>(c.count);
    TvmChannelStat s = Stale();
    ComputeChannelStat(h, s);
    EXPECT_EQ(s.Min, c.min);
    EXPECT_EQ(s.Max, c.max);
    EXPECT_EQ(s.Range, c.range);
    ExpectUntouchedBeyondRange(s);
  }
}

TEST(ComputeChannelStat, TwoEqualLevels) {
  TvmHistogram h{};
  h[10] = 1;
  h[20] = 1;
  TvmChannelStat s = Stale();
  RecordingHost host;
  ScopedHost scoped(&host);
  ComputeChannelStat(h, s);

  EXPECT_EQ(s.PixelCount, 2);
  EXPECT_EQ(s.Min, 10);
  EXPECT_EQ(s.Max, 20);
  EXPECT_EQ(s.Range, 10);
  EXPECT_EQ(s.Mode, 10);    // the tie goes to the lower level
  EXPECT_EQ(s.Median, 21);  // one above the level that reaches half
  EXPECT_DOUBLE_EQ(s.Mean, 15);
  EXPECT_DOUBLE_EQ(s.StdDev, std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(s.Variance, 50);
  EXPECT_DOUBLE_EQ(s.Variation, std::sqrt(50.0) / 15);
  EXPECT_DOUBLE_EQ(s.Skewness, 5 / std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(s.Asymmetry, 0);
  EXPECT_DOUBLE_EQ(s.Excess, 1);
  EXPECT_DOUBLE_EQ(s.Entropy, 1);
  EXPECT_NEAR(s.Redundancy, 0.71094, 5e-6);  // 1 - 1 / log2(11), to the digits quoted
  EXPECT_DOUBLE_EQ(s.Redundancy, 1 - 1 / std::log2(11.0));
  EXPECT_DOUBLE_EQ(s.MeanDeviation, 5);
  EXPECT_EQ(s.LocalMinimum, LocalMinimumThreshold(h));
  EXPECT_EQ(s.OptimalLevel, IterativeThreshold(h));
  EXPECT_EQ(s.MaxEntropyLevel, MaxEntropyThreshold(h));
  EXPECT_TRUE(host.messages.empty());
}

TEST(ComputeChannelStat, SkewedDistribution) {
  // Levels 0, 1, 4 with counts 2, 1, 1: mean 1.25, deviations -1.25, -0.25, 2.75.
  TvmHistogram h{};
  h[0] = 2;
  h[1] = 1;
  h[4] = 1;
  TvmChannelStat s;
  ComputeChannelStat(h, s);
  const double m2 = (2 * 1.5625 + 0.0625 + 7.5625) / 4;
  const double m3 = (2 * -1.953125 + -0.015625 + 20.796875) / 4;
  const double m4 = (2 * 2.44140625 + 0.00390625 + 57.19140625) / 4;
  EXPECT_EQ(s.PixelCount, 4);
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(s.Median, 2);  // the running count reaches 3 at level 1
  EXPECT_DOUBLE_EQ(s.Mean, 1.25);
  EXPECT_DOUBLE_EQ(s.Variance, m2 * 4 / 3);
  EXPECT_DOUBLE_EQ(s.MeanDeviation, (2 * 1.25 + 0.25 + 2.75) / 4);
  EXPECT_DOUBLE_EQ(s.Asymmetry, m3 / std::pow(m2, 1.5));
  EXPECT_DOUBLE_EQ(s.Excess, m4 / (m2 * m2));
  EXPECT_DOUBLE_EQ(s.Entropy, 1.5);
  EXPECT_DOUBLE_EQ(s.Redundancy, 1 - 1.5 / std::log2(5.0));
}

TEST(ComputeChannelStat, MedianStopsAt255) {
  struct Case {
    std::vector<std::pair<int, std::uint32_t>> counts;
    int median;
  };
  const Case cases[] = {
      {{{254, 1}, {255, 3}}, 255},  // half is reached at 255
      {{{0, 1}, {255, 1}}, 255},
      {{{0, 3}, {1, 1}}, 1},
      {{{100, 2}, {101, 2}}, 102},  // n div 2 + 1 = 3 is reached at 101
  };
  for (const Case& c : cases) {
    TvmHistogram h{};
    for (const auto& [level, count] : c.counts) h[static_cast<std::size_t>(level)] = count;
    SCOPED_TRACE(c.median);
    TvmChannelStat s;
    ComputeChannelStat(h, s);
    EXPECT_EQ(s.Median, c.median);
  }
}

TEST(ComputeChannelStat, CountsBeyond32BitsDoNotWrap) {
  // 2 x (2^32 - 1) pixels: a 32-bit pixel count would wrap and turn every
  // probability negative. The count saturates; the statistics stay exact.
  TvmHistogram h{};
  h[0] = 0xFFFFFFFFu;
  h[2] = 0xFFFFFFFFu;
  RecordingHost host;
  ScopedHost scoped(&host);
  TvmChannelStat s;
  ComputeChannelStat(h, s);
  EXPECT_EQ(s.PixelCount, 2147483647);
  EXPECT_DOUBLE_EQ(s.Mean, 1);
  EXPECT_DOUBLE_EQ(s.Entropy, 1);
  EXPECT_DOUBLE_EQ(s.MeanDeviation, 1);
  EXPECT_DOUBLE_EQ(s.Excess, 1);
  EXPECT_NEAR(s.Variance, 1, 1e-9);  // sample variance n / (n - 1) with n near 2^33
  EXPECT_EQ(s.Median, 3);
  EXPECT_TRUE(host.messages.empty());
}

TEST(ComputeChannelStat, MomentPassFailureIsReportedAndKeepsTheSumsReached) {
  TvmHistogram h{};
  h[10] = 1;
  h[20] = 1;
  RecordingHost host;
  ScopedHost scoped(&host);
  const detail::ChannelMoments good = detail::ChannelMomentPass(h, 10, 20, 15, 2);
  EXPECT_FALSE(good.failed);
  EXPECT_EQ(good.m4, 1250);
  EXPECT_EQ(good.e, -1);
  EXPECT_TRUE(host.messages.empty());

  // A zero pixel count makes every probability infinite.
  const detail::ChannelMoments bad = detail::ChannelMomentPass(h, 10, 20, 15, 0);
  EXPECT_TRUE(bad.failed);
  EXPECT_EQ(bad.m3, 0);
  EXPECT_EQ(bad.e, 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Ошибка вычисления энтропии канала."});
}

TEST(ChannelStat, NamesAndValuesByNumber) {
  TvmChannelStat s;
  s.Range = 10;
  s.Skewness = 0.5;
  s.Asymmetry = -0.25;
  s.Median = 21;
  s.Variation = 0.125;
  s.Min = 10;
  s.Excess = 1.5;
  s.Entropy = 2.25;
  s.Redundancy = 0.75;
  s.StdDev = 3.5;
  s.MeanDeviation = 4.5;
  s.Mean = 15.5;
  s.Mode = 12;
  s.LocalMinimum = 13;
  s.OptimalLevel = 14;
  s.MaxEntropyLevel = 16;
  s.Max = 20;
  s.Variance = 99;  // stored, never displayed
  struct Case {
    const char* name;
    float value;
  };
  const Case cases[kChannelStatCount] = {
      {"Разброс значений", 10},
      {"Мера скошенности", 0.5f},
      {"Ассиметрия", -0.25f},
      {"Медиана", 21},
      {"Мера изменчивости", 0.125f},
      {"Минимум", 10},
      {"Эксцесс", 1.5f},
      {"Энтропия", 2.25f},
      {"Избыточность", 0.75f},
      {"Стандартное отклонение", 3.5f},
      {"Среднее отклонение", 4.5f},
      {"Среднее", 15.5f},
      {"Мода", 12},
      {"Локальный минимум", 13},
      {"Оптимальный уровень", 14},
      {"Максимум энтропии", 16},
      {"Максимум", 20},
  };
  for (int number = 0; number < kChannelStatCount; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(ChannelStatName(number), cases[number].name);
    EXPECT_EQ(ChannelStatValue(s, number), cases[number].value);
  }
  for (int number : {-1, 17}) {
    EXPECT_EQ(ChannelStatName(number), "");
    EXPECT_EQ(ChannelStatValue(s, number), 0);
  }
}

}  // namespace
}  // namespace vemo
