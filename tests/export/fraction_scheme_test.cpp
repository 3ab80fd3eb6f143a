#include "export/fraction_scheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vemo {
namespace {

TEST(FractionScheme, TextsInEitherDecimalMark) {
  struct Case {
    std::string got, want;
  };
  const FractionScheme& s = Fractions();
  const Case cases[] = {
      {s.RangeText(0), "> 5,0"},
      {s.RangeText(3), "4,0–4,2"},
      {s.RangeText(6), "3,3–3,6"},
      {s.RangeText(0, DecimalMark::kPoint), "> 5.0"},
      {s.RangeText(3, DecimalMark::kPoint), "4.0 - 4.2"},
      {s.RangeText(6, DecimalMark::kPoint), "3.3 - 3.6"},
      {s.ThinnerRangeText(), "≤ 3,3"},
      {s.ThinnerLabel(), "Тоньше 3,3 мм"},
      {s.ThinnerLabel(false), "тоньше 3,3 мм"},
      {FractionScheme::Label(2), "Фракция 2"},
      {FractionScheme::ShortLabel(2), "Фр. 2"},
      {kThicknessHistogram.StepText(), "шаг 0,05 мм"},
      {kThicknessHistogram.BelowText(), "≤ 3,0 мм"},
      {kThicknessHistogram.AboveText(), "> 6,0 мм"},
      {HistogramSpan::EdgeText(450), "4,5"},
      {DecimalText(12.345, 1), "12,3"},
      {DecimalText(12.345, 1, DecimalMark::kPoint), "12.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The texts, the bounds the objects are sorted by and the histogram's edges
// all come from one table: a range text reads back to the bounds, each bound
// is a bin edge, and a scheme of other bounds speaks of those.
TEST(FractionScheme, TextsBoundsAndBinEdgesAgree) {
  const FractionScheme& s = Fractions();
  for (int f = 0; f < kFractionCount; ++f) {
    SCOPED_TRACE(f);
    const std::string range = s.RangeText(f, DecimalMark::kPoint);
    const std::size_t dash = range.find(" - ");
    const double low = std::stod(f == 0 ? range.substr(2) : range.substr(0, dash));
    EXPECT_EQ(low, s.LowerBoundMm(f));
    if (f > 0) {
      EXPECT_EQ(std::stod(range.substr(dash + 3)), s.UpperBoundMm(f));
    }
    const auto bound = static_cast<float>(s.LowerBoundMm(f));
    EXPECT_EQ(s.FractionOf(bound), f + 1 < kFractionCount ? f + 1 : -1);
    EXPECT_EQ(s.FractionOf(std::nextafter(bound, 9.0f)), f);
    bool edge = false;
    for (int i = 0; i <= kThicknessBins; ++i) edge = edge || kThicknessHistogram.EdgeMm(i) == low;
    EXPECT_TRUE(edge);
  }
  EXPECT_TRUE(std::isinf(s.UpperBoundMm(0)));

  const FractionScheme other{{60, 52, 47, 41, 39, 30, 25}};
  EXPECT_EQ(other.RangeText(1), "5,2–6,0");
  EXPECT_EQ(other.ThinnerLabel(), "Тоньше 2,5 мм");
  EXPECT_EQ(other.FractionOf(3.2f), 5);
}

}  // namespace
}  // namespace vemo
