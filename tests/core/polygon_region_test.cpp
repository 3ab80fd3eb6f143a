#include "core/polygon_region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace vemo {
namespace {

/// The border pixels of a solid w x h block from (x0, y0), clockwise from the
/// top-left pixel and closed by repeating it, as a contour tracer gives them.
TPoints BlockContour(int x0, int y0, int w, int h) {
  TPoints p;
  for (int x = 0; x < w - 1; ++x) p.push_back({x0 + x, y0});
  for (int y = 0; y < h - 1; ++y) p.push_back({x0 + w - 1, y0 + y});
  for (int x = w - 1; x > 0; --x) p.push_back({x0 + x, y0 + h - 1});
  for (int y = h - 1; y > 0; --y) p.push_back({x0, y0 + y});
  p.push_back({x0, y0});
  return p;
}

/// Winding number of the polygon around (px, py), a point on no edge.
int WindingAround(const TPoints& poly, double px, double py) {
  int winding = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const TPoint a = poly[i];
    const TPoint b = poly[(i + 1) % poly.size()];
    const double cross = (b.X - a.X) * (py - a.Y) - (px - a.X) * (b.Y - a.Y);
    if (a.Y <= py && b.Y > py && cross > 0) ++winding;
    if (a.Y > py && b.Y <= py && cross < 0) --winding;
  }
  return winding;
}

TEST(PolygonRegion, LeftAndTopEdgesBelongRightAndBottomDoNot) {
  struct Case {
    const char* name;
    TPoints points;
    std::int64_t count;
  };
  const Case cases[] = {
      {"10x10 block contour", BlockContour(5, 7, 10, 10), 81},
      {"3x3 block contour", BlockContour(0, 0, 3, 3), 4},
      {"12x5 block contour", BlockContour(20, 30, 12, 5), 44},
      {"square corners only", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 81},
      {"counter-clockwise square", {{0, 0}, {0, 9}, {9, 9}, {9, 0}}, 81},
      {"2x2 block contour", BlockContour(1, 1, 2, 2), 1},
      {"one row there and back", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}, 0},
      {"two points", {{0, 0}, {5, 5}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PolygonRegion region(c.points);
    EXPECT_EQ(region.PointCount(), c.count);
    EXPECT_EQ(region.IsEmpty(), c.count == 0);
  }

  const PolygonRegion square(BlockContour(5, 7, 10, 10));
  EXPECT_TRUE(square.Contains(5, 7));    // top-left corner
  EXPECT_TRUE(square.Contains(13, 15));  // last point inside
  EXPECT_FALSE(square.Contains(14, 7));  // right edge
  EXPECT_FALSE(square.Contains(5, 16));  // bottom edge
  EXPECT_FALSE(square.Contains(4, 10));
  EXPECT_EQ(square.RowSpans(7).size(), 1u);
  EXPECT_EQ(square.RowSpans(7)[0], (RegionSpan{5, 14}));
  EXPECT_TRUE(square.RowSpans(16).empty());
  EXPECT_TRUE(square.RowSpans(-100).empty());
}

TEST(PolygonRegion, WindingRuleKeepsOverlapsInside) {
  // A pentagram: the inner pentagon has winding number 2 and belongs under the
  // winding rule (an even-odd rule would leave it out).
  const TPoints star = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  const PolygonRegion region(star);
  EXPECT_TRUE(region.Contains(20, 20));
  EXPECT_EQ(WindingAround(star, 20.001, 20.000001), 2);
  // A square traced twice is the square once.
  TPoints twice = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {9, 0}, {9, 9}, {0, 9}};
  EXPECT_EQ(PolygonRegion(twice).PointCount(), 81);
}

TEST(PolygonRegion, MatchesWindingNumberJustRightAndBelowEachPoint) {
  // Random polygons, self-crossing ones included, against the definition: the
  // winding number around (x + e, y + d), 0 < d << e << 1. With vertices in
  // 0..40 every crossing is a multiple of 1/40 away from a grid point, so
  // e = 2^-10 and d = 2^-20 are small enough and exact in doubles.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 40);
  std::uniform_int_distribution<int> size(3, 12);
  for (int round = 0; round < 200; ++round) {
    TPoints poly(size(rng));
    for (TPoint& p : poly) p = {coord(rng), coord(rng)};
    const PolygonRegion region(poly);
    std::int64_t count = 0;
    for (int y = -1; y <= 41; ++y) {
      for (int x = -1; x <= 41; ++x) {
        const bool expected = WindingAround(poly, x + 0x1p-10, y + 0x1p-20) != 0;
        count += expected;
        if (region.Contains(x, y) != expected) {
          ADD_FAILURE() << "round " << round << " point (" << x << ", " << y << ")";
        }
      }
      const auto spans = region.RowSpans(y);
      for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_LT(spans[i].left, spans[i].right);
        if (i > 0) {
          EXPECT_LT(spans[i - 1].right, spans[i].left);
        }
      }
    }
    EXPECT_EQ(region.PointCount(), count) << "round " << round;
  }
}

}  // namespace
}  // namespace vemo
