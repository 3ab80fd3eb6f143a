#include "pipeline/reference_strip.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace vemo {
namespace {

constexpr double kLengthTolerance = 0.15;  // of the expected length
constexpr double kMinWidthPx = 10;         // a little under 1 mm
constexpr double kMinElongation = 4;
constexpr double kMinFill = 0.85;
constexpr double kMinContrast = 40;
constexpr double kDistinctGroups = 30;  // mean levels apart, grey levels  // plateau above the backing, grey levels
constexpr double kStep = 0.25;       // along the profile, pixels
constexpr double kReach = 20;        // searched beyond each outlined end, pixels
constexpr double kBackingFrom = 8;   // the backing level from this far beyond an end

// Mean of blue, green and red at (x, y), interpolated between the four
// neighbouring pixels; the nearest edge pixel outside the image.
double GreyAt(const Image24& image, double x, double y) {
  x = std::clamp(x, 0.0, image.Width() - 1.0);
  y = std::clamp(y, 0.0, image.Height() - 1.0);
  const int x0 = std::min(static_cast<int>(x), image.Width() - 2 < 0 ? 0 : image.Width() - 2);
  const int y0 = std::min(static_cast<int>(y), image.Height() - 2 < 0 ? 0 : image.Height() - 2);
  const int x1 = std::min(x0 + 1, image.Width() - 1), y1 = std::min(y0 + 1, image.Height() - 1);
  const double fx = x - x0, fy = y - y0;
  auto grey = [&](int px, int py) {
    const Bgr p = image.At(px, py);
    return (p.b + p.g + p.r) / 3.0;
  };
  const double top = grey(x0, y0) * (1 - fx) + grey(x1, y0) * fx;
  const double bottom = grey(x0, y1) * (1 - fx) + grey(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The brightness of the darkest channel: white bars are bright in all three,
// grains are not in blue. Bars are looked for above the level halfway from
// the typical (backing) level to white; when what is above it falls into two
// clearly different groups (beige grains and white paper), above the level
// that parts them (Otsu's), so that a grain lying against a strip does not
// join it.
cv::Mat BrightRegions(const Image24& image) {
  const int w = image.Width(), h = image.Height();
  cv::Mat darkest(h, w, CV_8UC1);
  std::array<long long, 256> histogram{};
  for (int y = 0; y < h; ++y) {
    const auto row = image.Row(y);
    std::uint8_t* out = darkest.ptr<std::uint8_t>(y);
    for (int x = 0; x < w; ++x) {
      out[x] = std::min({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
      ++histogram[out[x]];
    }
  }
  const long long half = static_cast<long long>(w) * h / 2;
  long long seen = 0;
  int median = 0;
  while (median < 255 && (seen += histogram[median]) <= half) ++median;
  int level = (median + 255) / 2;

  // Otsu's split of the levels above `level`.
  long double count = 0, sum = 0;
  for (int v = level + 1; v < 256; ++v) {
    count += histogram[v];
    sum += static_cast<long double>(v) * histogram[v];
  }
  long double below_count = 0, below_sum = 0, best = -1;
  int split = level;
  double below_mean = 0, above_mean = 0;
  for (int v = level + 1; v < 255; ++v) {
    below_count += histogram[v];
    below_sum += static_cast<long double>(v) * histogram[v];
    const long double above_count = count - below_count;
    if (below_count == 0 || above_count == 0) continue;
    const long double m0 = below_sum / below_count, m1 = (sum - below_sum) / above_count;
    const long double between = below_count * above_count * (m1 - m0) * (m1 - m0);
    if (between > best) {
      best = between;
      split = v;
      below_mean = static_cast<double>(m0);
      above_mean = static_cast<double>(m1);
    }
  }
  if (best >= 0 && above_mean - below_mean >= kDistinctGroups) level = split;

  cv::Mat bright;
  cv::threshold(darkest, bright, level, 255, cv::THRESH_BINARY);
  return bright;
}

// Where the profile, walked from `from` towards the bar, first reaches
// `level`, between samples; NaN when it never does.
double Crossing(const std::vector<double>& profile, int from, int step, double level,
                double s0) {
  for (int i = from; i >= 0 && i < static_cast<int>(profile.size()); i += step) {
    if (profile[i] >= level) {
      if (i == from) return std::nan("");
      const int prev = i - step;
      const double t = (level - profile[prev]) / (profile[i] - profile[prev]);
      return s0 + (prev + t * step) * kStep;
    }
  }
  return std::nan("");
}

// The bar's length along `axis` through `centre`, from profiles over the
// middle half of its width; 0 when its ends do not stand out.
double MeasuredLength(const Image24& image, cv::Point2d centre, cv::Point2d axis,
                      double half_length, double half_width) {
  const cv::Point2d across(-axis.y, axis.x);
  const double s0 = -(half_length + kReach);
  const int samples = static_cast<int>(std::ceil(2 * (half_length + kReach) / kStep)) + 1;
  std::vector<double> profile(static_cast<std::size_t>(samples), 0.0);
  const double reach_across = half_width / 2;
  int lines = 0;
  for (double t = -reach_across; t <= reach_across + 1e-9; t += 1.0, ++lines) {
    const cv::Point2d base = centre + across * t;
    for (int i = 0; i < samples; ++i) {
      const cv::Point2d p = base + axis * (s0 + i * kStep);
      profile[static_cast<std::size_t>(i)] += GreyAt(image, p.x, p.y);
    }
  }
  for (double& v : profile) v /= lines;

  std::vector<double> inside, left, right;
  for (int i = 0; i < samples; ++i) {
    const double s = s0 + i * kStep;
    if (std::abs(s) <= half_length - kReach) inside.push_back(profile[i]);
    if (s <= -(half_length + kBackingFrom)) left.push_back(profile[i]);
    if (s >= half_length + kBackingFrom) right.push_back(profile[i]);
  }
  if (inside.empty() || left.empty() || right.empty()) return 0;
  const double plateau = Median(inside);
  const double left_level = Median(left), right_level = Median(right);
  if (plateau - std::max(left_level, right_level) < kMinContrast) return 0;
  const double a = Crossing(profile, 0, 1, (plateau + left_level) / 2, s0);
  const double b = Crossing(profile, samples - 1, -1, (plateau + right_level) / 2, s0);
  if (std::isnan(a) || std::isnan(b) || b <= a) return 0;
  return b - a;
}

}  // namespace

double ReferenceCheck::WorstDeviationPercent() const {
  double worst = 0;
  for (const ReferenceStrip& s : strips)
    if (std::abs(s.deviation_percent) > std::abs(worst)) worst = s.deviation_percent;
  return worst;
}

ReferenceCheck CheckReference(const Image24& image, double reference_mm) {
  ReferenceCheck check;
  check.reference_mm = reference_mm;
  if (image.IsEmpty() || !(reference_mm > 0)) return check;
  const double expected = reference_mm / 25.4 * 300.0;
  const double shortest = expected * (1 - kLengthTolerance);
  const double longest = expected * (1 + kLengthTolerance);

  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(BrightRegions(image), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  for (const std::vector<cv::Point>& contour : contours) {
    const cv::Rect box = cv::boundingRect(contour);
    if (std::max(box.width, box.height) < shortest * 0.7) continue;  // most of them, cheaply
    if (box.x <= 0 || box.y <= 0 || box.x + box.width >= image.Width() ||
        box.y + box.height >= image.Height())
      continue;  // an end may be cut off
    const cv::RotatedRect rect = cv::minAreaRect(contour);
    const double length = std::max(rect.size.width, rect.size.height);
    const double width = std::min(rect.size.width, rect.size.height);
    if (length < shortest || length > longest || width < kMinWidthPx ||
        length < kMinElongation * width)
      continue;
    const double area = cv::contourArea(contour);
    if (area < kMinFill * length * width) continue;

    cv::Point2f corners[4];
    rect.points(corners);
    cv::Point2d side1 = corners[1] - corners[0], side2 = corners[2] - corners[1];
    cv::Point2d axis = cv::norm(side1) >= cv::norm(side2) ? side1 : side2;
    axis /= cv::norm(axis);
    if (axis.x < 0 || (axis.x == 0 && axis.y < 0)) axis = -axis;
    const cv::Point2d centre(rect.center.x, rect.center.y);
    const double measured = MeasuredLength(image, centre, axis, length / 2, width / 2);
    if (measured < shortest || measured > longest) continue;

    ReferenceStrip strip;
    strip.length_px = measured;
    strip.dpi = measured * 25.4 / reference_mm;
    strip.deviation_percent = (strip.dpi / 300.0 - 1.0) * 100.0;
    strip.width_px = width;
    strip.centre_x = centre.x;
    strip.centre_y = centre.y;
    double angle = std::atan2(axis.y, axis.x) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 180.0;
    if (angle >= 180.0) angle -= 180.0;
    strip.angle_deg = angle;
    check.strips.push_back(strip);
  }
  // In reading order, so that "the first strip" means the same to everyone.
  std::sort(check.strips.begin(), check.strips.end(),
            [](const ReferenceStrip& a, const ReferenceStrip& b) {
              if (std::abs(a.centre_y - b.centre_y) > 1) return a.centre_y < b.centre_y;
              return a.centre_x < b.centre_x;
            });
  return check;
}

}  // namespace vemo
