#include "io/file_image_source.h"

#include "io/image_check.h"
#include "io/image_load.h"

namespace vemo {

bool FileImageSource::CheckImageFormat(const std::string& path) {
  return vemo::CheckImageFormat(path);
}

Image24 FileImageSource::LoadImage(const std::string& path) { return LoadImage24(path); }

std::string FileImageSource::ResolutionWarning(const std::string& path) {
  return vemo::ResolutionWarning(path);
}

StatedResolution FileImageSource::Resolution(const std::string& path) {
  return StatedFileResolution(path);
}

}  // namespace vemo
