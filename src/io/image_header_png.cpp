#include "io/image_header_parsers.h"

namespace vemo::detail {
namespace {

// CRC-32 of PNG chunks (ISO 3309 polynomial, reflected).
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

ImageHeaderInfo ReadPng(const Bytes& b) {
  constexpr auto kPng = ImageFileFormat::kPng;
  // Signature (8), IHDR length and type (8), IHDR data (13), CRC (4).
  if (!b.Has(0, 33)) return Fail(kPng, HeaderError::kTruncated);
  if (*b.Be(8, 4) != 13 || std::memcmp(b.Ptr(12), "IHDR", 4) != 0) {
    return Fail(kPng, HeaderError::kDamaged);
  }
  if (Crc32(b.Ptr(12), 17) != *b.Be(29, 4)) return Fail(kPng, HeaderError::kDamaged);
  const std::uint64_t width = *b.Be(16, 4);
  const std::uint64_t height = *b.Be(20, 4);
  const int depth = *b.U8(24);
  const int color_type = *b.U8(25);
  if (*b.U8(26) != 0 || *b.U8(27) != 0 || *b.U8(28) > 1) return Fail(kPng, HeaderError::kDamaged);
  // A PNG file allows only these bit depths for each colour type.
  int samples = 0;
  bool depth_ok = false;
  switch (color_type) {
    case 0:
      samples = 1;
      depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case 3:
      samples = 1;
      depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case 2:
    case 4:
    case 6:
      samples = color_type == 2 ? 3 : color_type == 4 ? 2 : 4;
      depth_ok = depth == 8 || depth == 16;
      break;
    default:
      break;
  }
  if (!depth_ok) return Fail(kPng, HeaderError::kDamaged);
  ImageHeaderInfo info = Done(kPng, width, height, depth, samples, color_type == 3);
  // pHYs comes before the image data; in metres when its unit is 1 (0 gives
  // only the aspect ratio). Chunks past the bytes at hand are not looked for.
  for (std::uint64_t at = 33; info.IsValid() && b.Has(at, 8);) {
    const std::uint64_t length = *b.Be(at, 4);
    if (std::memcmp(b.Ptr(at + 4), "IDAT", 4) == 0 || std::memcmp(b.Ptr(at + 4), "IEND", 4) == 0)
      break;
    if (std::memcmp(b.Ptr(at + 4), "pHYs", 4) == 0 && length == 9 && b.Has(at + 8, 9)) {
      if (*b.U8(at + 16) == 1) {
        info.dpi_x = static_cast<double>(*b.Be(at + 8, 4)) * 0.0254;
        info.dpi_y = static_cast<double>(*b.Be(at + 12, 4)) * 0.0254;
      }
      break;
    }
    at += 12 + length;
  }
  return info;
}

}  // namespace vemo::detail
