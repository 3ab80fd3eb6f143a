#include "io/image_header.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "io/image_header_parsers.h"

namespace vemo {
namespace detail {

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

}  // namespace detail

using detail::Bytes;
using detail::Fail;
using detail::FileBytes;

ImageHeaderInfo ReadImageHeader(std::span<const std::uint8_t> bytes) {
  const Bytes b(bytes);
  if (b.StartsWith("\x89PNG\r\n\x1A\n")) return detail::ReadPng(b);
  if (b.StartsWith("GIF87a") || b.StartsWith("GIF89a")) return detail::ReadGif(b);
  if (b.StartsWith("\xFF\xD8")) return detail::ReadJpeg(b);
  if (b.StartsWith("BM")) return detail::ReadBmp(b);
  if (b.StartsWith(std::string_view("II*\0", 4)) || b.StartsWith(std::string_view("MM\0*", 4)) ||
      b.StartsWith(std::string_view("II+\0", 4)) || b.StartsWith(std::string_view("MM\0+", 4))) {
    return detail::ReadTiff(b);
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
      const ImageHeaderInfo tiff = detail::ReadTiff(file);
      if (file.Failed()) return Fail(ImageFileFormat::kUnknown, HeaderError::kUnreadable);
      return tiff;
    }
    want *= 8;
  }
}

}  // namespace vemo
