#include "pipeline/intensity.h"

#include <algorithm>
#include <numeric>

#include "core/host.h"

namespace vemo {
namespace {

bool IsIdentity(int low, int high, int brightness) {
  return high == 0 || low == 255 || low >= high || brightness == 0 || high - low < 2;
}

void MapPixel(std::uint8_t* p, const std::array<std::uint8_t, 256>& table) {
  p[0] = table[p[0]];
  p[1] = table[p[1]];
  p[2] = table[p[2]];
}

void Apply(Image24& image, const std::array<std::uint8_t, 256>& table,
           const SelectionMask* selection) {
  const int height = image.Height();
  // Only the part of the image the mask covers can be selected.
  const int covered_width = selection ? std::min(image.Width(), selection->Width()) : 0;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y).data();
    if (!selection) {
      for (int x = 0; x < image.Width(); ++x) MapPixel(row + 3 * x, table);
    } else if (y < selection->Height()) {
      selection->ForEachSetInRow(y, 0, covered_width - 1,
                                 [&](int x) { MapPixel(row + 3 * x, table); });
    }
    // Extended precision: row 29 of 100 is 29 percent, where a double
    // quotient times 100 would truncate to 28.
    ReportProgress(static_cast<int>(static_cast<long double>(y) / height * 100));
  }
}

}  // namespace

std::array<std::uint8_t, 256> IntensityTable(int low, int high, int brightness) {
  std::array<std::uint8_t, 256> table;
  std::iota(table.begin(), table.end(), 0);
  if (IsIdentity(low, high, brightness)) return table;
  low = std::clamp(low, 0, 255);
  high = std::clamp(high, 0, 255);
  if (IsIdentity(low, high, brightness)) return table;
  const int mid = low + (high - low) / 2;
  const double step = static_cast<double>(brightness) / (mid - low);
  // The offset is a running sum of doubles, as the table is defined; a
  // product would round differently at a few levels. The level plus the
  // offset is taken in extended precision: where the sum comes back to a
  // whole number it is a hair off it, and a double addition would round
  // that hair away and truncate one level higher.
  double offset = 0.0;
  auto set = [&](int p) {
    const auto v = static_cast<long long>(static_cast<long double>(p) + offset);
    table[p] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
  };
  for (int p = low; p <= mid; ++p) {
    offset += step;
    set(p);
  }
  for (int p = mid + 1; p <= high; ++p) {
    offset -= step;
    set(p);
  }
  return table;
}

void Intensity(Image24& image, int low, int high, int brightness) {
  if (IsIdentity(low, high, brightness)) return;
  Apply(image, IntensityTable(low, high, brightness), nullptr);
}

void Intensity(Image24& image, int low, int high, int brightness, const SelectionMask& selection) {
  if (IsIdentity(low, high, brightness)) return;
  Apply(image, IntensityTable(low, high, brightness), selection.IsEmpty() ? nullptr : &selection);
}

}  // namespace vemo
