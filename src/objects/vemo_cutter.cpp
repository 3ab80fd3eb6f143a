#include "objects/vemo_cutter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/host.h"
#include "core/polygon_region.h"

namespace vemo {
namespace {

// Cell values of the work grid.
enum Cell : std::uint8_t {
  kBackground = 0,       // background or the one-cell frame
  kUnconsumed = 1,       // selected pixel no traced object has taken yet
  kInRejected = 2,       // non-zero cell inside the polygon of a rejected object
  kKeptContour = 3,      // contour pixel of a kept object
  kRejectedContour = 4,  // contour pixel of a rejected object
  kInKept = 5,           // non-zero cell inside the polygon of a kept object
};

// The eight neighbours, numbered 1..8 clockwise from up (index 0 unused).
constexpr std::array<std::int32_t, 9> kDx{0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<std::int32_t, 9> kDy{0, -1, -1, 0, 1, 1, 1, 0, -1};
// After a move in direction d, probing starts two steps back counterclockwise
// (rounded to the even neighbour), so the boundary is followed clockwise.
constexpr std::array<int, 9> kFirstProbe{0, 8, 8, 2, 2, 4, 4, 6, 6};

// One byte per pixel, row-major; cells of the outermost frame stay 0 so every
// neighbour of a cell that can hold 1 is inside the grid.
class WorkGrid {
 public:
  WorkGrid(const SelectionMask& mask, std::int32_t w, std::int32_t h)
      : w_(w), h_(h), cells_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {
    const std::int32_t rows = std::min(h - 1, mask.Height());
    const std::int32_t cols = std::min(w - 1, mask.Width());
    for (std::int32_t y = 1; y < rows; ++y) {
      const std::span<const std::uint64_t> words = mask.Row(y);
      std::uint8_t* row = Row(y);
      for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::uint64_t bits = words[k]; bits != 0; bits &= bits - 1) {
          const auto x = static_cast<std::int32_t>(k * 64 + std::countr_zero(bits));
          if (x >= 1 && x < cols) row[x] = kUnconsumed;
        }
      }
    }
  }

  std::uint8_t* Row(std::int32_t y) { return cells_.data() + static_cast<std::size_t>(y) * w_; }
  std::uint8_t& At(std::int32_t x, std::int32_t y) { return Row(y)[x]; }

  // The next cell holding 1 in raster order from (x, y), columns 1..W-2 of
  // rows up to H-2; false when none is left.
  bool FindNextStart(std::int32_t& x, std::int32_t& y) {
    for (; y <= h_ - 2; ++y, x = 1) {
      const std::uint8_t* row = Row(y);
      if (x > w_ - 2) continue;
      const void* hit = std::memchr(row + x, kUnconsumed, static_cast<std::size_t>(w_ - 1 - x));
      if (hit) {
        x = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - row);
        return true;
      }
    }
    return false;
  }

  // Follows the outer contour clockwise from the start pixel until it is
  // reached again. Cells are only read.
  void TraceContour(TvmCutTrace& trace, std::int32_t x0, std::int32_t y0) {
    std::int32_t x = x0;
    std::int32_t y = y0;
    int d = 1;
    for (;;) {
      int probe = kFirstProbe[static_cast<std::size_t>(d)];
      bool found = false;
      for (int k = 0; k < 8; ++k) {
        const auto p = static_cast<std::size_t>(probe);
        if (At(x + kDx[p], y + kDy[p]) == kUnconsumed) {
          found = true;
          break;
        }
        probe = probe == 8 ? 1 : probe + 1;
      }
      if (!found) return;  // a lone pixel
      d = probe;
      x += kDx[static_cast<std::size_t>(d)];
      y += kDy[static_cast<std::size_t>(d)];
      trace.AddPoint(x, y);
      if (x == x0 && y == y0) return;
    }
  }

 private:
  std::int32_t w_;
  std::int32_t h_;
  std::vector<std::uint8_t> cells_;
};

struct Bounds {
  std::int32_t left, top, right, bottom;
};

Bounds ContourBounds(const TPoints& points, std::int32_t w, std::int32_t h) {
  Bounds b{w - 1, h - 1, 0, 0};
  for (const TPoint& p : points) {
    b.left = std::min(b.left, p.X);
    b.top = std::min(b.top, p.Y);
    b.right = std::max(b.right, p.X);
    b.bottom = std::max(b.bottom, p.Y);
  }
  return b;
}

