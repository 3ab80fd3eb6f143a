#include "album/picture_transform.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vemo {
namespace {

// Catmull-Rom (Keys' cubic with a = -0.5): interpolates, so a sample that
// falls on a pixel centre reproduces that pixel, and its weights sum to 1,
// so a flat area stays flat.
constexpr double kCubicA = -0.5;

double CubicWeight(double t) {
  t = std::fabs(t);
  if (t <= 1.0) return ((kCubicA + 2.0) * t - (kCubicA + 3.0)) * t * t + 1.0;
  if (t < 2.0) return ((kCubicA * t - 5.0 * kCubicA) * t + 8.0 * kCubicA) * t - 4.0 * kCubicA;
  return 0.0;
}

// Sine and cosine of a rotation in degrees; quarter turns come out exact so
// that 0, 90, 180 and 270 degrees move whole pixels without blur.
struct SinCos {
  double sin_a = 0;
  double cos_a = 1;
};

SinCos SinCosDegrees(float angle_deg) {
  const long double radians =
      static_cast<long double>(angle_deg) * std::numbers::pi_v<long double> / 180.0L;
  double sin_a = static_cast<double>(std::sin(radians));
  double cos_a = static_cast<double>(std::cos(radians));
  constexpr double kSnap = 1e-12;
  if (std::fabs(sin_a) < kSnap) sin_a = 0.0;
  if (std::fabs(cos_a) < kSnap) cos_a = 0.0;
  if (std::fabs(std::fabs(sin_a) - 1.0) < kSnap) sin_a = std::copysign(1.0, sin_a);
  if (std::fabs(std::fabs(cos_a) - 1.0) < kSnap) cos_a = std::copysign(1.0, cos_a);
  return {sin_a, cos_a};
}

// Side of the box that holds the rotated picture; a hair of tolerance keeps
// rounding noise from adding a pixel.
int EnclosingSide(double a, double b) {
  return std::max(1, static_cast<int>(std::ceil(a + b - 1e-6)));
}

std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

// Whether the 4 x 4 samples at columns xs and rows ys all hold the colour at
// `corner` (the sample at xs[0], ys[0]).
bool UniformSamples(const Image24& picture, const std::array<int, 4>& xs,
                    const std::array<int, 4>& ys, const std::uint8_t* corner) {
  for (int j = 0; j < 4; ++j) {
    const std::uint8_t* row = picture.Row(ys[j]).data();
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t* p = row + xs[i] * 3;
      if (p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2]) return false;
    }
  }
  return true;
}

}  // namespace

Image24 RotateBicubic(const Image24& picture, float angle_deg, Bgr background) {
  if (picture.IsEmpty()) return {};
  const int w = picture.Width();
  const int h = picture.Height();
  const auto [sin_a, cos_a] = SinCosDegrees(angle_deg);
  const int out_w = EnclosingSide(w * std::fabs(cos_a), h * std::fabs(sin_a));
  const int out_h = EnclosingSide(w * std::fabs(sin_a), h * std::fabs(cos_a));
  Image24 out(out_w, out_h, background);

  const double src_cx = (w - 1) / 2.0;
  const double src_cy = (h - 1) / 2.0;
  const double out_cx = (out_w - 1) / 2.0;
  const double out_cy = (out_h - 1) / 2.0;
  for (int yo = 0; yo < out_h; ++yo) {
    const double dy = yo - out_cy;
    for (int xo = 0; xo < out_w; ++xo) {
      const double dx = xo - out_cx;
      // Inverse of a counter-clockwise turn on a y-down grid.
      const double sx = src_cx + dx * cos_a - dy * sin_a;
      const double sy = src_cy + dx * sin_a + dy * cos_a;
      // A pixel counts as covered when its centre lies within half a pixel
      // of the picture's edge, so that the rim of a turned picture (and a
      // picture of one pixel) is not lost between output pixel centres.
      if (sx <= -1.0 || sy <= -1.0 || sx >= w || sy >= h) continue;

      const double fx0 = std::floor(sx);
      const double fy0 = std::floor(sy);
      const double fx = sx - fx0;
      const double fy = sy - fy0;
      const int x0 = static_cast<int>(fx0);
      const int y0 = static_cast<int>(fy0);
      std::array<int, 4> xs{}, ys{};
      for (int i = 0; i < 4; ++i) {
        xs[i] = std::clamp(x0 + i - 1, 0, w - 1);
        ys[i] = std::clamp(y0 + i - 1, 0, h - 1);
      }
      // Sixteen samples of one colour (the backing around a grain): weights
      // that sum to one, up to rounding far below half a level, give that
      // colour back exactly, so the sums are not needed.
      const std::uint8_t* corner = picture.Row(ys[0]).data() + xs[0] * 3;
      if (UniformSamples(picture, xs, ys, corner)) {
        out.Set(xo, yo, {corner[0], corner[1], corner[2]});
        continue;
      }
      std::array<double, 4> wx{}, wy{};
      for (int i = 0; i < 4; ++i) {
        wx[i] = CubicWeight(fx - (i - 1));
        wy[i] = CubicWeight(fy - (i - 1));
      }
      double b = 0, g = 0, r = 0;
      for (int j = 0; j < 4; ++j) {
        if (wy[j] == 0.0) continue;
        const std::uint8_t* row = picture.Row(ys[j]).data();
        double rb = 0, rg = 0, rr = 0;
        for (int i = 0; i < 4; ++i) {
          const std::uint8_t* p = row + xs[i] * 3;
          rb += wx[i] * p[0];
          rg += wx[i] * p[1];
          rr += wx[i] * p[2];
        }
        b += wy[j] * rb;
        g += wy[j] * rg;
        r += wy[j] * rr;
      }
      out.Set(xo, yo, {ToByte(b), ToByte(g), ToByte(r)});
    }
  }
  return out;
}

void FlipUpsideDown(Image24& picture) {
  const int h = picture.Height();
  for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
    auto a = picture.Row(top);
    auto b = picture.Row(bottom);
    std::swap_ranges(a.begin(), a.end(), b.begin());
  }
}

LevelTable GammaTable(double gamma) {
  assert(gamma > 0);
  LevelTable table{};
  const long double exponent = 1.0L / gamma;
  for (int v = 0; v < 256; ++v) {
    const long double out = 255.0L * std::pow(v / 255.0L, exponent);
    table[static_cast<std::size_t>(v)] =
        static_cast<std::uint8_t>(std::clamp(std::nearbyint(out), 0.0L, 255.0L));
  }
  return table;
}

void ApplyLevelTable(Image24& picture, const LevelTable& table) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (std::uint8_t& byte : picture.Row(y)) byte = table[byte];
  }
}

void CorrectGamma(Image24& picture, double gamma) { ApplyLevelTable(picture, GammaTable(gamma)); }

}  // namespace vemo
