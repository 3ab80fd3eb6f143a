#include "support/synthetic_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace vemo {
namespace {

// splitmix64: tiny, fast and identical on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [lo, hi).
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

std::uint8_t ClampByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

// Bounding circles of everything placed so far, bucketed in a coarse grid so
// that a placement test looks at a few neighbours only. Each circle carries a
// tag: the clump of a grain, or -1.
class Placement {
 public:
  Placement(int width, int height) : width_(width), height_(height) {
    cols_ = width / kCell + 1;
    rows_ = height / kCell + 1;
    cells_.resize(static_cast<std::size_t>(cols_) * rows_);
  }

  // True when a circle at (cx, cy) of radius r keeps the border margin and a
  // gap to every placed circle; the circle is then recorded.
  bool TryPlace(double cx, double cy, double r, double max_r, int tag) {
    if (!Fits(cx, cy, r, max_r, -1)) return false;
    Add(cx, cy, r, tag);
    return true;
  }

  // The test of `TryPlace` without recording; circles tagged `ignore` (a
  // clump the new grain is to touch) do not count, when it is not -1.
  bool Fits(double cx, double cy, double r, double max_r, int ignore) const {
    if (cx - r < kMargin || cy - r < kMargin || cx + r > width_ - 1 - kMargin ||
        cy + r > height_ - 1 - kMargin)
      return false;
    const int reach = static_cast<int>((r + max_r + kGap) / kCell) + 1;
    const int gx = static_cast<int>(cx) / kCell, gy = static_cast<int>(cy) / kCell;
    for (int y = std::max(0, gy - reach); y <= std::min(rows_ - 1, gy + reach); ++y)
      for (int x = std::max(0, gx - reach); x <= std::min(cols_ - 1, gx + reach); ++x)
        for (const Circle& c : cells_[static_cast<std::size_t>(y) * cols_ + x]) {
          if (ignore != -1 && c.tag == ignore) continue;
          const double d = r + c.r + kGap;
          if ((c.x - cx) * (c.x - cx) + (c.y - cy) * (c.y - cy) < d * d) return false;
        }
    return true;
  }

  void Add(double cx, double cy, double r, int tag) {
    const int gx = static_cast<int>(cx) / kCell, gy = static_cast<int>(cy) / kCell;
    cells_[static_cast<std::size_t>(gy) * cols_ + gx].push_back({cx, cy, r, tag});
  }

 private:
  struct Circle {
    double x, y, r;
    int tag;
  };
  static constexpr int kCell = 128;
  static constexpr double kMargin = 8.0;
  static constexpr double kGap = 3.0;
  int width_, height_, cols_, rows_;
  std::vector<std::vector<Circle>> cells_;
};

// Dark backing: a gentle diagonal gradient, a slow ripple and noise, 10..35.
void PaintBacking(Image24& image, Rng& rng) {
  const int w = image.Width(), h = image.Height();
  std::vector<double> col(w), row(h);
  for (int x = 0; x < w; ++x) col[x] = 12.0 * x / w + 2.0 * std::sin(x * 0.0041);
  for (int y = 0; y < h; ++y) row[y] = 8.0 * y / h + 2.0 * std::cos(y * 0.0033);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = image.Row(y).data();
    std::uint64_t bits = 0;
    int left = 0;
    for (int x = 0; x < w; ++x, p += 3) {
      if (left < 3) {
        bits = rng.Next();
        left = 16;
      }
      const int base = 15 + static_cast<int>(col[x] + row[y]);
      // Three 4-bit noise values, -3..+4 after scaling each to 0..7.
      p[0] = static_cast<std::uint8_t>(base + 1 + static_cast<int>(bits & 7) - 3);
      p[1] = static_cast<std::uint8_t>(base + static_cast<int>((bits >> 4) & 7) - 3);
      p[2] = static_cast<std::uint8_t>(base + static_cast<int>((bits >> 8) & 7) - 3);
      bits >>= 12;
      left -= 3;
    }
  }
}

constexpr double kRimWidthPx = 3.0;

