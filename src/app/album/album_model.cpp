#include "app/album/album_model.h"

#include "io/qimage_convert.h"

namespace vemo {

AlbumModel::AlbumModel(const AlbumView* view, QObject* parent)
    : QAbstractListModel(parent),
      view_(view),
      cell_size_(kDefaultThumbSize, kInitialThumbCellHeight) {
  reload();
}

int AlbumModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(pictures_.size());
}

QVariant AlbumModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= pictures_.size() || index.row() >= view_->Count()) {
    return {};
  }
  const AlbumItem& item = view_->Item(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(item.bottom_text.text);
    case Qt::DecorationRole:
      return pictures_[index.row()];
    case Qt::SizeHintRole:
      return cell_size_;
    case kTopTextRole:
      return QVariant::fromValue(item.top_text);
    case kBottomTextRole:
      return QVariant::fromValue(item.bottom_text);
    case kInfoTextRole:
      return QVariant::fromValue(item.info_text);
    case kIdentifierRole:
      return static_cast<int>(item.identifier);
    default:
      return {};
  }
}

void AlbumModel::setCellSize(QSize size) {
  if (size == cell_size_) return;
  // Views keep their selection and scroll position through a layout change
  // only when told before it.
  emit layoutAboutToBeChanged();
  cell_size_ = size;
  emit layoutChanged();
  // A new size hint for every row makes the view lay its cells out again.
  if (!pictures_.isEmpty()) {
    emit dataChanged(index(0), index(static_cast<int>(pictures_.size()) - 1), {Qt::SizeHintRole});
  }
}

void AlbumModel::reload() {
  beginResetModel();
  pictures_.clear();
  pictures_.reserve(view_->Count());
  for (const AlbumItem& item : view_->Items()) pictures_.append(ToQImage(item.picture));
  endResetModel();
}

void AlbumModel::sync() {
  const int have = static_cast<int>(pictures_.size());
  const int want = view_->Count();
  if (want > have) {
    beginInsertRows({}, have, want - 1);
    for (int i = have; i < want; ++i) pictures_.append(ToQImage(view_->Item(i).picture));
    endInsertRows();
  } else if (want != have) {
    reload();
  }
}

void AlbumModel::captionsChanged() {
  if (pictures_.isEmpty()) return;
  emit dataChanged(index(0), index(static_cast<int>(pictures_.size()) - 1),
                   {Qt::DisplayRole, kTopTextRole, kBottomTextRole, kInfoTextRole});
}

}  // namespace vemo
