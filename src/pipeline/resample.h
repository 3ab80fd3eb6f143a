#pragma once

#include <string>

#include "core/image24.h"
#include "core/image_source.h"

namespace vemo {

/// How far a stated resolution may be from 300 dpi and still count as 300
/// (a scanner's 11811 dots per metre, a rounded tag).
inline constexpr double kResolutionTolerance = 0.01;

/// The factors that bring a scan at `stated` to 300 dpi, per axis: 300 / dpi,
/// or exactly 1 for an axis within `kResolutionTolerance` of 300 dpi, and 1, 1
/// when the file states no resolution.
struct ResampleFactors {
  double x = 1;
  double y = 1;
  bool Identity() const { return x == 1 && y == 1; }
};
ResampleFactors FactorsTo300Dpi(StatedResolution stated);

/// The stated resolution as people read it: "600 dpi", "600 × 300 dpi".
std::string ResolutionText(StatedResolution stated);

/// Size of `width` x `height` after resampling by `factors`: each side
/// rounded to nearest, at least one pixel.
int ResampledSide(int side, double factor);

/// Largest side and pixel count a resampled scan may have: those of the
/// loader, so that a small picture tagged 72 dpi cannot grow past what a file
/// could hold.
inline constexpr int kMaxResampledSidePx = 30000;
inline constexpr long long kMaxResampledPixels = 200'000'000;

/// `image` resampled by `factors` per axis: area averaging (OpenCV's
/// INTER_AREA) along an axis that shrinks, bilinear interpolation along one
/// that grows. Bilinear rather than bicubic because it never overshoots: a
/// cubic's bright and dark rings at grain edges would add levels to the
/// histograms the thresholds are chosen from. Identity factors return a copy.
/// Throws `std::runtime_error` with the user's text when the result would be
/// larger than `kMaxResampledSidePx` / `kMaxResampledPixels`.
Image24 ResampleImage(const Image24& image, ResampleFactors factors);

}  // namespace vemo
