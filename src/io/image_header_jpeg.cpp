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
  // The density of a JFIF segment (units 1 per inch, 2 per centimetre; 0 an
  // aspect ratio only), else the resolution tags of an EXIF segment.
  double jfif_x = 0, jfif_y = 0, exif_x = 0, exif_y = 0;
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
      ImageHeaderInfo info = Done(kJpeg, width, height, precision, components, false);
      info.dpi_x = jfif_x > 0 ? jfif_x : exif_x;
      info.dpi_y = jfif_x > 0 ? jfif_y : exif_y;
      return info;
    }
    const std::uint64_t data = pos + 2, data_length = *length - 2;
    if (*marker == 0xE0 && data_length >= 12 && b.Has(data, 12) &&
        std::memcmp(b.Ptr(data), "JFIF\0", 5) == 0) {
      const int units = *b.U8(data + 7);
      const double per_inch = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
      const auto x = *b.Be(data + 8, 2), y = *b.Be(data + 10, 2);
      if (per_inch > 0 && x > 0 && y > 0) {
        jfif_x = static_cast<double>(x) * per_inch;
        jfif_y = static_cast<double>(y) * per_inch;
      }
    } else if (*marker == 0xE1 && data_length > 6 && b.Has(data, data_length) &&
               std::memcmp(b.Ptr(data), "Exif\0\0", 6) == 0) {
      const Bytes exif({b.Ptr(data + 6), static_cast<std::size_t>(data_length - 6)});
      ReadTiffResolution(exif, exif_x, exif_y);
    }
    pos += *length;
  }
}

}  // namespace vemo::detail
