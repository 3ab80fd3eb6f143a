// Any bytes into the cut-file check: no read outside the span and no
// undefined behaviour, whatever the lengths and counts in the bytes say.

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/image_cut_short.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vemo::ImageBytesCutShort(std::span(data, size));
  return 0;
}
