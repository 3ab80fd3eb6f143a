#pragma once

#include <string>
#include <string_view>

namespace vemo {

/// Encodes UTF-8 text in Windows code page 1251 (ASCII, Cyrillic, and the
/// punctuation the program writes); any other character becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);
/// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

}  // namespace vemo
