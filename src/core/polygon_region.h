#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/points.h"

namespace vemo {

/// A run of grid points x in [left, right) of one row (half-open).
struct RegionSpan {
  std::int32_t left = 0;
  std::int32_t right = 0;
  friend bool operator==(const RegionSpan&, const RegionSpan&) = default;
};

/// The grid points inside a closed polygon under the non-zero winding rule,
/// with the convention of polygon regions on the desktop: points on a left or
/// top boundary belong, points on a right or bottom boundary do not. A solid
/// 10 x 10 pixel square traced through its border pixels (corners (0, 0) and
/// (9, 9)) therefore holds 9 x 9 points.
///
/// Precisely: (x, y) belongs when the winding number of the polygon around the
/// point (x + e, y + d) is non-zero, for 0 < d << e << 1. A grid point exactly
/// on a slanted edge thus belongs when the edge is its left boundary.
///
/// The spans are built once, so callers that visit a bounding box answer it
/// row by row through `RowSpans` instead of testing every point.
class PolygonRegion {
 public:
  PolygonRegion() = default;
  /// The region of the polygon through `points`, closed from the last point
  /// back to the first (a repeated first point adds nothing). Fewer than three
  /// points, or a polygon without area, give an empty region.
  explicit PolygonRegion(std::span<const TPoint> points);

  bool IsEmpty() const { return spans_.empty(); }
  /// First row and one past the last row that may hold spans.
  std::int32_t Top() const { return top_; }
  std::int32_t BottomEnd() const { return bottom_end_; }

  /// The spans of row y, left to right, disjoint and not touching; empty
  /// outside the region's rows.
  std::span<const RegionSpan> RowSpans(std::int32_t y) const;
  /// True when (x, y) belongs to the region.
  bool Contains(std::int32_t x, std::int32_t y) const;
  /// Number of grid points in the region.
  std::int64_t PointCount() const;

 private:
  std::int32_t top_ = 0;
  std::int32_t bottom_end_ = 0;
  /// Offsets into spans_, one per row from top_ plus an end entry.
  std::vector<std::uint32_t> row_start_;
  std::vector<RegionSpan> spans_;
};

}  // namespace vemo
