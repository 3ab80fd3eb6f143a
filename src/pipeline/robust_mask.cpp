#include "pipeline/robust_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>
#include <vector>

#include "core/host.h"
#include "pipeline/robust_split.h"

namespace vemo {
namespace {

// Seeds must hold a square of this side (pixels): no scratch (1-3 px,
// a little wider after smoothing) nor speck of dust can, every grain can (the
// thinnest is about 29 px across).
constexpr int kSeedSquare = 13;
// Grain regions are opened with this disc, so that scratches brighter than
// the region level do not join grains into one region.
constexpr int kRegionDisc = 5;
// Scratches stay below this much above the backing on the smoothed image; a
// seed level is never lower.
constexpr int kMinSeedContrast = 40;
// The seed level is this share of the way from the backing to Otsu's level,
// low enough for the darker grains; the region level this share of the way
// to the seed level, low enough to hold a grain's whole edge.
constexpr double kSeedShare = 0.7;
constexpr double kRegionShare = 0.4;
// The outline is looked for this many pixels either side of the region's edge.
constexpr int kBandReach = 4;
// A grain's piece may reach this far (disc diameter) beyond its region, but
// not within the wider square around another region, so that pieces of two
// regions never touch.
constexpr int kGrowDisc = 5;
constexpr int kKeepOffSquare = 9;
// Bits of edge narrower than this disc are taken off a grain.
constexpr int kCleanDisc = 5;
// Dark lines narrower than this square inside an object, deeper than this
// share of the edge contrast, are taken for the gap between two grains.
constexpr int kValleySquare = 7;
constexpr double kValleyShare = 0.6;
// A peak of the distance map needs this height and depth (pixels, and
// share of its height) to be a grain of its own; the thinnest grain is
// about 14 px from edge to middle.
constexpr SplitDepth kSplitDepth{
    .min_height_px = 10.0f, .min_depth_px = 2.0f, .min_depth_share = 0.18f};

cv::Mat Disc(int diameter) {
  return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(diameter, diameter));
}

// Where a disc is not needed: square elements are much quicker.
cv::Mat Square(int side) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side)); }

struct Levels {
  int backing = 0;
  int high = 0;  // seeds: surely grain
  int low = 0;   // regions: a grain with its whole edge
};

struct Run {
  int y, x0, x1;  // inclusive
};

// What one region gives: its grain pieces, as runs in image coordinates, and
// the level its outline was cut at (negative when it holds no grain).
struct RegionResult {
  std::vector<Run> runs;
  float edge_level = -1;
};

// Runs `work(first, step)` on two threads, the second starting at 1; each
// handles every second item, so the split does not depend on timing.
template <typename Work>
void OnTwoThreads(const Work& work) {
  auto other = std::async(std::launch::async, [&] { work(1); });
  work(0);
  other.get();
}

