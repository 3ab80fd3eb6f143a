#include "support/synthetic_scan.h"

#include <algorithm>
#include <cmath>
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
// that a placement test looks at a few neighbours only.
class Placement {
 public:
  Placement(int width, int height) : width_(width), height_(height) {
    cols_ = width / kCell + 1;
    rows_ = height / kCell + 1;
    cells_.resize(static_cast<std::size_t>(cols_) * rows_);
  }

  // True when a circle at (cx, cy) of radius r keeps the border margin and a
  // gap to every placed circle; the circle is then recorded.
  bool TryPlace(double cx, double cy, double r, double max_r) {
    if (cx - r < kMargin || cy - r < kMargin || cx + r > width_ - 1 - kMargin ||
        cy + r > height_ - 1 - kMargin)
      return false;
    const int reach = static_cast<int>((r + max_r + kGap) / kCell) + 1;
    const int gx = static_cast<int>(cx) / kCell, gy = static_cast<int>(cy) / kCell;
    for (int y = std::max(0, gy - reach); y <= std::min(rows_ - 1, gy + reach); ++y)
      for (int x = std::max(0, gx - reach); x <= std::min(cols_ - 1, gx + reach); ++x)
        for (const Circle& c : cells_[static_cast<std::size_t>(y) * cols_ + x]) {
          const double d = r + c.r + kGap;
          if ((c.x - cx) * (c.x - cx) + (c.y - cy) * (c.y - cy) < d * d) return false;
        }
    cells_[static_cast<std::size_t>(gy) * cols_ + gx].push_back({cx, cy, r});
    return true;
  }

 private:
  struct Circle {
    double x, y, r;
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

struct Tint {
  double r, g, b;
};

// Draws one object with a soft (about one pixel) edge, shading that darkens
// towards the outline and a faint striped texture.
void PaintObject(Image24& image, const SyntheticGrain& o, Tint tint, double lobe_phase,
                 double noise_amp, Rng& rng) {
  const double ca = std::cos(o.angle_rad), sa = std::sin(o.angle_rad);
  const double c3 = std::cos(3 * lobe_phase), s3 = std::sin(3 * lobe_phase);
  const double tex_phase = rng.Uniform(0, 2 * std::numbers::pi);
  const int x0 = std::max(0, static_cast<int>(o.cx - o.radius) - 1);
  const int x1 = std::min(image.Width() - 1, static_cast<int>(o.cx + o.radius) + 1);
  const int y0 = std::max(0, static_cast<int>(o.cy - o.radius) - 1);
  const int y1 = std::min(image.Height() - 1, static_cast<int>(o.cy + o.radius) + 1);
  const double edge = std::min(o.half_length, o.half_width);
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* p = image.Row(y).data() + 3 * x0;
    for (int x = x0; x <= x1; ++x, p += 3) {
      const double dx = x - o.cx, dy = y - o.cy;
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
      const double k = shade * texture;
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

}  // namespace

SyntheticScan MakeSyntheticScan(const SyntheticScanOptions& options) {
  SyntheticScan scan;
  scan.image = Image24(options.width_px, options.height_px);
  if (scan.image.IsEmpty()) return scan;
  Rng rng(options.seed * 0x2545F4914F6CDD1Dull + 17);
  PaintBacking(scan.image, rng);

  const double max_grain_r =
      options.max_thickness_px * options.max_length_factor * 0.5 * 1.12 + 1.5;
  const double max_r = std::max(max_grain_r, options.large_blob_px * 0.5 * 1.05 + 1.5);
  Placement placement(options.width_px, options.height_px);
  auto place = [&](SyntheticGrain& o) {
    for (int attempt = 0; attempt < 400; ++attempt) {
      o.cx = rng.Uniform(0, options.width_px);
      o.cy = rng.Uniform(0, options.height_px);
      if (placement.TryPlace(o.cx, o.cy, o.radius, max_r)) return true;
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
    PaintObject(scan.image, o, GrainTint(rng, false), rng.Uniform(0, 2), 8.0, rng);
    scan.large_blobs.push_back(o);
  }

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
    const double phase = rng.Uniform(0, 2 * std::numbers::pi);
    if (!place(o)) continue;
    PaintObject(scan.image, o, tint, phase, 10.0, rng);
    scan.grains.push_back(o);
  }

  for (int i = 0; i < options.dust_count; ++i) {
    SyntheticGrain o;
    o.half_length = o.half_width = rng.Uniform(0.6, 2.0);
    o.radius = o.half_length + 1.5;
    const double grey = rng.Uniform(90, 200);
    if (!place(o)) continue;
    PaintObject(scan.image, o, {grey, grey, grey}, 0, 6.0, rng);
  }
  return scan;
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
