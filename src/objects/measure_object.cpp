#include "objects/measure_object.h"

#include <cfloat>
#include <cmath>

#include "core/host.h"
#include "objects/trace_geometry.h"

namespace vemo {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

/// Arithmetic of one guarded feature step. Floating point does not trap, so
/// the faults the step must report (division by zero, 0 / 0, root of a
/// negative number, a value too large for a stored single) are checked here
/// and remembered instead of letting an infinity or NaN reach the record.
class Guard {
 public:
  long double Div(long double a, long double b) {
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return Fail();
    return a / b;
  }
  long double Sqrt(long double a) {
    if (!(a >= 0) || !std::isfinite(a)) return Fail();
    return std::sqrt(a);
  }
  /// Rounds to a 32-bit float; beyond its range is an overflow.
  float Single(long double v) {
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return static_cast<float>(Fail());
    return static_cast<float>(v);
  }
  template <typename T>
  T Take(const std::optional<T>& v) {
    if (!v) return static_cast<T>(Fail());
    return *v;
  }
  bool failed() const { return failed_; }

 private:
  long double Fail() {
    failed_ = true;
    return 0;
  }
  bool failed_ = false;
};

/// Runs one guarded step: `compute` fills its value through the guard; on a
/// fault the message is shown and the slot keeps what it had.
template <typename Compute>
void Step(float& slot, const char* failure_message, Compute compute) {
  Guard guard;
  const float value = guard.Single(compute(guard));
  if (guard.failed()) {
    ShowErrorMessage(failure_message);
    return;
  }
  slot = value;
}

}  // namespace

std::uint32_t EdgeCountPerimeter(std::span<const TPoint> points) {
  bool horizontal = false;
  std::uint32_t result = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const TPoint& p = points[i];
    const TPoint& q = points[i + 1];
    if (p.X == q.X && horizontal) {
      horizontal = false;
      ++result;
    }
    if (p.Y == q.Y && !horizontal) {
      horizontal = true;
      ++result;
    }
    ++result;
  }
  return result;
}

double ContourLength(std::span<const TPoint> points) {
  const std::size_t n = points.size();
  if (n < 3) return 0;
  double length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint& p = points[i];
    const TPoint& q = points[i == 0 ? n - 1 : i - 1];
    length += Distance(p.X, p.Y, q.X, q.Y);
  }
  return length;
}

std::optional<AreaCentroid> AreaAndCentroid(std::span<const TPoint> points) {
  const std::size_t n = points.size();
  std::int64_t sum = 0;
  float sx = 0;
  float sy = 0;
  Guard guard;
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint& p = points[i];
    const TPoint& q = points[(i + 1) % n];
    const std::int64_t b = std::int64_t{p.X} * q.Y - std::int64_t{q.X} * p.Y;
    sum += b;
    // The sums are singles on purpose: each addition is rounded to 32 bits.
    sx = guard.Single(static_cast<long double>(sx) +
                      static_cast<long double>((std::int64_t{q.X} + p.X) * b));
    sy = guard.Single(static_cast<long double>(sy) +
                      static_cast<long double>((std::int64_t{q.Y} + p.Y) * b));
  }
  AreaCentroid r;
  r.area = guard.Single(static_cast<long double>(sum) / 2);
  if (r.area != 0) {
    r.cx = guard.Single(sx / (6 * static_cast<long double>(r.area)));
    r.cy = guard.Single(sy / (6 * static_cast<long double>(r.area)));
  } else {
    r.cx = sx;
    r.cy = sy;
  }
  if (guard.failed()) return std::nullopt;
  return r;
}

std::optional<double> ChordThickness(const TTrace& trace) {
  const std::int64_t m = trace.MaxChordSquared();
  if (m <= 0) return std::nullopt;  // no chord: every height would be 0 / 0
  const TPoints& points = trace.Points();
  const TPoint a{trace.ChordStart().X, trace.ChordStart().Y};
  const TPoint b{trace.ChordEnd().X, trace.ChordEnd().Y};
  const std::int32_t ia = trace.ChordStart().Index;
  const std::int32_t ib = trace.ChordEnd().Index;
  const std::int32_t n = trace.Count();
  const long double base = 2 * std::sqrt(static_cast<long double>(m));

  // Squared height of triangle ABP over AB in the chord metric.
  auto height_squared = [&](const TPoint& p) {
    const std::int64_t ca = ChordSquared(a, p);
    const std::int64_t cb = ChordSquared(b, p);
    const long double q = static_cast<long double>(ca + m - cb) / base;
    return static_cast<long double>(ca) - q * q;
  };
  auto farthest = [&](std::int32_t from, std::int32_t to) {
    long double s = 0;
    for (std::int32_t i = from; i <= to; ++i) {
      const long double h2 = height_squared(points[i]);
      if (h2 > s) s = h2;
    }
    return s;
  };
  const long double s1 = farthest(0, ia);
  const long double s2 = farthest(ia, ib);
  const long double s3 = farthest(ib, n - 1);
  const long double outer = s3 > s1 ? s3 : s1;
  return static_cast<double>(std::sqrt(outer) + std::sqrt(s2));
}

