#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace vemo {

/// Our own drawn pictures: the program icon and the large toolbar buttons.
enum class Picture { kApp, kOpenSample, kSaveResults, kAbout };

/// Draws `picture` at `size_px` x `size_px`.
QPixmap DrawPicture(Picture picture, int size_px);
/// An icon of `picture` in the usual toolbar sizes.
QIcon PictureIcon(Picture picture);

/// Paints one buckwheat grain (a rounded three-sided nut) centred at (cx, cy).
void PaintGrain(QPainter& painter, qreal cx, qreal cy, qreal size, qreal angle_deg,
                const QColor& colour);

}  // namespace vemo
