#pragma once

#include <cstdint>
#include <vector>

namespace vemo {

/// A grid point: pixel column x (0 at the left), row y (0 at the top).
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// Every contour of the program.
using TPoints = std::vector<TPoint>;

}  // namespace vemo
