#include "app/album/thumb_delegate.h"

#include <QPainter>

#include "app/album/album_model.h"

namespace vemo {
namespace {

// Draws `line` in `area`, on its own background colour when it has one.
void DrawCaption(QPainter& painter, const QRect& area, const CaptionLine& line, int flags) {
  if (line.text.empty()) return;
  const QString text = QString::fromStdString(line.text);
  painter.setFont(CaptionFont(line));
  const QFontMetrics metrics(painter.font());
  const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
  if (line.background_color) {
    // The background covers the text's own extent, as a label's would.
    QRect box = metrics.boundingRect(area, flags, shown).adjusted(-2, 0, 2, 0);
    painter.fillRect(box.intersected(area), PackedToColor(*line.background_color));
  }
  painter.setPen(PackedToColor(line.font_color));
  painter.drawText(area, flags, shown);
}

int LineHeight(const CaptionLine& line) { return QFontMetrics(CaptionFont(line)).height(); }

}  // namespace

QColor PackedToColor(std::int32_t packed) {
  return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

QFont CaptionFont(const CaptionLine& line) {
  QFont font(line.font_name.empty() ? QString("Tahoma") : QString::fromStdString(line.font_name));
  if (line.font_size_pt > 0) font.setPointSize(line.font_size_pt);
  font.setBold(line.font_style & kFontBold);
  font.setItalic(line.font_style & kFontItalic);
  font.setUnderline(line.font_style & kFontUnderline);
  return font;
}

QSize ThumbDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  return index.data(Qt::SizeHintRole).toSize();
}

void ThumbDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  painter->save();
  const QRect cell = option.rect;
  painter->fillRect(cell, PackedToColor(background_));

  const auto top = index.data(AlbumModel::kTopTextRole).value<CaptionLine>();
  const auto bottom = index.data(AlbumModel::kBottomTextRole).value<CaptionLine>();
  const auto info = index.data(AlbumModel::kInfoTextRole).value<CaptionLine>();
  const QImage picture = index.data(Qt::DecorationRole).value<QImage>();

  // Inside the selection frame and its padding: top line, picture, bottom line.
  const QRect inner = cell.adjusted(kSelectionFramePx, kSelectionFramePx + kCellPaddingPx,
                                    -kSelectionFramePx, -kSelectionFramePx - kCellPaddingPx);
  const int top_h = top.text.empty() ? 0 : LineHeight(top);
  const int bottom_h = LineHeight(bottom);
  const QRect top_area(inner.left(), inner.top(), inner.width(), top_h);
  const QRect bottom_area(inner.left(), inner.bottom() - bottom_h + 1, inner.width(), bottom_h);
  const QRect picture_area(inner.left(), inner.top() + top_h, inner.width(),
                           inner.height() - top_h - bottom_h);

  if (!picture.isNull() && picture_area.width() > 0 && picture_area.height() > 0) {
    // Fitted, never enlarged beyond its own size, centred.
    QSize size = picture.size();
    if (size.width() > picture_area.width() || size.height() > picture_area.height()) {
      size.scale(picture_area.size(), Qt::KeepAspectRatio);
    }
    const QRect target(picture_area.center().x() - size.width() / 2 + 1,
                       picture_area.center().y() - size.height() / 2 + 1, size.width(),
                       size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
  }

  DrawCaption(*painter, top_area, top, Qt::AlignHCenter | Qt::AlignVCenter);
  DrawCaption(*painter, bottom_area, bottom, Qt::AlignHCenter | Qt::AlignVCenter);
  DrawCaption(*painter, picture_area.adjusted(2, 0, -2, -1), info, Qt::AlignLeft | Qt::AlignBottom);

  if (!(option.state & QStyle::State_Selected)) {
    painter->setPen(QColor(0xD0, 0xD4, 0xDA));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
  } else {
    QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), kSelectionFramePx);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    const qreal half = kSelectionFramePx / 2.0;
    painter->drawRect(QRectF(cell).adjusted(half, half, -half, -half));
  }
  painter->restore();
}

}  // namespace vemo
