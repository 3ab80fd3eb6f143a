#include "core/sample_view.h"

#include <utility>

namespace vemo {

void SampleView::Close() {
  image = Image24();
  mask = SelectionMask();
  selection_active = false;
  current_file_name.clear();
}

void SampleView::SetImage(Image24 new_image) {
  image = std::move(new_image);
  mask = SelectionMask(image.Width(), image.Height());
  selection_active = false;
}

}  // namespace vemo
