#include "core/polygon_region.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace vemo {
namespace {

/// An edge crossing the sampling line of a row: the first grid point at or
/// right of the crossing, and +1 for an edge going down, -1 going up.
struct Crossing {
  std::int32_t x;
  std::int32_t winding;
};

/// ceil(num / den) for den > 0.
std::int64_t CeilDiv(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return q;
}

}  // namespace

PolygonRegion::PolygonRegion(std::span<const TPoint> points) {
  const std::size_t n = points.size();
  if (n < 3) return;

  std::int32_t y_min = points[0].Y;
  std::int32_t y_max = points[0].Y;
  for (const TPoint& p : points) {
    y_min = std::min(y_min, p.Y);
    y_max = std::max(y_max, p.Y);
  }
  // A row y is sampled just below y, so an edge from ya to yb crosses the rows
  // min(ya, yb) .. max(ya, yb) - 1 and horizontal edges cross none. That makes
  // top boundaries inclusive, bottom ones exclusive, and counts a vertex shared
  // by two edges exactly once.
  const std::size_t rows = static_cast<std::size_t>(y_max - y_min);
  top_ = y_min;
  bottom_end_ = y_max;
  row_start_.assign(rows + 1, 0);
  if (rows == 0) return;

  // Counting sort of the crossings into rows: counts, offsets, then fill.
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % n];
    if (a.Y == b.Y) continue;
    const std::int32_t lo = std::min(a.Y, b.Y) - y_min;
    const std::int32_t hi = std::max(a.Y, b.Y) - y_min;
    for (std::int32_t r = lo; r < hi; ++r) ++row_start_[r + 1];
  }
  for (std::size_t r = 0; r < rows; ++r) row_start_[r + 1] += row_start_[r];
  std::vector<Crossing> crossings(row_start_[rows]);
  std::vector<std::uint32_t> fill(row_start_.begin(), row_start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % n];
    if (a.Y == b.Y) continue;
    const std::int32_t winding = b.Y > a.Y ? 1 : -1;
    const TPoint& top = b.Y > a.Y ? a : b;
    const TPoint& bottom = b.Y > a.Y ? b : a;
    const std::int64_t dy = bottom.Y - top.Y;
    const std::int64_t dx = static_cast<std::int64_t>(bottom.X) - top.X;
    for (std::int32_t y = top.Y; y < bottom.Y; ++y) {
      // The crossing lies at top.X + (y - top.Y) * dx / dy; the grid points at
      // or right of it are left of the sampling point (x + e, y + d).
      const std::int64_t num = static_cast<std::int64_t>(top.X) * dy + (y - top.Y) * dx;
      crossings[fill[y - y_min]++] = {static_cast<std::int32_t>(CeilDiv(num, dy)), winding};
    }
  }

  // Sweep each row: a span runs from where the winding leaves zero to where it
  // returns to zero. Crossings at one x are applied together, so touching runs
  // come out as one span.
  std::vector<std::uint32_t> span_start(rows + 1, 0);
  spans_.reserve(crossings.size() / 2);
  for (std::size_t r = 0; r < rows; ++r) {
    span_start[r] = static_cast<std::uint32_t>(spans_.size());
    const auto first = crossings.begin() + row_start_[r];
    const auto last = crossings.begin() + row_start_[r + 1];
    std::sort(first, last, [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    std::int32_t winding = 0;
    std::int32_t left = 0;
    for (auto it = first; it != last;) {
      const std::int32_t x = it->x;
      const bool was_inside = winding != 0;
      for (; it != last && it->x == x; ++it) winding += it->winding;
      const bool is_inside = winding != 0;
      if (!was_inside && is_inside) {
        left = x;
      } else if (was_inside && !is_inside) {
        spans_.push_back({left, x});
      }
    }
  }
  span_start[rows] = static_cast<std::uint32_t>(spans_.size());
  row_start_ = std::move(span_start);
  if (spans_.empty()) {
    row_start_.clear();
    top_ = bottom_end_ = 0;
  }
}

std::span<const RegionSpan> PolygonRegion::RowSpans(std::int32_t y) const {
  if (y < top_ || y >= bottom_end_) return {};
  const std::size_t r = static_cast<std::size_t>(y - top_);
  return {spans_.data() + row_start_[r], spans_.data() + row_start_[r + 1]};
}

bool PolygonRegion::Contains(std::int32_t x, std::int32_t y) const {
  const std::span<const RegionSpan> row = RowSpans(y);
  // The first span that starts right of x; the one before it is the candidate.
  const auto it = std::upper_bound(row.begin(), row.end(), x,
                                   [](std::int32_t v, const RegionSpan& s) { return v < s.left; });
  return it != row.begin() && x < std::prev(it)->right;
}

std::int64_t PolygonRegion::PointCount() const {
  std::int64_t count = 0;
  for (const RegionSpan& s : spans_) count += s.right - s.left;
  return count;
}

}  // namespace vemo
