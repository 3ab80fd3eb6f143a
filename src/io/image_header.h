#pragma once

// Our own reading of image file headers: just enough of TIFF, GIF, JPEG, BMP
// and PNG to tell the format, the size and the bits per sample without
// decoding a pixel. No Qt here, so the reader can be fuzzed on its own.

#include <cstdint>
#include <span>
#include <string>

namespace vemo {

enum class ImageFileFormat { kUnknown, kTiff, kGif, kJpeg, kBmp, kPng };

/// Why a header could not be read. Every value but `kNone` means the file is
/// not an image we can open ("Неверный формат файла.").
enum class HeaderError {
  kNone,
  kUnreadable,     ///< the file could not be opened or read
  kUnknownFormat,  ///< no known signature at the start
  kTruncated,      ///< the header runs past the end of the data
  kDamaged,        ///< a signature was found but a header field is impossible
};

/// What the header of an image file says.
///
/// `bits_per_sample` is the depth of one colour sample: 8 for 8-bit grey,
/// 8-bit palette and 24-bit colour alike:
/// - PNG: the IHDR bit depth (1, 2, 4, 8 or 16).
/// - BMP: 24 and 32 bits per pixel give 8; 8, 4 and 1 give 8, 4 and 1;
///   16 bits per pixel (5-5-5 or 5-6-5 fields) gives 5. A 32-bit pixel
///   counts as 3 samples (its fourth byte is padding or alpha).
/// - TIFF: BitsPerSample of the first image (1 when the tag is missing, as
///   TIFF defines); with several samples of different depths, the largest.
/// - JPEG: the sample precision of the frame header (8 or 12; 2..16 lossless).
/// - GIF: always 8 (the colour table holds 8-bit samples); the size is the
///   logical screen's, or the first image's when the screen is 0 x 0.
struct ImageHeaderInfo {
  ImageFileFormat format = ImageFileFormat::kUnknown;
  HeaderError error = HeaderError::kUnknownFormat;
  int width_px = 0;
  int height_px = 0;
  int bits_per_sample = 0;
  int samples_per_pixel = 0;
  /// The pixels are indices into a colour table (GIF, palette PNG/TIFF, BMP of
  /// 8 bits or fewer).
  bool is_palette = false;
  /// The resolution the file states, in dots per inch across and down
  /// (PNG pHYs in metres, TIFF XResolution/YResolution with ResolutionUnit
  /// inch or centimetre, JPEG JFIF density in dots per inch or centimetre,
  /// else EXIF's resolution tags); 0 when the file states none. The
  /// program measures at 300 dpi whatever this says.
  double dpi_x = 0;
  double dpi_y = 0;

  bool IsValid() const { return error == HeaderError::kNone; }
};

/// Reads the header of an image file held in `bytes`. Never reads outside the
/// span; a header that needs more bytes than given reports `kTruncated`.
/// Zero width or height counts as `kDamaged`: no decoder accepts it.
ImageHeaderInfo ReadImageHeader(std::span<const std::uint8_t> bytes);

/// Reads the header of the file at `path_utf8`. Reads the start of the file
/// first; when the header lies further in, a TIFF's directory is read where
/// it points (often at the end) and other files in growing pieces up to the
/// whole file (a JPEG frame behind large metadata). A missing or
/// unreadable file, and anything but a regular file, reports `kUnreadable`.
ImageHeaderInfo ReadImageHeaderFile(const std::string& path_utf8);

}  // namespace vemo
