#include "objects/vemo_cutter.h"

#include <algorithm>

#include "core/host.h"
#include "core/polygon_region.h"

namespace vemo {
namespace {

// Bits x0..x1-1 of word `word` of a mask row.
std::uint64_t WordBits(std::int32_t word, std::int32_t x0, std::int32_t x1) {
  const std::int32_t lo = std::max(x0 - word * 64, 0);
  const std::int32_t hi = std::min(x1 - word * 64, 64);
  if (lo >= hi) return 0;
  const std::uint64_t upto_hi = hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
  return upto_hi & ~((std::uint64_t{1} << lo) - 1);
}

// Consumes a traced object in the grid: the non-zero cells of its contour
// polygon (its own, and any object lying in a hole) and then its contour get
// the kept or rejected marks, so none of them is traced again. Background
// cells in holes stay 0.
void MarkObject(WorkGrid& grid, const TvmCutTrace& trace, const TTraceBounds& box, bool kept) {
  const PolygonRegion region(trace.Points());
  const std::uint8_t inside = kept ? kCellInside : kCellRejectedInside;
  for (std::int32_t y = box.Top; y <= box.Bottom; ++y) {
    const std::span<std::uint8_t> cells = grid.Row(y);
    for (const RegionSpan& span : region.RowSpans(y)) {
      const std::int32_t x0 = std::max(span.left, box.Left);
      const std::int32_t x1 = std::min(span.right, box.Right + 1);
      for (std::int32_t x = x0; x < x1; ++x) {
        if (cells[static_cast<std::size_t>(x)] != kCellBackground) {
          cells[static_cast<std::size_t>(x)] = inside;
        }
      }
    }
  }
  const std::uint8_t contour = kept ? kCellContour : kCellRejectedContour;
  for (const TPoint& p : trace.Points()) grid.Set(p.X, p.Y, contour);
}

}  // namespace

TvmCutTraces CutTraces(const SelectionMask& mask, const TraceSettings& settings) {
  TvmCutTraces kept;
  WorkGrid grid = WorkGrid::FromMask(mask, settings.W, settings.H);
  // Progress by start row relative to the mask's bottom row. A bottom row of
  // 0 leaves nothing inside the frame to trace, so no factor is needed then.
  const float factor = mask.Y2() > 0 ? static_cast<float>(100.0L / mask.Y2()) : 0.0f;

  TPoint from{1, 1};
  while (const std::optional<TPoint> start = FindNextStart(grid, from)) {
    from = *start;
    TvmCutTrace trace(start->X, start->Y, settings);
    TraceContour(grid, trace);
    const bool accepted = trace.IsAccepted();
    const TTraceBounds box = ContourBounds(trace);
    MarkObject(grid, trace, box, accepted);
    if (accepted) {
      kept.push_back({trace.Count(), trace.Points(), box.Left, box.Top, box.Right, box.Bottom});
      ReportProgress(static_cast<int>(static_cast<long double>(start->Y) * factor));
    }
  }
  ReportProgress(100);
  return kept;
}

void DrawCutTraces(SelectionMask& mask, const TvmCutTraces& traces, bool fill_holes) {
  SelectionMask copy;
  if (!fill_holes) copy = mask;
  // Clearing keeps the bounding box: the stored mask still covers the extent
  // it had before the filter, as later stages expect.
  const std::int32_t x1 = mask.X1(), y1 = mask.Y1(), x2 = mask.X2(), y2 = mask.Y2();
  mask.ClearAll();
  mask.SetBounds(x1, y1, x2, y2);

  const std::int32_t width = mask.Width();
  const std::int32_t height = mask.Height();
  const float factor =
      traces.empty() ? 0.0f : static_cast<float>(100.0L / static_cast<long double>(traces.size()));
  for (std::size_t j = 0; j < traces.size(); ++j) {
    const TvmCutTraceInfo& t = traces[j];
    const PolygonRegion region(t.Points);
    const std::int32_t top = std::max(t.Top, 0);
    const std::int32_t bottom = std::min(t.Bottom, height - 1);
    for (std::int32_t y = top; y <= bottom; ++y) {
      const std::span<std::uint64_t> row = mask.Row(y);
      for (const RegionSpan& span : region.RowSpans(y)) {
        const std::int32_t x0 = std::max({span.left, t.Left, 0});
        const std::int32_t xe = std::min({span.right, t.Right + 1, width});
        if (x0 >= xe) continue;
        for (std::int32_t k = x0 / 64; k <= (xe - 1) / 64; ++k) {
          std::uint64_t bits = WordBits(k, x0, xe);
          if (!fill_holes) bits &= copy.Row(y)[static_cast<std::size_t>(k)];
          row[static_cast<std::size_t>(k)] |= bits;
        }
        mask.GrowBounds(x0, y, xe - 1, y);
      }
    }
    // Every contour point but the closing repeat; a lone pixel has no repeat
    // and is its own contour, which must not vanish from a kept object.
    const std::int32_t drawn = t.Count > 1 ? t.Count - 1 : t.Count;
    for (std::int32_t i = 0; i < drawn; ++i) {
      const TPoint& p = t.Points[static_cast<std::size_t>(i)];
      if (p.X >= 0 && p.Y >= 0 && p.X < width && p.Y < height) mask.Set(p.X, p.Y);
    }
    ReportProgress(static_cast<int>(static_cast<long double>(j) * factor));
  }
}

void FilterMaskObjects(const Image24& image, SelectionMask& mask, std::int32_t min_chord,
                       std::int32_t max_chord, bool fill_holes) {
  const TraceSettings settings{min_chord, max_chord, image.Width(), image.Height()};
  const TvmCutTraces kept = CutTraces(mask, settings);
  DrawCutTraces(mask, kept, fill_holes);
}

}  // namespace vemo