// Adds a thin scratch to the backing: a straight stroke of `width` px,
// `level` levels lighter, with anti-aliased sides.
void PaintScratch(Image24& image, double x0, double y0, double x1, double y1, double width,
                  double level) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  const double reach = width / 2 + 1.5;
  const bool along_x = std::fabs(dx) >= std::fabs(dy);
  // Walk the long direction; across it only the pixels the stroke can cover.
  const double t0 = along_x ? std::min(x0, x1) : std::min(y0, y1);
  const double t1 = along_x ? std::max(x0, x1) : std::max(y0, y1);
  const double slope = along_x ? (dx != 0 ? dy / dx : 0) : (dy != 0 ? dx / dy : 0);
  const double across = reach * std::sqrt(1 + slope * slope);
  const int limit_t = along_x ? image.Width() : image.Height();
  const int limit_s = along_x ? image.Height() : image.Width();
  for (int t = std::max(0, static_cast<int>(t0 - reach));
       t <= std::min(limit_t - 1, static_cast<int>(t1 + reach)); ++t) {
    const double centre = along_x ? y0 + (t - x0) * slope : x0 + (t - y0) * slope;
    for (int s = std::max(0, static_cast<int>(centre - across));
         s <= std::min(limit_s - 1, static_cast<int>(centre + across) + 1); ++s) {
      const int x = along_x ? t : s, y = along_x ? s : t;
      const double k = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0);
      const double d = std::hypot(x - (x0 + k * dx), y - (y0 + k * dy));
      const double cover = std::clamp(width / 2 + 0.5 - d, 0.0, 1.0);
      if (cover <= 0) continue;
      std::uint8_t* p = image.Row(y).data() + 3 * x;
      for (int i = 0; i < 3; ++i) p[i] = ClampByte(p[i] + level * cover);
    }
  }
}

// `width` x `height` is the page in 300-dpi pixels, drawn `sx`, `sy` times
// larger.
void PaintScratches(Image24& image, int width_px, int height_px, int count, Rng& rng,
                    double sx = 1.0, double sy = 1.0) {
  const double px_per_mm = 300 / 25.4;
  for (int i = 0; i < count; ++i) {
    const double x0 = rng.Uniform(0, width_px), y0 = rng.Uniform(0, height_px);
    const double angle = rng.Uniform(0, std::numbers::pi);
    const double length = rng.Uniform(5, 80) * px_per_mm;
    const double width = rng.Uniform(1, 3);
    // Most scratches are faint, a few stand out.
    const double u = rng.Uniform(0, 1);
    const double level = 3 + 37 * u * u;
    PaintScratch(image, x0 * sx, y0 * sy, (x0 + length * std::cos(angle)) * sx,
                 (y0 + length * std::sin(angle)) * sy, width * std::sqrt(sx * sy), level);
  }
}

// The light fringe of a grain: a band `width` px wide just outside its edge,
// `level` levels lighter, fading over its outer pixel. Painted before the
// grain; pixels already as light as a grain (a neighbour) keep their colour.
void PaintFringe(Image24& image, const SyntheticGrain& o, double width, double level,
                 double sx = 1.0, double sy = 1.0) {
  const double reach = o.radius + width + 2;
  const int x0 = std::max(0, static_cast<int>((o.cx - reach) * sx));
  const int x1 = std::min(image.Width() - 1, static_cast<int>((o.cx + reach) * sx));
  const int y0 = std::max(0, static_cast<int>((o.cy - reach) * sy));
  const int y1 = std::min(image.Height() - 1, static_cast<int>((o.cy + reach) * sy));
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* p = image.Row(y).data() + 3 * x0;
    for (int x = x0; x <= x1; ++x, p += 3) {
      // The pixel's centre in the 300-dpi frame (x itself at scale 1).
      const double gap = EdgeGap(o, (x + 0.5) / sx - 0.5, (y + 0.5) / sy - 0.5);
      if (gap <= 0 || gap >= width + 1) continue;
      if ((p[0] + p[1] + p[2]) / 3 > 90) continue;
      const double add = level * std::clamp(width + 0.5 - gap, 0.0, 1.0);
      for (int i = 0; i < 3; ++i) p[i] = ClampByte(p[i] + add);
    }
  }
}

