#include "objects/measure_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/trace_geometry.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

/// A solid w x h block with its top-left pixel at (x0, y0) in a roomy mask.
SelectionMask Block(int x0, int y0, int w, int h) {
  SelectionMask mask(x0 + w + 3, y0 + h + 3);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) mask.Set(x, y);
  return mask;
}

/// Traces, fills and measures the first object of the mask as extraction does.
struct Measured {
  TTrace trace;
  TTraceInfo record;
};
Measured Measure(const SelectionMask& mask) {
  WorkGrid grid = WorkGrid::FromMask(mask, mask.Width(), mask.Height());
  const TPoint start = FindNextStart(grid, {1, 1}).value();
  Measured m{TTrace(start.X, start.Y, {1, 295, mask.Width(), mask.Height()}), {}};
  TraceContour(grid, m.trace);
  const FillResult fill = FillObject(grid, m.trace);
  MeasureObject(m.trace, fill.pixel_count, m.record);
  return m;
}

float Slot(const TTraceInfo& r, int k) { return r.Features[k].Value; }

TEST(MeasureObject, ThreeByThreeBlock) {
  RecordingHost host;
  ScopedHost scoped(&host);
  const Measured m = Measure(Block(4, 6, 3, 3));
  const TTraceInfo& r = m.record;
  EXPECT_EQ(r.ContourCount, 9);
  EXPECT_EQ(r.Contour, m.trace.Points());
  EXPECT_EQ(r.ChordStart, (TvmContourPoint{4, 6, 0}));
  EXPECT_EQ(r.ChordEnd, (TvmContourPoint{6, 8, 4}));
  EXPECT_EQ(r.Bounds, (TTraceBounds{4, 6, 6, 8}));
  EXPECT_FLOAT_EQ(Height(r), 4.2426405f);     // sqrt 18
  EXPECT_FLOAT_EQ(Thickness(r), 4.6904158f);  // 2 sqrt 5.5
  EXPECT_EQ(Slot(r, 2), 4.0f);
  EXPECT_EQ(Perimeter(r), 12.0f);
  EXPECT_EQ(Slot(r, 4), 8.0f);
  EXPECT_EQ(Area(r), 4.0f);
  EXPECT_EQ(r.CentroidX, 5.0f);
  EXPECT_EQ(r.CentroidY, 7.0f);
  EXPECT_GT(Slot(r, 6), 1.0f);  // thickness over height, not the inverse
  EXPECT_FLOAT_EQ(Slot(r, 6), 4.6904158f / 4.2426405f);
  EXPECT_EQ(Slot(r, 8), 1.0f);  // centroid halfway along the chord
  EXPECT_EQ(Slot(r, 26), 1.0f);
  EXPECT_EQ(Slot(r, 13), 4.0f);  // L / 2
  // L^2 = 16 A: both band sides are L / 4.
  EXPECT_EQ(Slot(r, 16), 2.0f);
  EXPECT_EQ(Slot(r, 17), 2.0f);
  EXPECT_FLOAT_EQ(Slot(r, 15), 2.2567583f);  // sqrt(16 / pi)
  // Nearest contour points to the centre on either arc: the first met.
  EXPECT_EQ(r.NearSideA, (TvmContourPoint{5, 6, 1}));
  EXPECT_EQ(r.NearSideB, (TvmContourPoint{4, 7, 7}));
  EXPECT_FLOAT_EQ(Slot(r, 7), static_cast<float>(std::sqrt(2.0L) / 4.6904158L));
  EXPECT_EQ(Slot(r, 21), 1.0f);
  EXPECT_FLOAT_EQ(Slot(r, 22), 4.2426405f / 2);
  EXPECT_TRUE(host.messages.empty());
  for (int k = 0; k < kFeatureCount; ++k) {
    EXPECT_EQ(r.Features[k].Name, kShapeSlots[k].name);
    EXPECT_EQ(r.Features[k].Units, kShapeSlots[k].units);
  }
}

