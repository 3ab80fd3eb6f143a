#pragma once

#include "core/image_source.h"

namespace vemo {

/// The sample sequence's images from files: io's `CheckImageFormat` (which
/// tells the user through `Host`) and `LoadImage24` (which throws
/// `ImageFileError` with the user's text).
class FileImageSource : public ImageSource {
 public:
  bool CheckImageFormat(const std::string& path) override;
  Image24 LoadImage(const std::string& path) override;
  std::string ResolutionWarning(const std::string& path) override;
  StatedResolution Resolution(const std::string& path) override;
};

}  // namespace vemo
