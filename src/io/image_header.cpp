#include "io/image_header.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace vemo {
namespace {

// Bounds-checked reads from the file's bytes. Every accessor answers nullopt
// past the end, so a parser can tell "needs more bytes" from "wrong value".
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Size() const { return data_.size(); }
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  std::optional<std::uint8_t> U8(std::uint64_t at) const {
    if (!Has(at, 1)) return std::nullopt;
    return data_[at];
  }
  std::optional<std::uint64_t> Uint(std::uint64_t at, int bytes, bool big_endian) const {
    if (!Has(at, bytes)) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint64_t b = data_[at + (big_endian ? i : bytes - 1 - i)];
      v = (v << 8) | b;
    }
    return v;
  }
  std::optional<std::uint64_t> Le(std::uint64_t at, int bytes) const {
    return Uint(at, bytes, false);
  }
  std::optional<std::uint64_t> Be(std::uint64_t at, int bytes) const {
    return Uint(at, bytes, true);
  }
  bool StartsWith(std::string_view sig) const {
    return data_.size() >= sig.size() && std::memcmp(data_.data(), sig.data(), sig.size()) == 0;
  }
  const std::uint8_t* Ptr(std::uint64_t at) const { return data_.data() + at; }

 private:
  std::span<const std::uint8_t> data_;
};

// The accessors of `Bytes` over a whole file, reading only the pages asked
// for: a TIFF's directory usually follows the pixel data at the end of the
// file, and reading a scan of many megabytes to find it costs more than the
// rest of the format check. A failed read marks the source as failed; the
// caller then discards the answer.
class FileBytes {
 public:
  FileBytes(std::ifstream& in, std::uint64_t size) : in_(in), size_(size) {}

  std::uint64_t Size() const { return size_; }
  bool Failed() const { return failed_; }
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }
  std::optional<std::uint8_t> U8(std::uint64_t at) const {
    if (!Has(at, 1)) return std::nullopt;
    return Byte(at);
  }
  std::optional<std::uint64_t> Uint(std::uint64_t at, int bytes, bool big_endian) const {
    if (!Has(at, bytes)) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte(at + (big_endian ? i : bytes - 1 - i));
    return v;
  }

 private:
  static constexpr std::uint64_t kPage = 4096;

  std::uint8_t Byte(std::uint64_t at) const {
    const std::uint64_t page = at / kPage;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
      std::vector<std::uint8_t> bytes(
          static_cast<std::size_t>(std::min(kPage, size_ - page * kPage)));
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(page * kPage));
      if (!in_.read(reinterpret_cast<char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()))) {
        failed_ = true;
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
      }
      it = pages_.emplace(page, std::move(bytes)).first;
    }
    return it->second[static_cast<std::size_t>(at % kPage)];
  }

  std::ifstream& in_;
  std::uint64_t size_;
  mutable std::map<std::uint64_t, std::vector<std::uint8_t>> pages_;
  mutable bool failed_ = false;
};

ImageHeaderInfo Fail(ImageFileFormat format, HeaderError error) {
  ImageHeaderInfo info;
  info.format = format;
  info.error = error;
  return info;
}

ImageHeaderInfo Done(ImageFileFormat format, std::uint64_t width, std::uint64_t height, int bits,
                     int samples, bool is_palette) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
    return Fail(format, HeaderError::kDamaged);
  }
  ImageHeaderInfo info;
  info.format = format;
  info.error = HeaderError::kNone;
  info.width_px = static_cast<int>(width);
  info.height_px = static_cast<int>(height);
  info.bits_per_sample = bits;
  info.samples_per_pixel = samples;
  info.is_palette = is_palette;
  return info;
}

// CRC-32 of PNG chunks (ISO 3309 polynomial, reflected).
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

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
  return Done(kPng, width, height, depth, samples, color_type == 3);
}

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