// The smallest gap between the ideal outlines of `a` and `b` (each outline's
// points against the other shape), negative when they overlap. `outline_a`
// is the outline of `a` relative to its centre.
double ShapeGap(const SyntheticGrain& a, const std::vector<OutlinePoint>& outline_a,
                const SyntheticGrain& b, const std::vector<OutlinePoint>& outline_b) {
  double gap = 1e9;
  for (const OutlinePoint& p : outline_a) gap = std::min(gap, EdgeGap(b, a.cx + p.x, a.cy + p.y));
  for (const OutlinePoint& p : outline_b) gap = std::min(gap, EdgeGap(a, b.cx + p.x, b.cy + p.y));
  return gap;
}

std::vector<OutlinePoint> RelativeOutline(const SyntheticGrain& grain, int count) {
  SyntheticGrain centred = grain;
  centred.cx = centred.cy = 0;
  return IdealOutline(centred, count);
}

struct Tint {
  double r, g, b;
};

// Draws one object with a soft (about one pixel) edge, shading that darkens
// towards the outline and a faint striped texture.
// `sx`, `sy` pixels of the image stand for one pixel of the object's own
// 300-dpi frame.
void PaintObject(Image24& image, const SyntheticGrain& o, Tint tint, double lobe_phase,
                 double noise_amp, Rng& rng, double sx = 1.0, double sy = 1.0) {
  const double ca = std::cos(o.angle_rad), sa = std::sin(o.angle_rad);
  const double c3 = std::cos(3 * lobe_phase), s3 = std::sin(3 * lobe_phase);
  const double tex_phase = rng.Uniform(0, 2 * std::numbers::pi);
  const int x0 = std::max(0, static_cast<int>((o.cx - o.radius) * sx) - 1);
  const int x1 = std::min(image.Width() - 1, static_cast<int>((o.cx + o.radius) * sx) +
                                                 static_cast<int>(std::ceil(sx)));
  const int y0 = std::max(0, static_cast<int>((o.cy - o.radius) * sy) - 1);
  const int y1 = std::min(image.Height() - 1, static_cast<int>((o.cy + o.radius) * sy) +
                                                  static_cast<int>(std::ceil(sy)));
  const double edge = std::min(o.half_length, o.half_width);
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* p = image.Row(y).data() + 3 * x0;
    for (int x = x0; x <= x1; ++x, p += 3) {
      // The pixel's centre in the 300-dpi frame (x itself at scale 1).
      const double bx = (x + 0.5) / sx - 0.5, by = (y + 0.5) / sy - 0.5;
      const double dx = bx - o.cx, dy = by - o.cy;
      const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
      const double nu = u / o.half_length, nv = v / o.half_width;
      const double q = nu * nu + nv * nv;
      const double r = std::sqrt(q);
      double f = 1.0;
      if (o.lobe > 0 && r > 1e-9) {
        const double c = nu / r, s = nv / r;
        // cos(3 (theta - phase)) from cos and sin of theta.
        f += o.lobe * ((4 * c * c * c - 3 * c) * c3 + (3 * s - 4 * s * s * s) * s3);
      }
      const double rho = r / f;
      const double alpha = std::clamp((1.0 - rho) * edge / 1.2 + 0.5, 0.0, 1.0);
      if (alpha <= 0.0) continue;
      const double shade = 0.80 + 0.20 * std::sqrt(std::max(0.0, 1.0 - rho * rho));
      const double texture = 1.0 + 0.05 * std::sin(u * 0.9 + tex_phase) * std::sin(v * 0.7);
      const std::uint64_t n = rng.Next();
      double k = shade * texture;
      if (o.rim_depth > 0) {
        const double inside = -EdgeGap(o, bx, by);
        k *= 1.0 - o.rim_depth * std::clamp(1.0 - inside / kRimWidthPx, 0.0, 1.0);
      }
      const double noise[3] = {noise_amp * ((n & 0xFF) / 127.5 - 1.0),
                               noise_amp * (((n >> 8) & 0xFF) / 127.5 - 1.0),
                               noise_amp * (((n >> 16) & 0xFF) / 127.5 - 1.0)};
      const double grain[3] = {tint.b * k + noise[0], tint.g * k + noise[1], tint.r * k + noise[2]};
      for (int i = 0; i < 3; ++i) p[i] = ClampByte(p[i] * (1.0 - alpha) + grain[i] * alpha);
    }
  }
}

