#pragma once

#include <string>

#include "core/image24.h"

namespace vemo {

enum class SaveFormat { kBmp, kTiff, kGif, kJpeg, kPng };

/// Colour depth of BMP, TIFF and PNG files (GIF is always 8-bit palette,
/// JPEG always full colour).
enum class SaveDepth { kColor24, kPalette8 };

/// Everything the two save dialogs ask; the defaults are theirs.
struct SaveParams {
  SaveFormat format = SaveFormat::kBmp;
  SaveDepth depth = SaveDepth::kColor24;
  /// TIFF only: LZW when true, uncompressed when false.
  bool compress = true;
  /// JPEG: quality = 100 - jpeg_compression_percent (0..100).
  int jpeg_compression_percent = 10;
  /// JPEG: libjpeg's input smoothing; Qt's writer has no such option, so it
  /// has no effect on the file.
  int jpeg_smoothing_percent = 10;
  bool jpeg_progressive = false;
  /// JPEG: optimised Huffman tables.
  bool jpeg_optimize = false;
};

/// Writes `image` to `path_utf8` in `params.format`, whatever the name's
/// extension says (a BMP saved as a.png is a BMP). 8-bit palette files get
/// their palette from `QuantizeTo256` (the image's own colours when it has at
/// most 256). A grey image's palette is the grey ramp itself, which Qt stores
/// in PNG and TIFF as 8-bit grey: the same pixels, one 8-bit sample. PNG is
/// written at zlib level 9, not interlaced.
///
/// The file is written beside the target under a temporary name and renamed
/// over it only when complete, so a failure leaves an existing file intact.
/// Throws `ImageFileError` on failure with the system's reason ("Не удалось
/// создать файл \"F\": доступ запрещён."), or a message naming the cause
/// for an empty image or one too large for GIF.
void SaveImage(const std::string& path_utf8, const Image24& image, const SaveParams& params);

}  // namespace vemo
