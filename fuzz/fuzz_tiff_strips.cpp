// Any bytes as a TIFF file for the strip reader: no read outside a buffer,
// and an image it returns has the size its header states; asked for any
// other size, it returns none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "io/image_header.h"
#include "io/tiff_strips.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vemo::fuzz::MemoryFile file;
  const std::string& path = file.Hold(data, size);
  const vemo::ImageHeaderInfo header = vemo::ReadImageHeaderFile(path);
  if (!header.IsValid() || header.format != vemo::ImageFileFormat::kTiff) return 0;
  // Large pages are left to the tests: the fuzzer wants many small inputs.
  if (static_cast<long long>(header.width_px) * header.height_px > 4 * 1024 * 1024) return 0;
  const std::optional<vemo::Image24> image =
      vemo::LoadPlainRgbTiff(path, header.width_px, header.height_px);
  if (image && (image->Width() != header.width_px || image->Height() != header.height_px))
    std::abort();
  if (image && vemo::LoadPlainRgbTiff(path, header.width_px + 1, header.height_px)) std::abort();
  return 0;
}