Tint GrainTint(Rng& rng, bool dark) {
  // Light brown to beige kernels; a darker share like roasted or spoilt ones.
  const double r = rng.Uniform(180, 225);
  const double g = r - rng.Uniform(18, 35);
  const double b = g - rng.Uniform(25, 45);
  const double k = dark ? rng.Uniform(0.55, 0.7) : 1.0;
  return {r * k, g * k, b * k};
}

// One object as it was painted, so that the page can be painted again at
// another scale.
struct PaintedObject {
  const SyntheticGrain* object;  // in the scan's lists, or `dust`
  Tint tint;
  double phase;
  double noise;
  double fringe_width;  // 0: none
};

SyntheticScan MakeScan(const SyntheticScanOptions& options, std::vector<PaintedObject>& painted,
                       std::vector<SyntheticGrain>& dust) {
  SyntheticScan scan;
  scan.image = Image24(options.width_px, options.height_px);
  if (scan.image.IsEmpty()) return scan;
  Rng rng(options.seed * 0x2545F4914F6CDD1Dull + 17);
  // What the defaults leave off draws from a stream of its own, so that the
  // default page stays the same picture.
  Rng extra(options.seed * 0x9E3779B97F4A7C15ull + 0x5CA1AB1Eull);
  PaintBacking(scan.image, rng);
  PaintScratches(scan.image, options.width_px, options.height_px, options.scratch_count, extra);

  const double max_grain_r =
      options.max_thickness_px * options.max_length_factor * 0.5 * 1.12 + 1.5;
  const double max_r = std::max(max_grain_r, options.large_blob_px * 0.5 * 1.05 + 1.5);
  Placement placement(options.width_px, options.height_px);
  auto place = [&](SyntheticGrain& o, int tag = -1) {
    for (int attempt = 0; attempt < 400; ++attempt) {
      o.cx = rng.Uniform(0, options.width_px);
      o.cy = rng.Uniform(0, options.height_px);
      if (placement.TryPlace(o.cx, o.cy, o.radius, max_r, tag)) return true;
    }
    return false;
  };

  for (int i = 0; i < options.large_blob_count; ++i) {
    SyntheticGrain o;
    o.half_length = options.large_blob_px * 0.5;
    o.half_width = o.half_length * rng.Uniform(0.8, 0.95);
    o.angle_rad = rng.Uniform(0, std::numbers::pi);
    o.lobe = 0.04;
    o.radius = o.half_length * (1 + o.lobe) + 1.5;
    if (!place(o)) continue;
    // The tint and phase are drawn in the order the compiler evaluates a
    // call's arguments in, as they always were.
    const auto paint = [&](Tint tint, double phase) {
      PaintObject(scan.image, o, tint, phase, 8.0, rng);
      painted.push_back({nullptr, tint, phase, 8.0, 0});
    };
    paint(GrainTint(rng, false), rng.Uniform(0, 2));
    scan.large_blobs.push_back(o);
  }

  // Touching grains: each grain's clump (its own index when it touches
  // nothing), the grains of each clump, and how many grains touch so far.
  std::vector<int> clump_of;
  std::vector<std::vector<int>> clumps;
  const int touching_goal =
      static_cast<int>(std::lround(options.touching_fraction * options.grain_count));
  int touching = 0;
  // Places `o` against a grain placed before, outlines overlapping by the
  // contact depth; returns the clump it joins, or -1.
  auto place_touching = [&](SyntheticGrain& o) {
    const std::vector<OutlinePoint> outline = RelativeOutline(o, 180);
    for (int attempt = 0; attempt < 40; ++attempt) {
      const int j = static_cast<int>(extra.Next() % scan.grains.size());
      const int clump = clump_of[static_cast<std::size_t>(j)];
      if (static_cast<int>(clumps[static_cast<std::size_t>(clump)].size()) >= options.max_clump)
        continue;
      const SyntheticGrain& a = scan.grains[static_cast<std::size_t>(j)];
      const std::vector<OutlinePoint> outline_a = RelativeOutline(a, 180);
      const double angle = extra.Uniform(0, 2 * std::numbers::pi);
      const double ux = std::cos(angle), uy = std::sin(angle);
      // The outlines just meet at some distance between 0 and the sum of the
      // radii along this direction; bisect for it (the shapes are convex).
      double lo = 0, hi = a.radius + o.radius;
      for (int step = 0; step < 30; ++step) {
        const double mid = (lo + hi) / 2;
        o.cx = a.cx + mid * ux;
        o.cy = a.cy + mid * uy;
        (ShapeGap(o, outline, a, outline_a) < 0 ? lo : hi) = mid;
      }
      o.cx = a.cx + (hi - options.contact_depth_px) * ux;
      o.cy = a.cy + (hi - options.contact_depth_px) * uy;
      if (!placement.Fits(o.cx, o.cy, o.radius, max_r, clump)) continue;
      // The other grains of the clump may be touched too, not overlapped.
      bool clear = true;
      for (int m : clumps[static_cast<std::size_t>(clump)])
        if (m != j && ShapeGap(o, outline, scan.grains[static_cast<std::size_t>(m)],
                               RelativeOutline(scan.grains[static_cast<std::size_t>(m)], 180)) <
                          -options.contact_depth_px)
          clear = false;
      if (!clear) continue;
      placement.Add(o.cx, o.cy, o.radius, clump);
      return clump;
    }
    return -1;
  };

  for (int i = 0; i < options.grain_count; ++i) {
    SyntheticGrain o;
    const double thickness = rng.Uniform(options.min_thickness_px, options.max_thickness_px);
    o.half_width = thickness * 0.5;
    o.half_length =
        o.half_width * rng.Uniform(options.min_length_factor, options.max_length_factor);
    o.angle_rad = rng.Uniform(0, std::numbers::pi);
    o.lobe = rng.Uniform(0, 1) < 0.5 ? rng.Uniform(0.04, 0.12) : 0.0;
    o.dark = rng.Uniform(0, 1) < 0.1;
    o.radius = o.half_length * (1 + o.lobe) + 1.5;
    const Tint tint = GrainTint(rng, o.dark);
    o.lobe_phase = rng.Uniform(0, 2 * std::numbers::pi);
    int clump = -1;
    if (touching < touching_goal && !scan.grains.empty() && extra.Uniform(0, 1) < 0.5)
      clump = place_touching(o);
    const int index = static_cast<int>(scan.grains.size());
    if (clump >= 0) {
      const std::vector<OutlinePoint> outline = RelativeOutline(o, 180);
      for (int m : clumps[static_cast<std::size_t>(clump)]) {
        SyntheticGrain& other = scan.grains[static_cast<std::size_t>(m)];
        if (ShapeGap(o, outline, other, RelativeOutline(other, 180)) >= 1.0) continue;
        if (other.touches.empty()) ++touching;
        if (o.touches.empty()) ++touching;
        other.touches.push_back(index);
        o.touches.push_back(m);
      }
    } else {
      // With touching grains on, each grain starts a clump of its own that
      // later grains may join.
      const int own = options.touching_fraction > 0 ? static_cast<int>(clumps.size()) : -1;
      if (!place(o, own)) continue;
      if (own >= 0) {
        clump = own;
        clumps.emplace_back();
      }
    }
    if (clump >= 0) {
      clumps[static_cast<std::size_t>(clump)].push_back(index);
      clump_of.push_back(clump);
    }
    double fringe_width = 0;
    if (options.fringe_fraction > 0 || options.rim_fraction > 0) {
      const double pick = extra.Uniform(0, 1);
      if (pick < options.fringe_fraction) {
        o.fringe_level = extra.Uniform(15, 35);
        fringe_width = extra.Uniform(2, 3);
        PaintFringe(scan.image, o, fringe_width, o.fringe_level);
      } else if (pick < options.fringe_fraction + options.rim_fraction) {
        o.rim_depth = extra.Uniform(0.25, 0.45);
      }
    }
    PaintObject(scan.image, o, tint, o.lobe_phase, 10.0, rng);
    scan.grains.push_back(std::move(o));
    painted.push_back({nullptr, tint, scan.grains.back().lobe_phase, 10.0, fringe_width});
  }

  for (int i = 0; i < options.dust_count; ++i) {
    SyntheticGrain o;
    o.half_length = o.half_width = rng.Uniform(0.6, options.dust_max_radius_px);
    o.radius = o.half_length + 1.5;
    const double grey = rng.Uniform(90, 200);
    if (!place(o)) continue;
    PaintObject(scan.image, o, {grey, grey, grey}, 0, 6.0, rng);
    dust.push_back(o);
    painted.push_back({nullptr, {grey, grey, grey}, 0, 6.0, 0});
  }
  // The lists are complete: point each record at its object, in the order
  // painted (blobs, grains, dust).
  std::size_t next = 0;
  for (const SyntheticGrain& o : scan.large_blobs) painted[next++].object = &o;
  for (const SyntheticGrain& o : scan.grains) painted[next++].object = &o;
  for (const SyntheticGrain& o : dust) painted[next++].object = &o;
  return scan;
}

}  // namespace

