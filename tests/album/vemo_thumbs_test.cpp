#include "album/vemo_thumbs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "album/picture_transform.h"
#include "album_fixtures.h"
#include "objects/extract_objects.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

constexpr Bgr kWhite{255, 255, 255};

TTraceInfo WithChord(TPoint start, TPoint end) {
  TTraceInfo t;
  t.ChordStart = {start.X, start.Y, 0};
  t.ChordEnd = {end.X, end.Y, 5};
  return t;
}

TEST(UprightRotation, ChordEndsUpVertical) {
  struct Case {
    TPoint start, end;
    float degrees;
  };
  const Case cases[] = {
      {{10, 10}, {20, 20}, -45.0f},  // top-left to bottom-right: turn clockwise
      {{20, 10}, {10, 20}, 45.0f},
      {{10, 10}, {20, 10}, 90.0f},  // level chord: measured from its later end
      {{5, 5}, {5, 20}, 0.0f},
      {{5, 20}, {15, 10}, 45.0f},  // the end lies higher: measured from it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.start.X << "," << c.start.Y << " " << c.end.X << "," << c.end.Y);
    EXPECT_NEAR(UprightRotationDegrees(WithChord(c.start, c.end)), c.degrees, 1e-4);
  }
}

// Extracts the one object of a text-picture mask with permissive limits.
TTraceInfo ExtractOne(const SelectionMask& mask) {
  TTraces traces;
  ExtractObjects(mask.Width(), mask.Height(), mask, {.min_chord_px = 1, .max_chord_px = 1000},
                 traces);
  EXPECT_EQ(traces.size(), 1u);
  return traces.empty() ? TTraceInfo{} : traces[0];
}

TEST(ObjectPixels, HolesStayClearAndTheContourCompletesTheRim) {
  const SelectionMask mask = MaskFromPicture(
      "...........\n"
      "...........\n"
      "...........\n"
      "...#####...\n"
      "...#####...\n"
      "...##.##...\n"
      "...#####...\n"
      "...#####...\n"
      "...........\n"
      "...........\n"
      "...........\n");
  const TTraceInfo object = ExtractOne(mask);
  SelectionMask box = SelectObjectInterior(object, mask);
  // Polygon through the rim pixels' centres: the right column and the bottom
  // row are outside it, the hole is not in the mask.
  EXPECT_EQ(PictureFromMask(box),
            "####.\n"
            "####.\n"
            "##.#.\n"
            "####.\n"
            ".....\n");
  AddObjectContour(box, object);
  EXPECT_EQ(PictureFromMask(box),
            "#####\n"
            "#####\n"
            "##.##\n"
            "#####\n"
            "#####\n");

  Image24 image(11, 11, {1, 2, 3});
  image.Set(5, 5, {9, 9, 9});  // the hole's own colour must not show
  const Image24 cut = CutOutObject(image, box, object, kWhite);
  ASSERT_EQ(cut.Width(), 5);
  EXPECT_EQ(cut.At(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(cut.At(2, 2), kWhite);
}

TEST(ObjectPixels, OnePixelBoxGivesOnePixelCutOut) {
  TTraceInfo object;
  object.Bounds = {4, 6, 4, 6};
  SelectionMask box(1, 1);
  box.Set(0, 0);
  Image24 image(10, 10, {7, 7, 7});
  const Image24 cut = CutOutObject(image, box, object, kWhite);
  ASSERT_EQ(cut.Width(), 1);
  ASSERT_EQ(cut.Height(), 1);
  EXPECT_EQ(cut.At(0, 0), (Bgr{7, 7, 7}));
}

TEST(MakeObjectPicture, DiagonalGrainStandsUprightAndFlipsByOrientation) {
  // A grain 60 x 16 px running from top-left to bottom-right.
  SyntheticScanOptions options;
  options.width_px = 140;
  options.height_px = 140;
  options.grain_count = 0;
  options.dust_count = 0;
  SyntheticScan scan = MakeSyntheticScan(options);
  SelectionMask mask(140, 140);
  const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 140; ++x) {
      const double u = (x - 70) * c + (y - 70) * s, v = -(x - 70) * s + (y - 70) * c;
      if ((u / 30) * (u / 30) + (v / 8) * (v / 8) <= 1.0) {
        mask.Set(x, y);
        scan.image.Set(x, y, {60, 120, 180});
      }
    }
  TTraceInfo object = ExtractOne(mask);
  const Image24 picture = MakeObjectPicture(scan.image, mask, object, kWhite);
  const testing_album::Extent e = testing_album::ObjectExtent(picture, kWhite);
  // Unturned, the grain fills a box of about 47 x 47 px; upright it stands
  // about 61 px tall and 17 px wide (a few pixels more: the discrete chord is
  // off the true axis by a degree or two).
  EXPECT_NEAR(e.height, 61, 4);
  EXPECT_LE(e.width, 23);

  // Gamma 1.2 brightened the grain's colour.
  const Bgr centre = picture.At(picture.Width() / 2, picture.Height() / 2);
  EXPECT_EQ(centre, (Bgr{76, 136, 191}));

  object.Features[kSlotOrientation].Value = 1.5f;
  SelectionMask box = SelectObjectInterior(object, mask);
  AddObjectContour(box, object);
  const Image24 cut = CutOutObject(scan.image, box, object, kWhite);
  Image24 upright = TurnUpright(cut, object, kWhite);
  object.Features[kSlotOrientation].Value = 0.5f;
  const Image24 flipped = TurnUpright(cut, object, kWhite);
  FlipUpsideDown(upright);
  EXPECT_EQ(flipped, upright);
}

}  // namespace
}  // namespace vemo
