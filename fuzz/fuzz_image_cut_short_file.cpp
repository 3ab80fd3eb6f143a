// Any bytes as an image file: the cut-file check that reads a file (only the
// header of an uncompressed BMP) says what the check of the whole bytes says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "io/image_cut_short.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vemo::fuzz::MemoryFile file;
  if (vemo::ImageFileCutShort(file.Hold(data, size)) != vemo::ImageBytesCutShort(std::span(data, size)))
    std::abort();
  return 0;
}
