#include "core/units.h"

#include <gtest/gtest.h>

#include "core/cp1251.h"

namespace vemo {
namespace {

TEST(Units, TheFourLengthsOfARun) {
  struct Case {
    long double mm;
    float value;
    std::int64_t rounded;
  };
  const Case cases[] = {{25, 295.275574f, 295}, {1, 11.8110237f, 12}, {10, 118.110237f, 118}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.mm));
    const float v = PixelsFromMillimetres(kDefaultDpi, c.mm);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(RoundHalfEven(v), c.rounded);
  }
}

// Worked values at 300 dpi. A length goes through the factor stored as a
// single: 118 px are 0.0846666694 x 118 = 9.99066734 mm, one step of a float
// above 25.4 x 118 / 300 = 9.99066639 mm (so exact comparison, not FLOAT_EQ).
TEST(Units, SinglePrecisionAndHalfEven) {
  EXPECT_EQ(MillimetresPerPixel(300), 0.0846666694f);
  EXPECT_EQ(MillimetresFromPixels(300, 118), 9.99066734f);
  EXPECT_EQ(MillimetresFromPixels(300, 295), 24.9766674f);
  EXPECT_EQ(RoundHalfEven(2.5L), 2);
  EXPECT_EQ(RoundHalfEven(3.5L), 4);
  EXPECT_EQ(RoundHalfEven(-2.5L), -2);
}

TEST(Cp1251, CyrillicAndFallback) {
  EXPECT_EQ(Utf8ToCp1251("Ая ё №1"),
            "\xC0\xFF \xB8 \xB9"
            "1");
  EXPECT_EQ(Utf8ToCp1251("€"), "?");
  EXPECT_EQ(Utf8Length("Фракция"), 7u);
}

}  // namespace
}  // namespace vemo