SyntheticScan MakeSyntheticScan(const SyntheticScanOptions& options) {
  std::vector<PaintedObject> painted;
  std::vector<SyntheticGrain> dust;
  if (options.scale_x == 1.0 && options.scale_y == 1.0) return MakeScan(options, painted, dust);
  // The page at 300 dpi decides what goes where; then the backing, the
  // scratches and the same objects are painted at the scale asked for.
  SyntheticScanOptions base = options;
  base.scale_x = base.scale_y = 1.0;
  SyntheticScan scan = MakeScan(base, painted, dust);
  const double sx = options.scale_x, sy = options.scale_y;
  scan.image = Image24(static_cast<int>(std::lround(options.width_px * sx)),
                       static_cast<int>(std::lround(options.height_px * sy)));
  if (scan.image.IsEmpty()) return scan;
  Rng rng(options.seed * 0x2545F4914F6CDD1Dull + 29);
  Rng extra(options.seed * 0x9E3779B97F4A7C15ull + 0x5CA1AB1Eull);
  PaintBacking(scan.image, rng);
  PaintScratches(scan.image, options.width_px, options.height_px, options.scratch_count, extra,
                 sx, sy);
  for (const PaintedObject& p : painted) {
    if (p.fringe_width > 0)
      PaintFringe(scan.image, *p.object, p.fringe_width, p.object->fringe_level, sx, sy);
    PaintObject(scan.image, *p.object, p.tint, p.phase, p.noise, rng, sx, sy);
  }
  return scan;
}

