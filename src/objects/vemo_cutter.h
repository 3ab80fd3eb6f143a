#pragma once

#include <cstdint>
#include <vector>

#include "core/image24.h"
#include "core/points.h"
#include "core/selection_mask.h"
#include "objects/contour_trace.h"

namespace vemo {

/// Size limits of the sample sequence's mask filter: 1 mm and 25 mm at 300 dpi.
inline constexpr std::int32_t kCutMinChord = 12;
inline constexpr std::int32_t kCutMaxChord = 295;

/// The mask filter's tracer. It follows, measures and judges a contour by
/// exactly the rules of the object tracer (border band, chord limits, chord
/// metric); the filter simply never reads the chord ends.
using TvmCutTrace = TTrace;

/// One kept object of the mask filter.
struct TvmCutTraceInfo {
  /// Contour points, the start point counted twice.
  std::int32_t Count = 0;
  /// The contour, clockwise on screen, closed by repeating the start point.
  TPoints Points;
  /// Inclusive bounding box of the contour.
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

using TvmCutTraces = std::vector<TvmCutTraceInfo>;

/// First phase of the mask filter: traces every 8-connected object of `mask`
/// inside the one-pixel frame of the settings' W x H grid, in raster order of the objects'
/// first pixels, and returns the accepted ones. Everything inside a traced
/// contour (holes and objects lying in them) is consumed with it, so an
/// object in the hole of a rejected ring is dropped with the ring. Reports
/// progress after each kept object by its start row relative to the mask's
/// bottom row, then 100.
TvmCutTraces CutTraces(const SelectionMask& mask, const TraceSettings& settings);

/// Second phase: clears every pixel of `mask` (its bounding box stays as it
/// was) and draws each kept object as its filled contour polygon plus its
/// contour pixels. With `fill_holes` false, polygon points are set only where
/// `mask` had them set before, so holes stay open. Reports progress
/// j * (100 / N) after drawing object j of N.
void DrawCutTraces(SelectionMask& mask, const TvmCutTraces& traces, bool fill_holes);

/// Keeps in `mask` only the objects whose rounded largest chord lies in
/// min_chord..max_chord pixels and that stay out of the two-pixel border band
/// of `image`, each redrawn as its filled outer contour (holes closed when
/// `fill_holes`). Objects are neither split nor merged. The mask's bounding
/// box is left as it was. The sample sequence passes 12, 295 and true.
void FilterMaskObjects(const Image24& image, SelectionMask& mask, std::int32_t min_chord,
                       std::int32_t max_chord, bool fill_holes);

}  // namespace vemo
