#pragma once

#include <string>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// What the main image view holds between the stages of one file: the image,
/// its selection mask and whether the selection is shown, and the name of the
/// file the image came from. The desktop view
/// draws one; the batch tool uses one without drawing it.
struct SampleView {
  Image24 image;
  SelectionMask mask;
  bool selection_active = false;
  /// `CurrentFileName`: empty while no image is open.
  std::string current_file_name;

  bool IsOpen() const { return !image.IsEmpty(); }
  /// Empties image, mask and file name (`CloseImage`).
  void Close();
  /// Replaces the image and gives it a clear mask of the same size.
  void SetImage(Image24 new_image);
};

}  // namespace vemo
