#include "io/image_header_parsers.h"

namespace vemo::detail {

ImageHeaderInfo ReadBmp(const Bytes& b) {
  constexpr auto kBmp = ImageFileFormat::kBmp;
  const auto header_size = b.Le(14, 4);
  if (!header_size) return Fail(kBmp, HeaderError::kTruncated);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint64_t bit_count = 0;
  std::uint64_t compression = 0;
  if (*header_size == 12) {  // OS/2 1.x core header: 16-bit sizes, no compression
    if (!b.Has(14, 12)) return Fail(kBmp, HeaderError::kTruncated);
    width = static_cast<std::int64_t>(*b.Le(18, 2));
    height = static_cast<std::int64_t>(*b.Le(20, 2));
    bit_count = *b.Le(24, 2);
  } else if (*header_size == 16 || *header_size == 40 || *header_size == 52 || *header_size == 56 ||
             *header_size == 64 || *header_size == 108 || *header_size == 124) {
    // The 16-byte OS/2 2.x header stops after the bit count.
    const std::uint64_t need = *header_size == 16 ? 16 : 20;
    if (!b.Has(14, need)) return Fail(kBmp, HeaderError::kTruncated);
    width = static_cast<std::int32_t>(*b.Le(18, 4));
    height = static_cast<std::int32_t>(*b.Le(22, 4));
    bit_count = *b.Le(28, 2);
    if (*header_size > 16) compression = *b.Le(30, 4);
  } else {
    return Fail(kBmp, HeaderError::kDamaged);
  }
  // Negative height marks a top-down bitmap; negative width is meaningless.
  if (width <= 0) return Fail(kBmp, HeaderError::kDamaged);
  if (height < 0) height = -height;
  // Uncompressed, RLE8, RLE4, bit fields, alpha bit fields; JPEG and PNG
  // payloads (4, 5) are for printers, not files.
  if (compression != 0 && compression != 1 && compression != 2 && compression != 3 &&
      compression != 6) {
    return Fail(kBmp, HeaderError::kDamaged);
  }
  switch (bit_count) {
    case 1:
    case 2:
    case 4:
    case 8:
      return Done(kBmp, width, height, static_cast<int>(bit_count), 1, true);
    case 16:
      return Done(kBmp, width, height, 5, 3, false);
    case 24:
    case 32:
      return Done(kBmp, width, height, 8, 3, false);
    default:
      return Fail(kBmp, HeaderError::kDamaged);
  }
}

}  // namespace vemo::detail
