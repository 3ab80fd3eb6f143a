#include "objects/contour_trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/host.h"
#include "core/polygon_region.h"

namespace vemo {
namespace {

/// Tracing directions 1..8 clockwise from up, as (dx, dy); index 0 unused.
constexpr int kStepX[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

/// First direction to probe after a move in direction d: two steps back
/// anticlockwise from the incoming side, so the outer side is searched first.
constexpr int kFirstProbe[9] = {0, 8, 8, 2, 2, 4, 4, 6, 6};

}  // namespace

WorkGrid::WorkGrid(int width_px, int height_px)
    : width_(std::max(width_px, 0) * (height_px > 0)),
      height_(std::max(height_px, 0) * (width_px > 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

WorkGrid WorkGrid::FromMask(const SelectionMask& mask, int width_px, int height_px) {
  WorkGrid grid(width_px, height_px);
  // Cells x = 1 .. W - 2 of rows 1 .. H - 2 that the mask has.
  const int last_x = std::min(grid.width_ - 2, mask.Width() - 1);
  const int last_y = std::min(grid.height_ - 2, mask.Height() - 1);
  for (int y = 1; y <= last_y; ++y) {
    std::uint8_t* row = grid.cells_.data() + grid.Index(0, y);
    mask.ForEachSetInRow(y, 1, last_x, [&](int x) { row[x] = kCellSelected; });
  }
  return grid;
}

TTrace::TTrace(std::int32_t x, std::int32_t y, const TraceSettings& settings)
    : settings_(settings), points_{{x, y}}, min_x_(x), max_x_(x), min_y_(y), max_y_(y) {}

bool TTrace::IsInterior(std::int32_t x, std::int32_t y) const {
  return 1 < x && x < settings_.W - 2 && 1 < y && y < settings_.H - 2;
}

void TTrace::AddPoint(std::int32_t x, std::int32_t y) {
  const TPoint p{x, y};
  const std::int32_t index = Count();
  points_.push_back(p);
  if (rejected_) return;
  if (!IsInterior(x, y)) {
    rejected_ = true;
    return;
  }

  // sqrt(c) > MaxChord, for integer c, is c > MaxChord^2 (any c for a
  // negative limit).
  const std::int64_t max_chord = settings_.MaxChord;
  const std::int64_t reject_above = max_chord < 0 ? -1 : max_chord * max_chord;

  // The farthest corner of the earlier points' box bounds every chord to them;
  // when it can neither grow the maximum nor reject, the scan would change nothing.
  const std::int64_t far_dx =
      std::max<std::int64_t>(std::int64_t{x} - min_x_, std::int64_t{max_x_} - x) + 1;
  const std::int64_t far_dy =
      std::max<std::int64_t>(std::int64_t{y} - min_y_, std::int64_t{max_y_} - y) + 1;
  const std::int64_t bound = far_dx * far_dx + far_dy * far_dy;
  min_x_ = std::min(min_x_, x);
  max_x_ = std::max(max_x_, x);
  min_y_ = std::min(min_y_, y);
  max_y_ = std::max(max_y_, y);
  if (bound <= max_chord_squared_ && bound <= reject_above) return;

  // Earlier points from the nearest index down; only a strictly larger chord
  // replaces the maximum, so of equal chords the first one found stays.
  std::int64_t best = max_chord_squared_;
  std::int32_t best_index = -1;
  bool too_long = false;
  for (std::int32_t i = index - 1; i >= 0; --i) {
    const std::int64_t c = ChordSquared(p, points_[i]);
    too_long |= c > reject_above;
    if (c > best) {
      best = c;
      best_index = i;
    }
  }
  if (too_long) rejected_ = true;
  if (best_index >= 0) {
    max_chord_squared_ = best;
    chord_end_ = {x, y, index};
    chord_start_ = {points_[best_index].X, points_[best_index].Y, best_index};
  }
}

bool TTrace::IsAccepted() const {
  if (rejected_) return false;
  const long double chord = std::nearbyint(std::sqrt(static_cast<long double>(max_chord_squared_)));
  return settings_.MinChord <= chord && chord <= settings_.MaxChord;
}

float TTrace::Height() const {
  return static_cast<float>(std::sqrt(static_cast<long double>(max_chord_squared_)));
}

std::optional<TPoint> FindNextStart(const WorkGrid& grid, TPoint from) {
  const int w = grid.Width();
  const int h = grid.Height();
  if (w < 3 || h < 3 || from.Y > h - 2) return std::nullopt;
  // The frame cells are 0, so one run through memory from `from` to the end
  // finds the same cell as the row-by-row scan inside the frame.
  const int x0 = std::clamp(from.X, 1, w - 1);
  const int y0 = std::max(from.Y, 1);
  const std::uint8_t* base = grid.Row(0).data();
  const std::uint8_t* first = grid.Row(y0).data() + x0;
  const std::uint8_t* end = base + static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const void* hit = std::memchr(first, kCellSelected, static_cast<std::size_t>(end - first));
  if (hit == nullptr) return std::nullopt;
  const std::size_t offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - base);
  return TPoint{static_cast<std::int32_t>(offset % static_cast<std::size_t>(w)),
                static_cast<std::int32_t>(offset / static_cast<std::size_t>(w))};
}

void TraceContour(const WorkGrid& grid, TTrace& trace) {
  const TPoint start = trace.Points().front();
  TPoint current = start;
  int d = 1;
  for (;;) {
    // Eight probes clockwise from the first; the neighbour the current pixel
    // was entered from comes by the seventh, so only a lone pixel finds none.
    int probe = kFirstProbe[d];
    bool found = false;
    for (int k = 0; k < 8; ++k) {
      const int nx = current.X + kStepX[probe];
      const int ny = current.Y + kStepY[probe];
      if (grid.At(nx, ny) == kCellSelected) {
        found = true;
        break;
      }
      probe = probe == 8 ? 1 : probe + 1;
    }
    if (!found) return;
    d = probe;
    current = {current.X + kStepX[d], current.Y + kStepY[d]};
    trace.AddPoint(current.X, current.Y);
    if (current == start) return;
  }
}

TTraceBounds ContourBounds(std::span<const TPoint> points, std::int32_t w, std::int32_t h) {
  TTraceBounds b{w - 1, h - 1, 0, 0};
  for (const TPoint& p : points) {
    b.Left = std::min(b.Left, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X);
    b.Bottom = std::max(b.Bottom, p.Y);
  }
  return b;
}

FillResult FillObject(WorkGrid& grid, const TTrace& trace) {
  FillResult result;
  result.accepted = trace.IsAccepted();
  const TTraceBounds box = ContourBounds(trace);
  const PolygonRegion region(trace.Points());
  const std::uint8_t inside = result.accepted ? kCellInside : kCellBackground;
  const std::uint8_t contour = result.accepted ? kCellContour : kCellBackground;
  std::uint32_t count = 0;
  for (std::int32_t y = box.Top; y <= box.Bottom; ++y) {
    for (const RegionSpan& span : region.RowSpans(y)) {
      const std::int32_t left = std::max(span.left, box.Left);
      const std::int32_t right = std::min(span.right, box.Right + 1);
      if (left >= right) continue;
      std::memset(grid.Row(y).data() + left, inside, static_cast<std::size_t>(right - left));
      count += static_cast<std::uint32_t>(right - left);
    }
  }
  const TPoints& points = trace.Points();
  for (auto it = points.rbegin(); it != points.rend(); ++it) grid.Set(it->X, it->Y, contour);
  if (result.accepted) result.pixel_count = count;
  return result;
}

bool PointInContour(std::span<const TPoint> points, float cx, float cy) {
  const long double x = std::nearbyint(static_cast<long double>(cx));
  const long double y = std::nearbyint(static_cast<long double>(cy));
  // Rounding a value with no 32-bit integer is the one way the test can fail.
  constexpr long double kLow = -2147483648.0L;
  constexpr long double kHigh = 2147483647.0L;
  if (!(x >= kLow && x <= kHigh && y >= kLow && y <= kHigh)) {
    ShowErrorMessage("Ошибка определения принадлежности точки.");
    return false;
  }
  return PolygonRegion(points).Contains(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

}  // namespace vemo
