#include "objects/trace_geometry.h"

#include <cmath>

namespace vemo {

double Distance(double x1, double y1, double x2, double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

std::optional<long double> DistanceRatio(const TvmContourPoint& a, float cx, float cy,
                                         const TvmContourPoint& b) {
  const long double da = Distance(cx, cy, a.X, a.Y);
  const long double db = Distance(cx, cy, b.X, b.Y);
  const long double smaller = da <= db ? da : db;
  const long double larger = da <= db ? db : da;
  if (larger == 0) return std::nullopt;
  return smaller / larger;
}

std::optional<long double> UpperLowerRatio(const TvmContourPoint& a, float cx, float cy,
                                           const TvmContourPoint& b) {
  const long double da = Distance(cx, cy, a.X, a.Y);
  const long double db = Distance(cx, cy, b.X, b.Y);
  const long double upper = a.Y >= b.Y ? db : da;
  const long double lower = a.Y >= b.Y ? da : db;
  if (lower == 0) return std::nullopt;
  return upper / lower;
}

double DirectionAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Exact quadrant constants keep the axis directions free of atan rounding.
  constexpr double kPi = 3.141592653589793;
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y1) - y2;  // up the screen is positive
  const long double pi = 3.141592653589793238462643383279502884L;
  if (dx > 0 && dy > 0) return static_cast<double>(std::atan(dy / dx));
  if (dx < 0 && dy > 0) return static_cast<double>(pi - std::atan(dy / -dx));
  if (dx < 0 && dy < 0) return static_cast<double>(pi + std::atan(-dy / -dx));
  if (dx > 0 && dy < 0) return static_cast<double>(2 * pi - std::atan(-dy / dx));
  if (dx == 0 && dy > 0) return 1.5707963267948966;
  if (dx == 0 && dy < 0) return 4.71238898038469;
  if (dy == 0 && dx < 0) return kPi;
  return 0;
}

}  // namespace vemo