// Bits x0..x1-1 of a row of mask words.
std::uint64_t WordBits(std::int32_t word, std::int32_t x0, std::int32_t x1) {
  const std::int32_t lo = std::max(x0 - word * 64, 0);
  const std::int32_t hi = std::min(x1 - word * 64, 64);
  if (lo >= hi) return 0;
  const std::uint64_t upto_hi = hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
  return upto_hi & ~((std::uint64_t{1} << lo) - 1);
}

}  // namespace

TvmCutTrace::TvmCutTrace(const CutSettings& settings, std::int32_t x, std::int32_t y)
    : Points{{x, y}}, Count(1), settings_(settings) {
  max_chord_squared_limit_ =
      settings.MaxChord < 0 ? -1 : std::int64_t{settings.MaxChord} * settings.MaxChord;
}

bool TvmCutTrace::IsInterior(std::int32_t x, std::int32_t y) const {
  return 1 < x && x < settings_.W - 2 && 1 < y && y < settings_.H - 2;
}

void TvmCutTrace::AddPoint(std::int32_t x, std::int32_t y) {
  Points.push_back({x, y});
  if (!Rejected) {
    if (!IsInterior(x, y)) {
      Rejected = true;
    } else {
      // sqrt(c) > MaxChord exactly when c > MaxChord^2, for whole numbers.
      std::int64_t best = MaxChordSquared;
      for (std::int32_t i = Count - 1; i >= 0; --i) {
        const TPoint& p = Points[static_cast<std::size_t>(i)];
        const std::int64_t dx = std::abs(std::int64_t{x} - p.X) + 1;
        const std::int64_t dy = std::abs(std::int64_t{y} - p.Y) + 1;
        best = std::max(best, dx * dx + dy * dy);
      }
      if (best > max_chord_squared_limit_) Rejected = true;
      // The chord stops growing at the first one past MaxChord, far below
      // 32 bits for any real limit; the clamp covers absurd limits only.
      best = std::min<std::int64_t>(best, std::numeric_limits<std::int32_t>::max());
      MaxChordSquared = static_cast<std::int32_t>(best);
    }
  }
  ++Count;
}

bool TvmCutTrace::IsAccepted() const {
  if (Rejected) return false;
  const long long chord = std::llrint(std::sqrt(static_cast<long double>(MaxChordSquared)));
  return settings_.MinChord <= chord && chord <= settings_.MaxChord;
}

TvmCutTraces CutTraces(const SelectionMask& mask, const CutSettings& settings) {
  TvmCutTraces kept;
  const std::int32_t w = settings.W;
  const std::int32_t h = settings.H;
  if (w < 3 || h < 3) {
    ReportProgress(100);
    return kept;
  }
  WorkGrid grid(mask, w, h);
  // Progress by start row relative to the mask's bottom row. A bottom row of
  // 0 leaves nothing inside the frame to trace, so no factor is needed.
  const float factor = mask.Y2() > 0 ? static_cast<float>(100.0L / mask.Y2()) : 0.0f;

  std::int32_t x = 1;
  std::int32_t y = 1;
  while (grid.FindNextStart(x, y)) {
    TvmCutTrace trace(settings, x, y);
    grid.TraceContour(trace, x, y);
    const bool accepted = trace.IsAccepted();
    const Bounds box = ContourBounds(trace.Points, w, h);
    const PolygonRegion region(trace.Points);
    const std::uint8_t inside = accepted ? kInKept : kInRejected;
    for (std::int32_t row = box.top; row <= box.bottom; ++row) {
      std::uint8_t* cells = grid.Row(row);
      for (const RegionSpan& span : region.RowSpans(row)) {
        const std::int32_t x0 = std::max(span.left, box.left);
        const std::int32_t x1 = std::min(span.right, box.right + 1);
        for (std::int32_t cx = x0; cx < x1; ++cx) {
          if (cells[cx] != kBackground) cells[cx] = inside;
        }
      }
    }
    const std::uint8_t contour = accepted ? kKeptContour : kRejectedContour;
    for (const TPoint& p : trace.Points) grid.At(p.X, p.Y) = contour;

    if (accepted) {
      kept.push_back(
          {trace.Count, std::move(trace.Points), box.left, box.top, box.right, box.bottom});
      ReportProgress(static_cast<int>(static_cast<long double>(y) * factor));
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
  const CutSettings settings{min_chord, max_chord, image.Width(), image.Height()};
  const TvmCutTraces kept = CutTraces(mask, settings);
  DrawCutTraces(mask, kept, fill_holes);
}

}  // namespace vemo
