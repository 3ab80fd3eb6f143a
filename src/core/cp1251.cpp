#include "core/cp1251.h"

#include <cstdint>

namespace vemo {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// Malformed bytes decode as U+FFFD one byte at a time.
char32_t Next(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  const int extra = b0 < 0x80         ? 0
                    : (b0 >> 5) == 6  ? 1
                    : (b0 >> 4) == 14 ? 2
                    : (b0 >> 3) == 30 ? 3
                                      : -1;
  if (extra == 0) {
    ++i;
    return b0;
  }
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

char Encode(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x410 && cp <= 0x44F) return static_cast<char>(0xC0 + (cp - 0x410));
  switch (cp) {
    case 0x401:
      return static_cast<char>(0xA8);  // Ё
    case 0x451:
      return static_cast<char>(0xB8);  // ё
    case 0xA0:
      return static_cast<char>(0xA0);
    case 0xAB:
      return static_cast<char>(0xAB);  // «
    case 0xBB:
      return static_cast<char>(0xBB);  // »
    case 0xB0:
      return static_cast<char>(0xB0);  // °
    case 0xB1:
      return static_cast<char>(0xB1);  // ±
    case 0xB5:
      return static_cast<char>(0xB5);  // µ
    case 0xA7:
      return static_cast<char>(0xA7);  // §
    case 0x2013:
      return static_cast<char>(0x96);
    case 0x2014:
      return static_cast<char>(0x97);
    case 0x2116:
      return static_cast<char>(0xB9);  // №
    case 0x201C:
      return static_cast<char>(0x93);
    case 0x201D:
      return static_cast<char>(0x94);
    case 0x2026:
      return static_cast<char>(0x85);
    default:
      return '?';
  }
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(Encode(Next(utf8, i)));
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Next(utf8, i);
    ++n;
  }
  return n;
}

}  // namespace vemo
