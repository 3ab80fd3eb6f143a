#include "pipeline/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/host.h"

namespace vemo {
namespace {

class ProgressHost : public Host {
 public:
  void Status(const std::string&) override {}
  void Progress(int percent) override { progress.push_back(percent); }
  int Message(const std::string&, const std::string&, MessageType, MessageButtons) override {
    return kResultOk;
  }
  std::vector<int> progress;
};

Bgr Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

TEST(TVmBackgroundCalculator, TwoColourTieRules) {
  // (G mod 32) * 256 + B is the bucket; the smaller bucket wins a tie, and
  // within one bucket the colour counted first.
  struct Case {
    const char* what;
    Bgr first, second;
    int first_count, second_count;
    Bgr expected;
  };
  const Bgr low_bucket = Rgb(0, 1, 0);      // bucket 256
  const Bgr high_bucket = Rgb(10, 40, 5);   // bucket 8 * 256 + 5 = 2053
  const Bgr same_bucket_a = Rgb(1, 2, 3);   // bucket 2 * 256 + 3
  const Bgr same_bucket_b = Rgb(9, 34, 3);  // 34 mod 32 = 2: the same bucket
  const Case cases[] = {
      {"smaller bucket wins, counted second", high_bucket, low_bucket, 5, 5, low_bucket},
      {"smaller bucket wins, counted first", low_bucket, high_bucket, 5, 5, low_bucket},
      {"same bucket: first counted wins", same_bucket_a, same_bucket_b, 3, 3, same_bucket_a},
      {"same bucket, other order", same_bucket_b, same_bucket_a, 3, 3, same_bucket_b},
      {"a larger count beats the bucket order", high_bucket, low_bucket, 6, 5, high_bucket},
      {"a larger count beats the counting order", same_bucket_a, same_bucket_b, 3, 4,
       same_bucket_b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVmBackgroundCalculator calculator;
    // Interleave the two colours so that only the first appearance orders them.
    for (int i = 0; i < std::max(c.first_count, c.second_count); ++i) {
      if (i < c.first_count) calculator.CountColor(c.first);
      if (i < c.second_count) calculator.CountColor(c.second);
    }
    EXPECT_EQ(calculator.MostFrequentColor(), c.expected);
    EXPECT_EQ(calculator.DistinctColours(), 2);
  }
  EXPECT_EQ(TVmBackgroundCalculator().MostFrequentColor(), Rgb(0, 0, 0));
}

TEST(TVmBackgroundCalculator, CountingManyAtOnceEqualsSingleCounts) {
  TVmBackgroundCalculator single, batched;
  const Bgr a = Rgb(1, 2, 3), b = Rgb(9, 34, 3);
  for (int i = 0; i < 4; ++i) single.CountColor(a);
  for (int i = 0; i < 4; ++i) single.CountColor(b);
  batched.CountColor(a, 4);
  batched.CountColor(b, 4);
  EXPECT_EQ(single.MostFrequentColor(), a);
  EXPECT_EQ(batched.MostFrequentColor(), a);
}

TEST(EstimateBackground, UniformAndTwoColourImages) {
  EXPECT_EQ(EstimateBackground(Image24(12, 10, Rgb(200, 190, 180))), Rgb(200, 190, 180));
  EXPECT_EQ(EstimateBackground(Image24(12, 10, Rgb(77, 77, 77))), Rgb(77, 77, 77));
  EXPECT_EQ(EstimateBackground(Image24()), Rgb(0, 0, 0));

  // Two colours in equal numbers: the smaller (G mod 32) * 256 + B wins even
  // though the other one comes first in the scan.
  Image24 image(10, 10, Rgb(10, 40, 5));
  for (int y = 5; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) image.Set(x, y, Rgb(0, 1, 0));
  }
  EXPECT_EQ(EstimateBackground(image), Rgb(0, 1, 0));
  // Same bucket: the colour met first in the scan (top rows) wins.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) image.Set(x, y, y < 5 ? Rgb(9, 34, 3) : Rgb(1, 2, 3));
  }
  EXPECT_EQ(EstimateBackground(image), Rgb(9, 34, 3));
}

TEST(EstimateBackground, FindsTheNoisyBackingAmongGrains) {
  // A dark backing with noise peaked at its colour, as a scanner's is (too
  // many colours for an exact palette), and bright grains on a sixth of it.
  Image24 image(300, 200);
  std::uint32_t state = 5;
  auto noise = [&](int centre) {
    int sum = centre - 6;
    for (int i = 0; i < 2; ++i) {
      state = state * 1664525u + 1013904223u;
      sum += static_cast<int>((state >> 8) % 7);
    }
    return sum;
  };
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const bool grain = (x % 30) < 12 && (y % 30) < 12;
      image.Set(
          x, y,
          grain ? Rgb(noise(170), noise(130), noise(90)) : Rgb(noise(40), noise(50), noise(45)));
    }
  }
  const Bgr found = EstimateBackground(image);
  // The palette splits the backing's noise into a few neighbouring colours;
  // the winner is one of them, well inside the noise.
  EXPECT_NEAR(found.r, 40, 4);
  EXPECT_NEAR(found.g, 50, 4);
  EXPECT_NEAR(found.b, 45, 4);
}

