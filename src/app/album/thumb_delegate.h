#pragma once

#include <QStyledItemDelegate>

#include "album/album.h"

namespace vemo {

/// Width of the frame around the selected thumbnail, in pixels.
inline constexpr int kSelectionFramePx = 3;
/// Room inside the frame above the top caption and below the bottom one, so
/// that a cell's captions sit closer to its own picture than to a neighbour.
inline constexpr int kCellPaddingPx = 3;

/// Paints one album cell: the top text above the picture, the bottom text
/// under it, the info text inside the cell over the picture's lower left
/// corner, each in its own font and colours, on the album background. A thin
/// grey frame holds each cell's picture and captions together; the selected
/// cell's frame is wider, in the highlight colour.
class ThumbDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  /// The album background ("Фон"), packed red + 256 * green + 65536 * blue.
  void setBackground(std::int32_t packed) { background_ = packed; }

 private:
  std::int32_t background_ = kWhitePacked;
};

/// A packed colour (red + 256 * green + 65536 * blue) as a QColor.
QColor PackedToColor(std::int32_t packed);
/// The font a caption line asks for.
QFont CaptionFont(const CaptionLine& line);

}  // namespace vemo
