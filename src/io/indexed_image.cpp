#include "io/indexed_image.h"

#include "pipeline/quantizer.h"

namespace vemo {

IndexedImage QuantizeTo256(const Image24& image) {
  IndexedImage out;
  if (image.IsEmpty()) return out;
  ColorQuantizer quantizer(image, kQuantizerColours);
  out.width_px = image.Width();
  out.height_px = image.Height();
  out.palette.assign(quantizer.Palette().begin(), quantizer.Palette().end());
  out.indices.resize(static_cast<std::size_t>(image.Width()) * image.Height());
  std::uint8_t* dst = out.indices.data();
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.Row(y).data();
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      *dst++ = static_cast<std::uint8_t>(quantizer.IndexOf({p[0], p[1], p[2]}));
    }
  }
  return out;
}

}  // namespace vemo
