#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/points.h"
#include "core/selection_mask.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Cell values of a `WorkGrid`.
enum : std::uint8_t {
  kCellBackground = 0,       ///< background, frame, or an erased rejected object
  kCellSelected = 1,         ///< selected pixel not yet consumed by a traced object
  kCellRejectedInside = 2,   ///< inside a rejected object (the mask's size filter)
  kCellContour = 3,          ///< contour pixel of an accepted object
  kCellRejectedContour = 4,  ///< contour pixel of a rejected object (the size filter)
  kCellInside = 5,           ///< inside the contour polygon of an accepted object
};

/// One byte per pixel of the image for the duration of one tracing run. The
/// outermost frame (x = 0, x = W - 1, y = 0, y = H - 1) stays 0, so the eight
/// neighbours of any cell that can hold `kCellSelected` lie inside the grid.
/// Stored row by row so the raster-order start search runs through memory.
class WorkGrid {
 public:
  WorkGrid() = default;
  /// A width_px x height_px grid of zeros (sizes <= 0 give an empty grid).
  WorkGrid(int width_px, int height_px);
  /// The grid of an image of width_px x height_px: `kCellSelected` where the
  /// mask is set, inside the frame only. Mask pixels outside the image and
  /// image pixels outside the mask count as clear.
  static WorkGrid FromMask(const SelectionMask& mask, int width_px, int height_px);

  /// Size in cells (one cell per pixel).
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Reads and writes cell (x, y); it must lie inside (asserted in debug builds).
  std::uint8_t At(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return cells_[Index(x, y)];
  }
  void Set(int x, int y, std::uint8_t value) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    cells_[Index(x, y)] = value;
  }
  /// Cells of row y.
  std::span<std::uint8_t> Row(int y) {
    assert(y >= 0 && y < height_);
    return {cells_.data() + Index(0, y), static_cast<std::size_t>(width_)};
  }
  std::span<const std::uint8_t> Row(int y) const {
    assert(y >= 0 && y < height_);
    return {cells_.data() + Index(0, y), static_cast<std::size_t>(width_)};
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> cells_;
};

/// What a tracer accepts: rounded largest chord within MinChord..MaxChord
/// pixels, no contour point in the two-pixel border band of a W x H image.
struct TraceSettings {
  std::int32_t MinChord = 0;
  std::int32_t MaxChord = 0;
  std::int32_t W = 0;
  std::int32_t H = 0;
};

/// Squared chord of two contour points: the squared diagonal of the box of
/// whole pixels both span, (|x1 - x2| + 1)^2 + (|y1 - y2| + 1)^2.
inline std::int64_t ChordSquared(TPoint a, TPoint b) {
  const std::int64_t dx = (a.X > b.X ? std::int64_t{a.X} - b.X : std::int64_t{b.X} - a.X) + 1;
  const std::int64_t dy = (a.Y > b.Y ? std::int64_t{a.Y} - b.Y : std::int64_t{b.Y} - a.Y) + 1;
  return dx * dx + dy * dy;
}

/// The contour of one object as it is traced, with its largest chord and the
/// verdict on its size and position.
class TTrace {
 public:
  /// A tracer at the start pixel (x, y); the start is not checked by `IsInterior`.
  TTrace(std::int32_t x, std::int32_t y, const TraceSettings& settings);

  /// Appends (x, y). Unless the tracer is already rejected: a point in the
  /// border band rejects it; otherwise the point is compared with every earlier
  /// point, a chord above MaxChord rejects it (the comparisons still finish)
  /// and a strictly larger chord becomes the largest one, ending at this point
  /// and starting at the nearest earlier point that gives it.
  void AddPoint(std::int32_t x, std::int32_t y);
  /// True when 1 < x < W - 2 and 1 < y < H - 2.
  bool IsInterior(std::int32_t x, std::int32_t y) const;
  /// Not rejected, and MinChord <= round(sqrt(MaxChordSquared)) <= MaxChord
  /// (to nearest, halves to even).
  bool IsAccepted() const;
  /// sqrt(MaxChordSquared), the largest chord in pixels.
  float Height() const;

  /// The contour so far, its largest chord, whether it is rejected, and the
  /// settings it was made with.
  const TPoints& Points() const { return points_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(points_.size()); }
  const TvmContourPoint& ChordStart() const { return chord_start_; }
  const TvmContourPoint& ChordEnd() const { return chord_end_; }
  std::int64_t MaxChordSquared() const { return max_chord_squared_; }
  bool Rejected() const { return rejected_; }
  const TraceSettings& Settings() const { return settings_; }

 private:
  TraceSettings settings_;
  TPoints points_;
  TvmContourPoint chord_start_;
  TvmContourPoint chord_end_;
  std::int64_t max_chord_squared_ = 0;
  bool rejected_ = false;
  /// Bounding box of the points so far: a new point farther from no box corner
  /// than the current maximum cannot change the chord or the verdict.
  std::int32_t min_x_, max_x_, min_y_, max_y_;
};

/// The next start pixel: the first `kCellSelected` cell in raster order at or
/// after `from` (rows from from.Y, columns from from.X in that row and from 1
/// in the rows below); nothing when none is left. No pixel of the found
/// object lies above it, nor left of it in its row.
std::optional<TPoint> FindNextStart(const WorkGrid& grid, TPoint from);

/// Follows the outer contour clockwise on screen from the tracer's start pixel
/// through `kCellSelected` cells, 8-connected, until the start pixel is reached
/// again (a pixel without selected neighbours stays a one-point contour).
/// Reads the grid only.
void TraceContour(const WorkGrid& grid, TTrace& trace);

/// Inclusive bounding box of the points, from Left = W - 1, Top = H - 1,
/// Right = Bottom = 0.
TTraceBounds ContourBounds(std::span<const TPoint> points, std::int32_t w, std::int32_t h);
inline TTraceBounds ContourBounds(const TTrace& trace) {
  return ContourBounds(trace.Points(), trace.Settings().W, trace.Settings().H);
}

/// Result of `FillObject`.
struct FillResult {
  bool accepted = false;
  /// Grid points in the contour polygon (holes included); 0 when rejected.
  std::uint32_t pixel_count = 0;
};

/// Consumes the traced object: an accepted one gets `kCellInside` in every cell
/// of its contour polygon (whatever the cell held) and `kCellContour` on its
/// contour; a rejected one is erased to 0 the same way.
FillResult FillObject(WorkGrid& grid, const TTrace& trace);

/// True when (round(cx), round(cy)) (to nearest, halves to even) lies in the
/// polygon region of the points. A centroid that has no integer point (not
/// finite or beyond 32 bits) shows "Ошибка определения принадлежности точки."
/// and counts as outside.
bool PointInContour(std::span<const TPoint> points, float cx, float cy);

}  // namespace vemo
