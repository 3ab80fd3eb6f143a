#include "album/number_format.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(FormatHundredths, RoundsHalfEvenAndDropsZeros) {
  struct Case {
    long double value;
    const char* text;
  };
  const Case cases[] = {
      {12.5L, "12,5"},
      {3.14159L, "3,14"},
      {7.0L, "7"},
      {15.0L, "15"},
      {0.125L, "0,12"},
      {0.375L, "0,38"},
      {-0.001L, "0"},
      {-2.345678L, "-2,35"},
      {33.333333L, "33,33"},
      {0.01L, "0,01"},
      {255.0f, "255"},
      {1e20L, "1E20"},
      {123456789.126L, "123456789,13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatHundredths(c.value, ','), c.text);
  }
  EXPECT_EQ(FormatHundredths(2.5L, '.'), "2.5");
}

TEST(FormatHundredths, NonFiniteValuesPrintInsteadOfFailing) {
  EXPECT_EQ(FormatHundredths(std::numeric_limits<long double>::quiet_NaN(), ','), "NAN");
  EXPECT_EQ(FormatHundredths(-std::numeric_limits<long double>::infinity(), ','), "-INF");
}

}  // namespace
}  // namespace vemo
