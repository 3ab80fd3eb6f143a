#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "core/image24.h"

namespace vemo {

/// How a `ColorQuantizer` chose its palette.
enum class QuantizerMethod {
  kGrey,      ///< every pixel grey: the 256 grey levels, each pixel its own level
  kExact,     ///< few colours: exactly the image's colours in order of first appearance
  kNeuQuant,  ///< Dekker's NeuQuant network trained on the image
};

/// Palette size used by the background estimation and by album building.
inline constexpr int kQuantizerColours = 256;

/// A palette of at most 256 colours built once from an image, and the mapping
/// of any colour to its nearest palette entry.
///
/// The palette is chosen by three rules, tried in order:
/// 1. every pixel grey (red = green = blue) and `colour_count` = 256: the 256
///    grey levels (i, i, i) in level order;
/// 2. at most `colour_count` distinct colours: exactly those colours in order of
///    first appearance (rows top to bottom, pixels left to right);
/// 3. otherwise a NeuQuant network of `colour_count` neurons, trained on a
///    sample of the pixels whose density follows `NeuQuantSamplingFactor`.
/// In the first two cases every pixel of the image maps to its own colour.
/// Building is deterministic: the same image gives the same palette each time.
///
/// Mapping memoises every answer in a table of all 2^24 colours owned by the
/// object; `IndexOf` may be called from several threads at once (each colour's
/// answer is the same whoever stores it). Building is not thread-safe.
class ColorQuantizer {
 public:
  /// Builds the palette for `image`; `colour_count` is clamped to 1..256.
  /// An empty image gives the grey palette.
  ColorQuantizer(const Image24& image, int colour_count);

  QuantizerMethod Method() const { return method_; }
  /// The palette; its size is the number of colours (256 for grey and
  /// NeuQuant, the number of distinct colours for an exact palette).
  std::span<const Bgr> Palette() const { return palette_; }

  /// Index of the palette colour nearest to `colour` in the sum of the
  /// absolute channel differences, the smallest such index on a tie (so a
  /// colour of the palette maps to itself). Memoised.
  int IndexOf(Bgr colour) const;
  /// The palette colour nearest to `colour`.
  Bgr MapColor(Bgr colour) const { return palette_[static_cast<std::size_t>(IndexOf(colour))]; }
  /// `IndexOf` of every pixel of a row of blue-green-red bytes, into `out`
  /// (as many as both hold).
  void IndexRow(std::span<const std::uint8_t> bgr, std::span<std::uint8_t> out) const;
  /// `IndexOf` of every colour of `colours`, into `out` (as many as both
  /// hold).
  void IndexColours(std::span<const Bgr> colours, std::span<std::uint8_t> out) const;
  /// `IndexOf` without the memo: the same answer, slower.
  int SearchIndex(Bgr colour) const;

 private:
  void BuildSearchIndex();
  int SearchNearest(Bgr colour) const;

  QuantizerMethod method_ = QuantizerMethod::kGrey;
  std::vector<Bgr> palette_;
  // The palette's channels for the nearest-colour search, padded to 256.
  std::array<std::int16_t, 256> search_r_{};
  std::array<std::int16_t, 256> search_g_{};
  std::array<std::int16_t, 256> search_b_{};
  struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
  };
  // The memo: the answer for every colour key (R << 16 | G << 8 | B), with a
  // bit per key that says whether it is known yet (an unknown answer reads 0).
  // Both come from calloc, so the system hands out zero pages only where a
  // scan's colours fall: a few megabytes of the 18 are ever touched.
  std::unique_ptr<std::uint8_t[], FreeMemory> answers_;
  std::unique_ptr<std::uint64_t[], FreeMemory> known_;
};

/// NeuQuant's sampling factor for an image of `pixel_count` pixels: 1 below
/// 2000 pixels, else (pixel_count - 2000) * 13 / 148000 + 2 rounded to the
/// nearest integer (halves to even) and limited to 1..30, so any full-page
/// scan trains on every 30th pixel.
int NeuQuantSamplingFactor(std::int64_t pixel_count);

}  // namespace vemo
