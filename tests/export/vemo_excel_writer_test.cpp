#include "export/vemo_excel_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/cp1251.h"

namespace vemo {
namespace {

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

TEST(VemoExcelWriter, OneTextCellFileIs43Bytes) {
  MemoryByteStream out;
  WriteSheetBegin(out, 10);
  WriteTextCell(out, 0, 0, Utf8ToCp1251("Фракция 0"));
  WriteSheetEnd(out);
  EXPECT_EQ(out.Bytes().size(), 43u);
  EXPECT_EQ(Hex(out.Bytes()),
            "09 08 08 00 00 00 10 00 0A 00 00 00 "
            "42 00 02 00 E3 04 "
            "04 02 11 00 00 00 00 00 00 00 09 00 D4 F0 E0 EA F6 E8 FF 20 30 "
            "0A 00 00 00");
}

// Reads a sheet the way a spreadsheet program does: record by record, the
// texts decoded through the code page the file names (none: a guess).
struct ReadBackSheet {
  int code_page = 0;
  std::vector<std::string> texts;  // UTF-8
  bool well_formed = false;
};

ReadBackSheet ReadBack(const std::string& bytes) {
  ReadBackSheet sheet;
  std::vector<std::string> raw;
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const unsigned type = u16(at), length = u16(at + 2);
    if (at + 4 + length > bytes.size()) return sheet;
    if (type == 0x0042 && length == 2) sheet.code_page = static_cast<int>(u16(at + 4));
    if (type == 0x0204) raw.push_back(bytes.substr(at + 12, u16(at + 10)));
    at += 4 + length;
    if (type == 0x000A) {
      sheet.well_formed = at == bytes.size();
      break;
    }
  }
  for (const std::string& text : raw) {
    std::string utf8;
    for (unsigned char c : text) {
      if (c < 0x80) {
        utf8.push_back(static_cast<char>(c));
      } else if (sheet.code_page == 1251 && c >= 0xC0) {
        // А..я are one block in Windows-1251 and in Unicode (U+0410..U+044F).
        const unsigned u = 0x410 + (c - 0xC0);
        utf8.push_back(static_cast<char>(0xC0 | (u >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (u & 0x3F)));
      } else {
        utf8 += "?";
      }
    }
    sheet.texts.push_back(utf8);
  }
  return sheet;
}

TEST(VemoExcelWriter, LabelsReadBackThroughTheCodePageRecord) {
  MemoryByteStream out;
  WriteSheetBegin(out, 10);
  WriteTextCell(out, 0, 0, Utf8ToCp1251("Фракция 0"));
  WriteTextCell(out, 0, 1, Utf8ToCp1251("Фракция 6"));
  WriteNumberCell(out, 1, 0, 0.5);
  WriteSheetEnd(out);
  const ReadBackSheet sheet = ReadBack(out.Bytes());
  EXPECT_TRUE(sheet.well_formed);
  EXPECT_EQ(sheet.code_page, 1251);
  EXPECT_EQ(sheet.texts, (std::vector<std::string>{"Фракция 0", "Фракция 6"}));
  // The record follows the beginning record directly, before any cell.
  EXPECT_EQ(Hex(out.Bytes().substr(12, 6)), "42 00 02 00 E3 04");
}

TEST(VemoExcelWriter, RecordsByteForByte) {
  struct Case {
    const char* name;
    void (*write)(ByteStream&);
    const char* hex;
  };
  const Case cases[] = {
      {"0.25 at row 3, column 1", [](ByteStream& s) { WriteNumberCell(s, 1, 3, 0.25); },
       "03 02 0E 00 03 00 01 00 00 00 00 00 00 00 00 00 D0 3F"},
      {"empty text", [](ByteStream& s) { WriteTextCell(s, 2, 5, ""); },
       "04 02 08 00 05 00 02 00 00 00 00 00"},
      {"row and column keep their low 16 bits",
       [](ByteStream& s) { WriteNumberCell(s, 0x1234, 0xABCD, 1.0); },
       "03 02 0E 00 CD AB 34 12 00 00 00 00 00 00 00 00 F0 3F"},
      {"build number, then the code page",
       [](ByteStream& s) { WriteSheetBegin(s, 0x0102); },
       "09 08 08 00 00 00 10 00 02 01 00 00 42 00 02 00 E3 04"},
      {"infinity unchanged",
       [](ByteStream& s) { WriteNumberCell(s, 0, 0, std::numeric_limits<double>::infinity()); },
       "03 02 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryByteStream out;
    c.write(out);
    EXPECT_EQ(Hex(out.Bytes()), c.hex);
  }
}

TEST(VemoExcelWriter, NanKeepsItsBits) {
  MemoryByteStream out;
  WriteNumberCell(out, 0, 0, std::nan(""));
  std::uint64_t stored = 0;
  std::memcpy(&stored, out.Bytes().data() + 10, 8);
  EXPECT_EQ(stored, std::bit_cast<std::uint64_t>(std::nan("")));
}

// A stream that accepts `room` bytes and then fails, like a full disk.
class FullDisk : public ByteStream {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}
  void WriteAll(const void* data, std::size_t size) override {
    if (size > room_) throw ExportError("Ошибка записи в файл", "");
    room_ -= size;
    bytes_.append(static_cast<const char*>(data), size);
  }
  std::string bytes_;

 private:
  std::size_t room_;
};

TEST(VemoExcelWriter, FailedWritePassesUpAndKeepsEarlierRecords) {
  FullDisk out(18 + 5);
  WriteSheetBegin(out, 10);
  EXPECT_THROW(WriteTextCell(out, 0, 0, "abc"), ExportError);
  EXPECT_EQ(out.bytes_.size(), 18u);
}

}  // namespace
}  // namespace vemo