TEST(MeasureObject, TwelveByFiveBlock) {
  const Measured m = Measure(Block(10, 20, 12, 5));
  const TTraceInfo& r = m.record;
  EXPECT_EQ(Height(r), 13.0f);
  EXPECT_NEAR(Thickness(r), 9.4450f, 5e-5f);  // the four decimals of the worked example
  EXPECT_EQ(Perimeter(r), 34.0f);
  EXPECT_EQ(Slot(r, 4), 30.0f);
  EXPECT_EQ(Area(r), 44.0f);
  EXPECT_EQ(Slot(r, 2), 44.0f);
  EXPECT_EQ(r.CentroidX, 15.5f);
  EXPECT_EQ(r.CentroidY, 22.0f);
  EXPECT_EQ(r.ChordStart, (TvmContourPoint{10, 20, 0}));
  EXPECT_EQ(r.ChordEnd.X, 21);
  EXPECT_EQ(r.ChordEnd.Y, 24);
  EXPECT_LT(Slot(r, 6), 1.0f);
  EXPECT_FLOAT_EQ(Slot(r, 13), 15.0f);  // L / 2
  EXPECT_FLOAT_EQ(Slot(r, 14), (13.0f + Thickness(r)) / 2);
  // Rounding to singles as marked: D = 900 - 704 = 196.
  EXPECT_EQ(Slot(r, 16), 11.0f);
  EXPECT_EQ(Slot(r, 17), 4.0f);
}

TEST(MeasureObject, DegenerateObjectReportsEachFailingStepAndStoresNoNaN) {
  RecordingHost host;
  ScopedHost scoped(&host);
  const TTrace lone(5, 5, {1, 295, 20, 20});  // no chord, no length, no area
  TTraceInfo r;
  MeasureObject(lone, 1, r);
  std::vector<std::string> texts;
  for (const auto& m : host.messages) {
    texts.push_back(m.text);
    EXPECT_EQ(m.type, MessageType::kError);
    EXPECT_EQ(m.buttons, MessageButtons::kOk);
  }
  const std::vector<std::string> expected = {
      "Ошибка вычисления толщины объекта.",
      "Ошибка вычисления горизонтального положения центра масс объекта.",
      R"(Ошибка вычисления фактора формы "Отношение площади к площади описанной окружности".)",
      R"(Ошибка вычисления фактора формы "отношение площади к площади вписаной окружности".)",
      R"(Ошибка вычисления фактора формы "отношение площади к площади ромба".)",
      "Ошибка вычисления ориентации объекта.",
      "Ошибка вычисления компактности объекта.",
  };
  EXPECT_EQ(texts, expected);
  for (int k = 0; k < kFeatureCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(std::isfinite(r.Features[k].Value));
    EXPECT_EQ(r.Features[k].Name, kShapeSlots[k].name);  // written even without a value
  }
  // L = 0: the shape factors that divide by it stay 0 without a message.
  for (int k : {9, 10, 12, 13}) EXPECT_EQ(Slot(r, k), 0.0f) << k;
  EXPECT_EQ(Slot(r, 2), 1.0f);
  EXPECT_FLOAT_EQ(Slot(r, 22),
                  std::sqrt(50.0f));  // zero-area centroid stays at the raw sums (0, 0)
  EXPECT_EQ(r.ContourCount, 1);
}

TEST(MeasureObject, CompactObjectTakesBothBandSidesAsQuarterLength) {
  SelectionMask disc(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100) disc.Set(x, y);
  const TTraceInfo r = Measure(disc).record;
  const float l = r.Features[kSlotContourLength].Value;
  ASSERT_LT(l * l, 16 * Area(r));  // rounder than a square: D < 0, taken as 0
  EXPECT_FLOAT_EQ(Slot(r, 16), l / 4);
  EXPECT_FLOAT_EQ(Slot(r, 17), l / 4);
}

TEST(ContourMeasures, SolidBlocks) {
  struct Case {
    int w, h;
  };
  for (const Case c :
       {Case{2, 2}, Case{3, 3}, Case{12, 5}, Case{5, 12}, Case{10, 10}, Case{2, 7}}) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    const Measured m = Measure(Block(3, 3, c.w, c.h));
    const TPoints& p = m.trace.Points();
    EXPECT_EQ(EdgeCountPerimeter(p), static_cast<std::uint32_t>(2 * (c.w + c.h)));
    EXPECT_EQ(ContourLength(p), 2.0 * (c.w - 1) + 2.0 * (c.h - 1));
    const AreaCentroid ac = AreaAndCentroid(p).value();
    EXPECT_EQ(ac.area, static_cast<float>((c.w - 1) * (c.h - 1)));
    EXPECT_FLOAT_EQ(ac.cx, 3 + (c.w - 1) / 2.0f);
    EXPECT_FLOAT_EQ(ac.cy, 3 + (c.h - 1) / 2.0f);
    EXPECT_EQ(m.record.Features[2].Value, ac.area);  // grid points = polygon area here
  }
}

