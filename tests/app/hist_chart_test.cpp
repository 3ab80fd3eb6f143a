#include "app/view/hist_chart.h"

#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTest>
#include <cstdint>
#include <map>
#include <vector>

#include "app/view/metafile_writer.h"
#include "pipeline/pre_chart.h"

using namespace vemo;

namespace {

std::uint32_t U16(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t U32(const QByteArray& b, qsizetype at) { return U16(b, at) | U16(b, at + 2) << 16; }
int I16(const QByteArray& b, qsizetype at) { return static_cast<std::int16_t>(U16(b, at)); }
int I32(const QByteArray& b, qsizetype at) { return static_cast<std::int32_t>(U32(b, at)); }

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// What a walk over the records of a metafile found.
struct MetaWalk {
  QString error;                            // empty when the structure is sound
  std::map<std::uint32_t, int> kinds;       // record function/type -> count
  std::vector<std::vector<int>> rects;      // left, top, right, bottom as written
  std::vector<std::vector<int>> polylines;  // x0, y0, x1, y1, ...
  int most_objects = 0;  // table (WMF) or handles (EMF) in use at once, +1 for EMF's slot 0
};

// A walk that stopped at a fault in the structure.
MetaWalk Broken(const QString& why) {
  MetaWalk w;
  w.error = why;
  return w;
}

// Placeable WMF: checks the header fields against the records it walks.
MetaWalk WalkWmf(const QByteArray& b) {
  MetaWalk w;
  if (b.size() < 22 + 18) return Broken("too short");
  if (U32(b, 0) != 0x9AC6CDD7u) return Broken("placeable key");
  std::uint32_t checksum = 0;
  for (int i = 0; i < 10; ++i) checksum ^= U16(b, 2 * i);
  if (checksum != U16(b, 20)) return Broken("placeable checksum");
  const qsizetype head = 22;
  if (U16(b, head) != 1 || U16(b, head + 2) != 9 || U16(b, head + 4) != 0x0300)
    return Broken("META_HEADER type/size/version");
  if (U32(b, head + 6) * 2 != static_cast<std::uint32_t>(b.size() - head))
    return Broken("META_HEADER size in words");
  const std::uint32_t objects = U16(b, head + 10);
  const std::uint32_t max_record = U32(b, head + 12);
  std::uint32_t largest = 0;
  std::vector<bool> table;
  qsizetype at = head + 18;
  bool eof = false;
  while (at < b.size()) {
    if (eof) return Broken("records after META_EOF");
    const std::uint32_t words = U32(b, at);
    const std::uint32_t function = U16(b, at + 4);
    if (words < 3 || at + words * 2 > b.size()) return Broken("record size");
    largest = std::max(largest, words);
    ++w.kinds[function];
    const qsizetype p = at + 6;
    switch (function) {
      case 0x0000:
        if (words != 3) return Broken("META_EOF size");
        eof = true;
        break;
      case 0x02FA:    // CREATEPENINDIRECT
      case 0x02FC: {  // CREATEBRUSHINDIRECT
        if (words != (function == 0x02FA ? 8u : 7u)) return Broken("create record size");
        auto free = std::find(table.begin(), table.end(), false);
        if (free == table.end()) {
          table.push_back(true);
        } else {
          *free = true;
        }
        w.most_objects = std::max<int>(
            w.most_objects, static_cast<int>(std::count(table.begin(), table.end(), true)));
        break;
      }
      case 0x012D:  // SELECTOBJECT
        if (words != 4 || U16(b, p) >= table.size() || !table[U16(b, p)]) return Broken("select");
        break;
      case 0x01F0:  // DELETEOBJECT
        if (words != 4 || U16(b, p) >= table.size() || !table[U16(b, p)]) return Broken("delete");
        table[U16(b, p)] = false;
        break;
      case 0x041B:  // RECTANGLE: bottom, right, top, left
        if (words != 7) return Broken("rectangle size");
        w.rects.push_back({I16(b, p + 6), I16(b, p + 4), I16(b, p + 2), I16(b, p)});
        break;
      case 0x0325: {  // POLYLINE
        const int n = I16(b, p);
        if (words != 4u + 2u * n) return Broken("polyline size");
        std::vector<int> xy;
        for (int i = 0; i < 2 * n; ++i) xy.push_back(I16(b, p + 2 + 2 * i));
        w.polylines.push_back(xy);
        break;
      }
      case 0x020B:
      case 0x020C:
        if (words != 5) return Broken("window record size");
        break;
      default:
        return Broken(QString("unknown function %1").arg(function, 0, 16));
    }
    at += words * 2;
  }
  if (!eof) return Broken("no META_EOF");
  if (largest != max_record) return Broken("META_HEADER max record");
  if (static_cast<int>(objects) < static_cast<int>(table.size()))
    return Broken("META_HEADER objects");
  return w;
}

MetaWalk WalkEmf(const QByteArray& b) {
  MetaWalk w;
  if (b.size() < 108) return Broken("too short");
  if (U32(b, 0) != 1 || U32(b, 4) != 108) return Broken("EMR_HEADER type/size");
  if (U32(b, 40) != 0x464D4520u || U32(b, 44) != 0x10000u) return Broken("signature/version");
  if (U32(b, 48) != static_cast<std::uint32_t>(b.size())) return Broken("header bytes");
  const std::uint32_t records = U32(b, 52);
  const std::uint32_t handles = U16(b, 56);
  std::uint32_t walked = 0;
  std::vector<bool> table{true};  // handle 0 is the metafile
  qsizetype at = 0;
  bool eof = false;
  while (at < b.size()) {
    if (eof) return Broken("records after EMR_EOF");
    const std::uint32_t type = U32(b, at);
    const std::uint32_t size = U32(b, at + 4);
    if (size < 8 || size % 4 != 0 || at + size > b.size()) return Broken("record size");
    ++walked;
    ++w.kinds[type];
    const qsizetype p = at + 8;
    auto expect = [&](std::uint32_t bytes) { return size == bytes; };
    switch (type) {
      case 1:
        if (at != 0) return Broken("second header");
        break;
      case 14:
        if (!expect(20) || U32(b, p + 8) != 20) return Broken("EMR_EOF");
        eof = true;
        break;
      case 17:
        if (!expect(12)) return Broken("EMR_SETMAPMODE");
        break;
      case 9:
      case 10:
      case 11:
      case 12:
        if (!expect(16)) return Broken("window/viewport record");
        break;
      case 38:    // CREATEPEN
      case 39: {  // CREATEBRUSHINDIRECT
        if (!expect(type == 38 ? 28 : 24)) return Broken("create record size");
        const std::uint32_t h = U32(b, p);
        if (h == 0) return Broken("handle 0 created");
        if (table.size() <= h) table.resize(h + 1, false);
        if (table[h]) return Broken("handle created twice");
        table[h] = true;
        w.most_objects = std::max<int>(w.most_objects, static_cast<int>(h) + 1);
        break;
      }
      case 37:    // SELECTOBJECT: a live handle or a stock object
      case 40: {  // DELETEOBJECT
        const std::uint32_t h = U32(b, p);
        const bool stock = h & 0x80000000u;
        if (!expect(12) || (stock && type == 40) ||
            (!stock && (h >= table.size() || !table[h] || h == 0)))
          return Broken("select/delete handle");
        if (type == 40) table[h] = false;
        break;
      }
      case 43:
        if (!expect(24)) return Broken("EMR_RECTANGLE");
        w.rects.push_back({I32(b, p), I32(b, p + 4), I32(b, p + 8), I32(b, p + 12)});
        break;
      case 4: {
        const std::uint32_t n = U32(b, p + 16);
        if (!expect(28 + 8 * n)) return Broken("EMR_POLYLINE size");
        std::vector<int> xy;
        for (std::uint32_t i = 0; i < 2 * n; ++i) xy.push_back(I32(b, p + 20 + 4 * i));
        w.polylines.push_back(xy);
        break;
      }
      default:
        return Broken(QString("unknown type %1").arg(type));
    }
    at += size;
  }
  if (!eof) return Broken("no EMR_EOF");
  if (walked != records) return Broken("header record count");
  if (static_cast<int>(handles) < w.most_objects) return Broken("header handles");
  return w;
}

// A chart with three grey levels present and zero counts elsewhere.
PreChartSeries SampleSeries() {
  TvmPreChart counts;
  for (int i = 0; i < 1000; ++i) counts.CountPixel(90u << 16 | 60u << 8 | 30u);
  for (int i = 0; i < 10; ++i) counts.CountPixel(200u << 16 | 100u << 8 | 0u);
  counts.CountPixel(255u << 16 | 255u << 8 | 254u);
  return SeriesFromCounts(counts);
}

}  // namespace

class HistChartTest : public QObject {
  Q_OBJECT
 private slots:
  void layoutHasABarPerNonZeroLevelOnALogAxis();
  void metafilesWalkBackToTheirRecords();
  void writersRoundTripCoordinatesAndSplitLongLines();
  void clipboardDataCarriesEveryFormat();
};

void HistChartTest::layoutHasABarPerNonZeroLevelOnALogAxis() {
  const PreChartSeries s = SampleSeries();
  const PreChartGeometry g = LayOutPreChart(s, kPreChartSize);
  QCOMPARE(g.bars.size(), size_t{3});
  QCOMPARE(g.bars[0].level, 60);   // the one-colour part's brightness
  QCOMPARE(g.bars[1].level, 100);  // (200 + 100 + 0) div 3
  QCOMPARE(g.bars[2].level, 254);  // (255 + 255 + 254) div 3
  // Log axis: 1000 is three decades above 1, 10 one decade; equal steps.
  const double bottom = g.plot.bottom();
  const double h1000 = bottom - g.bars[0].rect.top();
  const double h10 = bottom - g.bars[1].rect.top();
  const double h1 = bottom - g.bars[2].rect.top();
  QVERIFY(h1 > 0);  // a single pixel still shows
  QVERIFY(qAbs((h1000 - h10) - 2 * (h10 - h1)) < 0.01);
  for (const QPolygonF& line : g.lines) QCOMPARE(line.size(), 256);
  QCOMPARE(g.lines[0][0].y(), bottom);  // red 0 has no pixel: on the bottom
  QVERIFY(g.lines[0][90].y() < bottom);
  QCOMPARE(PreChartLevelAt(kPreChartSize, 1), -1);  // in the margin
  QCOMPARE(PreChartLevelAt(kPreChartSize, 2), 0);
  QCOMPARE(PreChartLevelAt(kPreChartSize, kPreChartSize.width() - 2.5), 255);
  QVERIFY(LayOutPreChart(PreChartSeries{}, kPreChartSize).bars.empty());
}

void HistChartTest::metafilesWalkBackToTheirRecords() {
  const MetaPicture picture = PreChartMetaPicture(SampleSeries(), kPreChartSize);
  const MetaWalk wmf = WalkWmf(Bytes(WriteWmf(picture)));
  QVERIFY2(wmf.error.isEmpty(), qPrintable(wmf.error));
  QCOMPARE(wmf.rects.size(), size_t{4});  // background + three bars
  QCOMPARE(wmf.polylines.size(), size_t{3});
  QCOMPARE(wmf.kinds.at(0x02FC), 4);      // a brush per colour
  QCOMPARE(wmf.kinds.at(0x02FA), 1 + 3);  // the null pen, a pen per line
  QVERIFY(wmf.most_objects <= 3);         // objects are deleted when replaced

  const MetaWalk emf = WalkEmf(Bytes(WriteEmf(picture)));
  QVERIFY2(emf.error.isEmpty(), qPrintable(emf.error));
  QCOMPARE(emf.rects.size(), size_t{4});
  QCOMPARE(emf.polylines.size(), size_t{3});
  for (const auto& line : emf.polylines) QCOMPARE(line.size(), size_t{512});
  QCOMPARE(emf.kinds.at(39), 4);
  QCOMPARE(emf.kinds.at(38), 3);

  // An empty chart is still a sound picture: the white background only.
  const MetaPicture blank = PreChartMetaPicture(PreChartSeries{}, kPreChartSize);
  QVERIFY(WalkWmf(Bytes(WriteWmf(blank))).error.isEmpty());
  QCOMPARE(WalkEmf(Bytes(WriteEmf(blank))).rects.size(), size_t{1});
}

void HistChartTest::writersRoundTripCoordinatesAndSplitLongLines() {
  MetaPicture p;
  p.width_px = 300;
  p.height_px = 100;
  p.units_per_pixel = 10;
  p.fills = {{10, 20, 30, 40, MakeColorRef(1, 2, 3)}, {30, 20, 50, 40, MakeColorRef(1, 2, 3)}};
  MetaPolyline line;
  for (int i = 0; i < 9000; ++i) line.points.push_back({i % 3000, i / 3000});
  line.colour = MakeColorRef(0, 128, 0);
  p.polylines = {line};

  const QByteArray wmf = Bytes(WriteWmf(p));
  QCOMPARE(I16(wmf, 10), 3000);  // placeable frame right, in logical units
  QCOMPARE(U16(wmf, 14), 960u);  // logical units per inch: 10 per pixel at 96 dpi
  const MetaWalk w = WalkWmf(wmf);
  QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
  QCOMPARE(w.kinds.at(0x02FC), 1);  // one colour, one brush
  // The null pen leaves the right and bottom edge unfilled: one unit more.
  QCOMPARE(w.rects[0], (std::vector<int>{10, 20, 31, 41}));
  // 9000 points in records of at most 8000 that share their end points.
  QCOMPARE(w.polylines.size(), size_t{2});
  QCOMPARE(w.polylines[0].size() / 2 + w.polylines[1].size() / 2, size_t{9001});
  QCOMPARE(w.polylines[1][0], w.polylines[0][w.polylines[0].size() - 2]);

  const MetaWalk e = WalkEmf(Bytes(WriteEmf(p)));
  QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
  QCOMPARE(e.rects[1], (std::vector<int>{30, 20, 51, 41}));
  QCOMPARE(e.polylines.size(), size_t{1});
  QCOMPARE(e.polylines[0][2 * 8999], 2999);
  QCOMPARE(e.polylines[0][2 * 8999 + 1], 2);
}

void HistChartTest::clipboardDataCarriesEveryFormat() {
  const PreChartSeries s = SampleSeries();
  // Wide enough for bars of four pixels, so that the lines do not hide them.
  const QSize size(1028, 300);
  for (bool enhanced : {false, true}) {
    std::unique_ptr<QMimeData> mime(PreChartMimeData(s, size, false, enhanced));
    const QByteArray meta = mime->data(enhanced ? "image/x-emf" : "image/x-wmf");
    QVERIFY((enhanced ? WalkEmf(meta) : WalkWmf(meta)).error.isEmpty());
    QVERIFY(!mime->hasFormat(enhanced ? "image/x-wmf" : "image/x-emf"));
    QSvgRenderer svg(mime->data("image/svg+xml"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox().size(), size);
    const QImage png = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(png.size(), size);
    // The bar of level 60 shows in its own grey (the lines cross parts of
    // it), the corner is white.
    int grey60 = 0;
    for (int y = 0; y < png.height(); ++y)
      for (int x = 0; x < png.width(); ++x) grey60 += png.pixel(x, y) == qRgb(60, 60, 60);
    QVERIFY(grey60 > 2 * 280);
    QCOMPARE(QColor(png.pixel(0, 0)), QColor(Qt::white));
  }
}

QTEST_MAIN(HistChartTest)
#include "hist_chart_test.moc"