RadiiResult Radii(std::span<const TPoint> points, float height, float thickness, float cx,
                  float cy) {
  RadiiResult r{thickness / 2, height / 2};
  for (const TPoint& p : points) {
    const float d = static_cast<float>(Distance(cx, cy, p.X, p.Y));
    if (d < r.rmin) r.rmin = d;
    if (d > r.rmax) r.rmax = d;
  }
  return r;
}

SidePointsResult SidePoints(const TTrace& trace, float cx, float cy) {
  const TPoints& points = trace.Points();
  const std::int32_t ia = trace.ChordStart().Index;
  const std::int32_t ib = trace.ChordEnd().Index;
  const std::int32_t n = trace.Count();
  const float start_best = static_cast<float>(trace.MaxChordSquared());
  auto distance = [&](std::int32_t i) {
    return static_cast<float>(Distance(points[i].X, points[i].Y, cx, cy));
  };
  auto at = [&](std::int32_t i) { return TvmContourPoint{points[i].X, points[i].Y, i}; };

  float best = start_best;
  std::int32_t index = ia;
  for (std::int32_t j = ia; j <= ib; ++j) {
    const float d = distance(j);
    if (d < best) {
      best = d;
      index = j;
    }
  }
  SidePointsResult r;
  r.a = at(index);

  best = start_best;
  index = ia;
  for (std::int32_t k = ia; k != ib;) {
    k = k == 0 ? n - 1 : k - 1;
    const float d = distance(k);
    if (d < best) {
      best = d;
      index = k;
    }
  }
  r.b = at(index);
  return r;
}

