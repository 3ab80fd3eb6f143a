#include "io/image_cut_short.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vemo {
namespace {

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

bool IsJpeg(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}
bool IsGif(std::span<const std::uint8_t> b) {
  return b.size() >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0;
}
bool IsBmp(std::span<const std::uint8_t> b) { return b.size() >= 2 && b[0] == 'B' && b[1] == 'M'; }

// Segments are walked by their lengths up to the first scan; from there on
// 0xFF 0xD9 can only be the end marker (entropy-coded data stuff every 0xFF
// with 0x00), while a thumbnail before the scan has an end marker of its own.
bool JpegCutShort(std::span<const std::uint8_t> b) {
  std::size_t i = 2;
  for (;;) {
    while (i < b.size() && b[i] == 0xFF) ++i;  // fill bytes before a marker
    if (i >= b.size()) return true;
    const std::uint8_t marker = b[i++];
    if (marker == 0xD9) return false;  // an image without a scan: not ours to judge
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (i + 2 > b.size()) return true;
    const std::size_t length = (std::size_t{b[i]} << 8) | b[i + 1];
    if (length < 2) return false;  // damaged, not cut: the decoder says so
    if (b.size() - i < length) return true;
    i += length;
    if (marker == 0xDA) break;
    if (i >= b.size()) return true;
    if (b[i] != 0xFF) return false;
  }
  for (; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xD9) return false;
  }
  return true;
}

