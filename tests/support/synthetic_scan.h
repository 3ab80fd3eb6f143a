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
  /// Small specks of dust (1..4 px) on the backing.
  int dust_count = 40;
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
  double radius = 0;       ///< bounding circle radius around the centre, pixels
  bool dark = false;       ///< one of the darker grains
};

struct SyntheticScan {
  Image24 image;
  std::vector<SyntheticGrain> grains;       ///< grain_count or fewer when the page is full
  std::vector<SyntheticGrain> large_blobs;  ///< what a size filter must reject
};

/// A flatbed-scan-like picture of buckwheat grains on a dark, slightly uneven
/// backing, with texture, noise and dust. Objects never touch each other nor
/// come closer than 8 px to the border. Deterministic per seed (no std
/// distributions, whose output differs between standard libraries).
SyntheticScan MakeSyntheticScan(const SyntheticScanOptions& options = {});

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
