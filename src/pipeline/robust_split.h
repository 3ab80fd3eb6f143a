#pragma once

#include <opencv2/core.hpp>

namespace vemo {

/// How deep a peak of the distance map must be to count as a grain of its own.
struct SplitDepth {
  /// Its height (distance to the backing); lower peaks are crumbs between grains.
  float min_height_px = 10.0f;
  /// Its rise above the saddle to a higher peak, in pixels and as a share of its height.
  float min_depth_px = 2.0f;
  float min_depth_share = 0.18f;
};

/// Cuts a binary object (CV_8UC1, non-zero = object) that is two or more
/// grains touching into one piece per grain, in place.
///
/// The distance of each pixel to the backing has one peak per grain; a peak
/// that rises less than `depth` asks above the saddle joining it to a higher
/// peak is a bump of the same grain (a long or triangular grain, a rough
/// outline) and gets no piece of its own. The distance map is flooded from the remaining peaks,
/// highest ground first, so pieces meet along the narrowest necks; the pixels where two pieces meet
/// are cleared, which keeps the pieces apart under 8-connectivity.
///
/// The distance is measured in `shape` (same size), which is `object` less
/// the dark lines seen between grains lying side by side; pixels of the object
/// outside the shape are flooded last. Pass the object itself when there is
/// nothing to take away. Returns the number of peaks the object was cut from,
/// 1 when it is left whole, 0 when it is empty.
int SplitTouchingGrains(cv::Mat& object, const cv::Mat& shape, const SplitDepth& depth);

}  // namespace vemo