// How many pixels the LZW codes of a GIF image's data sub-blocks (from `i`,
// just after the code size byte) decode to, counted up to `wanted`. Only the
// length of each table string is kept, not its pixels. A code that the table
// cannot hold yet ends the count, as it ends any decoder.
std::uint64_t GifPixelCount(std::span<const std::uint8_t> b, std::size_t i, int min_code_size,
                            std::uint64_t wanted) {
  if (min_code_size < 1 || min_code_size > 11) return 0;
  const int clear = 1 << min_code_size;
  std::vector<std::uint32_t> length(4096, 1);
  int size = min_code_size + 1, next = clear + 2, previous = -1;
  std::uint32_t bits = 0;
  int bit_count = 0;
  std::uint64_t pixels = 0;
  std::size_t block_left = 0;
  while (pixels < wanted) {
    while (bit_count < size) {
      if (block_left == 0) {
        if (i >= b.size() || b[i] == 0) return pixels;  // the data end here
        block_left = b[i++];
      }
      if (i >= b.size()) return pixels;
      bits |= std::uint32_t{b[i++]} << bit_count;
      bit_count += 8;
      --block_left;
    }
    const int code = static_cast<int>(bits & ((1u << size) - 1));
    bits >>= size;
    bit_count -= size;
    if (code == clear) {
      size = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == clear + 1) return pixels;  // end of information
    std::uint32_t n;
    if (code < clear) {
      n = 1;
    } else if (code < next && previous >= 0) {
      n = length[static_cast<std::size_t>(code)];
    } else if (code == next && previous >= 0) {
      n = length[static_cast<std::size_t>(previous)] + 1;
    } else {
      return pixels;  // a code outside the table: damaged data
    }
    if (previous >= 0 && next < 4096) {
      length[static_cast<std::size_t>(next)] = length[static_cast<std::size_t>(previous)] + 1;
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    previous = code;
    pixels += n;
  }
  return pixels;
}

// Blocks are walked until the first image's data end; later frames are not
// loaded, and a file without its trailer byte after a whole image is fine.
// Data that end (block terminator and all) before the image's last pixel
// count as cut: the decoder would fill the rest without a word.
bool GifCutShort(std::span<const std::uint8_t> b) {
  if (b.size() < 13) return true;
  std::size_t i = 13;
  if (b[10] & 0x80) i += 3u << ((b[10] & 7) + 1);
  auto skip_sub_blocks = [&] {
    for (;;) {
      if (i >= b.size()) return false;
      const std::size_t n = b[i++];
      if (n == 0) return true;
      if (b.size() - i < n) return false;
      i += n;
    }
  };
  for (;;) {
    if (i >= b.size()) return true;
    const std::uint8_t kind = b[i++];
    if (kind == 0x21) {  // extension: label, then sub-blocks
      if (++i > b.size() || !skip_sub_blocks()) return true;
    } else if (kind == 0x2C) {  // image: descriptor, local table, code size, data
      if (b.size() - i < 9) return true;
      const std::uint64_t width = b[i + 4] | (b[i + 5] << 8);
      const std::uint64_t height = b[i + 6] | (b[i + 7] << 8);
      const std::uint8_t flags = b[i + 8];
      i += 9;
      if (flags & 0x80) i += 3u << ((flags & 7) + 1);
      if (i >= b.size()) return true;
      const int min_code_size = b[i++];
      const std::size_t data = i;
      if (!skip_sub_blocks()) return true;
      return GifPixelCount(b, data, min_code_size, width * height) < width * height;
    } else {
      return false;  // trailer before any image, or damage: the decoder judges
    }
  }
}

// A run-length coded BMP (4 or 8 bits) is walked from `offset`: it is whole
// when its end marker comes, or when the data end after the last row began
// (some writers leave the end marker out).
bool RleCutShort(std::span<const std::uint8_t> b, std::uint64_t offset, std::int64_t rows,
                 bool four_bits) {
  std::int64_t y = 0;
  for (std::uint64_t i = offset; i + 1 < b.size();) {
    const std::uint8_t count = b[i], code = b[i + 1];
    i += 2;
    if (count != 0) continue;  // a run of one value
    if (code == 0) {
      ++y;  // end of line
    } else if (code == 1) {
      return false;  // end of bitmap
    } else if (code == 2) {
      if (i + 2 > b.size()) break;
      y += b[i + 1];
      i += 2;
    } else {  // literal pixels, padded to a 16-bit boundary
      const std::uint64_t bytes = four_bits ? (code + 1u) / 2 : code;
      i += (bytes + 1) / 2 * 2;
    }
  }
  return y < rows - 1;
}

// The length of uncompressed rows follows from the header alone; run-length
// coded rows are walked.
bool BmpCutShort(std::span<const std::uint8_t> b, std::uint64_t file_size) {
  if (b.size() < 26) return false;
  const std::uint64_t offset = Le32(&b[10]);
  const std::uint32_t info_size = Le32(&b[14]);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (info_size == 12) {
    width = Le16(&b[18]);
    height = Le16(&b[20]);
    bits = Le16(&b[24]);
  } else if (info_size >= 40 && b.size() >= 34) {
    width = static_cast<std::int32_t>(Le32(&b[18]));
    height = static_cast<std::int32_t>(Le32(&b[22]));
    bits = Le16(&b[28]);
    compression = Le32(&b[30]);
  } else {
    return false;
  }
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return false;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  if (rle) return RleCutShort(b, offset, static_cast<std::int64_t>(rows), bits == 4);
  const bool plain_rows = compression == 0 || compression == 3 || compression == 6;
  if (!plain_rows) return false;
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  return file_size < offset + row_bytes * rows;
}

}  // namespace

bool ImageBytesCutShort(std::span<const std::uint8_t> bytes) {
  if (IsJpeg(bytes)) return JpegCutShort(bytes);
  if (IsGif(bytes)) return GifCutShort(bytes);
  if (IsBmp(bytes)) return BmpCutShort(bytes, bytes.size());
  return false;
}

bool ImageFileCutShort(const std::string& path_utf8) {
  namespace fs = std::filesystem;
  const fs::path path(std::u8string(path_utf8.begin(), path_utf8.end()));
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(std::min<std::uintmax_t>(size, 64));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return false;
  // Only a run-length coded BMP needs more than its header.
  const bool bmp_rle = IsBmp(bytes) && bytes.size() >= 34 && Le32(&bytes[14]) >= 40 &&
                       (Le32(&bytes[30]) == 1 || Le32(&bytes[30]) == 2);
  if (IsBmp(bytes) && !bmp_rle) return BmpCutShort(bytes, size);
  if (!IsJpeg(bytes) && !IsGif(bytes) && !bmp_rle) return false;
  if (size <= bytes.size()) return ImageBytesCutShort(bytes);
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data() + 64), static_cast<std::streamsize>(size - 64));
  if (static_cast<std::uintmax_t>(in.gcount()) != size - 64) return false;
  return ImageBytesCutShort(bytes);
}

}  // namespace vemo
