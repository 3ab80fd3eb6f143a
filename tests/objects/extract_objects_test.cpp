#include "objects/extract_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "objects/contour_trace.h"
#include "objects/trace_geometry.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

void FillBlock(SelectionMask& mask, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) mask.Set(x, y);
}

/// Sets the pixels with ((x - cx) / a)^2 + ((y - cy) / b)^2 <= 1.
void FillEllipse(SelectionMask& mask, double cx, double cy, double a, double b) {
  for (int y = static_cast<int>(cy - b) - 1; y <= static_cast<int>(cy + b) + 1; ++y)
    for (int x = static_cast<int>(cx - a) - 1; x <= static_cast<int>(cx + a) + 1; ++x) {
      const double u = (x - cx) / a;
      const double v = (y - cy) / b;
      if (u * u + v * v <= 1 && x >= 0 && y >= 0 && x < mask.Width() && y < mask.Height())
        mask.Set(x, y);
    }
}

TTraces Extract(const SelectionMask& mask, int min_chord = 12, int max_chord = 295,
                int min_thickness = 0, int max_thickness = 0) {
  TTraces traces;
  ExtractObjects(mask.Width(), mask.Height(), mask,
                 {min_chord, max_chord, min_thickness, max_thickness}, traces);
  return traces;
}

TEST(ExtractObjects, SizeAndBorderRules) {
  struct Case {
    const char* name;
    int mask_w, mask_h;
    int x0, y0, w, h;  // one solid block
    std::size_t records;
  };
  const Case cases[] = {
      {"chord sqrt(128) rounds to 11", 40, 40, 10, 10, 8, 8, 0},
      {"chord sqrt(145) rounds to 12", 40, 40, 10, 10, 9, 8, 1},
      {"chord exactly 295 (177 x 236)", 190, 250, 5, 5, 177, 236, 1},
      {"chord sqrt(87380) above 295", 190, 250, 5, 5, 178, 236, 0},
      {"in the band at x = 1", 40, 40, 1, 10, 9, 9, 0},
      {"touching x = W - 2", 40, 40, 30, 10, 9, 9, 0},
      {"touching y = H - 2", 40, 40, 10, 30, 9, 9, 0},
      {"just clear of the band", 40, 40, 2, 2, 36, 36, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionMask mask(c.mask_w, c.mask_h);
    FillBlock(mask, c.x0, c.y0, c.w, c.h);
    EXPECT_EQ(Extract(mask).size(), c.records);
  }
}

TEST(ExtractObjects, ConsumesHolesAndWhatLiesInThem) {
  SelectionMask mask(60, 60);
  FillBlock(mask, 10, 10, 30, 30);
  for (int y = 13; y < 37; ++y)
    for (int x = 13; x < 37; ++x) mask.Clear(x, y);
  FillBlock(mask, 20, 20, 8, 8);  // a grain in the hole, chord large enough on its own
  const TTraces traces = Extract(mask, 1);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].Features[kSlotPixelCount].Value, 29.0f * 29.0f);  // hole included
  EXPECT_EQ(traces[0].Contour.front(), (TPoint{10, 10}));
}

TEST(ExtractObjects, DropsObjectsWhoseCentroidFallsOutside) {
  // A thin crescent opening to the right: its centroid lies in the open bay.
  SelectionMask mask(80, 80);
  FillEllipse(mask, 40, 40, 25, 25);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if ((x - 45) * (x - 45) + (y - 40) * (y - 40) <= 23 * 23) mask.Clear(x, y);
  RecordingHost host;
  ScopedHost scoped(&host);
  TTraces traces(2);
  traces[1].ContourCount = 7;
  ExtractObjects(80, 80, mask, {.min_chord_px = 1, .max_chord_px = 295}, traces);
  ASSERT_EQ(traces.size(), 2u);  // measured, dropped, list untouched
  EXPECT_EQ(traces[1].ContourCount, 7);
  EXPECT_TRUE(host.messages.empty());
  // The same object passes the tracer's own tests: it is the centroid that fails.
  WorkGrid grid = WorkGrid::FromMask(mask, 80, 80);
  const TPoint start = FindNextStart(grid, {1, 1}).value();
  TTrace trace(start.X, start.Y, {1, 295, 80, 80});
  TraceContour(grid, trace);
  EXPECT_TRUE(trace.IsAccepted());
}

