#include "app/cursors.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace vemo {
namespace {

struct CursorEntry {
  int number;
  const char* name;
};

constexpr std::array<CursorEntry, 11> kCursorNames = {{{kCrHand0, "CRHAND0"},
                                                       {kCrHand2, "CRHAND2"},
                                                       {kCrZoom1, "CRZOOM1"},
                                                       {kCrZoom2, "CRZOOM2"},
                                                       {kCrZoom0, "CRZOOM0"},
                                                       {kCrDrop1, "CRDROP1"},
                                                       {kCrCrop0, "CRCROP0"},
                                                       {kCrKros0, "CRKROS0"},
                                                       {kCrWand0, "CRWAND0"},
                                                       {kCrWand1, "CRWAND1"},
                                                       {kCrKros1, "CRKROS1"}}};

// Cursors are drawn in black with a white rim so they show on the black
// background of the views as well as on light images.
constexpr int kSize = 32;

QHash<int, QCursor>& Registry() {
  static QHash<int, QCursor> registry;
  return registry;
}

QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void StrokeTwice(QPainter& p, const QPainterPath& path, const QBrush& fill = Qt::NoBrush) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

// A thick straight stroke (a handle, a stick): a wide white rim under a
// black core of `core_width`.
void StrokeBar(QPainter& p, const QPainterPath& path, qreal core_width) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
  p.setPen(QPen(Qt::black, core_width, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
}

QCursor Hand(bool closed) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath path;
  // Palm.
  path.addRoundedRect(QRectF(8, 14, 16, 13), 5, 5);
  // Fingers: long while open, folded stubs while closed.
  const qreal finger_top = closed ? 11 : 4;
  for (int i = 0; i < 4; ++i) {
    const qreal x = 8.5 + i * 4;
    path.addRoundedRect(
        QRectF(x, finger_top + (i == 0 || i == 3 ? 2 : 0), 3.5, 16 - finger_top + (closed ? 2 : 0)),
        1.7, 1.7);
  }
  if (!closed) path.addRoundedRect(QRectF(3, 15, 7, 3.5), 1.7, 1.7);  // thumb
  StrokeTwice(p, path.simplified(), Qt::white);
  return QCursor(pm, 16, 16);
}

QCursor Magnifier(int sign) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath glass;
  glass.addEllipse(QPointF(12, 12), 8, 8);
  StrokeTwice(p, glass, QColor(255, 255, 255, 200));
  QPainterPath handle;
  handle.moveTo(18, 18);
  handle.lineTo(28, 28);
  StrokeBar(p, handle, 3.5);
  p.setPen(QPen(Qt::black, 2));
  if (sign != 0) p.drawLine(QPointF(8, 12), QPointF(16, 12));
  if (sign > 0) p.drawLine(QPointF(12, 8), QPointF(12, 16));
  return QCursor(pm, 12, 12);
}

QCursor Dropper() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath path;
  // Tube from the tip at the bottom left up to the bulb at the top right.
  path.moveTo(2, 30);
  path.lineTo(4, 24);
  path.lineTo(17, 11);
  path.lineTo(21, 15);
  path.lineTo(8, 28);
  path.closeSubpath();
  path.addEllipse(QPointF(23.5, 8.5), 5.5, 5.5);
  StrokeTwice(p, path.simplified(), Qt::white);
  return QCursor(pm, 2, 30);
}

QCursor Cross(bool gap) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath path;
  const qreal inner = gap ? 4 : 0;
  path.moveTo(16, 2);
  path.lineTo(16, 16 - inner);
  path.moveTo(16, 16 + inner);
  path.lineTo(16, 30);
  path.moveTo(2, 16);
  path.lineTo(16 - inner, 16);
  path.moveTo(16 + inner, 16);
  path.lineTo(30, 16);
  StrokeTwice(p, path);
  return QCursor(pm, 16, 16);
}

QCursor Crop() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath path;
  path.moveTo(8, 2);
  path.lineTo(8, 24);
  path.lineTo(30, 24);
  path.moveTo(2, 8);
  path.lineTo(24, 8);
  path.lineTo(24, 30);
  StrokeTwice(p, path);
  return QCursor(pm, 8, 8);
}

QCursor Wand(bool plus) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  QPainterPath stick;
  stick.moveTo(6, 6);
  stick.lineTo(28, 28);
  StrokeBar(p, stick, 3);
  QPainterPath sparks;
  sparks.moveTo(1, 6);
  sparks.lineTo(4, 6);
  sparks.moveTo(6, 1);
  sparks.lineTo(6, 4);
  sparks.moveTo(9, 3);
  sparks.lineTo(11, 1);
  sparks.moveTo(3, 9);
  sparks.lineTo(1, 11);
  if (plus) {
    sparks.moveTo(18, 6);
    sparks.lineTo(26, 6);
    sparks.moveTo(22, 2);
    sparks.lineTo(22, 10);
  }
  StrokeTwice(p, sparks);
  return QCursor(pm, 6, 6);
}

}  // namespace

void RegisterCursors() {
  QHash<int, QCursor>& registry = Registry();
  if (!registry.isEmpty()) return;
  registry.insert(kCrHand0, Hand(false));
  registry.insert(kCrHand2, Hand(true));
  registry.insert(kCrZoom1, Magnifier(+1));
  registry.insert(kCrZoom2, Magnifier(-1));
  registry.insert(kCrZoom0, Magnifier(0));
  registry.insert(kCrDrop1, Dropper());
  registry.insert(kCrCrop0, Crop());
  registry.insert(kCrKros0, Cross(false));
  registry.insert(kCrWand0, Wand(false));
  registry.insert(kCrWand1, Wand(true));
  registry.insert(kCrKros1, Cross(true));
}

QCursor CursorByNumber(int number) { return Registry().value(number, QCursor(Qt::ArrowCursor)); }

const char* CursorName(int number) {
  for (const CursorEntry& entry : kCursorNames) {
    if (entry.number == number) return entry.name;
  }
  return "";
}

}  // namespace vemo
