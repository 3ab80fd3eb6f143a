#include "pipeline/pre_chart.h"

#include <algorithm>

namespace vemo {
namespace {

std::uint32_t PackedAt(const std::uint8_t* bgr) {
  return std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

}  // namespace

void TvmPreChart::ClearCounts() {
  for (TvmHistogram* h : {&red, &green, &blue, &brightness}) ClearHistogram(*h);
}

void TvmPreChart::SmoothAll(std::uint8_t w) {
  for (TvmHistogram* h : {&red, &green, &blue, &brightness}) SmoothHistogram(*h, w);
}

TvmPreChart CountPreChart(const Image24& image, const SelectionMask* selection) {
  TvmPreChart chart;
  if (image.IsEmpty()) return chart;
  if (selection == nullptr) {
    for (int y = 0; y < image.Height(); ++y) {
      const std::uint8_t* p = image.Row(y).data();
      for (int x = 0; x < image.Width(); ++x, p += 3) chart.CountPixel(PackedAt(p));
    }
    return chart;
  }
  if (selection->IsEmpty()) return chart;
  const int x1 = std::max<int>(0, selection->X1());
  const int y1 = std::max<int>(0, selection->Y1());
  const int x2 = std::min({selection->X2(), image.Width() - 1, selection->Width() - 1});
  const int y2 = std::min({selection->Y2(), image.Height() - 1, selection->Height() - 1});
  for (int y = y1; y <= y2; ++y) {
    const std::uint8_t* row = image.Row(y).data();
    const std::uint64_t* bits = selection->Row(y).data();
    for (int x = x1; x <= x2; ++x) {
      if ((bits[x >> 6] >> (x & 63)) & 1u) chart.CountPixel(PackedAt(row + 3 * x));
    }
  }
  return chart;
}

}  // namespace vemo
