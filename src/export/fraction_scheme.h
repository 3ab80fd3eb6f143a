#pragma once

#include <array>
#include <string>

namespace vemo {

/// Seven thickness fractions, row 0 the coarsest (above 5 mm).
inline constexpr int kFractionCount = 7;

/// How a number is written: with the Russian decimal comma (people: panel,
/// chart, protocol) or with a point (the batch tool's plain text table).
enum class DecimalMark { kComma, kPoint };

/// The one place that spells the fraction bounds and every text made of them.
/// Each fraction excludes its lower bound and includes the lower bound of the
/// fraction above it (none for fraction 0); objects at or below the lower
/// bound of the last fraction belong to none ("thinner") but count in the
/// totals.
struct FractionScheme {
  /// Lower bounds in tenths of a millimetre, so the texts are exact.
  std::array<int, kFractionCount> lower_tenths;

  /// The lower bound of `fraction` in millimetres: the nearest double to the
  /// decimal, so comparing a float thickness with it in double is comparing
  /// with the exact decimal (no float lies between the two).
  double LowerBoundMm(int fraction) const;
  /// The upper bound of `fraction` in millimetres; fraction 0 has none (+inf).
  double UpperBoundMm(int fraction) const;
  /// The fraction of a thickness in millimetres, -1 for one at or below the
  /// last lower bound.
  int FractionOf(float thickness_mm) const;

  /// "Фракция 2" (UTF-8).
  static std::string Label(int fraction);
  /// "Фр. 2": under the chart's bars and in narrow tables.
  static std::string ShortLabel(int fraction);
  /// "> 5,0" for fraction 0, "4,5–5,0" for fraction 1 ...; with a point
  /// "> 5.0", "4.5 - 5.0" (plain ASCII for a terminal's table).
  std::string RangeText(int fraction, DecimalMark mark = DecimalMark::kComma) const;
  /// The bound below every fraction as text: "3,3" or "3.3".
  std::string ThinnerBoundText(DecimalMark mark = DecimalMark::kComma) const;
  /// The range of the objects of no fraction: "≤ 3,3".
  std::string ThinnerRangeText(DecimalMark mark = DecimalMark::kComma) const;
  /// The row of the objects of no fraction: "Тоньше 3,3 мм"; `capital`
  /// false gives "тоньше 3,3 мм" for the inside of a sentence.
  std::string ThinnerLabel(bool capital = true) const;

  /// The scheme of stored lower bounds in millimetres, each to the nearest
  /// tenth.
  static FractionScheme FromLowerBoundsMm(const std::array<double, kFractionCount>& lower_mm);

  friend bool operator==(const FractionScheme&, const FractionScheme&) = default;
};

/// The fractions every output of the program uses.
const FractionScheme& Fractions();

/// The fractions of every analysis made before the journal kept the bounds
/// with each analysis: what a journal of that time is given. Never changes,
/// whatever `Fractions()` becomes.
const FractionScheme& FractionsBeforeTheJournalKeptThem();

/// The thickness histogram's span: bins of `step` from `from` to `to`
/// (hundredths of a millimetre); each bin excludes its lower and includes its
/// upper edge, as the fractions do, so every fraction bound is a bin edge.
struct HistogramSpan {
  int from_hundredths;
  int to_hundredths;
  int step_hundredths;
  int tick_hundredths;  ///< labelled marks on the thickness axis

  constexpr int Bins() const { return (to_hundredths - from_hundredths) / step_hundredths; }
  double FromMm() const { return from_hundredths / 100.0; }
  double ToMm() const { return to_hundredths / 100.0; }
  /// Edge `i` (0 .. Bins()) in millimetres, the nearest double to the decimal.
  double EdgeMm(int i) const { return (from_hundredths + i * step_hundredths) / 100.0; }
  /// Bin of a thickness in millimetres: -1 at or below `from`, Bins() above
  /// `to`, else 0 .. Bins() - 1.
  int BinOf(float thickness_mm) const;

  /// "шаг 0,05 мм".
  std::string StepText() const;
  /// "≤ 3,0 мм" and "> 6,0 мм": the objects left out below and above.
  std::string BelowText() const;
  std::string AboveText() const;
  /// An edge as the axis labels it: "3,5".
  static std::string EdgeText(int hundredths);
};

/// 0.05 mm bins from 3.0 to 6.0 mm, a mark every 0.5 mm.
inline constexpr HistogramSpan kThicknessHistogram{300, 600, 5, 50};
inline constexpr int kThicknessBins = kThicknessHistogram.Bins();

/// Shorthands for the scheme every output uses.
/// The fraction of a thickness in millimetres (-1: thinner than every fraction).
int FractionOfThickness(float thickness_mm);
/// "Фракция 2".
std::string FractionLabel(int fraction);
/// Lower bound of `fraction` in millimetres (5.0 for fraction 0 ... the last
/// fraction's); the upper bound is the lower bound of `fraction` - 1.
double FractionLowerBoundMm(int fraction);
/// "> 5,0", "4,5–5,0", ... (mm, UTF-8).
std::string FractionRangeText(int fraction, DecimalMark mark = DecimalMark::kComma);
/// The histogram bin of a thickness in millimetres.
int ThicknessBin(float thickness_mm);

/// `value` with `decimals` decimals and the given mark: (12.345, 1, comma) -> "12,3".
std::string DecimalText(double value, int decimals, DecimalMark mark = DecimalMark::kComma);

}  // namespace vemo
