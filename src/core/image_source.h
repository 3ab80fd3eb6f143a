#pragma once

#include <string>

#include "core/image24.h"

namespace vemo {

/// The resolution a file states, in dots per inch across and down; 0 where
/// it states none.
struct StatedResolution {
  double x = 0;
  double y = 0;
  bool Stated() const { return x > 0 && y > 0; }
};

/// Where the sample sequence gets its images. The file check and the decoder
/// live in io (Qt); the sequence lives below io, so it receives them through
/// this interface (io's `FileImageSource`, or a test's own).
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  /// `CheckImageFormat`: true when `path` may be opened as a sample image.
  /// On false the source has already told the user why (through `Host`).
  virtual bool CheckImageFormat(const std::string& path) = 0;
  /// Reads the image as 24-bit colour. Throws a `std::runtime_error` whose
  /// `what()` is the user's text when the file cannot be read.
  virtual Image24 LoadImage(const std::string& path) = 0;
  /// A warning for the user when the file states a resolution other than
  /// the 300 dpi the run measures at; empty when it states 300 or none.
  virtual std::string ResolutionWarning(const std::string& /*path*/) { return {}; }
  /// The resolution the file's header states; none by default.
  virtual StatedResolution Resolution(const std::string& /*path*/) { return {}; }
};

}  // namespace vemo
