#include "io/image_header_parsers.h"

namespace vemo::detail {

ImageHeaderInfo ReadGif(const Bytes& b) {
  constexpr auto kGif = ImageFileFormat::kGif;
  if (!b.Has(0, 13)) return Fail(kGif, HeaderError::kTruncated);
  std::uint64_t width = *b.Le(6, 2);
  std::uint64_t height = *b.Le(8, 2);
  const int packed = *b.U8(10);
  std::uint64_t pos = 13;
  if (packed & 0x80) pos += 3u << ((packed & 7) + 1);  // global colour table
  // Walk the blocks to the first image descriptor: a GIF without an image
  // cannot be opened, and a 0 x 0 logical screen takes the image's size.
  for (;;) {
    const auto introducer = b.U8(pos);
    if (!introducer) return Fail(kGif, HeaderError::kTruncated);
    if (*introducer == 0x2C) {
      if (!b.Has(pos, 10)) return Fail(kGif, HeaderError::kTruncated);
      if (width == 0 || height == 0) {
        width = *b.Le(pos + 5, 2);
        height = *b.Le(pos + 7, 2);
      }
      return Done(kGif, width, height, 8, 1, true);
    }
    if (*introducer != 0x21) return Fail(kGif, HeaderError::kDamaged);
    pos += 2;  // introducer and label, then data sub-blocks up to a 0 size
    for (;;) {
      const auto size = b.U8(pos);
      if (!size) return Fail(kGif, HeaderError::kTruncated);
      pos += 1 + *size;
      if (*size == 0) break;
    }
  }
}

}  // namespace vemo::detail