void PaintReferenceStrip(Image24& image, double cx, double cy, double length_px,
                         double width_px, double angle_rad) {
  const double ca = std::cos(angle_rad), sa = std::sin(angle_rad);
  const double hl = length_px / 2, hw = width_px / 2;
  const double reach_x = hl * std::abs(ca) + hw * std::abs(sa) + 2;
  const double reach_y = hl * std::abs(sa) + hw * std::abs(ca) + 2;
  const int x0 = std::max(0, static_cast<int>(cx - reach_x));
  const int x1 = std::min(image.Width() - 1, static_cast<int>(cx + reach_x) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - reach_y));
  const int y1 = std::min(image.Height() - 1, static_cast<int>(cy + reach_y) + 1);
  const double white[3] = {236, 240, 242};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
      // Share of the pixel inside, along and across; about one pixel of
      // blur, as a scanner's optics give.
      const double along = std::clamp(hl - std::abs(u) + 0.5, 0.0, 1.0);
      const double across = std::clamp(hw - std::abs(v) + 0.5, 0.0, 1.0);
      const double alpha = along * across;
      if (alpha <= 0) continue;
      std::uint8_t* p = image.Row(y).data() + 3 * x;
      for (int i = 0; i < 3; ++i) p[i] = ClampByte(p[i] * (1.0 - alpha) + white[i] * alpha);
    }
  }
}

