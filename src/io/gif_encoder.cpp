#include "io/gif_encoder.h"

#include <array>
#include <cassert>
#include <memory>

namespace vemo {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Variable-width codes packed least significant bit first into data
// sub-blocks of at most 255 bytes, each led by its length.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Put(int code, int bits) {
    accumulator_ |= static_cast<std::uint32_t>(code) << used_;
    used_ += bits;
    while (used_ >= 8) {
      Byte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      used_ -= 8;
    }
  }
  void Finish() {
    if (used_ > 0) Byte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    accumulator_ = 0;
    used_ = 0;
    FlushBlock();
    out_.push_back(0);  // block terminator
  }

 private:
  void Byte(std::uint8_t b) {
    block_[block_size_++] = b;
    if (block_size_ == 255) FlushBlock();
  }
  void FlushBlock() {
    if (block_size_ == 0) return;
    out_.push_back(static_cast<std::uint8_t>(block_size_));
    out_.insert(out_.end(), block_.begin(), block_.begin() + block_size_);
    block_size_ = 0;
  }

  std::vector<std::uint8_t>& out_;
  std::uint32_t accumulator_ = 0;
  int used_ = 0;
  std::array<std::uint8_t, 255> block_{};
  int block_size_ = 0;
};

// String table of the LZW encoder: (prefix code, next index) -> code, in an
// open-addressed hash small enough to clear at every table reset.
class CodeTable {
 public:
  void Clear() { keys_.fill(kEmpty); }
  int Find(int prefix, int index) const {
    const std::uint32_t key = Key(prefix, index);
    for (std::size_t slot = Hash(key);; slot = (slot + 1) & kMask) {
      if (keys_[slot] == kEmpty) return -1;
      if (keys_[slot] == key) return codes_[slot];
    }
  }
  void Add(int prefix, int index, int code) {
    const std::uint32_t key = Key(prefix, index);
    std::size_t slot = Hash(key);
    while (keys_[slot] != kEmpty) slot = (slot + 1) & kMask;
    keys_[slot] = key;
    codes_[slot] = static_cast<std::uint16_t>(code);
  }

 private:
  // Twice the largest number of entries keeps the probe chains short.
  static constexpr std::size_t kSlots = 2 * kMaxCodes;
  static constexpr std::size_t kMask = kSlots - 1;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static std::uint32_t Key(int prefix, int index) {
    return (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(index);
  }
  static std::size_t Hash(std::uint32_t key) { return (key * 2654435761u) >> 19 & kMask; }

  std::array<std::uint32_t, kSlots> keys_{};
  std::array<std::uint16_t, kSlots> codes_{};
};

void PutU16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void EncodePixels(const std::vector<std::uint8_t>& indices, int min_code_bits,
                  std::vector<std::uint8_t>& out) {
  const int clear_code = 1 << min_code_bits;
  const int end_code = clear_code + 1;
  CodeWriter writer(out);
  auto table = std::make_unique<CodeTable>();
  table->Clear();
  int bits = min_code_bits + 1;
  int next_code = end_code + 1;
  writer.Put(clear_code, bits);

  // The decoder adds each string one code later than we do, so it widens
  // its codes once its table reaches 2^bits; for us that is when next_code
  // passes 2^bits. Counting the final code the same way gives the width of
  // the end code.
  auto count_code = [&] {
    ++next_code;
    if (next_code > (1 << bits) && bits < kMaxCodeBits) ++bits;
  };

  int prefix = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const int index = indices[i];
    const int found = table->Find(prefix, index);
    if (found >= 0) {
      prefix = found;
      continue;
    }
    writer.Put(prefix, bits);
    table->Add(prefix, index, next_code);
    count_code();
    if (next_code == kMaxCodes) {
      // Table full: start afresh rather than rely on decoders handling a
      // frozen table.
      writer.Put(clear_code, bits);
      table->Clear();
      bits = min_code_bits + 1;
      next_code = end_code + 1;
    }
    prefix = index;
  }
  writer.Put(prefix, bits);
  if (next_code < kMaxCodes) count_code();
  writer.Put(end_code, bits);
  writer.Finish();
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image) {
  assert(image.width_px >= 1 && image.width_px <= kMaxGifSidePx);
  assert(image.height_px >= 1 && image.height_px <= kMaxGifSidePx);
  assert(!image.palette.empty() && image.palette.size() <= 256);
  assert(image.indices.size() == static_cast<std::size_t>(image.width_px) * image.height_px);

  int table_bits = 1;  // the colour table holds 2^table_bits entries
  while ((std::size_t{1} << table_bits) < image.palette.size()) ++table_bits;

  std::vector<std::uint8_t> out;
  out.reserve(image.indices.size() / 2 + 1024);
  const char* signature = "GIF89a";
  out.insert(out.end(), signature, signature + 6);
  // Logical screen: size, global table present with its size, colour
  // resolution 8 bits, background index 0, no aspect ratio.
  PutU16(out, image.width_px);
  PutU16(out, image.height_px);
  out.push_back(static_cast<std::uint8_t>(0x80 | (7 << 4) | (table_bits - 1)));
  out.push_back(0);
  out.push_back(0);
  for (std::size_t i = 0; i < (std::size_t{1} << table_bits); ++i) {
    const Bgr c = i < image.palette.size() ? image.palette[i] : Bgr{};
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  // Image descriptor: whole screen, no local table, not interlaced.
  out.push_back(0x2C);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, image.width_px);
  PutU16(out, image.height_px);
  out.push_back(0);
  // LZW needs at least 2-bit codes (GIF89a, appendix F).
  const int min_code_bits = table_bits < 2 ? 2 : table_bits;
  out.push_back(static_cast<std::uint8_t>(min_code_bits));
  EncodePixels(image.indices, min_code_bits, out);
  out.push_back(0x3B);  // trailer
  return out;
}

}  // namespace vemo
