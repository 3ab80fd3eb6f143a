#include "pipeline/quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vemo {
namespace {

int Distance(Bgr a, Bgr b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A small deterministic generator so that the images are the same everywhere.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Around(int centre, int spread) {
    return std::clamp(centre + static_cast<int>(Next() % (2 * spread + 1)) - spread, 0, 255);
  }
};

// Many colours: a red-green ramp with a little noise, 16900 pixels.
Image24 RampImage() {
  Image24 image(130, 130);
  Lcg lcg{7};
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      image.Set(x, y,
                {static_cast<std::uint8_t>(lcg.Around(90, 4)),
                 static_cast<std::uint8_t>(lcg.Around(y * 255 / 129, 2)),
                 static_cast<std::uint8_t>(lcg.Around(x * 255 / 129, 2))});
    }
  }
  return image;
}

TEST(ColorQuantizer, GreyImageGetsTheGreyLevels) {
  Image24 image(5, 3);
  for (int x = 0; x < 5; ++x) {
    const auto v = static_cast<std::uint8_t>(x * 60);
    image.Set(x, 1, {v, v, v});
  }
  ColorQuantizer q(image, 256);
  EXPECT_EQ(q.Method(), QuantizerMethod::kGrey);
  ASSERT_EQ(q.Palette().size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    ASSERT_EQ(q.Palette()[i], (Bgr{v, v, v}));
  }
  EXPECT_EQ(q.IndexOf({120, 120, 120}), 120);
  // A colour from elsewhere goes to the nearest grey: the median channel.
  EXPECT_EQ(q.IndexOf({10, 200, 90}), 90);
  EXPECT_EQ(q.SearchIndex({250, 3, 7}), 7);
}

TEST(ColorQuantizer, FewColoursGiveExactlyThoseInOrderOfFirstAppearance) {
  const Bgr red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, grey{9, 9, 9};
  Image24 image(3, 3, green);
  image.Set(0, 0, red);
  image.Set(2, 0, red);
  image.Set(1, 1, blue);
  image.Set(0, 2, grey);
  ColorQuantizer q(image, 256);
  EXPECT_EQ(q.Method(), QuantizerMethod::kExact);
  const std::vector<Bgr> expected{red, green, blue, grey};
  EXPECT_EQ(std::vector<Bgr>(q.Palette().begin(), q.Palette().end()), expected);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.IndexOf(expected[i]), i);
  EXPECT_EQ(q.MapColor({10, 240, 5}), green);
}

TEST(ColorQuantizer, ExactPaletteUpTo256ColoursThenNeuQuant) {
  for (const int colours : {256, 257}) {
    SCOPED_TRACE(colours);
    Image24 image(colours, 4, {0, 0, 0});
    for (int x = 0; x < colours; ++x) {
      // Distinct, non-grey colours.
      image.Set(x, 2, {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(x >> 8), 77});
    }
    ColorQuantizer q(image, 256);
    // Black fills the other rows and is one of the colours.
    const bool fits = colours + 1 <= 256;
    EXPECT_EQ(q.Method(), fits ? QuantizerMethod::kExact : QuantizerMethod::kNeuQuant);
    EXPECT_EQ(q.Palette().size(), 256u);
  }
  // The colour count bounds the exact palette too.
  Image24 image(4, 1, {1, 2, 3});
  image.Set(1, 0, {4, 5, 6});
  image.Set(2, 0, {7, 8, 9});
  EXPECT_EQ(ColorQuantizer(image, 3).Method(), QuantizerMethod::kExact);
  EXPECT_EQ(ColorQuantizer(image, 2).Method(), QuantizerMethod::kNeuQuant);
  EXPECT_EQ(ColorQuantizer(image, 2).Palette().size(), 2u);
}