std::vector<OutlinePoint> IdealOutline(const SyntheticGrain& g, int count) {
  std::vector<OutlinePoint> points(static_cast<std::size_t>(count));
  const double ca = std::cos(g.angle_rad), sa = std::sin(g.angle_rad);
  for (int i = 0; i < count; ++i) {
    const double theta = 2 * std::numbers::pi * i / count;
    const double f = 1 + g.lobe * std::cos(3 * (theta - g.lobe_phase));
    const double u = g.half_length * f * std::cos(theta);
    const double v = g.half_width * f * std::sin(theta);
    points[static_cast<std::size_t>(i)] = {g.cx + u * ca - v * sa, g.cy + u * sa + v * ca};
  }
  return points;
}

double TrueThicknessPx(const SyntheticGrain& grain) {
  const std::vector<OutlinePoint> p = IdealOutline(grain);
  std::size_t ia = 0, ib = 0;
  double best = -1;
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      const double d = (p[i].x - p[j].x) * (p[i].x - p[j].x) + (p[i].y - p[j].y) * (p[i].y - p[j].y);
      if (d > best) {
        best = d;
        ia = i;
        ib = j;
      }
    }
  const double length = std::sqrt(best);
  if (length <= 0) return 0;
  // Unit normal of the chord; heights on either side.
  const double nx = -(p[ib].y - p[ia].y) / length, ny = (p[ib].x - p[ia].x) / length;
  double above = 0, below = 0;
  for (const OutlinePoint& q : p) {
    const double h = (q.x - p[ia].x) * nx + (q.y - p[ia].y) * ny;
    above = std::max(above, h);
    below = std::max(below, -h);
  }
  return above + below;
}

double EdgeGap(const SyntheticGrain& g, double x, double y) {
  const double ca = std::cos(g.angle_rad), sa = std::sin(g.angle_rad);
  const double dx = x - g.cx, dy = y - g.cy;
  const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
  const double nu = u / g.half_length, nv = v / g.half_width;
  const double r = std::sqrt(nu * nu + nv * nv);
  if (r < 1e-9) return -std::min(g.half_length, g.half_width);
  double f = 1.0;
  if (g.lobe > 0) {
    const double c = nu / r, s = nv / r;
    f += g.lobe * ((4 * c * c * c - 3 * c) * std::cos(3 * g.lobe_phase) +
                   (3 * s - 4 * s * s * s) * std::sin(3 * g.lobe_phase));
  }
  // (rho - 1) over the gradient of rho = r / f, the lobe's own slope left out.
  const double gradient =
      std::sqrt(nu * nu / (g.half_length * g.half_length) + nv * nv / (g.half_width * g.half_width)) /
      (r * f);
  return (r / f - 1) / gradient;
}

std::string TruthCsv(const SyntheticScan& scan) {
  std::string csv = "id,cx,cy,thickness_mm,touches\n";
  char line[128];
  for (std::size_t i = 0; i < scan.grains.size(); ++i) {
    const SyntheticGrain& g = scan.grains[i];
    std::snprintf(line, sizeof line, "%zu,%.2f,%.2f,%.4f,", i + 1, g.cx, g.cy,
                  TrueThicknessPx(g) * 25.4 / 300);
    csv += line;
    for (std::size_t k = 0; k < g.touches.size(); ++k) {
      if (k > 0) csv += ' ';
      csv += std::to_string(g.touches[k] + 1);
    }
    csv += '\n';
  }
  return csv;
}

SelectionMask MaskFromPicture(std::string_view picture) {
  std::vector<std::string_view> rows;
  while (!picture.empty()) {
    const std::size_t end = picture.find('\n');
    rows.push_back(picture.substr(0, end));
    if (end == std::string_view::npos) break;
    picture.remove_prefix(end + 1);
  }
  std::size_t width = 0;
  for (std::string_view r : rows) width = std::max(width, r.size());
  SelectionMask mask(static_cast<int>(width), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') mask.Set(static_cast<int>(x), static_cast<int>(y));
  return mask;
}

SelectionMask BrightnessMask(const Image24& image, int level) {
  SelectionMask mask(image.Width(), image.Height());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const Bgr p = image.At(x, y);
      if ((p.b + p.g + p.r) / 3 > level) mask.Set(x, y);
    }
  return mask;
}

std::string PictureFromMask(const SelectionMask& mask) {
  std::string s;
  s.reserve(static_cast<std::size_t>(mask.Width() + 1) * mask.Height());
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) s += mask.Get(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

}  // namespace vemo