bool IsStartOfFrame(int marker) {
  // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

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

// One directory entry's value as an unsigned number, for the integer types
// the size and depth tags use. Values that do not fit the entry are at an
// offset (TIFF 6.0, section 2; BigTIFF widens counts and offsets to 8 bytes).
template <typename Source>
struct TiffReader {
  const Source& b;
  bool big_endian;
  bool big_tiff;

  std::optional<std::uint64_t> U(std::uint64_t at, int bytes) const {
    return b.Uint(at, bytes, big_endian);
  }
  int ValueFieldSize() const { return big_tiff ? 8 : 4; }
  static int TypeSize(std::uint64_t type) {
    switch (type) {
      case 1:  // BYTE
        return 1;
      case 3:  // SHORT
        return 2;
      case 4:  // LONG
        return 4;
      case 16:  // LONG8
        return 8;
      default:
        return 0;
    }
  }
};

// `Source` is `Bytes` or `FileBytes`: the same accessors over bytes in
// memory or read from the file on demand.
template <typename Source>
ImageHeaderInfo ReadTiff(const Source& b) {
  constexpr auto kTiff = ImageFileFormat::kTiff;
  if (!b.Has(0, 8)) return Fail(kTiff, HeaderError::kTruncated);
  const bool big_endian = *b.U8(0) == 'M';
  const TiffReader<Source> r{b, big_endian, *b.Uint(2, 2, big_endian) == 43};
  std::uint64_t ifd = 0;
  if (r.big_tiff) {
    if (!b.Has(0, 16)) return Fail(kTiff, HeaderError::kTruncated);
    if (*r.U(4, 2) != 8 || *r.U(6, 2) != 0) return Fail(kTiff, HeaderError::kDamaged);
    ifd = *r.U(8, 8);
  } else {
    ifd = *r.U(4, 4);
  }
  if (ifd < 8) return Fail(kTiff, HeaderError::kDamaged);
  const int count_size = r.big_tiff ? 8 : 2;
  const int entry_size = r.big_tiff ? 20 : 12;
  const auto count = r.U(ifd, count_size);
  if (!count) return Fail(kTiff, HeaderError::kTruncated);
  if (*count == 0) return Fail(kTiff, HeaderError::kDamaged);
  if (!b.Has(ifd + count_size, 0) || *count > (b.Size() - ifd - count_size) / entry_size) {
    return Fail(kTiff, HeaderError::kTruncated);
  }

  std::optional<std::uint64_t> width;
  std::optional<std::uint64_t> height;
  std::uint64_t bits = 1;  // TIFF's default BitsPerSample
  std::uint64_t samples = 1;
  bool is_palette = false;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t e = ifd + count_size + i * entry_size;
    const std::uint64_t tag = *r.U(e, 2);
    const std::uint64_t type = *r.U(e + 2, 2);
    const std::uint64_t n = *r.U(e + 4, r.big_tiff ? 8 : 4);
    const std::uint64_t field = e + (r.big_tiff ? 12 : 8);
    if (tag != 256 && tag != 257 && tag != 258 && tag != 262 && tag != 277) continue;
    const int size = TiffReader<Source>::TypeSize(type);
    if (size == 0 || n == 0) return Fail(kTiff, HeaderError::kDamaged);
    std::uint64_t at = field;
    if (n > static_cast<std::uint64_t>(r.ValueFieldSize() / size)) {
      at = *r.U(field, r.ValueFieldSize());
      if (n > UINT64_MAX / size || !b.Has(at, n * size)) {
        return Fail(kTiff, HeaderError::kTruncated);
      }
    }
    const std::uint64_t first = *r.U(at, size);
    switch (tag) {
      case 256:
        width = first;
        break;
      case 257:
        height = first;
        break;
      case 258:  // one depth per sample; the deepest decides
        bits = 0;
        for (std::uint64_t k = 0; k < n; ++k) bits = std::max(bits, *r.U(at + k * size, size));
        break;
      case 262:
        is_palette = first == 3;
        break;
      case 277:
        samples = first;
        break;
    }
  }
  if (!width || !height) return Fail(kTiff, HeaderError::kDamaged);
  return Done(kTiff, *width, *height, static_cast<int>(std::min<std::uint64_t>(bits, INT_MAX)),
              static_cast<int>(std::min<std::uint64_t>(samples, INT_MAX)), is_palette);
}

}  // namespace

ImageHeaderInfo ReadImageHeader(std::span<const std::uint8_t> bytes) {
  const Bytes b(bytes);
  if (b.StartsWith("\x89PNG\r\n\x1A\n")) return ReadPng(b);
  if (b.StartsWith("GIF87a") || b.StartsWith("GIF89a")) return ReadGif(b);
  if (b.StartsWith("\xFF\xD8")) return ReadJpeg(b);
  if (b.StartsWith("BM")) return ReadBmp(b);
  if (b.StartsWith(std::string_view("II*\0", 4)) || b.StartsWith(std::string_view("MM\0*", 4)) ||
      b.StartsWith(std::string_view("II+\0", 4)) || b.StartsWith(std::string_view("MM\0+", 4))) {
    return ReadTiff(b);
  }
  return Fail(ImageFileFormat::kUnknown, HeaderError::kUnknownFormat);
}

ImageHeaderInfo ReadImageHeaderFile(const std::string& path_utf8) {
  const std::filesystem::path path(std::u8string(path_utf8.begin(), path_utf8.end()));
  // Regular files only: opening a pipe or a device could block or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Fail(ImageFileFormat::kUnknown, HeaderError::kUnreadable);
  }
  const std::uintmax_t file_size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (!in || ec) return Fail(ImageFileFormat::kUnknown, HeaderError::kUnreadable);

  // Most headers sit in the first kilobytes; read more only when needed.
  std::vector<std::uint8_t> buffer;
  std::uintmax_t want = 256 * 1024;
  for (;;) {
    const std::uintmax_t size = std::min(want, file_size);
    buffer.resize(static_cast<std::size_t>(size));
    in.clear();
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size))) {
      return Fail(ImageFileFormat::kUnknown, HeaderError::kUnreadable);
    }
    const ImageHeaderInfo info = ReadImageHeader(buffer);
    if (info.error != HeaderError::kTruncated || size == file_size) return info;
    if (info.format == ImageFileFormat::kTiff) {
      // The same answer as from the whole file, reading only what the
      // directory points to.
      const FileBytes file(in, file_size);
      const ImageHeaderInfo tiff = ReadTiff(file);
      if (file.Failed()) return Fail(ImageFileFormat::kUnknown, HeaderError::kUnreadable);
      return tiff;
    }
    want *= 8;
  }
}

}  // namespace vemo