// The mean of blue, green and red (integer division) of every pixel.
cv::Mat GreyOf(const Image24& image) {
  const int w = image.Width(), h = image.Height();
  cv::Mat grey(h, w, CV_8UC1);
  OnTwoThreads([&](int half) {
    for (int y = half * h / 2; y < (half + 1) * h / 2; ++y) {
      const std::uint8_t* p = image.Row(y).data();
      std::uint8_t* out = grey.ptr<std::uint8_t>(y);
      for (int x = 0; x < w; ++x, p += 3)
        out[x] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
  });
  return grey;
}

using Histogram = std::array<long long, 256>;

Histogram HistogramOf(const cv::Mat& grey) {
  std::array<Histogram, 2> halves{};
  OnTwoThreads([&](int half) {
    Histogram& hist = halves[half];
    for (int y = half * grey.rows / 2; y < (half + 1) * grey.rows / 2; ++y) {
      const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
      for (int x = 0; x < grey.cols; ++x) ++hist[row[x]];
    }
  });
  for (int i = 0; i < 256; ++i) halves[0][i] += halves[1][i];
  return halves[0];
}

// Otsu's level: the cut that maximises the variance between the two classes
// of the histogram (the upper class is above the level).
int OtsuLevel(const Histogram& hist) {
  double total = 0, sum = 0;
  for (int i = 0; i < 256; ++i) {
    total += static_cast<double>(hist[i]);
    sum += static_cast<double>(i) * static_cast<double>(hist[i]);
  }
  double below = 0, below_sum = 0, best = -1;
  int level = 0;
  for (int t = 0; t < 255; ++t) {
    below += static_cast<double>(hist[t]);
    below_sum += static_cast<double>(t) * static_cast<double>(hist[t]);
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double diff = below_sum / below - (sum - below_sum) / above;
    const double between = below * above * diff * diff;
    if (between > best) {
      best = between;
      level = t;
    }
  }
  return level;
}

Levels FindLevels(const Histogram& hist) {
  Levels levels;
  // The backing is what most of the page shows.
  levels.backing = static_cast<int>(std::max_element(hist.begin(), hist.end()) - hist.begin());
  const int otsu = OtsuLevel(hist);
  levels.high = levels.backing +
                std::max(kMinSeedContrast,
                         static_cast<int>(std::lround(kSeedShare * (otsu - levels.backing))));
  levels.high = std::min(levels.high, 254);
  levels.low =
      levels.backing +
      std::max(1, static_cast<int>(std::lround(kRegionShare * (levels.high - levels.backing))));
  return levels;
}

// The level of the steepest step around an object: the intensity of the band
// along its outline, each pixel weighted by its squared gradient. The step
// from the grain's rim to what lies outside dominates, whether that is the
// backing or a light fringe, so the level falls midway up the grain's own
// edge instead of at a fixed share of the contrast. Negative for a flat band.
float SteepestStepLevel(const cv::Mat& fine, const cv::Mat& band) {
  cv::Mat gx, gy;
  cv::Sobel(fine, gx, CV_32F, 1, 0, 3);
  cv::Sobel(fine, gy, CV_32F, 0, 1, 3);
  double sum = 0, weight = 0;
  for (int y = 0; y < fine.rows; ++y) {
    const std::uint8_t* f = fine.ptr<std::uint8_t>(y);
    const std::uint8_t* b = band.ptr<std::uint8_t>(y);
    const float* px = gx.ptr<float>(y);
    const float* py = gy.ptr<float>(y);
    for (int x = 0; x < fine.cols; ++x) {
      if (!b[x]) continue;
      const double g2 = static_cast<double>(px[x]) * px[x] + static_cast<double>(py[x]) * py[x];
      sum += g2 * f[x];
      weight += g2;
    }
  }
  return weight > 0 ? static_cast<float>(sum / weight) : -1.0f;
}

void FillHoles(cv::Mat& object) {
  cv::Mat framed;
  cv::copyMakeBorder(object, framed, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
  cv::floodFill(framed, cv::Point(0, 0), cv::Scalar(128), nullptr, cv::Scalar(0), cv::Scalar(0), 8);
  object.setTo(255, framed(cv::Rect(1, 1, object.cols, object.rows)) == 0);
}

// Keeps the 8-connected parts of `mask` that hold a pixel of `seeds`.
void KeepSeededParts(cv::Mat& mask, const cv::Mat& seeds) {
  cv::Mat parts;
  const int count = cv::connectedComponents(mask, parts, 8, CV_32S);
  std::vector<char> seeded(count, 0);
  for (int y = 0; y < mask.rows; ++y) {
    const std::uint8_t* s = seeds.ptr<std::uint8_t>(y);
    const int* p = parts.ptr<int>(y);
    for (int x = 0; x < mask.cols; ++x)
      if (s[x]) seeded[p[x]] = 1;
  }
  for (int y = 0; y < mask.rows; ++y) {
    std::uint8_t* m = mask.ptr<std::uint8_t>(y);
    const int* p = parts.ptr<int>(y);
    for (int x = 0; x < mask.cols; ++x)
      if (!seeded[p[x]]) m[x] = 0;
  }
}

struct Page {
  const cv::Mat& grey;
  const cv::Mat& smooth;
  const cv::Mat& labels;
  const cv::Mat& stats;
  Levels levels;
};

// One region of the page: its seeds, its outline at its own steepest step,
// and its grains cut apart.
RegionResult ProcessRegion(const Page& page, int label) {
  RegionResult out;
  constexpr int kPad = 6;  // room for the band and for other regions' growth
  const cv::Rect box = cv::Rect(page.stats.at<int>(label, cv::CC_STAT_LEFT) - kPad,
                                page.stats.at<int>(label, cv::CC_STAT_TOP) - kPad,
                                page.stats.at<int>(label, cv::CC_STAT_WIDTH) + 2 * kPad,
                                page.stats.at<int>(label, cv::CC_STAT_HEIGHT) + 2 * kPad) &
                       cv::Rect(0, 0, page.grey.cols, page.grey.rows);
  const cv::Mat labels = page.labels(box);
  const cv::Mat region = labels == label;

  // Seeds: surely grain, and wide enough that no scratch can hold one (the
  // centres of the pixels above the seed level where a whole disc fits).
  cv::Mat seeds;
  cv::erode(page.smooth(box) >= page.levels.high, seeds, Square(kSeedSquare));
  seeds &= region;
  if (cv::countNonZero(seeds) == 0) return out;

  cv::Mat fine;
  cv::GaussianBlur(page.grey(box), fine, cv::Size(3, 3), 0);
  cv::Mat others = (labels != label) & (labels != 0);

  // Where the outline may lie: a few pixels either side of the region's edge,
  // away from other regions.
  const cv::Mat square = Square(2 * kBandReach + 1);
  cv::Mat outer, inner;
  cv::dilate(region, outer, square);
  cv::erode(region, inner, square);
  float level = SteepestStepLevel(fine, outer & ~inner & ~others);
  if (level < 0) level = static_cast<float>(page.levels.low);
  out.edge_level = level;

  cv::Mat reach;
  cv::dilate(region, reach, Disc(kGrowDisc));
  if (cv::countNonZero(others) > 0) {
    cv::Mat keep_off;
    cv::dilate(others, keep_off, Square(kKeepOffSquare));
    reach &= ~keep_off;
  }
  cv::Mat grain = (region | reach) & (fine >= level);
  cv::morphologyEx(grain, grain, cv::MORPH_OPEN, Disc(kCleanDisc));
  // The program's thickness takes whole pixels on either side of a chord,
  // about a pixel more than the outline holds; the outline gives up its
  // last pixel so that a grain measures what it is.
  cv::erode(grain, grain, cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3)));
  FillHoles(grain);
  // Only the parts that hold a seed are grains; crumbs of the edge are not.
  KeepSeededParts(grain, seeds);

  // Dark lines inside the object that reach its outline (the gap between
  // grains lying side by side) are taken out of the shape the distance is
  // measured in; dark spots inside a grain are filled again.
  cv::Mat shape = grain.clone();
  cv::Mat closed;
  cv::morphologyEx(fine, closed, cv::MORPH_CLOSE, Square(kValleySquare));
  shape.setTo(0, (closed - fine) > kValleyShare * (level - page.levels.backing));
  FillHoles(shape);
  SplitTouchingGrains(grain, shape, kSplitDepth);

  for (int y = 0; y < grain.rows; ++y) {
    const std::uint8_t* g = grain.ptr<std::uint8_t>(y);
    for (int x = 0; x < grain.cols;) {
      if (!g[x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < grain.cols && g[end + 1]) ++end;
      out.runs.push_back({box.y + y, box.x + x, box.x + end});
      x = end + 1;
    }
  }
  return out;
}

}  // namespace

