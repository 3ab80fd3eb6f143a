#pragma once

#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Size limits of album building, in pixels at 300 dpi: 1 mm and 25 mm for the
/// largest chord, 1 mm and 10 mm for the thickness, each rounded to the
/// nearest pixel (11.81 -> 12, 295.28 -> 295, 118.11 -> 118).
inline constexpr std::int32_t kMinChordPx = 12;
inline constexpr std::int32_t kMaxChordPx = 295;
inline constexpr std::int32_t kMinThicknessPx = 12;
inline constexpr std::int32_t kMaxThicknessPx = 118;

/// Traces every 8-connected group of selected pixels of `mask` over an image of
/// `image`'s size and appends one measured record per accepted object to
/// `traces`, in raster order of each object's first pixel.
///
/// An object is skipped when its contour enters the two-pixel border band or
/// its rounded largest chord lies outside min_chord..max_chord; an accepted
/// object consumes everything inside its outer contour (holes and what lies in
/// them). Its record is dropped again when the rounded centroid is outside the
/// contour polygon, when min_thickness > 0 and Thickness < min_thickness, or
/// when max_thickness > 0, max_thickness > min_thickness and Thickness >
/// max_thickness; a limit equal to Thickness keeps the object.
///
/// Reports progress (0..100) by the start row of each kept object and 100 at
/// the end. Reads the mask only; never removes records it did not append.
void ExtractObjects(const Image24& image, const SelectionMask& mask, std::int32_t min_chord,
                    std::int32_t max_chord, std::int32_t min_thickness, std::int32_t max_thickness,
                    TTraces& traces);

/// The same for an image of width_px x height_px.
void ExtractObjects(int width_px, int height_px, const SelectionMask& mask, std::int32_t min_chord,
                    std::int32_t max_chord, std::int32_t min_thickness, std::int32_t max_thickness,
                    TTraces& traces);

/// The same, appending to the album's list `Traces`.
void ExtractObjects(const Image24& image, const SelectionMask& mask, std::int32_t min_chord,
                    std::int32_t max_chord, std::int32_t min_thickness, std::int32_t max_thickness);

}  // namespace vemo
