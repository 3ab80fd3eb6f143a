#pragma once

#include <vector>

#include "core/image24.h"

namespace vemo {

/// One bright straight bar of about the reference's length, measured.
struct ReferenceStrip {
  double length_px = 0;  ///< along its axis, between the half-contrast points of its ends
  double dpi = 0;        ///< the resolution this length gives: length / (mm / 25.4)
  double deviation_percent = 0;  ///< (dpi / 300 - 1) x 100
  double width_px = 0;   ///< across, from its outline
  double centre_x = 0, centre_y = 0;
  double angle_deg = 0;  ///< of the long axis, from +x clockwise on screen, 0 .. 180
};

/// What the scale check found in one image.
struct ReferenceCheck {
  double reference_mm = 0;
  /// Every bar accepted, top to bottom (then left to right), each with its
  /// own figures: two strips that disagree are not averaged into one.
  std::vector<ReferenceStrip> strips;
  bool Found() const { return !strips.empty(); }
  /// The largest deviation from 300 dpi among the bars, in per cent.
  double WorstDeviationPercent() const;
};

/// Above this deviation from 300 dpi the check warns.
inline constexpr double kReferenceWarnPercent = 1.0;

/// Finds the bright straight bars of `reference_mm` (±15 %) at 300 dpi in
/// `image` and measures each along its axis: a white strip or a ruler laid
/// beside the grains. A bar is a bright region (every channel well above the
/// backing) that is straight and filled (its area at least 85 % of its
/// smallest enclosing rectangle), at least four times as long as wide and
/// 1 mm wide, not touching the border. Its length comes from intensity
/// profiles along the axis, averaged over the middle half of its width, with
/// each end at the level halfway between the bar and the backing beyond it,
/// interpolated between samples. Nothing of the image is changed.
ReferenceCheck CheckReference(const Image24& image, double reference_mm);

}  // namespace vemo
