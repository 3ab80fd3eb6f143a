// Any bytes as an image file: the header reader that reads a file (only as
// far as it needs) gives the same answer as the one given the whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "io/image_header.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vemo::fuzz::MemoryFile file;
  const vemo::ImageHeaderInfo from_file = vemo::ReadImageHeaderFile(file.Hold(data, size));
  const vemo::ImageHeaderInfo whole = vemo::ReadImageHeader(std::span(data, size));
  if (from_file.format != whole.format || from_file.error != whole.error ||
      from_file.width_px != whole.width_px || from_file.height_px != whole.height_px ||
      from_file.bits_per_sample != whole.bits_per_sample ||
      from_file.samples_per_pixel != whole.samples_per_pixel ||
      from_file.is_palette != whole.is_palette || from_file.dpi_x != whole.dpi_x ||
      from_file.dpi_y != whole.dpi_y)
    std::abort();
  return 0;
}
