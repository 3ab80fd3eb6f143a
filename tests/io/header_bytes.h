#pragma once

// Minimal image file headers built byte by byte, for the header reader and
// the format check. Each builder stops right after the last byte the reader
// needs, so every shorter prefix is a truncated header.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vemo::test {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
}
// Byte by byte: GCC 12 warns falsely about inserting a range into an empty vector.
inline void AppendText(Bytes& b, const std::string& s) {
  for (char c : s) b.push_back(static_cast<std::uint8_t>(c));
}
inline void Le(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Be(Bytes& b, std::uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

inline Bytes PngHeader(std::uint32_t w, std::uint32_t h, int depth, int color_type) {
  Bytes b;
  Append(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  Be(b, 13, 4);
  AppendText(b, "IHDR");
  Be(b, w, 4);
  Be(b, h, 4);
  Append(b, {depth, color_type, 0, 0, 0});
  Be(b, Crc32(b.data() + 12, 17), 4);
  return b;
}

inline Bytes BmpHeader(std::int32_t w, std::int32_t h, int bit_count, int compression = 0) {
  Bytes b;
  AppendText(b, "BM");
  Le(b, 0, 4);
  Le(b, 0, 4);
  Le(b, 54, 4);
  Le(b, 40, 4);
  Le(b, static_cast<std::uint32_t>(w), 4);
  Le(b, static_cast<std::uint32_t>(h), 4);
  Le(b, 1, 2);
  Le(b, bit_count, 2);
  Le(b, compression, 4);
  return b;
}

inline Bytes BmpCoreHeader(int w, int h, int bit_count) {
  Bytes b;
  AppendText(b, "BM");
  Le(b, 0, 12);
  Le(b, 12, 4);
  Le(b, w, 2);
  Le(b, h, 2);
  Le(b, 1, 2);
  Le(b, bit_count, 2);
  return b;
}

// A TIFF with the directory right after the header: ImageWidth and
// ImageLength of the given type (3 SHORT, 4 LONG), BitsPerSample with one
// value per entry of `bits` (stored behind the directory when they do not
// fit the entry), SamplesPerPixel = bits.size().
inline Bytes TiffHeader(bool big_endian, std::uint32_t w, std::uint32_t h, int size_type,
                        const std::vector<int>& bits) {
  Bytes b;
  auto u = [&](std::uint64_t v, int n) { big_endian ? Be(b, v, n) : Le(b, v, n); };
  AppendText(b, big_endian ? "MM" : "II");
  u(42, 2);
  u(8, 4);
  const int entries = 4;
  const std::uint32_t extra = 8 + 2 + entries * 12 + 4;
  u(entries, 2);
  auto entry = [&](int tag, int type, std::uint32_t count, std::uint32_t value) {
    u(tag, 2);
    u(type, 2);
    u(count, 4);
    if (type == 3 && count == 1) {
      u(value, 2);
      u(0, 2);
    } else {
      u(value, 4);
    }
  };
  entry(256, size_type, 1, w);
  entry(257, size_type, 1, h);
  if (bits.size() <= 2) {
    u(258, 2);
    u(3, 2);
    u(bits.size(), 4);
    u(bits[0], 2);
    u(bits.size() == 2 ? bits[1] : 0, 2);
  } else {
    entry(258, 3, static_cast<std::uint32_t>(bits.size()), extra);
  }
  entry(277, 3, 1, static_cast<std::uint32_t>(bits.size()));
  u(0, 4);  // no next directory
  if (bits.size() > 2) {
    for (int v : bits) u(v, 2);
  }
  return b;
}

// BigTIFF (version 43) with ImageWidth/ImageLength as LONG8 and one sample.
inline Bytes BigTiffHeader(std::uint64_t w, std::uint64_t h, int bits) {
  Bytes b;
  AppendText(b, "II");
  Le(b, 43, 2);
  Le(b, 8, 2);
  Le(b, 0, 2);
  Le(b, 16, 8);
  Le(b, 3, 8);
  auto entry = [&](int tag, int type, std::uint64_t value) {
    Le(b, tag, 2);
    Le(b, type, 2);
    Le(b, 1, 8);
    Le(b, value, 8);
  };
  entry(256, 16, w);
  entry(257, 16, h);
  entry(258, 3, static_cast<std::uint64_t>(bits));
  return b;
}

// SOI, an APP0 segment, padding fill bytes, then a frame header.
inline Bytes JpegHeader(int sof_marker, int precision, int w, int h, int components) {
  Bytes b;
  Append(b, {0xFF, 0xD8, 0xFF, 0xE0});
  Be(b, 16, 2);
  AppendText(b, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  Append(b, {0xFF, 0xFF, sof_marker});
  Be(b, 8 + 3 * components, 2);
  Append(b, {precision});
  Be(b, h, 2);
  Be(b, w, 2);
  Append(b, {components});
  return b;
}

// Logical screen of sw x sh, a 4-entry global table, a comment extension,
// then an image descriptor of iw x ih.
inline Bytes GifHeader(int sw, int sh, int iw, int ih) {
  Bytes b;
  AppendText(b, "GIF89a");
  Le(b, sw, 2);
  Le(b, sh, 2);
  Append(b, {0x81, 0, 0});
  Le(b, 0, 12);
  Append(b, {0x21, 0xFE, 3, 'a', 'b', 'c', 0});
  Append(b, {0x2C});
  Le(b, 0, 4);
  Le(b, iw, 2);
  Le(b, ih, 2);
  Append(b, {0});
  return b;
}

}  // namespace vemo::test