void MeasureObject(const TTrace& trace, std::uint32_t pixel_count, TTraceInfo& record) {
  record.ContourCount = trace.Count();
  record.Contour = trace.Points();
  record.ChordStart = trace.ChordStart();
  record.ChordEnd = trace.ChordEnd();
  record.Bounds = ContourBounds(trace);

  // Names and units stand whatever happens to the values.
  for (int k = 0; k < kFeatureCount; ++k) {
    record.Features[k].Name = kShapeSlots[k].name;
    record.Features[k].Units = kShapeSlots[k].units;
  }
  auto value = [&record](int slot) -> float& { return record.Features[slot].Value; };
  // Inputs are read back from the stored singles, as the stored record is what
  // every later reader sees.
  auto h = [&] { return static_cast<long double>(value(0)); };
  auto t = [&] { return static_cast<long double>(value(1)); };
  auto l = [&] { return static_cast<long double>(value(4)); };
  auto a = [&] { return static_cast<long double>(value(5)); };

  Step(value(0), "Ошибка вычисления высоты объекта.",
       [&](Guard& g) { return g.Sqrt(static_cast<long double>(trace.MaxChordSquared())); });
  Step(value(1), "Ошибка вычисления толщины объекта.",
       [&](Guard& g) { return static_cast<long double>(g.Take(ChordThickness(trace))); });
  value(2) = static_cast<float>(pixel_count);
  Step(value(3), "Ошибка вычисления периметра объекта.",
       [&](Guard&) { return static_cast<long double>(EdgeCountPerimeter(trace.Points())); });
  Step(value(4), "Ошибка вычисления длины контура объекта.",
       [&](Guard&) { return static_cast<long double>(ContourLength(trace.Points())); });
  {
    const std::optional<AreaCentroid> ac = AreaAndCentroid(trace.Points());
    if (ac) {
      value(5) = ac->area;
      record.CentroidX = ac->cx;
      record.CentroidY = ac->cy;
    } else {
      ShowErrorMessage("Ошибка вычисления площади объекта.");
    }
  }
  if (h() > 0) {
    Step(value(6), "Ошибка вычисления отношения длины и ширины объекта.",
         [&](Guard& g) { return g.Div(t(), h()); });
  }
  const float cx = record.CentroidX;
  const float cy = record.CentroidY;
  Step(value(8), "Ошибка вычисления горизонтального положения центра масс объекта.",
       [&](Guard& g) { return g.Take(DistanceRatio(record.ChordStart, cx, cy, record.ChordEnd)); });
  if (l() != 0) {
    Step(value(9), "Ошибка вычисления общего фактора формы.",
         [&](Guard& g) { return g.Div(2 * g.Sqrt(kPi * a()), l()); });
    Step(value(10), "Ошибка вычисления фактора формы круга.",
         [&](Guard& g) { return g.Div(4 * kPi * a(), l() * l()); });
  }
  if (h() != 0 && t() != 0) {
    Step(value(11), "Ошибка вычисления фактора формы эллипса.",
         [&](Guard& g) { return g.Div(a(), kPi * h() * t()); });
  }
  if (l() != 0) {
    Step(value(12), R"(Ошибка вычисления фактора формы "длина линии".)",
         [&](Guard& g) { return g.Div(2 * a(), l()); });
  }
  if (value(12) != 0) {
    Step(value(13), R"(Ошибка вычисления фактора формы "ширина линии".)",
         [&](Guard& g) { return g.Div(a(), value(12)); });
  }
  Step(value(14), "Ошибка вычисления среднего габарита объекта.",
       [&](Guard&) { return (h() + t()) / 2; });
  Step(value(15), "Ошибка вычисления диаметра эквивалентного круга.",
       [&](Guard& g) { return g.Sqrt(g.Div(4 * a(), kPi)); });
  // D = L^2 - 16 A, rounded to a single; negative when the contour is too short
  // for a band of that area, then taken as 0 (length = width = L / 4).
  auto band_d = [&](Guard& g) {
    const float d = g.Single(l() * l() - 16 * a());
    return d < 0 ? 0.0L : static_cast<long double>(d);
  };
  Step(value(16), R"(Ошибка вычисления фактора формы "длина ленты".)",
       [&](Guard& g) { return (l() + g.Sqrt(band_d(g))) / 4; });
  Step(value(17), R"(Ошибка вычисления фактора формы "ширина ленты".)",
       [&](Guard& g) { return (l() - g.Sqrt(band_d(g))) / 4; });
  Step(value(18),
       R"(Ошибка вычисления фактора формы "Отношение площади к площади описанной окружности".)",
       [&](Guard& g) { return g.Div(a(), g.Single(kPi * h() * h())); });
  Step(value(19),
       R"(Ошибка вычисления фактора формы "отношение площади к площади вписаной окружности".)",
       [&](Guard& g) { return g.Div(a(), g.Single(kPi * t() * t())); });
  Step(value(20), R"(Ошибка вычисления фактора формы "отношение площади к площади ромба".)",
       [&](Guard& g) { return g.Div(a(), g.Single(h() * t() * 0.5L)); });

  const RadiiResult radii = Radii(trace.Points(), value(0), value(1), cx, cy);
  const char* radius_message = "Ошибка вычисления радиуса.";
  const long double rmin = radii.rmin;
  const long double rmax = radii.rmax;
  Step(value(21), radius_message, [&](Guard&) { return rmin; });
  Step(value(22), radius_message, [&](Guard&) { return rmax; });
  Step(value(23), radius_message, [&](Guard& g) { return rmax == 0 ? 0.0L : g.Div(rmin, rmax); });
  Step(value(24), radius_message, [&](Guard& g) { return t() == 0 ? 0.0L : g.Div(2 * rmin, t()); });
  Step(value(25), radius_message, [&](Guard& g) {
    const long double mean_size = value(14);
    return mean_size == 0 ? 0.0L : g.Div(g.Single((2 * rmin + 2 * rmax) / 2), mean_size);
  });
  Step(value(26), "Ошибка вычисления ориентации объекта.", [&](Guard& g) {
    return g.Take(UpperLowerRatio(record.ChordStart, cx, cy, record.ChordEnd));
  });

  const SidePointsResult sides = SidePoints(trace, cx, cy);
  record.NearSideA = sides.a;
  record.NearSideB = sides.b;
  Step(value(7), "Ошибка вычисления компактности объекта.", [&](Guard& g) {
    const long double across = Distance(sides.a.X, sides.a.Y, sides.b.X, sides.b.Y);
    return g.Div(across, t());
  });
}

}  // namespace vemo
