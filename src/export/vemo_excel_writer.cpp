#include "export/vemo_excel_writer.h"

#include <array>
#include <bit>
#include <cstring>

namespace vemo {
namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kWorksheet = 0x0010;

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void WriteSheetBegin(ByteStream& out, std::uint16_t build) {
  std::array<std::uint8_t, 12> r{};
  Put16(&r[0], kBof);
  Put16(&r[2], 8);
  Put16(&r[4], 0);
  Put16(&r[6], kWorksheet);
  Put16(&r[8], build);
  Put16(&r[10], 0);
  out.WriteAll(r.data(), r.size());
  // Without it every reader guesses the labels' encoding, and a Linux
  // desktop guesses wrong ("Ôðàêöèÿ 0" instead of "Фракция 0").
  std::array<std::uint8_t, 6> cp{};
  Put16(&cp[0], kCodePage);
  Put16(&cp[2], 2);
  Put16(&cp[4], kSheetCodePage);
  out.WriteAll(cp.data(), cp.size());
}

void WriteNumberCell(ByteStream& out, std::uint16_t column, std::uint16_t row, double value) {
  std::array<std::uint8_t, 18> r{};
  Put16(&r[0], kNumber);
  Put16(&r[2], 14);
  Put16(&r[4], row);
  Put16(&r[6], column);
  Put16(&r[8], 0);
  Put64(&r[10], std::bit_cast<std::uint64_t>(value));
  out.WriteAll(r.data(), r.size());
}

void WriteTextCell(ByteStream& out, std::uint16_t column, std::uint16_t row,
                   std::string_view text) {
  const auto length = static_cast<std::uint16_t>(text.size());
  std::array<std::uint8_t, 12> r{};
  Put16(&r[0], kLabel);
  Put16(&r[2], static_cast<std::uint16_t>(8 + length));
  Put16(&r[4], row);
  Put16(&r[6], column);
  Put16(&r[8], 0);
  Put16(&r[10], length);
  out.WriteAll(r.data(), r.size());
  // The record's declared length and the bytes that follow must agree, so a
  // text past 16 bits is cut to what the header says.
  out.WriteAll(text.data(), length);
}

void WriteSheetEnd(ByteStream& out) {
  std::array<std::uint8_t, 4> r{};
  Put16(&r[0], kEof);
  Put16(&r[2], 0);
  out.WriteAll(r.data(), r.size());
}

}  // namespace vemo
