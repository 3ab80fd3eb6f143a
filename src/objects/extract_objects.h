#pragma once

#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "objects/size_limits.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Traces every 8-connected group of selected pixels of `mask` over an image of
/// `image`'s size and appends one measured record per accepted object to
/// `traces`, in raster order of each object's first pixel.
///
/// An object is skipped when its contour enters the two-pixel border band or
/// its rounded largest chord lies outside the chord limits; an accepted
/// object consumes everything inside its outer contour (holes and what lies in
/// them). Its record is dropped again when the rounded centroid is outside the
/// contour polygon, when min_thickness_px > 0 and Thickness < min_thickness_px,
/// or when max_thickness_px > 0, max_thickness_px > min_thickness_px and
/// Thickness > max_thickness_px; a limit equal to Thickness keeps the object.
///
/// Reports progress (0..100) by the start row of each kept object and 100 at
/// the end. Reads the mask only; never removes records it did not append.
void ExtractObjects(const Image24& image, const SelectionMask& mask, const SizeLimitsPx& limits,
                    TTraces& traces);

/// The same for an image of width_px x height_px.
void ExtractObjects(int width_px, int height_px, const SelectionMask& mask,
                    const SizeLimitsPx& limits, TTraces& traces);

}  // namespace vemo
