#include "album/analysis_info.h"

#include <filesystem>

namespace vemo {

std::string DefaultSampleName(const std::vector<std::string>& images) {
  if (images.empty()) return {};
  const std::filesystem::path first(images.front());
  std::string stem = first.stem().string();
  // ".tif" alone has no stem worth the name; keep the file name then.
  return stem.empty() ? first.filename().string() : stem;
}

}  // namespace vemo
