#pragma once

#include <cstdint>
#include <string_view>

#include "export/byte_stream.h"

namespace vemo {

// VemoExcelWriter: a bare stream of BIFF5 worksheet records (no container,
// no globals, no fonts or formats), little-endian, cell format 0 throughout.
// The only record beyond the cells is the code page of the texts.
// Each call writes one whole record at once and keeps no state; a failed
// write throws from the stream and leaves the records before it in place.

/// Code page the sheet declares for its texts (Windows-1251).
inline constexpr std::uint16_t kSheetCodePage = 1251;

/// Beginning-of-file record (0x0809): version 0, worksheet, `build`, year 0,
/// followed by the code-page record (0x0042, 2 bytes: 1251). With build 10:
/// 09 08 08 00 00 00 10 00 0A 00 00 00 42 00 02 00 E3 04 (18 bytes).
void WriteSheetBegin(ByteStream& out, std::uint16_t build);

/// Number cell (0x0203, 18 bytes): row, column, format 0, then the IEEE 754
/// bits of `value` unchanged (NaN and infinities included). Column comes
/// before row in the arguments, the record stores the row first.
void WriteNumberCell(ByteStream& out, std::uint16_t column, std::uint16_t row, double value);

/// Text cell (0x0204, 12 + L bytes): row, column, format 0, length L and the
/// text bytes as given (callers pass Windows-1251). Only the low 16 bits of
/// L and of 8 + L are stored, so texts longer than 65 527 bytes are the
/// caller's fault.
void WriteTextCell(ByteStream& out, std::uint16_t column, std::uint16_t row, std::string_view text);

/// End-of-file record: 0A 00 00 00.
void WriteSheetEnd(ByteStream& out);

}  // namespace vemo