TEST(ExtractObjects, ThicknessLimits) {
  // A 12 x 5 block has Thickness 9.445.
  struct Case {
    int min_thickness, max_thickness;
    bool kept;
  };
  const Case cases[] = {
      {0, 0, true},   {9, 0, true},  {10, 0, false},
      {0, 10, true},  {0, 9, false}, {9, 9, true},  // max <= min: only the lower limit counts
      {10, 9, false}, {9, 10, true}, {12, 118, false},
  };
  SelectionMask mask(30, 20);
  FillBlock(mask, 5, 5, 12, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min_thickness << ".." << c.max_thickness);
    EXPECT_EQ(Extract(mask, 12, 295, c.min_thickness, c.max_thickness).size(), c.kept ? 1u : 0u);
  }
}

TEST(ExtractObjects, PartsMeetingAtTheStartBecomeTwoObjects) {
  const SelectionMask mask = MaskFromPicture(
      "...............\n"
      "...............\n"
      ".......#.......\n"
      "......#.#......\n"
      "....###.###....\n"
      "....###.###....\n"
      "....###.###....\n"
      "...............\n"
      "...............\n");
  const TTraces traces = Extract(mask, 1);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].Contour.front(), (TPoint{7, 2}));
  for (const TPoint& p : traces[0].Contour) EXPECT_GE(p.X, 7);  // the right part
  EXPECT_EQ(traces[1].Contour.front(), (TPoint{6, 3}));         // without the start pixel
  for (const TPoint& p : traces[1].Contour) EXPECT_LE(p.X, 6);
}

TEST(ExtractObjects, EmptyMaskAppendsNothingAndReportsDone) {
  RecordingHost host;
  ScopedHost scoped(&host);
  SelectionMask mask(50, 40);
  mask.Set(0, 0);  // outermost row only: nothing reaches the grid, bottom row 0
  mask.Set(20, 0);
  TTraces traces(3);
  ExtractObjects(50, 40, mask, kAlbumSizeLimitsPx, traces);
  EXPECT_EQ(traces.size(), 3u);
  EXPECT_EQ(host.progress, std::vector<int>{100});
}

TEST(ExtractObjects, AppendsInRasterOrderWithProgressByRow) {
  RecordingHost host;
  ScopedHost scoped(&host);
  SelectionMask mask(100, 100);
  FillBlock(mask, 60, 10, 15, 15);
  FillBlock(mask, 10, 30, 15, 15);
  FillBlock(mask, 40, 80, 15, 15);  // bottom row of the mask: 94
  mask.Set(3, 50);                  // a speck, rejected
  TTraces traces(1);
  ExtractObjects(100, 100, mask, {.min_chord_px = 12, .max_chord_px = 295}, traces);
  ASSERT_EQ(traces.size(), 4u);
  EXPECT_EQ(traces[1].Contour.front(), (TPoint{60, 10}));
  EXPECT_EQ(traces[2].Contour.front(), (TPoint{10, 30}));
  EXPECT_EQ(traces[3].Contour.front(), (TPoint{40, 80}));
  // trunc(row * (100 / 94 as a single)).
  EXPECT_EQ(host.progress, (std::vector<int>{10, 31, 85, 100}));
}