RobustMaskResult BuildRobustMask(SampleView& view, const std::function<void()>& image_final) {
  if (image_final) image_final();
  SetStatusText(kStatusRobustMask);
  const int w = view.image.Width(), h = view.image.Height();
  view.mask = SelectionMask(w, h);
  view.selection_active = false;
  if (w == 0 || h == 0) return {};

  cv::Mat grey = GreyOf(std::as_const(view.image));
  cv::Mat smooth;
  cv::GaussianBlur(grey, smooth, cv::Size(5, 5), 0);
  Histogram hist = HistogramOf(smooth);
  // On a light backing the grains are the darker pixels: the same task on
  // the inverted intensity.
  if (std::max_element(hist.begin(), hist.end()) - hist.begin() >= 128) {
    cv::bitwise_not(grey, grey);
    cv::bitwise_not(smooth, smooth);
    std::reverse(hist.begin(), hist.end());
  }
  const Levels levels = FindLevels(hist);

  // Regions: everything clearly above the backing, thin lines taken off.
  cv::Mat regions;
  cv::morphologyEx(smooth >= levels.low, regions, cv::MORPH_OPEN, Disc(kRegionDisc));
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(regions, labels, stats, centroids, 8, CV_32S);

  // Each region on its own: its seeds, outline and cuts depend on nothing
  // else, so the regions are shared between two threads in a fixed way.
  const Page page{grey, smooth, labels, stats, levels};
  std::vector<RegionResult> results(count > 0 ? count - 1 : 0);
  OnTwoThreads([&](int first) {
    for (std::size_t i = first; i < results.size(); i += 2)
      results[i] = ProcessRegion(page, static_cast<int>(i) + 1);
  });

  std::vector<float> edge_levels;
  for (const RegionResult& r : results) {
    if (r.edge_level >= 0) edge_levels.push_back(r.edge_level);
    for (const Run& run : r.runs)
      for (int x = run.x0; x <= run.x1; ++x) view.mask.Set(x, run.y);
  }
  view.selection_active = !view.mask.IsEmpty();

  RobustMaskResult result;
  result.high = static_cast<std::uint8_t>(levels.high);
  result.low = static_cast<std::uint8_t>(levels.low);
  if (!edge_levels.empty()) {
    // The edge level of the median region.
    const auto middle = edge_levels.begin() + static_cast<std::ptrdiff_t>(edge_levels.size() / 2);
    std::nth_element(edge_levels.begin(), middle, edge_levels.end());
    result.low = static_cast<std::uint8_t>(std::clamp(std::lround(*middle), 0L, 255L));
  }
  return result;
}

}  // namespace vemo
