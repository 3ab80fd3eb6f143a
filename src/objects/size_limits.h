#pragma once

#include <cstdint>

namespace vemo {

/// Size limits of objects in pixels. An object is kept when its rounded
/// largest chord lies in min_chord_px..max_chord_px; a thickness limit of 0
/// is no limit (see `ExtractObjects` for how the thickness limits apply).
struct SizeLimitsPx {
  std::int32_t min_chord_px = 0;
  std::int32_t max_chord_px = 0;
  std::int32_t min_thickness_px = 0;
  std::int32_t max_thickness_px = 0;
};

/// Size limits of album building, in pixels at 300 dpi: 1 mm and 25 mm for the
/// largest chord, 1 mm and 10 mm for the thickness, each rounded to the
/// nearest pixel (11.81 -> 12, 295.28 -> 295, 118.11 -> 118).
inline constexpr std::int32_t kMinChordPx = 12;
inline constexpr std::int32_t kMaxChordPx = 295;
inline constexpr std::int32_t kMinThicknessPx = 12;
inline constexpr std::int32_t kMaxThicknessPx = 118;
inline constexpr SizeLimitsPx kAlbumSizeLimitsPx{kMinChordPx, kMaxChordPx, kMinThicknessPx,
                                                 kMaxThicknessPx};

}  // namespace vemo
