#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vemo {

void PaintGrain(QPainter& painter, qreal cx, qreal cy, qreal size, qreal angle_deg,
                const QColor& colour) {
  painter.save();
  painter.translate(cx, cy);
  painter.rotate(angle_deg);
  // A buckwheat kernel seen from above: a pointed, slightly three-cornered drop.
  QPainterPath path;
  const qreal h = size / 2;
  const qreal w = size * 0.36;
  path.moveTo(0, -h);
  path.cubicTo(w * 0.9, -h * 0.4, w * 1.15, h * 0.55, 0, h);
  path.cubicTo(-w * 1.15, h * 0.55, -w * 0.9, -h * 0.4, 0, -h);
  QLinearGradient shade(-w, -h, w, h);
  shade.setColorAt(0, colour.lighter(150));
  shade.setColorAt(1, colour.darker(140));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(200), qMax<qreal>(0.6, size / 40)));
  painter.setBrush(shade);
  painter.drawPath(path);
  painter.setPen(QPen(colour.lighter(170), qMax<qreal>(0.5, size / 60)));
  painter.drawLine(QPointF(0, -h * 0.8), QPointF(0, h * 0.8));  // the kernel's ridge
  painter.restore();
}

QPixmap DrawPicture(Picture picture, int size_px) {
  QPixmap pixmap(size_px, size_px);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size_px;
  const QColor grain(0x9A, 0x62, 0x2E);
  switch (picture) {
    case Picture::kApp: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1F, 0x3A, 0x5F));
      p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
      PaintGrain(p, s * 0.36, s * 0.55, s * 0.55, -20, grain);
      PaintGrain(p, s * 0.66, s * 0.45, s * 0.5, 25, grain.lighter(115));
      break;
    }
    case Picture::kOpenSample: {
      // A folder with grains on it.
      p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), s / 32));
      p.setBrush(QColor(0xF2, 0xC9, 0x4C));
      QPainterPath folder;
      folder.moveTo(s * 0.06, s * 0.25);
      folder.lineTo(s * 0.38, s * 0.25);
      folder.lineTo(s * 0.45, s * 0.33);
      folder.lineTo(s * 0.94, s * 0.33);
      folder.lineTo(s * 0.94, s * 0.85);
      folder.lineTo(s * 0.06, s * 0.85);
      folder.closeSubpath();
      p.drawPath(folder);
      PaintGrain(p, s * 0.4, s * 0.6, s * 0.3, -30, grain);
      PaintGrain(p, s * 0.62, s * 0.6, s * 0.3, 20, grain);
      break;
    }
    case Picture::kSaveResults: {
      // A sheet with a small bar chart of fractions.
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), s / 32));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.15, s * 0.08, s * 0.7, s * 0.84));
      p.setPen(Qt::NoPen);
      const qreal heights[] = {0.2, 0.45, 0.6, 0.35, 0.15};
      for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(0x21, 0x8A, 0x3C).lighter(100 + i * 12));
        const qreal bar_h = s * heights[i];
        p.drawRect(QRectF(s * (0.22 + i * 0.115), s * 0.84 - bar_h, s * 0.09, bar_h));
      }
      break;
    }
    case Picture::kAbout: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2D, 0x6C, 0xC0));
      p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * 0.44, s * 0.22, s * 0.12, s * 0.12));
      p.drawRoundedRect(QRectF(s * 0.44, s * 0.4, s * 0.12, s * 0.38), s * 0.04, s * 0.04);
      break;
    }
  }
  return pixmap;
}

QIcon PictureIcon(Picture picture) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawPicture(picture, size));
  return icon;
}

}  // namespace vemo