TEST(EstimateBackground, ReportsRowProgress) {
  ProgressHost host;
  ScopedHost scoped(&host);
  EstimateBackground(Image24(5, 11, Rgb(1, 2, 3)));
  const std::vector<int> expected{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  EXPECT_EQ(host.progress, expected);

  // 10 rows: the double factor 100 / 9 is 11.1111111111111107, and 9 times
  // it in extended precision is 99.999..., so the last row reports 99.
  host.progress.clear();
  EstimateBackground(Image24(5, 10, Rgb(1, 2, 3)));
  EXPECT_EQ(host.progress, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88, 99}));

  host.progress.clear();
  EstimateBackground(Image24(3, 7, Rgb(1, 2, 3)));
  ASSERT_EQ(host.progress.size(), 7u);
  EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
  EXPECT_EQ(host.progress.front(), 0);
  EXPECT_EQ(host.progress[1], 16);  // truncate(100 / 6)
  EXPECT_GE(host.progress.back(), 99);
}

// A page large enough to be counted in two bands of rows: the tie between
// two colours of one bucket still goes to the one met first in the whole
// scan, although only the lower band holds the other one first, and the
// progress is every row's in order, from this thread.
TEST(EstimateBackground, LargeImageCountedInBandsKeepsScanOrderAndProgress) {
  const Bgr first = Rgb(200, 52, 30);  // bucket (52 mod 32) * 256 + 30
  const Bgr second = Rgb(10, 20, 30);  // the same bucket
  const Bgr rare = Rgb(0, 0, 0);
  Image24 image(512, 512, rare);
  // Upper half: 62144 rare, then the first colour; lower half: 100000 of the
  // second colour, then the first colour again, 100000 of each in all.
  std::int64_t i = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x, ++i) {
      const std::int64_t in_half = y < 256 ? i : i - 131072;
      if (y < 256) {
        image.Set(x, y, in_half < 62144 ? rare : first);
      } else {
        image.Set(x, y, in_half < 100000 ? second : first);
      }
    }
  }
  ProgressHost host;
  ScopedHost scoped(&host);
  EXPECT_EQ(EstimateBackground(image), first);

  std::vector<int> expected;
  const double per_row = 100.0 / 511;
  for (int y = 0; y < 512; ++y)
    expected.push_back(static_cast<int>(static_cast<long double>(per_row) * y));
  EXPECT_EQ(host.progress, expected);
}

TEST(LevelBackground, LightAndDarkBackings) {
  struct Case {
    const char* what;
    Bgr background, pixel, expected;
  };
  const Case cases[] = {
      {"light: + (255 - 180)", Rgb(200, 190, 180), Rgb(10, 20, 250), Rgb(85, 95, 255)},
      {"light, channels swapped", Rgb(180, 200, 190), Rgb(10, 20, 250), Rgb(85, 95, 255)},
      {"dark: - 40", Rgb(30, 40, 20), Rgb(35, 100, 10), Rgb(0, 60, 0)},
      {"dark, channels swapped", Rgb(40, 20, 30), Rgb(35, 100, 10), Rgb(0, 60, 0)},
      {"mean exactly 128 is light", Rgb(128, 128, 128), Rgb(0, 100, 200), Rgb(127, 227, 255)},
      {"mean 127 (383 div 3) is dark", Rgb(128, 128, 127), Rgb(0, 130, 255), Rgb(0, 2, 127)},
      {"white backing changes nothing", Rgb(255, 255, 255), Rgb(1, 2, 3), Rgb(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image24 image(4, 3, c.pixel);
    LevelBackground(image, SelectionMask(4, 3), c.background);
    EXPECT_EQ(image, Image24(4, 3, c.expected));
  }
  EXPECT_EQ(MeanOfThree(0x00FF0102u), (0xFF + 0x01 + 0x02) / 3);
  EXPECT_EQ(MeanOfThree(0xAB000000u), 0);  // byte 3 is not part of the colour
}

TEST(LevelBackground, OnlySetPixelsOfTheMaskChange) {
  const Bgr before = Rgb(100, 100, 100);
  Image24 image(70, 4, before);
  SelectionMask mask(70, 4);
  // A box from (2, 1) to (66, 2) with a hole at (30, 1), across a word edge.
  for (int x = 2; x <= 66; ++x) {
    mask.Set(x, 1);
    mask.Set(x, 2);
  }
  mask.Clear(30, 1);
  LevelDarkBackground(image, mask, 30);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 70; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      ASSERT_EQ(image.At(x, y), mask.Get(x, y) ? Rgb(70, 70, 70) : before);
    }
  }

  // A mask larger than the image never leads outside it.
  Image24 small(5, 5, before);
  SelectionMask big(90, 90);
  big.Set(4, 4);
  big.Set(80, 80);
  LevelLightBackground(small, big, 500);
  EXPECT_EQ(small.At(4, 4), Rgb(255, 255, 255));
  EXPECT_EQ(small.At(3, 4), before);
}

}  // namespace
}  // namespace vemo
