#include "pipeline/robust_split.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>
#include <opencv2/imgproc.hpp>
#include <queue>
#include <vector>

namespace vemo {
namespace {

// The eight neighbours of a pixel as index offsets in a row-major image of
// the given width.
std::array<int, 8> NeighbourOffsets(int width) {
  return {-width - 1, -width, -width + 1, -1, 1, width - 1, width, width + 1};
}

// Union-find root with path halving.
int Root(std::vector<int>& parent, int i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// The peaks of `dist` over `pixels` (sorted highest first) deep enough to be
// grains of their own: each peak's depth is its height above the saddle where
// its basin first meets the basin of a higher peak; the highest peak always
// counts, in each separate part of the object. Returns one pixel per kept peak.
std::vector<int> DeepPeaks(const cv::Mat& dist, const std::vector<int>& pixels, int width,
                           const SplitDepth& depth) {
  const float* d = dist.ptr<float>();
  const auto offsets = NeighbourOffsets(width);
  std::vector<int> parent(dist.total(), -1);
  std::vector<int> peak_pixel(dist.total(), -1);
  std::vector<int> peaks;
  for (int p : pixels) {
    int higher = -1;
    std::array<int, 8> roots{};
    int root_count = 0;
    for (int off : offsets) {
      const int q = p + off;
      if (parent[q] < 0) continue;
      const int r = Root(parent, q);
      if (std::find(roots.begin(), roots.begin() + root_count, r) != roots.begin() + root_count)
        continue;
      roots[root_count++] = r;
      // The basin with the highest peak (the earlier pixel on a tie) goes on.
      if (higher < 0 || d[peak_pixel[r]] > d[peak_pixel[higher]] ||
          (d[peak_pixel[r]] == d[peak_pixel[higher]] && peak_pixel[r] < peak_pixel[higher]))
        higher = r;
    }
    if (higher < 0) {
      parent[p] = p;
      peak_pixel[p] = p;
      continue;
    }
    parent[p] = higher;
    for (int i = 0; i < root_count; ++i) {
      const int r = roots[i];
      if (r == higher) continue;
      const float height = d[peak_pixel[r]];
      if (height >= depth.min_height_px &&
          height - d[p] >= std::max(depth.min_depth_px, depth.min_depth_share * height))
        peaks.push_back(peak_pixel[r]);
      parent[r] = higher;
    }
  }
  // The highest peak of each separate part has nothing higher to meet; a low
  // one is a crumb between grains, flooded from its neighbours.
  for (int p : pixels)
    if (parent[p] == p && d[p] >= depth.min_height_px) peaks.push_back(peak_pixel[p]);
  return peaks;
}

}  // namespace

int SplitTouchingGrains(cv::Mat& object, const cv::Mat& shape, const SplitDepth& depth) {
  CV_Assert(object.type() == CV_8UC1 && shape.type() == CV_8UC1 && object.size() == shape.size());
  // A frame of backing: every object pixel then has eight neighbours inside
  // the array, and the distance is to the backing on every side.
  cv::Mat framed, framed_shape;
  cv::copyMakeBorder(object, framed, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
  cv::copyMakeBorder(shape, framed_shape, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
  // The quick 5 x 5 chamfer distance first, good enough to tell an object
  // with one peak (most single grains) from one that may hold several; the
  // exact distance only for those.
  cv::Mat dist;
  cv::distanceTransform(framed_shape, dist, cv::DIST_L2, cv::DIST_MASK_5);
  const int width = framed.cols;
  const float* d = dist.ptr<float>();
  const std::uint8_t* in = framed.ptr<std::uint8_t>();
  const int whole = cv::countNonZero(object) > 0 ? 1 : 0;
  // Every peak that can count is a high enough local maximum, and one
  // plateau of them gives one peak at most. With fewer than two plateaus
  // (most single grains) there is nothing to cut. A plateau is counted at
  // each pixel without a plateau neighbour before it: never too few.
  const auto offsets = NeighbourOffsets(width);
  int plateaus = 0;
  for (int i = 0; i < static_cast<int>(framed.total()) && plateaus < 2; ++i) {
    if (!in[i] || d[i] < depth.min_height_px) continue;
    bool top = true;
    for (int off : offsets) top = top && d[i + off] <= d[i];
    if (!top) continue;
    bool seen = false;
    for (int k = 0; k < 4; ++k) {
      const int q = i + offsets[k];
      if (d[q] != d[i]) continue;
      bool q_top = true;
      for (int off : offsets) q_top = q_top && d[q + off] <= d[q];
      seen = seen || q_top;
    }
    if (!seen) ++plateaus;
  }
  if (plateaus < 2) return whole;
  cv::distanceTransform(framed_shape, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  d = dist.ptr<float>();

  // Highest distance first, by a counting sort on quarter pixels; raster
  // order within a quarter pixel.
  constexpr float kSteps = 4.0f;
  const int total = static_cast<int>(framed.total());
  double max_dist = 0;
  cv::minMaxLoc(dist, nullptr, &max_dist);
  const int top = static_cast<int>(static_cast<float>(max_dist) * kSteps);
  std::vector<int> starts(static_cast<std::size_t>(top) + 2, 0);
  for (int i = 0; i < total; ++i)
    if (in[i] && d[i] > 0) ++starts[top - static_cast<int>(d[i] * kSteps) + 1];
  for (int b = 1; b < static_cast<int>(starts.size()); ++b) starts[b] += starts[b - 1];
  if (starts.back() == 0) return 0;
  std::vector<int> pixels(static_cast<std::size_t>(starts.back()));
  for (int i = 0; i < total; ++i)
    if (in[i] && d[i] > 0) pixels[starts[top - static_cast<int>(d[i] * kSteps)]++] = i;

  const std::vector<int> peaks = DeepPeaks(dist, pixels, width, depth);
  if (peaks.size() < 2) return whole;

  // Flood from the peaks, highest distance first (the earlier queued pixel on
  // a tie). A pixel whose labelled neighbours belong to two pieces is a cut
  // pixel: it stays unlabelled and spreads nothing.
  constexpr int kUnseen = 0, kQueued = -1, kCut = -2;
  std::vector<int> label(framed.total(), kUnseen);
  struct Entry {
    float dist;
    std::uint64_t order;
    int pixel;
    bool operator<(const Entry& o) const {
      return dist != o.dist ? dist < o.dist : order > o.order;
    }
  };
  std::priority_queue<Entry> queue;
  std::uint64_t order = 0;
  auto push_neighbours = [&](int p) {
    for (int off : offsets) {
      const int q = p + off;
      if (in[q] && label[q] == kUnseen) {
        label[q] = kQueued;
        queue.push({d[q], order++, q});
      }
    }
  };
  for (std::size_t i = 0; i < peaks.size(); ++i) label[peaks[i]] = static_cast<int>(i) + 1;
  for (int p : peaks) push_neighbours(p);
  while (!queue.empty()) {
    const int p = queue.top().pixel;
    queue.pop();
    int piece = 0;
    for (int off : offsets) {
      const int l = label[p + off];
      if (l <= 0) continue;
      if (piece == 0) {
        piece = l;
      } else if (piece != l) {
        piece = kCut;
        break;
      }
    }
    if (piece <= 0) {
      label[p] = kCut;
      continue;
    }
    label[p] = piece;
    push_neighbours(p);
  }

  for (int y = 0; y < object.rows; ++y) {
    std::uint8_t* row = object.ptr<std::uint8_t>(y);
    const int* labels = label.data() + static_cast<std::size_t>(y + 1) * width + 1;
    // A part the flood never reached (no peak high enough for a grain) is
    // kept whole: only cut pixels border on the pieces.
    for (int x = 0; x < object.cols; ++x)
      row[x] = labels[x] > 0 || (row[x] && labels[x] == kUnseen) ? 255 : 0;
  }
  return static_cast<int>(peaks.size());
}

}  // namespace vemo
