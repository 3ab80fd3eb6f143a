#include "objects/contour_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/synthetic_scan.h"

namespace vemo {
namespace {

constexpr TraceSettings kRoomy{1, 295, 100, 100};

/// Traces the first object of a picture (the grid has the picture's size).
TTrace TraceFirst(const char* picture, std::int32_t min_chord = 1, std::int32_t max_chord = 295) {
  const SelectionMask mask = MaskFromPicture(picture);
  const WorkGrid grid = WorkGrid::FromMask(mask, mask.Width(), mask.Height());
  const std::optional<TPoint> start = FindNextStart(grid, {1, 1});
  EXPECT_TRUE(start.has_value());
  TTrace trace(start->X, start->Y, {min_chord, max_chord, mask.Width(), mask.Height()});
  TraceContour(grid, trace);
  return trace;
}

TEST(TTrace, LargestChordKeepsFirstFoundOfEqualPairs) {
  TTrace t(10, 10, kRoomy);
  EXPECT_EQ(t.MaxChordSquared(), 0);
  t.AddPoint(10, 14);  // chord to index 0: 1 + 25 = 26
  EXPECT_EQ(t.MaxChordSquared(), 26);
  EXPECT_EQ(t.ChordStart(), (TvmContourPoint{10, 10, 0}));
  EXPECT_EQ(t.ChordEnd(), (TvmContourPoint{10, 14, 1}));
  // 34 to index 1 and to index 0: the nearer index, met first, keeps it.
  t.AddPoint(14, 12);
  EXPECT_EQ(t.MaxChordSquared(), 34);
  EXPECT_EQ(t.ChordStart(), (TvmContourPoint{10, 14, 1}));
  EXPECT_EQ(t.ChordEnd(), (TvmContourPoint{14, 12, 2}));
  // An equal chord from a later point changes nothing.
  t.AddPoint(12, 14);  // 34 to index 0 again
  EXPECT_EQ(t.ChordEnd().Index, 2);
  // A point inside the box of the others changes nothing either.
  t.AddPoint(12, 12);
  EXPECT_EQ(t.MaxChordSquared(), 34);
  EXPECT_EQ(t.Count(), 5);
  EXPECT_FLOAT_EQ(t.Height(), std::sqrt(34.0f));
}

TEST(TTrace, RejectsInBorderBandAndAboveMaxChord) {
  struct Case {
    const char* name;
    std::int32_t max_chord;
    TPoints added;
    bool rejected;
  };
  // W = H = 100: interior is 2 .. 97.
  const Case cases[] = {
      {"inside", 295, {{2, 50}, {97, 50}}, false},
      {"left band", 295, {{1, 50}}, true},
      {"right band", 295, {{98, 50}}, true},
      {"top band", 295, {{50, 1}}, true},
      {"bottom band", 295, {{50, 98}}, true},
      {"chord exactly 5", 5, {{52, 53}}, false},        // 9 + 16
      {"chord sqrt(26) above 5", 5, {{50, 54}}, true},  // 1 + 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTrace t(50, 50, {1, c.max_chord, 100, 100});
    for (const TPoint& p : c.added) t.AddPoint(p.X, p.Y);
    EXPECT_EQ(t.Rejected(), c.rejected);
    EXPECT_EQ(t.IsAccepted(), !c.rejected);
  }
  // Once rejected the chord stays where it was; points are still recorded.
  TTrace t(50, 50, kRoomy);
  t.AddPoint(51, 50);
  t.AddPoint(1, 50);
  t.AddPoint(60, 60);
  EXPECT_TRUE(t.Rejected());
  EXPECT_EQ(t.MaxChordSquared(), 5);
  EXPECT_EQ(t.Count(), 4);
}

TEST(TTrace, AcceptsByRoundedChord) {
  struct Case {
    std::int32_t min_chord, max_chord;
    TPoint end;  // chord from (10, 10)
    bool accepted;
  };
  const Case cases[] = {
      {12, 295, {17, 17}, false},  // sqrt(128) = 11.31 -> 11
      {12, 295, {18, 17}, true},   // sqrt(145) = 12.04 -> 12
      {12, 12, {18, 17}, false},   // rounds to 12, but sqrt(145) > 12 rejects   {1, 1, {10, 10},
                                   // false},  // one point: chord 0
      {0, 5, {10, 10}, true},      // ... which a zero minimum accepts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.end.X << "," << c.end.Y << " in " << c.min_chord << ".." << c.max_chord);
    TTrace t(10, 10, {c.min_chord, c.max_chord, 100, 100});
    if (c.end != TPoint{10, 10}) t.AddPoint(c.end.X, c.end.Y);
    EXPECT_EQ(t.IsAccepted(), c.accepted);
  }
}

TEST(TTrace, ChordBookkeepingMatchesPlainPairScan) {
  // The tracer skips the pair scan when the box of the earlier points rules out
  // any change; it must end exactly where comparing every pair ends.
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    const TraceSettings settings{1, 10 + static_cast<int>(rng() % 60), 120, 120};
    TPoint p{static_cast<int>(40 + rng() % 40), static_cast<int>(40 + rng() % 40)};
    TTrace trace(p.X, p.Y, settings);
    TPoints points{p};
    std::int64_t max_c = 0;
    TvmContourPoint start, end;
    bool rejected = false;
    for (int step = 0; step < 150; ++step) {
      p = {p.X + static_cast<int>(rng() % 5) - 2, p.Y + static_cast<int>(rng() % 5) - 2};
      trace.AddPoint(p.X, p.Y);
      points.push_back(p);
      if (rejected) continue;
      if (!(1 < p.X && p.X < 118 && 1 < p.Y && p.Y < 118)) {
        rejected = true;
        continue;
      }
      const int n = static_cast<int>(points.size()) - 1;
      bool grew = false;
      int best_i = 0;
      for (int i = n - 1; i >= 0; --i) {
        const std::int64_t c = ChordSquared(p, points[i]);
        if (std::sqrt(static_cast<double>(c)) > settings.MaxChord) rejected = true;
        if (c > max_c) {
          max_c = c;
          best_i = i;
          grew = true;
        }
      }
      if (grew) {
        end = {p.X, p.Y, n};
        start = {points[best_i].X, points[best_i].Y, best_i};
      }
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(trace.Rejected(), rejected);
    EXPECT_EQ(trace.MaxChordSquared(), max_c);
    EXPECT_EQ(trace.ChordStart(), start);
    EXPECT_EQ(trace.ChordEnd(), end);
    EXPECT_EQ(trace.Points(), points);
  }
}

TEST(TraceContour, BlockIsTracedClockwiseFromItsTopLeftPixel) {
  const TTrace t = TraceFirst(
      ".......\n"
      ".......\n"
      "..###..\n"
      "..###..\n"
      "..###..\n"
      ".......\n"
      ".......\n");
  const TPoints expected = {{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3}, {2, 2}};
  EXPECT_EQ(t.Points(), expected);
  EXPECT_EQ(t.ChordStart(), (TvmContourPoint{2, 2, 0}));
  EXPECT_EQ(t.ChordEnd(), (TvmContourPoint{4, 4, 4}));
  EXPECT_EQ(t.MaxChordSquared(), 18);
  EXPECT_TRUE(t.IsAccepted());
}

TEST(TraceContour, ShapesGiveTheirOuterContour) {
  struct Case {
    const char* name;
    const char* picture;
    TPoints expected;
  };
  const Case cases[] = {
      {"lone pixel", "...\n.#.\n...\n", {{1, 1}}},
      {"two pixels", "....\n.##.\n....\n", {{1, 1}, {2, 1}, {1, 1}}},
      {"diagonal touch is one object", ".....\n.#...\n..#..\n.....\n", {{1, 1}, {2, 2}, {1, 1}}},
      {"hole is not followed",
       "......\n.####.\n.#..#.\n.####.\n......\n",
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}}},
      // Parts meeting only at the start pixel: the part to the right is entered
      // first and the contour closes at the start; the left part is left alone.
      {"parts meet at the start",
       ".......\n"
       "...#...\n"
       "..#.#..\n"
       "..#.#..\n"
       ".......\n",
       {{3, 1}, {4, 2}, {4, 3}, {4, 2}, {3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TraceFirst(c.picture).Points(), c.expected);
  }
}

TEST(FindNextStart, ScansRowsThenColumnsInsideTheFrame) {
  SelectionMask mask = MaskFromPicture(
      "#....#\n"
      "......\n"
      "..#.#.\n"
      ".#....\n"
      "#....#\n");
  const WorkGrid grid = WorkGrid::FromMask(mask, 6, 5);
  // Pixels of the outermost frame never enter the grid.
  EXPECT_EQ(grid.At(0, 0), kCellBackground);
  EXPECT_EQ(grid.At(5, 4), kCellBackground);
  EXPECT_EQ(grid.At(2, 2), kCellSelected);
  EXPECT_EQ(FindNextStart(grid, {1, 1}), (TPoint{2, 2}));
  EXPECT_EQ(FindNextStart(grid, {3, 2}), (TPoint{4, 2}));
  EXPECT_EQ(FindNextStart(grid, {5, 2}), (TPoint{1, 3}));  // next row from column 1
  EXPECT_EQ(FindNextStart(grid, {2, 3}), std::nullopt);
  // An image larger than its mask: the rest counts as clear.
  const WorkGrid wide = WorkGrid::FromMask(mask, 20, 30);
  EXPECT_EQ(wide.At(4, 2), kCellSelected);
  EXPECT_EQ(FindNextStart(wide, {2, 3}), (TPoint{5, 4}));  // inside this frame
}

TEST(FillObject, MarksRegionAndContourOrErasesThem) {
  const char* ring =
      "...........\n"
      "...........\n"
      "..#######..\n"
      "..#.....#..\n"
      "..#..#..#..\n"
      "..#.....#..\n"
      "..#######..\n"
      "...........\n"
      "...........\n";
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "rejected");
    const SelectionMask mask = MaskFromPicture(ring);
    WorkGrid grid = WorkGrid::FromMask(mask, 11, 9);
    TTrace t(2, 2, {accept ? 1 : 20, 295, 11, 9});
    TraceContour(grid, t);
    const FillResult fill = FillObject(grid, t);
    EXPECT_EQ(fill.accepted, accept);
    // Points of the 7 x 5 contour polygon: 6 x 4, holes and grain included.
    EXPECT_EQ(fill.pixel_count, accept ? 24u : 0u);
    EXPECT_EQ(grid.At(2, 2), accept ? kCellContour : kCellBackground);
    EXPECT_EQ(grid.At(8, 6), accept ? kCellContour : kCellBackground);
    EXPECT_EQ(grid.At(5, 4), accept ? kCellInside : kCellBackground);  // the grain
    EXPECT_EQ(grid.At(3, 3), accept ? kCellInside : kCellBackground);  // the hole
    EXPECT_EQ(FindNextStart(grid, {1, 1}), std::nullopt);
  }
}

TEST(ContourBounds, StartsFromTheGridCorners) {
  EXPECT_EQ(ContourBounds(TPoints{{3, 4}, {7, 2}, {5, 9}}, 100, 50), (TTraceBounds{3, 2, 7, 9}));
  EXPECT_EQ(ContourBounds(TPoints{}, 100, 50), (TTraceBounds{99, 49, 0, 0}));
}

TEST(PointInContour, RoundsHalvesToEvenAndRejectsNonNumbers) {
  const TPoints square = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}};
  EXPECT_TRUE(PointInContour(square, 4.5f, 4.5f));
  EXPECT_TRUE(PointInContour(square, 8.5f, 0.0f));   // 8
  EXPECT_FALSE(PointInContour(square, 9.4f, 0.0f));  // 9: right edge
  EXPECT_TRUE(PointInContour(square, -0.5f, 0.0f));  // -0
  EXPECT_FALSE(PointInContour(square, -0.6f, 0.0f));
}

}  // namespace
}  // namespace vemo
