#pragma once

// The pieces the header reader shares between its format parsers: bounds-
// checked byte access over memory or a file, the result helpers and one
// parser per format (image_header_<format>.cpp). Only io's header reading
// includes this; others use io/image_header.h.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "io/image_header.h"

namespace vemo::detail {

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

/// A header that could not be read: `format` as far as the signature told it.
ImageHeaderInfo Fail(ImageFileFormat format, HeaderError error);
/// A header read to the end; a zero or oversized width or height makes it
/// `kDamaged`.
ImageHeaderInfo Done(ImageFileFormat format, std::uint64_t width, std::uint64_t height, int bits,
                     int samples, bool is_palette);

/// The parsers, each given the file's bytes from the signature on. They never
/// read outside `b`; needing more bytes than there are is `kTruncated`.
ImageHeaderInfo ReadPng(const Bytes& b);
ImageHeaderInfo ReadBmp(const Bytes& b);
ImageHeaderInfo ReadGif(const Bytes& b);
ImageHeaderInfo ReadJpeg(const Bytes& b);
/// `Source` is `Bytes` or `FileBytes`: the same accessors over bytes in
/// memory or read from the file on demand (instantiated for both).
template <typename Source>
ImageHeaderInfo ReadTiff(const Source& b);

/// The resolution tags of a TIFF structure's first directory (a TIFF file,
/// or the EXIF block of a JPEG) in dots per inch; 0, 0 when it states none.
/// Never fails: a damaged or missing tag just means no stated resolution.
template <typename Source>
void ReadTiffResolution(const Source& b, double& dpi_x, double& dpi_y);

}  // namespace vemo::detail
