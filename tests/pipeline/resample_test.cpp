#include "pipeline/resample.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vemo {
namespace {

TEST(FactorsTo300Dpi, PerAxisWithTolerance) {
  struct Case {
    StatedResolution stated;
    double x, y;
  };
  const Case cases[] = {
      {{0, 0}, 1, 1},                  // none stated
      {{300, 300}, 1, 1},
      {{299.9994, 299.9994}, 1, 1},    // 11811 dots per metre
      {{297.5, 302.9}, 1, 1},          // within 1 %
      {{296.5, 300}, 300 / 296.5, 1},  // just outside
      {{600, 600}, 0.5, 0.5},
      {{200, 200}, 1.5, 1.5},
      {{600, 300}, 0.5, 1},
      {{300, 1200}, 1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stated.x << " x " << c.stated.y);
    const ResampleFactors f = FactorsTo300Dpi(c.stated);
    EXPECT_DOUBLE_EQ(f.x, c.x);
    EXPECT_DOUBLE_EQ(f.y, c.y);
  }
  EXPECT_EQ(ResolutionText({600, 600}), "600 dpi");
  EXPECT_EQ(ResolutionText({600.2, 299.9}), "600 × 300 dpi");
}

// A picture of 2 x 2 blocks of one colour each: halving it must give each
// block's colour, doubling must give every source pixel at its place, and
// mixed factors resize each axis on its own.
TEST(ResampleImage, AveragesDownAndInterpolatesUp) {
  Image24 image(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.Set(x, y, x < 2 ? Bgr{0, 0, 0} : Bgr{200, 100, 40});
  image.Set(0, 0, {12, 20, 30});  // one odd pixel in the first block

  const Image24 half = ResampleImage(image, {0.5, 0.5});
  ASSERT_EQ(half.Width(), 2);
  ASSERT_EQ(half.Height(), 1);
  // The block's mean: (12 + 0 + 0 + 0) / 4 and (20 + 0 + 0 + 0) / 4.
  EXPECT_EQ(half.At(0, 0).b, 3);
  EXPECT_EQ(half.At(0, 0).g, 5);
  EXPECT_EQ(half.At(1, 0).r, 40);
  EXPECT_EQ(half.At(1, 0).g, 100);

  const Image24 twice = ResampleImage(image, {2, 2});
  ASSERT_EQ(twice.Width(), 8);
  ASSERT_EQ(twice.Height(), 4);
  // Pixels whose centres fall within the second block keep its value: no
  // ringing next to the edge.
  for (int y = 0; y < 4; ++y)
    for (int x = 5; x < 8; ++x) EXPECT_EQ(twice.At(x, y).g, 100) << x << "," << y;

  const Image24 mixed = ResampleImage(image, {0.5, 2});
  ASSERT_EQ(mixed.Width(), 2);
  ASSERT_EQ(mixed.Height(), 4);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(mixed.At(1, y).r, 40);

  const Image24 same = ResampleImage(image, {});
  EXPECT_EQ(same.At(0, 0).r, 30);
  EXPECT_EQ(same.Width(), 4);
}

TEST(ResampleImage, RefusesAResultLargerThanAFileMayBe) {
  const Image24 image(8000, 100);
  EXPECT_THROW(ResampleImage(image, {300.0 / 72, 1}), std::runtime_error);
}

}  // namespace
}  // namespace vemo
