#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "objects/contour_trace.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Fills a freshly appended (all-zero) record from a finished tracer: contour,
/// chord ends, bounds, the names, units and values of the 27 feature slots,
/// the centroid and the two contour points nearest to it on either side of the
/// chord. Each feature that fails arithmetically (division by zero, invalid
/// operation, overflow) shows its Russian failure message and keeps 0; the
/// record is never removed here. `pixel_count` is `FillObject`'s count.
void MeasureObject(const TTrace& trace, std::uint32_t pixel_count, TTraceInfo& record);

/// Steps counted along the contour plus one for every change between
/// horizontal and vertical runs (the first horizontal step is a change);
/// diagonal steps count 1 and change nothing. A solid w x h block gives 2(w + h).
std::uint32_t EdgeCountPerimeter(std::span<const TPoint> points);

/// Length of the closed polygon through the points (axis steps 1, diagonal
/// steps sqrt 2); 0 for fewer than three points.
double ContourLength(std::span<const TPoint> points);

/// Area of the polygon through the pixel centres and its centroid.
struct AreaCentroid {
  float area = 0;
  float cx = 0;
  float cy = 0;
};

/// Shoelace area (positive for a clockwise trace on screen) and centroid, the
/// centroid sums accumulated in 32-bit floats. With zero area the raw sums are
/// returned as the centroid. Nothing when a value overflows a 32-bit float.
std::optional<AreaCentroid> AreaAndCentroid(std::span<const TPoint> points);

/// Thickness across the largest chord AB: the farthest contour point from AB
/// on each side (heights over AB in the chord metric, the arc through the
/// start point joined at index 0), summed. Nothing for a tracer without a
/// chord (MaxChordSquared 0).
std::optional<double> ChordThickness(const TTrace& trace);

/// Smallest and largest centroid-to-contour distance.
struct RadiiResult {
  float rmin = 0;
  float rmax = 0;
};

/// rmin starts at thickness / 2 and rmax at height / 2, then every contour
/// point's distance from (cx, cy) lowers or raises them.
RadiiResult Radii(std::span<const TPoint> points, float height, float thickness, float cx,
                  float cy);

/// The contour points nearest to (cx, cy): `a` on the arc from ChordStart
/// forward to ChordEnd, `b` on the other arc walked backwards from ChordStart
/// to ChordEnd. Of equally near points the first met wins.
struct SidePointsResult {
  TvmContourPoint a;
  TvmContourPoint b;
};
SidePointsResult SidePoints(const TTrace& trace, float cx, float cy);

}  // namespace vemo
