#pragma once

#include <cstdint>
#include <vector>

namespace vemo {

/// A colour as Windows keeps it in metafiles (COLORREF): red in the low
/// byte, then green, then blue; the high byte 0.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

struct MetaPoint {
  int x = 0;
  int y = 0;
};

/// A rectangle filled with one colour and no outline: left, top inclusive,
/// right, bottom exclusive, in logical units.
struct MetaFill {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  ColorRef colour = 0;
};

/// An open polyline drawn with a solid pen of `width` logical units.
struct MetaPolyline {
  std::vector<MetaPoint> points;
  ColorRef colour = 0;
  int width = 1;
};

/// A picture of filled rectangles under polylines, in logical units of
/// 1/`units_per_pixel` screen pixel (finer than pixels, so that the lines
/// keep their shape when the picture is scaled). The picture is
/// width_px x height_px screen pixels at 96 dots per inch.
struct MetaPicture {
  int width_px = 0;
  int height_px = 0;
  int units_per_pixel = 1;
  std::vector<MetaFill> fills;          ///< drawn first, in order
  std::vector<MetaPolyline> polylines;  ///< drawn over the fills, in order
};

/// The picture as a placeable Windows Metafile (the 22-byte placeable header,
/// the META_HEADER and META_* records down to META_EOF), as programs read
/// it from files and clipboards. Coordinates must fit 16 bits.
std::vector<std::uint8_t> WriteWmf(const MetaPicture& picture);

/// The picture as an Enhanced Metafile (EMR_HEADER, EMR_* records, EMR_EOF)
/// with a reference device of 96 dots per inch.
std::vector<std::uint8_t> WriteEmf(const MetaPicture& picture);

}  // namespace vemo
