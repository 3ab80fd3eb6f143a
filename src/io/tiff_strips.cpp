#include "io/tiff_strips.h"

#if defined(VEMO_HAVE_LIBTIFF)
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>
#endif

namespace vemo {

#if defined(VEMO_HAVE_LIBTIFF)
namespace {

// libtiff's messages go to the handle's own handlers (never the process-wide
// ones, which Qt's plugin sets too): an error marks the read as failed.
int RecordError(TIFF*, void* failed, const char*, const char*, va_list) {
  *static_cast<bool*>(failed) = true;
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct CloseTiff {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, CloseTiff>;

TiffHandle Open(const std::string& path, bool& failed) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, RecordError, &failed);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
  TiffHandle tif(TIFFOpenExt(path.c_str(), "r", options));
  TIFFOpenOptionsFree(options);  // the handle keeps its own copy
  return tif;
}

bool IsPlainRgb(TIFF* tif) {
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 0;
  std::uint16_t format = 0, compression = 0, extra_count = 0;
  std::uint16_t* extra = nullptr;
  if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
  const bool known_compression =
      compression == COMPRESSION_NONE || compression == COMPRESSION_LZW ||
      compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE ||
      compression == COMPRESSION_PACKBITS;
  return bits == 8 && samples == 3 && photometric == PHOTOMETRIC_RGB &&
         planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT &&
         format == SAMPLEFORMAT_UINT && extra_count == 0 && known_compression;
}

// Decodes strips [first, end) into their rows of `image`, red-green-blue
// turned into our blue-green-red.
bool DecodeStrips(TIFF* tif, const bool& failed, Image24& image, std::uint32_t rows_per_strip,
                  std::uint32_t first, std::uint32_t end) {
  const auto width = static_cast<std::size_t>(image.Width());
  std::vector<std::uint8_t> strip(width * 3 * rows_per_strip);
  for (std::uint32_t s = first; s < end; ++s) {
    const std::uint32_t top = s * rows_per_strip;
    const std::uint32_t rows =
        std::min<std::uint32_t>(rows_per_strip, static_cast<std::uint32_t>(image.Height()) - top);
    const auto need = static_cast<tmsize_t>(width * 3 * rows);
    if (TIFFReadEncodedStrip(tif, s, strip.data(), need) != need || failed) return false;
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint8_t* in = strip.data() + r * width * 3;
      std::uint8_t* out = image.Row(static_cast<int>(top + r)).data();
      for (std::size_t x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
  }
  return true;
}

}  // namespace

std::optional<Image24> LoadPlainRgbTiff(const std::string& path_utf8, int width_px, int height_px) {
  bool failed = false;
  const TiffHandle tif = Open(path_utf8, failed);
  if (!tif || failed || !IsPlainRgb(tif.get())) return std::nullopt;
  std::uint32_t width = 0, height = 0, rows_per_strip = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  if (width_px <= 0 || height_px <= 0 || width != static_cast<std::uint32_t>(width_px) ||
      height != static_cast<std::uint32_t>(height_px) || rows_per_strip == 0) {
    return std::nullopt;
  }
  rows_per_strip = std::min(rows_per_strip, height);
  const std::uint32_t strips = (height + rows_per_strip - 1) / rows_per_strip;
  if (TIFFNumberOfStrips(tif.get()) != strips) return std::nullopt;

  Image24 image(width_px, height_px);
  // A large scan: the lower half of the strips on a second thread, through a
  // handle of its own (a libtiff handle serves one thread).
  constexpr std::int64_t kPixelsForTwoThreads = 1 << 20;
  const bool two_threads =
      strips >= 2 && std::int64_t{width_px} * height_px >= kPixelsForTwoThreads;
  const std::uint32_t split = two_threads ? strips / 2 : strips;
  bool lower_ok = true;
  {
    std::jthread helper;
    if (two_threads) {
      helper = std::jthread([&] {
        bool lower_failed = false;
        const TiffHandle own = Open(path_utf8, lower_failed);
        lower_ok = own && !lower_failed &&
                   DecodeStrips(own.get(), lower_failed, image, rows_per_strip, split, strips);
      });
    }
    const bool upper_ok = DecodeStrips(tif.get(), failed, image, rows_per_strip, 0, split);
    if (helper.joinable()) helper.join();
    if (!upper_ok) return std::nullopt;
  }
  if (!lower_ok) return std::nullopt;
  return image;
}

#else

std::optional<Image24> LoadPlainRgbTiff(const std::string&, int, int) { return std::nullopt; }

#endif

}  // namespace vemo
