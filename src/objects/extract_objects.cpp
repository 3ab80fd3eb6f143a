#include "objects/extract_objects.h"

#include <cmath>

#include "core/host.h"
#include "objects/contour_trace.h"
#include "objects/measure_object.h"

namespace vemo {

void ExtractObjects(int width_px, int height_px, const SelectionMask& mask,
                    const SizeLimitsPx& limits, TTraces& traces) {
  const TraceSettings settings{limits.min_chord_px, limits.max_chord_px, width_px, height_px};
  const std::int32_t min_thickness = limits.min_thickness_px;
  const std::int32_t max_thickness = limits.max_thickness_px;
  WorkGrid grid = WorkGrid::FromMask(mask, width_px, height_px);

  // Progress by the start row against the mask's lowest row. A mask whose
  // rows end at row 0 has nothing traceable (row 0 is frame), so its factor
  // stays 0 instead of dividing by zero.
  const float factor = mask.Y2() > 0 ? 100.0f / static_cast<float>(mask.Y2()) : 0.0f;

  TPoint scan{1, 1};
  while (const std::optional<TPoint> start = FindNextStart(grid, scan)) {
    scan = *start;
    TTrace trace(start->X, start->Y, settings);
    TraceContour(grid, trace);
    const FillResult fill = FillObject(grid, trace);
    if (!fill.accepted) continue;

    TTraceInfo& record = AppendTrace(traces);
    MeasureObject(trace, fill.pixel_count, record);
    const float thickness = Thickness(record);
    const bool keep = PointInContour(trace.Points(), record.CentroidX, record.CentroidY) &&
                      !(min_thickness > 0 && static_cast<double>(thickness) < min_thickness) &&
                      !(max_thickness > 0 && max_thickness > min_thickness &&
                        static_cast<double>(thickness) > max_thickness);
    if (!keep) {
      RemoveLastTrace(traces);
      continue;
    }
    ReportProgress(static_cast<int>(
        std::trunc(static_cast<long double>(start->Y) * static_cast<long double>(factor))));
  }
  ReportProgress(100);
}

void ExtractObjects(const Image24& image, const SelectionMask& mask, const SizeLimitsPx& limits,
                    TTraces& traces) {
  ExtractObjects(image.Width(), image.Height(), mask, limits, traces);
}

}  // namespace vemo
