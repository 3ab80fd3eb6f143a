#include "io/image_header_parsers.h"

namespace vemo::detail {
namespace {

bool IsStartOfFrame(int marker) {
  // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

ImageHeaderInfo ReadJpeg(const Bytes& b) {
  constexpr auto kJpeg = ImageFileFormat::kJpeg;
  std::uint64_t pos = 2;
  for (;;) {
    // Like libjpeg, skip stray bytes before a marker and any fill bytes 0xFF.
    while (b.Has(pos, 1) && *b.U8(pos) != 0xFF) ++pos;
    while (b.Has(pos, 1) && *b.U8(pos) == 0xFF) ++pos;
    const auto marker = b.U8(pos);
    if (!marker) return Fail(kJpeg, HeaderError::kTruncated);
    ++pos;
    if (*marker == 0x00) continue;  // a stuffed 0xFF00 is data, not a marker
    if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7)) continue;  // no length
    if (*marker == 0xD8 || *marker == 0xD9 || *marker == 0xDA) {
      return Fail(kJpeg, HeaderError::kDamaged);  // image, end or scan before any frame
    }
    const auto length = b.Be(pos, 2);
    if (!length) return Fail(kJpeg, HeaderError::kTruncated);
    if (*length < 2) return Fail(kJpeg, HeaderError::kDamaged);
    if (IsStartOfFrame(*marker)) {
      if (*length < 8) return Fail(kJpeg, HeaderError::kDamaged);
      if (!b.Has(pos, 8)) return Fail(kJpeg, HeaderError::kTruncated);
      const int precision = *b.U8(pos + 2);
      const std::uint64_t height = *b.Be(pos + 3, 2);  // 0 would need a DNL marker
      const std::uint64_t width = *b.Be(pos + 5, 2);
      const int components = *b.U8(pos + 7);
      if (components == 0) return Fail(kJpeg, HeaderError::kDamaged);
      return Done(kJpeg, width, height, precision, components, false);
    }
    pos += *length;
  }
}

}  // namespace vemo::detail
