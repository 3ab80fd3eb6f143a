/*
 * Reads the first image directory of a classic or BigTIFF structure, giving the size, bits per
 * sample, samples per pixel, whether the image is palette-based, and the stated resolution.
 * `TiffReader` bundles the source with its byte order and BigTIFF flag, so every multi-byte read
 * follows the file's own order. `ReadTiff` checks the header and confirms that every directory
 * entry lies within the data before it walks the entries. It then hands the values to `Done` and,
 * only when they are valid, to `ReadTiffResolution`. That function reads the header again by
 * itself, because it also serves a JPEG's EXIF block.
 */
#include <climits>

#include "io/image_header_parsers.h"

namespace vemo::detail {
namespace {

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
  // The inline value field is 4 bytes in classic TIFF and 8 in BigTIFF; longer values are stored
  // at the offset that the field holds.
  int ValueFieldSize() const { return big_tiff ? 8 : 4; }
  // Only the integer types used by the size and depth tags are known here. A 0 size makes
  // `ReadTiff` treat an entry for one of its tags as damaged.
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

}  // namespace

// `Source` is `Bytes` or `FileBytes`: the same accessors over bytes in
// memory or read from the file on demand.
template <typename Source>
ImageHeaderInfo ReadTiff(const Source& b) {
  constexpr auto kTiff = ImageFileFormat::kTiff;
  if (!b.Has(0, 8)) return Fail(kTiff, HeaderError::kTruncated);
  const bool big_endian = *b.U8(0) == 'M';
  // A version of 43 marks BigTIFF; any other value is read as classic TIFF.
  const TiffReader<Source> r{b, big_endian, *b.Uint(2, 2, big_endian) == 43};
  std::uint64_t ifd = 0;
  if (r.big_tiff) {
    if (!b.Has(0, 16)) return Fail(kTiff, HeaderError::kTruncated);
    // In a BigTIFF header, the offset byte size must be 8 and the following reserved field must be
    // 0.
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
  // This rejects any count whose entries would run past the end, so the entry reads below can
  // dereference freely. For example, with 1000 bytes and a directory at 8, at most (1000-10)/12 =
  // 82 classic entries fit.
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
    // These are ImageWidth, ImageLength, BitsPerSample, PhotometricInterpretation and
    // SamplesPerPixel; every other tag is skipped.
    if (tag != 256 && tag != 257 && tag != 258 && tag != 262 && tag != 277) continue;
    const int size = TiffReader<Source>::TypeSize(type);
    if (size == 0 || n == 0) return Fail(kTiff, HeaderError::kDamaged);
    std::uint64_t at = field;
    // Values sit inline when they fit the field: in classic TIFF, two SHORTs fit in 4 bytes, while
    // three are stored at an offset.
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
        // With one depth per sample, such as 8, 8, 16, the result is 16.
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
  // Clamping keeps huge values from wrapping when cast to int; `Done` then judges whether they are
  // oversized.
  ImageHeaderInfo info =
      Done(kTiff, *width, *height, static_cast<int>(std::min<std::uint64_t>(bits, INT_MAX)),
           static_cast<int>(std::min<std::uint64_t>(samples, INT_MAX)), is_palette);
  if (info.IsValid()) ReadTiffResolution(b, info.dpi_x, info.dpi_y);
  return info;
}

template <typename Source>
void ReadTiffResolution(const Source& b, double& dpi_x, double& dpi_y) {
  // The outputs are reset first, so every early return leaves them at 0, 0.
  dpi_x = dpi_y = 0;
  if (!b.Has(0, 8)) return;
  const bool big_endian = *b.U8(0) == 'M';
  const TiffReader<Source> r{b, big_endian, *b.Uint(2, 2, big_endian) == 43};
  if (r.big_tiff && !b.Has(0, 16)) return;
  const std::uint64_t ifd = r.big_tiff ? *r.U(8, 8) : *r.U(4, 4);
  const int count_size = r.big_tiff ? 8 : 2;
  const int entry_size = r.big_tiff ? 20 : 12;
  const auto count = r.U(ifd, count_size);
  if (!count) return;
  double x = 0, y = 0;
  std::uint64_t unit = 2;  // TIFF's default ResolutionUnit: inch
  // The 4096-entry cap bounds the loop when a damaged count is very large.
  for (std::uint64_t i = 0; i < *count && i < 4096; ++i) {
    const std::uint64_t e = ifd + count_size + i * entry_size;
    const auto tag = r.U(e, 2), type = r.U(e + 2, 2);
    if (!tag || !type || !b.Has(e, static_cast<std::uint64_t>(entry_size))) return;
    const std::uint64_t field = e + (r.big_tiff ? 12 : 8);
    if ((*tag == 282 || *tag == 283) && *type == 5) {  // RATIONAL, beyond a classic field
      // A RATIONAL takes 8 bytes, so it fits inline in BigTIFF's field but sits at an offset in
      // classic TIFF.
      const std::uint64_t at = r.big_tiff ? field : *r.U(field, 4);
      const auto num = r.U(at, 4), den = r.U(at + 4, 4);
      if (!num || !den || *den == 0) continue;
      (*tag == 282 ? x : y) = static_cast<double>(*num) / static_cast<double>(*den);
    } else if (*tag == 296 && *type == 3) {
      unit = *r.U(field, 2);
    }
  }
  if (unit != 2 && unit != 3) return;  // 1: an aspect ratio only
  // With unit 3, 118.11 dots per centimetre × 2.54 gives 300 dpi.
  const double per_inch = unit == 3 ? 2.54 : 1.0;
  if (x > 0 && y > 0) {
    dpi_x = x * per_inch;
    dpi_y = y * per_inch;
  }
}

template void ReadTiffResolution<Bytes>(const Bytes& b, double& dpi_x, double& dpi_y);
template void ReadTiffResolution<FileBytes>(const FileBytes& b, double& dpi_x, double& dpi_y);
template ImageHeaderInfo ReadTiff<Bytes>(const Bytes& b);
template ImageHeaderInfo ReadTiff<FileBytes>(const FileBytes& b);

}  // namespace vemo::detail
