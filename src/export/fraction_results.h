#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "album/album.h"
#include "export/byte_stream.h"
#include "export/fraction_scheme.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Build number of the beginning record of a fraction sheet.
inline constexpr std::uint16_t kFractionSheetBuild = 10;
/// Shown (and thrown) when there is nothing to save: every share would be 0 / 0.
inline constexpr const char* kEmptyAlbumMessage =
    "Альбом пуст: нет объектов для расчёта фракций. Файл результатов не записан.";

/// What the fraction results read of one object of the album view `Thumbs`:
/// the features "Толщина расчётная" and "Площадь расчётная", in pixels.
struct FractionObject {
  float thickness_px = 0;
  float area_px = 0;
};

/// The objects of the album view `thumbs` in item order, read through each
/// item's identifier (its index in `traces`). Items whose identifier
/// addresses no record are skipped.
std::vector<FractionObject> FractionObjectsOf(const AlbumView& thumbs, const TTraces& traces);

/// Thickness in millimetres at 300 dpi, rounded to single precision.
float ThicknessMillimetres(float thickness_px);

/// Shares of each fraction by area and by count, over all given objects
/// (objects of no fraction count in the totals only).
struct FractionShares {
  std::array<double, kFractionCount> by_area{};
  std::array<double, kFractionCount> by_count{};
};

/// Everything the results show of one album. `shares` are the sheet's values
/// to the bit; the rest comes from the same passes: objects per fraction, and
/// the objects thinner than the last fraction that belong to no fraction but
/// count in the totals.
struct FractionTable {
  FractionShares shares;
  std::array<int, kFractionCount> counts{};
  int thinner_count = 0;
  double thinner_by_area = 0;
  double thinner_by_count = 0;
  int total_count = 0;
};

/// The table of an album (an empty list gives NaN shares and zero counts).
FractionTable ComputeFractionTable(std::span<const FractionObject> objects);

/// Sums in single precision, each addition rounded to float; each share is
/// the quotient of two floats in extended precision, stored as double. An
/// empty list gives 0 / 0 = NaN everywhere; `SaveFractionResults` refuses it.
FractionShares ComputeFractionShares(std::span<const FractionObject> objects);

/// The fraction sheet: beginning and code-page records, seven (label, area
/// share) rows, seven count shares, end record: 421 bytes.
void WriteFractionSheet(ByteStream& out, const FractionShares& shares);

/// Computes the shares and writes the sheet to `path` (replacing a file
/// there). Throws `ExportError` with `kEmptyAlbumMessage` for an empty list
/// (nothing is written) and with the system's reason when the file cannot be
/// created or written; a failed write leaves neither a partial file nor a
/// changed old one.
FractionShares SaveFractionResults(const std::string& path,
                                   std::span<const FractionObject> objects);

}  // namespace vemo
