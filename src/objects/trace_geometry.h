#pragma once

#include <cstdint>
#include <optional>

#include "objects/vemo_trace.h"

namespace vemo {

/// Euclidean distance of (x1, y1) and (x2, y2).
double Distance(double x1, double y1, double x2, double y2);

/// With dA = |C A| and dB = |C B|: the smaller over the larger, 1 for equal
/// distances (1 for a centroid halfway along the chord AB, towards 0 near one
/// end). Nothing when both are 0 (0 / 0).
std::optional<long double> DistanceRatio(const TvmContourPoint& a, float cx, float cy,
                                         const TvmContourPoint& b);

/// The centroid's distance to the upper chord end over its distance to the
/// lower one: |C B| / |C A| when A.Y >= B.Y (B counts as upper on a level
/// chord), else |C A| / |C B|. Below 1 when C lies nearer the upper end.
/// Nothing when C sits on the lower end (division by zero).
std::optional<long double> UpperLowerRatio(const TvmContourPoint& a, float cx, float cy,
                                           const TvmContourPoint& b);

/// Direction of the vector from (x1, y1) to (x2, y2) in radians, [0, 2 pi),
/// anticlockwise from +x with y pointing up the screen; 0 for equal points.
double DirectionAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace vemo