TEST(ExtractObjects, RecordsOfRandomBlobsKeepTheirInvariants) {
  constexpr int kW = 700;
  constexpr int kH = 600;
  SelectionMask mask(kW, kH);
  std::mt19937 rng(20261212);
  auto uniform = [&rng](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
  };
  for (int i = 0; i < 90; ++i)  // overlapping, touching and border-crossing blobs
    FillEllipse(mask, uniform(0, kW), uniform(0, kH), uniform(2, 45), uniform(2, 45));
  for (int i = 0; i < 400; ++i)
    mask.Set(static_cast<int>(uniform(0, kW)), static_cast<int>(uniform(0, kH)));
  for (int i = 0; i < 20; ++i) {  // rings
    const double cx = uniform(40, kW - 40), cy = uniform(40, kH - 40), r = uniform(10, 35);
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= r && d >= r * 0.6) mask.Set(x, y);
      }
  }

  RecordingHost host;
  ScopedHost scoped(&host);
  const TTraces traces = Extract(mask, kMinChordPx, kMaxChordPx, kMinThicknessPx, kMaxThicknessPx);
  ASSERT_GT(traces.size(), 20u);
  TPoint previous_start{-1, -1};
  for (std::size_t i = 0; i < traces.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "record " << i);
    const TTraceInfo& r = traces[i];
    const TPoints& c = r.Contour;
    ASSERT_GE(r.ContourCount, 3);
    ASSERT_EQ(static_cast<std::size_t>(r.ContourCount), c.size());
    EXPECT_EQ(c.front(), c.back());
    const TPoint start = c.front();
    EXPECT_TRUE(start.Y > previous_start.Y ||
                (start.Y == previous_start.Y && start.X > previous_start.X));
    previous_start = start;
    TTraceBounds box{kW, kH, -1, -1};
    for (std::size_t k = 0; k < c.size(); ++k) {
      const TPoint p = c[k];
      EXPECT_TRUE(p.X >= 2 && p.X <= kW - 3 && p.Y >= 2 && p.Y <= kH - 3);
      EXPECT_TRUE(mask.Get(p.X, p.Y));
      EXPECT_TRUE(p.Y > start.Y || (p.Y == start.Y && p.X >= start.X));  // first pixel
      if (k > 0) {
        EXPECT_LE(std::abs(p.X - c[k - 1].X), 1);
        EXPECT_LE(std::abs(p.Y - c[k - 1].Y), 1);
        EXPECT_NE(p, c[k - 1]);
      }
      box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
             std::max(box.Bottom, p.Y)};
    }
    EXPECT_EQ(r.Bounds, box);
    ASSERT_LT(r.ChordStart.Index, r.ChordEnd.Index);
    ASSERT_GE(r.ChordStart.Index, 0);
    ASSERT_LT(r.ChordEnd.Index, r.ContourCount);
    EXPECT_EQ(c[r.ChordStart.Index], (TPoint{r.ChordStart.X, r.ChordStart.Y}));
    EXPECT_EQ(c[r.ChordEnd.Index], (TPoint{r.ChordEnd.X, r.ChordEnd.Y}));
    EXPECT_EQ(Height(r), static_cast<float>(std::sqrt(static_cast<double>(
                             ChordSquared(c[r.ChordStart.Index], c[r.ChordEnd.Index])))));
    for (const TvmContourPoint& s : {r.NearSideA, r.NearSideB})
      EXPECT_EQ(c[s.Index], (TPoint{s.X, s.Y}));
    EXPECT_TRUE(PointInContour(c, r.CentroidX, r.CentroidY));
    EXPECT_GE(Thickness(r), kMinThicknessPx);
    EXPECT_LE(Thickness(r), kMaxThicknessPx);
    EXPECT_LE(r.Features[21].Value, Thickness(r) / 2);
    EXPECT_GE(r.Features[22].Value, Height(r) / 2);
    for (int k = 0; k < kFeatureCount; ++k) {
      EXPECT_EQ(r.Features[k].Name, kShapeSlots[k].name);
      EXPECT_EQ(r.Features[k].Units, kShapeSlots[k].units);
      EXPECT_TRUE(std::isfinite(r.Features[k].Value));
    }
  }
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace vemo
