#include "album/album.h"

#include <algorithm>
#include <utility>

namespace vemo {

int AlbumView::Append(AlbumItem item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

void AlbumView::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  if (selected_ > index) {
    --selected_;
  } else if (selected_ == index && selected_ >= Count()) {
    selected_ = Count() - 1;  // -1 once the view is empty
  }
}

void AlbumView::Clear() {
  items_.clear();
  selected_ = -1;
}

int AlbumView::FindByIdentifier(std::int32_t identifier) const {
  for (int i = Count() - 1; i >= 0; --i) {
    if (items_[static_cast<std::size_t>(i)].identifier == identifier) return i;
  }
  return -1;
}

void MoveItem(AlbumView& from, int index, AlbumView& to) {
  if (index < 0 || index >= from.Count()) return;
  AlbumItem item = std::move(from.Item(index));
  from.Delete(index);
  to.Append(std::move(item));
}

int ClampThumbSize(int thumb_size) { return std::clamp(thumb_size, kMinThumbSize, kMaxThumbSize); }

ThumbCellSize CellSizeForThumbSize(int thumb_size) {
  const int v = ClampThumbSize(thumb_size);
  return {v, v + 20};
}

}  // namespace vemo
