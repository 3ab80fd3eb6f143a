#include "album/picture_transform.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// A picture whose every pixel differs, so a permutation error shows.
Image24 Gradient(int w, int h) {
  Image24 img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Set(x, y,
              {static_cast<std::uint8_t>(x * 20 + y), static_cast<std::uint8_t>(y * 30),
               static_cast<std::uint8_t>(200 - x * 7 - y * 3)});
  return img;
}

constexpr Bgr kBg{255, 255, 255};

TEST(RotateBicubic, QuarterTurnsArePixelExact) {
  const Image24 src = Gradient(7, 4);
  EXPECT_EQ(RotateBicubic(src, 0.0f, kBg), src);

  const Image24 half = RotateBicubic(src, 180.0f, kBg);
  ASSERT_EQ(half.Width(), 7);
  ASSERT_EQ(half.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(half.At(x, y), src.At(6 - x, 3 - y));

  // Counter-clockwise on the screen: the top-right corner goes to the top-left.
  const Image24 quarter = RotateBicubic(src, 90.0f, kBg);
  ASSERT_EQ(quarter.Width(), 4);
  ASSERT_EQ(quarter.Height(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(quarter.At(x, y), src.At(6 - y, x));
}

TEST(RotateBicubic, ConstantStaysConstantAndCornersTakeTheBackground) {
  const Bgr grain{40, 90, 160};
  const Image24 src(30, 12, grain);
  for (float angle : {17.0f, 45.0f, -63.5f, 270.0f - 12.3f}) {
    SCOPED_TRACE(angle);
    const Image24 out = RotateBicubic(src, angle, kBg);
    int covered = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) {
        const Bgr p = out.At(x, y);
        ASSERT_TRUE(p == grain || p == kBg);
        covered += p == grain;
      }
    // The turned block keeps its area to within its rim.
    EXPECT_NEAR(covered, 30 * 12, 2 * (30 + 12));
    EXPECT_EQ(out.At(0, 0), kBg);
  }
}

TEST(RotateBicubic, EnlargesToHoldTheTurnedPicture) {
  const Image24 out = RotateBicubic(Image24(10, 10, {}), 45.0f, kBg);
  EXPECT_EQ(out.Width(), 15);  // ceil(10 * sqrt(2))
  EXPECT_EQ(out.Height(), 15);
  EXPECT_TRUE(RotateBicubic(Image24(), 30.0f, kBg).IsEmpty());
  // A one-pixel picture does not vanish between output pixel centres.
  const Image24 dot = RotateBicubic(Image24(1, 1, {1, 2, 3}), 33.0f, kBg);
  ASSERT_EQ(dot.Width(), 2);
  EXPECT_EQ(dot.At(0, 0), (Bgr{1, 2, 3}));
}

TEST(FlipUpsideDown, ReversesRowsOnly) {
  const Image24 src = Gradient(5, 3);
  Image24 flipped = src;
  FlipUpsideDown(flipped);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(flipped.At(x, y), src.At(x, 2 - y));
}

TEST(CorrectGamma, BrightensByTheTable) {
  struct Case {
    std::uint8_t in, out;
  };
  // round(255 * (v / 255)^(1 / 1.2))
  const Case cases[] = {{0, 0}, {255, 255}, {128, 144}, {10, 17}, {200, 208}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.in});
    Image24 img(1, 1, {c.in, c.in, c.in});
    CorrectGamma(img, 1.2);
    EXPECT_EQ(img.At(0, 0), (Bgr{c.out, c.out, c.out}));
  }
}

}  // namespace
}  // namespace vemo
