#pragma once

#include <cstdint>
#include <vector>

#include "core/image24.h"
#include "core/points.h"
#include "core/selection_mask.h"

namespace vemo {

/// Size limits of the sample sequence's mask filter: 1 mm and 25 mm at 300 dpi.
inline constexpr std::int32_t kCutMinChord = 12;
inline constexpr std::int32_t kCutMaxChord = 295;

/// What a `TvmCutTrace` measures against: the chord limits in pixels and the
/// size of the grid it walks (the image's, not the mask's).
struct CutSettings {
  std::int32_t MinChord = kCutMinChord;
  std::int32_t MaxChord = kCutMaxChord;
  std::int32_t W = 0;
  std::int32_t H = 0;
};

/// The contour tracer of the mask filter: the object tracer without the chord
/// ends. It records the contour and the largest squared chord, and rejects
/// the object as soon as a contour point enters the two-pixel border band or
/// a chord exceeds `MaxChord`.
///
/// Chord metric: (|x1 - x2| + 1)^2 + (|y1 - y2| + 1)^2, the squared diagonal
/// of the box of whole pixels both points span.
class TvmCutTrace {
 public:
  /// A contour of the start point alone; the start point is not checked.
  TvmCutTrace(const CutSettings& settings, std::int32_t x, std::int32_t y);

  /// Appends a contour point; unless already rejected, rejects when the point
  /// lies in the border band or is farther than `MaxChord` from an earlier
  /// point, and otherwise grows `MaxChordSquared`.
  void AddPoint(std::int32_t x, std::int32_t y);
  /// True when 1 < x < W - 2 and 1 < y < H - 2.
  bool IsInterior(std::int32_t x, std::int32_t y) const;
  /// Not rejected and MinChord <= round(sqrt(MaxChordSquared)) <= MaxChord
  /// (nearest, halves to even).
  bool IsAccepted() const;

  TPoints Points;
  std::int32_t MaxChordSquared = 0;
  std::int32_t Count = 0;
  bool Rejected = false;

 private:
  CutSettings settings_;
  // MaxChord squared, compared with whole squared chords instead of taking a
  // root per pair; -1 when MaxChord < 0 (every chord is too long).
  std::int64_t max_chord_squared_limit_ = 0;
};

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
/// inside the one-pixel frame of a W x H grid, in raster order of the objects'
/// first pixels, and returns the accepted ones. Everything inside a traced
/// contour (holes and objects lying in them) is consumed with it, so an
/// object in the hole of a rejected ring is dropped with the ring. Reports
/// progress after each kept object by its start row relative to the mask's
/// bottom row, then 100.
TvmCutTraces CutTraces(const SelectionMask& mask, const CutSettings& settings);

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
