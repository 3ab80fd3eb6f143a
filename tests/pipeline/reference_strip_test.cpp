#include "pipeline/reference_strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/synthetic_scan.h"

namespace vemo {
namespace {

constexpr double kHundredMmPx = 100.0 / 25.4 * 300.0;  // 1181.1

Image24 Grains(std::uint64_t seed, int size_px = 1700) {
  SyntheticScanOptions o;
  o.width_px = o.height_px = size_px;
  o.grain_count = 60;
  o.large_blob_count = 2;
  o.seed = seed;
  return MakeSyntheticScan(o).image;
}

// A strip of known length among grains, at several angles and lengths off
// 300 dpi: found once and measured within 0.2 %.
TEST(CheckReference, MeasuresAStripAtAnyAngle) {
  struct Case {
    double angle_deg;
    double length_px;
    double width_px;
  };
  const Case cases[] = {
      {0, kHundredMmPx, 80},        {90, kHundredMmPx, 80},     {17.5, kHundredMmPx, 60},
      {45, kHundredMmPx * 1.006, 80}, {133, kHundredMmPx * 0.97, 40}, {178.8, 1183.4, 24},
  };
  std::uint64_t seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle_deg << " deg, " << c.length_px << " px");
    Image24 image = Grains(++seed);
    PaintReferenceStrip(image, 850.3, 849.6, c.length_px, c.width_px,
                        c.angle_deg * std::numbers::pi / 180);
    const ReferenceCheck check = CheckReference(image, 100);
    ASSERT_EQ(check.strips.size(), 1u);
    EXPECT_NEAR(check.strips[0].length_px, c.length_px, c.length_px * 0.002);
    EXPECT_NEAR(check.strips[0].angle_deg, c.angle_deg, 1.0);
    EXPECT_NEAR(check.strips[0].dpi, 300 * c.length_px / kHundredMmPx, 0.6);
  }
}

// Two strips are each measured, top first, and not averaged: a strip cut
// 5 % short shows as such beside a right one.
TEST(CheckReference, MeasuresEachStripOnItsOwn) {
  Image24 image = Grains(3, 1900);
  PaintReferenceStrip(image, 950, 1700, 1120, 70, 0);
  PaintReferenceStrip(image, 950, 200, 1183, 70, 0);
  const ReferenceCheck check = CheckReference(image, 100);
  ASSERT_EQ(check.strips.size(), 2u);
  EXPECT_NEAR(check.strips[0].length_px, 1183, 1183 * 0.002);
  EXPECT_NEAR(check.strips[1].length_px, 1120, 1120 * 0.002);
  EXPECT_NEAR(check.WorstDeviationPercent(), -5.2, 0.2);
}

// Nothing that is not a straight bar of about the length asked for is taken
// for the reference: grains and large blobs alone, a strip of another
// length, a bar cut by the border, a bright frame (not filled), and an image
// of one colour.
TEST(CheckReference, FindsNoneWhereThereIsNone) {
  EXPECT_FALSE(CheckReference(Grains(21), 100).Found());
  EXPECT_FALSE(CheckReference(Grains(21), 50).Found());

  Image24 shorter = Grains(22);
  PaintReferenceStrip(shorter, 850, 850, kHundredMmPx / 2, 60, 0.3);
  EXPECT_FALSE(CheckReference(shorter, 100).Found());
  EXPECT_TRUE(CheckReference(shorter, 50).Found());

  Image24 cut = Grains(23);
  PaintReferenceStrip(cut, 500, 850, kHundredMmPx, 60, 0);  // its left end off the page
  EXPECT_FALSE(CheckReference(cut, 100).Found());

  Image24 frame = Grains(24);
  for (const double y : {300.0, 380.0})
    PaintReferenceStrip(frame, 850, y, kHundredMmPx, 6, 0);
  for (const double x : {850 - kHundredMmPx / 2, 850 + kHundredMmPx / 2})
    PaintReferenceStrip(frame, x, 340, 86, 6, std::numbers::pi / 2);
  EXPECT_FALSE(CheckReference(frame, 100).Found());

  EXPECT_FALSE(CheckReference(Image24(1500, 200, {255, 255, 255}), 100).Found());
  EXPECT_FALSE(CheckReference(Image24(), 100).Found());
}

}  // namespace
}  // namespace vemo
