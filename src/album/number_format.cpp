#include "album/number_format.h"

#include <cmath>
#include <cstdio>

namespace vemo {

std::string FormatHundredths(long double value, char decimal_separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const long double hundredths = std::nearbyint(value / 0.01L);
  if (hundredths == 0) return "0";  // no "-0" for small negative values
  const long double rounded = hundredths * 0.01L;

  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15Lg", rounded);
  std::string text;
  for (const char* p = buffer; *p != '\0'; ++p) {
    if (*p == '.') {
      text += decimal_separator;
    } else if (*p == 'e') {
      // "1e+20" -> "1E20", "1e-05" -> "1E-5": the exponent without sign or zeros padding
      text += 'E';
      ++p;
      if (*p == '-') text += '-';
      if (*p == '+' || *p == '-') ++p;
      while (*p == '0' && p[1] != '\0') ++p;
      text += p;
      break;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace vemo