TEST(ColorQuantizer, NeuQuantIsDeterministicAndCloseToTheImage) {
  const Image24 image = RampImage();
  ColorQuantizer first(image, 256);
  ColorQuantizer second(image, 256);
  ASSERT_EQ(first.Method(), QuantizerMethod::kNeuQuant);
  ASSERT_EQ(first.Palette().size(), 256u);
  EXPECT_TRUE(std::equal(first.Palette().begin(), first.Palette().end(), second.Palette().begin()));

  // 256 colours over a 256 x 256 ramp: square cells of 16 would give a mean
  // distance of 8; a chain of neurons folded over a plane does somewhat
  // worse (about 13 here), an untrained or broken network far worse.
  std::int64_t total = 0;
  int worst = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const int d = Distance(image.At(x, y), first.MapColor(image.At(x, y)));
      total += d;
      worst = std::max(worst, d);
    }
  }
  const double mean = static_cast<double>(total) / (image.Width() * image.Height());
  EXPECT_LT(mean, 15.0);
  EXPECT_LT(worst, 48);
}

TEST(ColorQuantizer, NeuQuantGivesRareDistinctColoursTheirOwnEntry) {
  // A dark backing with noise and a few bright grains covering 2 % of it: the
  // grains' colours must not be swallowed by the backing.
  Image24 image(150, 150);
  Lcg lcg{11};
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const bool grain = (x % 50) < 7 && (y % 50) < 7;
      image.Set(x, y,
                grain ? Bgr{static_cast<std::uint8_t>(lcg.Around(60, 3)),
                            static_cast<std::uint8_t>(lcg.Around(150, 3)),
                            static_cast<std::uint8_t>(lcg.Around(200, 3))}
                      : Bgr{static_cast<std::uint8_t>(lcg.Around(30, 6)),
                            static_cast<std::uint8_t>(lcg.Around(35, 6)),
                            static_cast<std::uint8_t>(lcg.Around(32, 6))});
    }
  }
  ColorQuantizer q(image, 256);
  ASSERT_EQ(q.Method(), QuantizerMethod::kNeuQuant);
  EXPECT_LE(Distance(q.MapColor({60, 150, 200}), {60, 150, 200}), 6);
  EXPECT_LE(Distance(q.MapColor({30, 35, 32}), {30, 35, 32}), 6);
}

TEST(ColorQuantizer, MappingIsTheFirstNearestEntryAndTheMemoAgrees) {
  ColorQuantizer q(RampImage(), 256);
  Lcg lcg{3};
  // Twice over the same colours: the second pass answers from the memo.
  // Black and white test the memo's unused slots.
  for (int pass = 0; pass < 2; ++pass) {
    lcg.state = 3;
    for (int i = 0; i < 3000; ++i) {
      const Bgr c = i == 0   ? Bgr{0, 0, 0}
                    : i == 1 ? Bgr{255, 255, 255}
                             : Bgr{static_cast<std::uint8_t>(lcg.Next()),
                                   static_cast<std::uint8_t>(lcg.Next()),
                                   static_cast<std::uint8_t>(lcg.Next())};
      int expected = 0;
      for (int k = 1; k < 256; ++k) {
        if (Distance(c, q.Palette()[k]) < Distance(c, q.Palette()[expected])) expected = k;
      }
      ASSERT_EQ(q.IndexOf(c), expected);
      ASSERT_EQ(q.SearchIndex(c), expected);
    }
  }
}

TEST(NeuQuantSamplingFactor, FollowsThePixelCountRule) {
  struct Case {
    std::int64_t pixels;
    int factor;
  };
  const Case cases[] = {
      {0, 1},
      {1999, 1},
      {2000, 2},
      {13385, 3},  // 0.99.. + 2 rounds up
      {76000, 8},  // exactly 8.5: halves go to the even neighbour
      {76001, 9},
      {150000, 15},
      {320000, 30},       // 29.93.. rounds to 30
      {2480 * 3508, 30},  // A4 at 300 dpi: limited to 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(NeuQuantSamplingFactor(c.pixels), c.factor);
  }
}

}  // namespace
}  // namespace vemo
