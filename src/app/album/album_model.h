#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QSize>
#include <QVector>

#include "album/album.h"

namespace vemo {

/// A thin list model over one album view (`Thumbs` or `fThumbs`). The album
/// stays plain data changed by processing; after a change the owner calls
/// `reload()`.
class AlbumModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    kTopTextRole = Qt::UserRole + 1,  ///< CaptionLine
    kBottomTextRole,                  ///< CaptionLine
    kInfoTextRole,                    ///< CaptionLine
    kIdentifierRole,                  ///< int, the `Traces` index
  };

  explicit AlbumModel(const AlbumView* view, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  /// Cell size of every item (`SizeHintRole`).
  void setCellSize(QSize size);
  QSize cellSize() const { return cell_size_; }

  /// Re-reads the whole view (pictures, captions, count).
  void reload();
  /// Appends the rows of items added at the end of the view since the last
  /// read; any other change of the count re-reads everything.
  void sync();
  /// Re-reads the captions only, keeping pictures and rows.
  void captionsChanged();

  const AlbumView& view() const { return *view_; }

 private:
  const AlbumView* view_;
  QVector<QImage> pictures_;  // converted once per reload
  QSize cell_size_;
};

}  // namespace vemo

Q_DECLARE_METATYPE(vemo::CaptionLine)
