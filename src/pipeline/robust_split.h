#pragma once

#include <opencv2/core.hpp>

namespace vemo {

/// Cuts a binary object (CV_8UC1, non-zero = object) that is two or more
/// grains touching into one piece per grain, in place.
///
/// The distance of each pixel to the backing has one peak per grain; a peak
/// that rises less than `min_depth_px` or `min_depth_share` of its own height
/// above the saddle joining it to a higher peak is a bump of the same grain
/// (a long or triangular grain, a rough outline) and gets no piece of its
/// own. The distance map is flooded from the remaining peaks, highest ground
/// first, so pieces meet along the narrowest necks; the pixels where two
/// pieces meet are cleared, which keeps the pieces apart under
/// 8-connectivity.
///
/// The distance is measured in `shape` (same size), which is `object` less
/// the dark lines seen between grains lying side by side; pixels of the object
/// outside the shape are flooded last. Pass the object itself when there is
/// nothing to take away. Returns the number of pieces (0 for an empty object).
int SplitTouchingGrains(cv::Mat& object, const cv::Mat& shape, float min_depth_px,
                        float min_depth_share);

}  // namespace vemo
