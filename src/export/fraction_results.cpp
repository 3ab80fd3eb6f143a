#include "export/fraction_results.h"

#include "core/cp1251.h"
#include "core/units.h"
#include "export/vemo_excel_writer.h"

namespace vemo {

std::vector<FractionObject> FractionObjectsOf(const AlbumView& thumbs, const TTraces& traces) {
  std::vector<FractionObject> objects;
  objects.reserve(thumbs.Items().size());
  for (const AlbumItem& item : thumbs.Items()) {
    if (item.identifier < 0 || static_cast<std::size_t>(item.identifier) >= traces.size()) continue;
    const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
    objects.push_back({Thickness(t), Area(t)});
  }
  return objects;
}

float ThicknessMillimetres(float thickness_px) {
  return MillimetresFromPixels(kDefaultDpi, thickness_px);
}

FractionTable ComputeFractionTable(std::span<const FractionObject> objects) {
  FractionTable table;
  // Two passes as the sheet is written: by area, then by count. Every sum is
  // a float rounded after each addition; slot kFractionCount holds the
  // objects of no fraction, which only the table shows.
  for (int pass = 0; pass < 2; ++pass) {
    std::array<float, kFractionCount + 1> sum{};
    float total = 0;
    for (const FractionObject& o : objects) {
      const float add = pass == 0 ? o.area_px : 1.0f;
      total = total + add;
      const int f = FractionOfThickness(ThicknessMillimetres(o.thickness_px));
      const int slot = f >= 0 ? f : kFractionCount;
      sum[slot] = sum[slot] + add;
      if (pass == 1) {
        if (f >= 0) {
          ++table.counts[f];
        } else {
          ++table.thinner_count;
        }
      }
    }
    const auto share = [&](int slot) {
      return static_cast<double>(static_cast<long double>(sum[slot]) /
                                 static_cast<long double>(total));
    };
    auto& out = pass == 0 ? table.shares.by_area : table.shares.by_count;
    for (int f = 0; f < kFractionCount; ++f) out[f] = share(f);
    (pass == 0 ? table.thinner_by_area : table.thinner_by_count) = share(kFractionCount);
  }
  table.total_count = static_cast<int>(objects.size());
  return table;
}

FractionShares ComputeFractionShares(std::span<const FractionObject> objects) {
  return ComputeFractionTable(objects).shares;
}

void WriteFractionSheet(ByteStream& out, const FractionShares& shares) {
  WriteSheetBegin(out, kFractionSheetBuild);
  for (int i = 0; i < kFractionCount; ++i) {
    const auto row = static_cast<std::uint16_t>(i);
    WriteTextCell(out, 0, row, Utf8ToCp1251(FractionLabel(i)));
    WriteNumberCell(out, 1, row, shares.by_area[i]);
  }
  for (int i = 0; i < kFractionCount; ++i) {
    WriteNumberCell(out, 2, static_cast<std::uint16_t>(i), shares.by_count[i]);
  }
  WriteSheetEnd(out);
}

FractionShares SaveFractionResults(const std::string& path,
                                   std::span<const FractionObject> objects) {
  if (objects.empty()) throw ExportError(kEmptyAlbumMessage, path);
  const FractionShares shares = ComputeFractionShares(objects);
  AtomicFileStream file(path);
  WriteFractionSheet(file, shares);
  file.Commit();
  return shares;
}

}  // namespace vemo