TEST(ContourMeasures, DiagonalStepsAndShortContours) {
  // A diamond of diagonal steps: 4 steps of sqrt 2, no horizontal/vertical runs.
  const TPoints diamond = {{5, 5}, {6, 6}, {5, 7}, {4, 6}, {5, 5}};
  EXPECT_DOUBLE_EQ(ContourLength(diamond), 4 * std::sqrt(2.0));
  EXPECT_EQ(EdgeCountPerimeter(diamond), 4u);
  EXPECT_EQ(AreaAndCentroid(diamond)->area, 2.0f);
  EXPECT_EQ(ContourLength(TPoints{{1, 1}, {2, 1}}), 0.0);
  const AreaCentroid line = AreaAndCentroid(TPoints{{1, 1}, {2, 1}, {1, 1}}).value();
  EXPECT_EQ(line.area, 0.0f);
}

TEST(Radii, StartFromHalfThicknessAndHalfHeight) {
  const TPoints ring = {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {10, 10}};
  // All points within 1 of the centre: rmin may drop below T / 2, rmax stays H / 2.
  RadiiResult r = Radii(ring, 8.0f, 6.0f, 10.5f, 10.5f);
  EXPECT_FLOAT_EQ(r.rmin, std::sqrt(0.5f));
  EXPECT_EQ(r.rmax, 4.0f);
  r = Radii(ring, 0.5f, 0.2f, 10.5f, 10.5f);
  EXPECT_EQ(r.rmin, 0.1f);
  EXPECT_FLOAT_EQ(r.rmax, std::sqrt(0.5f));
}

TEST(Geometry, DirectionAngle) {
  constexpr double kPi = 3.141592653589793;
  struct Case {
    int x1, y1, x2, y2;
    double expected;
  };
  const Case cases[] = {
      {0, 0, 1, -1, kPi / 4},
      {0, 0, 1, 1, 7 * kPi / 4},
      {0, 0, -1, 0, kPi},
      {0, 0, 0, 0, 0},
      {0, 0, -1, -1, 3 * kPi / 4},
      {0, 0, -1, 1, 5 * kPi / 4},
      {3, 3, 3, 1, kPi / 2},
      {3, 3, 3, 9, 3 * kPi / 2},
      {3, 3, 9, 3, 0},
      {0, 0, 2, -1, std::atan(0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    EXPECT_DOUBLE_EQ(DirectionAngle(c.x1, c.y1, c.x2, c.y2), c.expected);
  }
}

TEST(Geometry, CentroidRatios) {
  const TvmContourPoint top{0, 0, 0};
  const TvmContourPoint bottom{0, 10, 5};
  EXPECT_DOUBLE_EQ(*DistanceRatio(top, 0, 2, bottom), 0.25);
  EXPECT_DOUBLE_EQ(*DistanceRatio(top, 0, 8, bottom), 0.25);
  EXPECT_DOUBLE_EQ(*DistanceRatio(top, 0, 5, bottom), 1.0);
  EXPECT_FALSE(DistanceRatio(top, 0, 0, top).has_value());  // 0 / 0
  // Distance to the upper end over distance to the lower end, either order.
  EXPECT_DOUBLE_EQ(*UpperLowerRatio(top, 0, 2, bottom), 0.25);
  EXPECT_DOUBLE_EQ(*UpperLowerRatio(bottom, 0, 2, top), 0.25);
  // A level chord: B is the upper end.
  const TvmContourPoint left{0, 0, 0};
  const TvmContourPoint right{10, 0, 5};
  EXPECT_DOUBLE_EQ(*UpperLowerRatio(left, 2, 0, right), 4.0);
  EXPECT_FALSE(UpperLowerRatio(top, 0, 10, bottom).has_value());  // on the lower end
  EXPECT_DOUBLE_EQ(*UpperLowerRatio(top, 0, 0, bottom), 0.0);
}

}  // namespace
}  // namespace vemo
