#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// What `MakeSyntheticScan` draws. The defaults give an A4 page at 300 dpi with
/// 400 grains 2.5..6 mm thick.
struct SyntheticScanOptions {
  int width_px = 2480;
  int height_px = 3508;
  int grain_count = 400;
  /// Grain thickness (short axis) range in pixels; 2.5 mm .. 6 mm at 300 dpi.
  double min_thickness_px = 29.5;
  double max_thickness_px = 70.9;
  /// Length (long axis) = thickness x a factor drawn from this range.
  double min_length_factor = 1.05;
  double max_length_factor = 1.35;
  std::uint64_t seed = 1;
  /// Large bright blobs (diameter `large_blob_px`) that a size filter must reject.
  int large_blob_count = 0;
  double large_blob_px = 400.0;
  /// Small specks of dust on the backing, 1.2 px .. 2 x `dust_max_radius_px`
  /// across (below any size limit).
  int dust_count = 40;
  double dust_max_radius_px = 2.0;

  // What worn backings and real scans add; all off by default, and the page
  // of the defaults does not change by a byte when they stay off.

  /// About this share of the grains is placed touching a neighbour: pairs and
  /// clumps of up to `max_clump` grains, their outlines overlapping by
  /// `contact_depth_px` so that the soft edges join as on a real scan.
  double touching_fraction = 0;
  int max_clump = 4;
  double contact_depth_px = 1.0;
  /// Thin light scratches on the backing, under the grains: 1..3 px wide,
  /// 5..80 mm long, 3..40 levels above the backing, crossing where they meet.
  int scratch_count = 0;
  /// This share of the grains gets a light fringe: a band 2..3 px wide just
  /// outside the edge, 15..35 levels above the backing, as dark-backing scans
  /// show around kernels.
  double fringe_fraction = 0;
  /// This share of the grains gets a dark rim instead (never both): the
  /// outer 3 px inside the edge darker by 25..45 %.
  double rim_fraction = 0;

  /// Draws the same page, everything at the same place, with this many
  /// pixels per 300-dpi pixel across and down (2, 2: the page at 600 dpi;
  /// 2, 1: at 600 x 300 dpi). Sizes and counts above stay in 300-dpi pixels,
  /// and so does the truth the scan lists; only the pixels' noise differs.
  double scale_x = 1.0;
  double scale_y = 1.0;
};

/// One drawn object. Its outline in its own frame (u along the long axis) is
/// (u/a)^2 + (v/b)^2 = (1 + lobe * cos(3 theta))^2: an ellipse for lobe 0, a
/// rounded triangle for lobe > 0.
struct SyntheticGrain {
  double cx = 0, cy = 0;   ///< centre, pixels
  double half_length = 0;  ///< a, pixels
  double half_width = 0;   ///< b, pixels
  double angle_rad = 0;    ///< long axis from +x, clockwise on screen (y down)
  double lobe = 0;         ///< 0 .. 0.12
  double lobe_phase = 0;   ///< where the lobes point, radians in the object's frame
  double radius = 0;       ///< bounding circle radius around the centre, pixels
  bool dark = false;       ///< one of the darker grains
  double fringe_level = 0;  ///< light fringe outside the edge, levels; 0 none
  double rim_depth = 0;     ///< dark rim inside the edge, share of the colour; 0 none
  /// Indices (in `SyntheticScan::grains`) of the grains this one touches.
  std::vector<int> touches;
};

struct SyntheticScan {
  Image24 image;
  std::vector<SyntheticGrain> grains;       ///< grain_count or fewer when the page is full
  std::vector<SyntheticGrain> large_blobs;  ///< what a size filter must reject
};

/// A flatbed-scan-like picture of buckwheat grains on a dark, slightly uneven
/// backing, with texture, noise and dust. Objects come no closer than 8 px to
/// the border and never touch each other, except the grains placed touching
/// on purpose (`touching_fraction`). Deterministic per seed (no std
/// distributions, whose output differs between standard libraries).
SyntheticScan MakeSyntheticScan(const SyntheticScanOptions& options = {});

/// A point of an ideal outline, pixels.
struct OutlinePoint {
  double x = 0, y = 0;
};

/// `count` points evenly spaced in angle on the ideal outline of `grain` (the
/// curve where its drawn edge is half grain, half backing).
std::vector<OutlinePoint> IdealOutline(const SyntheticGrain& grain, int count = 720);

/// The grain's thickness as the program defines it, taken on its densely
/// sampled ideal outline: the largest chord AB, then the farthest outline
/// point from the line AB on either side; the sum of the two distances.
/// For an ellipse it is the minor axis. Pixels.
double TrueThicknessPx(const SyntheticGrain& grain);

/// About how far (x, y) lies outside the ideal outline of `grain`, in pixels;
/// negative inside. Close to the true distance near the edge.
double EdgeGap(const SyntheticGrain& grain, double x, double y);

/// Ground truth of a scan as CSV, one line per grain after a header:
/// `id,cx,cy,thickness_mm,touches` with 1-based ids, the centre in pixels,
/// the thickness at 300 dpi and the ids of the touching grains separated by
/// spaces.
std::string TruthCsv(const SyntheticScan& scan);

/// Paints a white strip with soft edges (a paper reference of known length
/// laid beside the grains) centred at (cx, cy), its long axis at `angle_rad`
/// from +x, clockwise on screen.
void PaintReferenceStrip(Image24& image, double cx, double cy, double length_px,
                         double width_px, double angle_rad);

/// The pixels whose mean of blue, green and red (integer division) is above
/// `level`: a plain brightness threshold, the mask before any clean-up.
SelectionMask BrightnessMask(const Image24& image, int level);

/// A mask from a text picture: '#' set, anything else clear, rows split by
/// '\n' (a trailing newline is ignored). The width is the longest row's.
SelectionMask MaskFromPicture(std::string_view picture);

/// The mask as a text picture ('#' set, '.' clear, each row ended by '\n'),
/// for readable test failures.
std::string PictureFromMask(const SelectionMask& mask);

}  // namespace vemo
