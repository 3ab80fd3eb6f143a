// Any bytes into the header reader: no read outside the span, no undefined
// behaviour, and a header reported valid always has a usable size.

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vemo::ImageHeaderInfo info = vemo::ReadImageHeader(std::span(data, size));
  if (info.IsValid() && (info.width_px <= 0 || info.height_px <= 0 ||
                         info.format == vemo::ImageFileFormat::kUnknown)) {
    __builtin_trap();
  }
  return 0;
}
