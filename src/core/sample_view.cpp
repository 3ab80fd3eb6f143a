#include "core/sample_view.h"

#include <utility>

namespace vemo {

void SampleView::Close() {
  image = Image24();
  mask = SelectionMask();
  selection_active = false;
  saved_selections.clear();
  current_file_name.clear();
}

void SampleView::SetImage(Image24 new_image) {
  image = std::move(new_image);
  mask = SelectionMask(image.Width(), image.Height());
  selection_active = false;
}

void SampleView::SaveSelection() { saved_selections.push_back(mask); }

bool SampleView::RestoreSelection() {
  if (saved_selections.empty()) return false;
  mask = std::move(saved_selections.back());
  saved_selections.pop_back();
  selection_active = !mask.IsEmpty();
  return true;
}

}  // namespace vemo
