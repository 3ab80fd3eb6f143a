#pragma once

#include <string>
#include <vector>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// What the main image view holds between the stages of one file: the image,
/// its selection mask and whether the selection is shown, the stack of saved
/// selections, and the name of the file the image came from. The desktop view
/// draws one; the batch tool uses one without drawing it.
struct SampleView {
  Image24 image;
  SelectionMask mask;
  bool selection_active = false;
  std::vector<SelectionMask> saved_selections;
  /// `CurrentFileName`: empty while no image is open.
  std::string current_file_name;

  bool IsOpen() const { return !image.IsEmpty(); }
  /// Empties image, mask and file name (`CloseImage`).
  void Close();
  /// Replaces the image and gives it a clear mask of the same size.
  void SetImage(Image24 new_image);
  /// Pushes a copy of the current selection.
  void SaveSelection();
  /// Pops the last saved selection into the mask; false when none was saved.
  bool RestoreSelection();
};

}  // namespace vemo
