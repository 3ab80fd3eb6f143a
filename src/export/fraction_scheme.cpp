#include "export/fraction_scheme.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vemo {
namespace {

constexpr FractionScheme kScheme{{50, 45, 42, 40, 38, 36, 33}};
constexpr FractionScheme kSchemeBeforeTheJournalKeptIt{{50, 45, 42, 40, 38, 36, 33}};

// An exact decimal from an integer count of tenths or hundredths, without a
// round trip through binary floating point.
std::string FixedText(int units, int per_unit_digits, int decimals, DecimalMark mark) {
  int scale = 1;
  for (int i = 0; i < per_unit_digits; ++i) scale *= 10;
  const int whole = units / scale;
  std::string fraction = std::to_string(units % scale + scale).substr(1);
  fraction = fraction.substr(0, static_cast<std::size_t>(decimals));
  if (decimals == 0) return std::to_string(whole);
  return std::to_string(whole) + (mark == DecimalMark::kComma ? "," : ".") + fraction;
}

std::string TenthsText(int tenths, DecimalMark mark) { return FixedText(tenths, 1, 1, mark); }

// One decimal where it is enough ("3,0"), else two ("0,05").
std::string HundredthsText(int hundredths) {
  return FixedText(hundredths, 2, hundredths % 10 == 0 ? 1 : 2, DecimalMark::kComma);
}

}  // namespace

const FractionScheme& Fractions() { return kScheme; }

const FractionScheme& FractionsBeforeTheJournalKeptThem() { return kSchemeBeforeTheJournalKeptIt; }

FractionScheme FractionScheme::FromLowerBoundsMm(
    const std::array<double, kFractionCount>& lower_mm) {
  FractionScheme scheme{};
  for (std::size_t f = 0; f < lower_mm.size(); ++f) {
    scheme.lower_tenths[f] = static_cast<int>(std::nearbyint(lower_mm[f] * 10.0));
  }
  return scheme;
}

double FractionScheme::LowerBoundMm(int fraction) const {
  return lower_tenths.at(static_cast<std::size_t>(fraction)) / 10.0;
}

double FractionScheme::UpperBoundMm(int fraction) const {
  if (fraction == 0) return std::numeric_limits<double>::infinity();
  return LowerBoundMm(fraction - 1);
}

int FractionScheme::FractionOf(float thickness_mm) const {
  const double s = thickness_mm;
  for (int f = 0; f < kFractionCount; ++f) {
    if (s > LowerBoundMm(f)) return f;
  }
  return -1;
}

std::string FractionScheme::Label(int fraction) { return "Фракция " + std::to_string(fraction); }

std::string FractionScheme::ShortLabel(int fraction) { return "Фр. " + std::to_string(fraction); }

std::string FractionScheme::RangeText(int fraction, DecimalMark mark) const {
  const std::string low = TenthsText(lower_tenths.at(static_cast<std::size_t>(fraction)), mark);
  if (fraction == 0) return "> " + low;
  const std::string high = TenthsText(lower_tenths[static_cast<std::size_t>(fraction - 1)], mark);
  return low + (mark == DecimalMark::kComma ? "–" : " - ") + high;
}

std::string FractionScheme::ThinnerBoundText(DecimalMark mark) const {
  return TenthsText(lower_tenths.back(), mark);
}

std::string FractionScheme::ThinnerRangeText(DecimalMark mark) const {
  return "≤ " + ThinnerBoundText(mark);
}

std::string FractionScheme::ThinnerLabel(bool capital) const {
  return (capital ? "Тоньше " : "тоньше ") + ThinnerBoundText() + " мм";
}

int HistogramSpan::BinOf(float thickness_mm) const {
  const double s = thickness_mm;
  if (!(s > FromMm())) return -1;
  if (s > ToMm()) return Bins();
  int bin = 0;
  while (bin + 1 < Bins() && s > EdgeMm(bin + 1)) ++bin;
  return bin;
}

std::string HistogramSpan::StepText() const { return "шаг " + HundredthsText(step_hundredths) + " мм"; }

std::string HistogramSpan::BelowText() const { return "≤ " + HundredthsText(from_hundredths) + " мм"; }

std::string HistogramSpan::AboveText() const { return "> " + HundredthsText(to_hundredths) + " мм"; }

std::string HistogramSpan::EdgeText(int hundredths) { return HundredthsText(hundredths); }

int FractionOfThickness(float thickness_mm) { return kScheme.FractionOf(thickness_mm); }

std::string FractionLabel(int fraction) { return FractionScheme::Label(fraction); }

double FractionLowerBoundMm(int fraction) { return kScheme.LowerBoundMm(fraction); }

std::string FractionRangeText(int fraction, DecimalMark mark) {
  return kScheme.RangeText(fraction, mark);
}

int ThicknessBin(float thickness_mm) { return kThicknessHistogram.BinOf(thickness_mm); }

std::string DecimalText(double value, int decimals, DecimalMark mark) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  if (mark == DecimalMark::kComma) {
    for (char& c : s) {
      if (c == '.') c = ',';
    }
  }
  return s;
}

}  // namespace vemo
