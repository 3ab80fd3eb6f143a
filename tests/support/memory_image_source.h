#pragma once

#include <map>
#include <string>

#include "core/image24.h"
#include "core/image_source.h"

namespace vemo {

/// Serves images from memory by path, so a run needs no files; a path it
/// does not hold fails the format check without a message.
class MemoryImageSource : public ImageSource {
 public:
  MemoryImageSource() = default;
  MemoryImageSource(const std::string& path, Image24 image) { images[path] = std::move(image); }

  bool CheckImageFormat(const std::string& path) override { return images.count(path) > 0; }
  Image24 LoadImage(const std::string& path) override { return images.at(path); }
  StatedResolution Resolution(const std::string& path) override {
    const auto found = resolutions.find(path);
    return found == resolutions.end() ? StatedResolution{} : found->second;
  }

  std::map<std::string, Image24> images;
  /// What each file states; none for a path not listed.
  std::map<std::string, StatedResolution> resolutions;
};

}  // namespace vemo
