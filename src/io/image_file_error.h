#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vemo {

/// A failure to read or write an image or listing file. `what()` is the
/// Russian text the user reads; `Path()` names the file.
class ImageFileError : public std::runtime_error {
 public:
  ImageFileError(const std::string& message, std::string path)
      : std::runtime_error(message), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vemo
