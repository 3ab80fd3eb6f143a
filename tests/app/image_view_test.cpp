#include "app/view/image_view.h"

#include <QTest>

#include "core/selection_mask.h"
#include "support/synthetic_scan.h"

using namespace vemo;

namespace {

int OutlineLength(const QVector<QLine>& lines) {
  int length = 0;
  for (const QLine& l : lines) length += std::abs(l.dx()) + std::abs(l.dy());
  return length;
}

}  // namespace

class ImageViewTest : public QObject {
  Q_OBJECT
 private slots:
  void outlineRunsAlongPixelEdges();
  void zoomIgnoresNonPositiveValuesAndFitFillsTheView();
  void selectionOutlineIsDrawn();
};

void ImageViewTest::outlineRunsAlongPixelEdges() {
  struct Case {
    const char* picture;
    int perimeter;
  };
  const Case cases[] = {
      {"#", 4},      {"###\n###", 10},      {"#.#", 8},
      {"##\n#.", 8}, {"###\n#.#\n###", 16},  // a hole has its own edges
      {"", 0},
  };
  // A column of rows gives one segment per side, not one per row.
  QCOMPARE(MaskOutline(MaskFromPicture("#\n#\n#\n#")).size(), 4);
  for (const Case& c : cases) {
    const SelectionMask mask = MaskFromPicture(c.picture);
    QVERIFY2(OutlineLength(MaskOutline(mask)) == c.perimeter, c.picture);
  }
  // Runs across a word boundary (columns 60..70) stay one edge each side.
  SelectionMask wide(130, 1);
  for (int x = 60; x <= 70; ++x) wide.Set(x, 0);
  const QVector<QLine> lines = MaskOutline(wide);
  QCOMPARE(OutlineLength(lines), 2 * 11 + 2);
  QCOMPARE(lines.size(), 4);
  QVERIFY(lines.contains(QLine(60, 0, 71, 0)));
  QVERIFY(lines.contains(QLine(60, 1, 71, 1)));
}

void ImageViewTest::zoomIgnoresNonPositiveValuesAndFitFillsTheView() {
  ImageView view;
  view.resize(400, 300);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QImage image(800, 300, QImage::Format_RGB888);
  image.fill(Qt::gray);
  view.setImage(image);
  QCOMPARE(view.zoom(), 100.0);
  view.setZoom(0);
  view.setZoom(-5);
  QCOMPARE(view.zoom(), 100.0);
  view.fitToWindow();
  QCOMPARE(view.zoom(), 50.0);
  QCOMPARE(view.viewport()->width(), 400);  // no scroll bars once it fits
  // The preview fits every new picture by itself.
  view.setAutoFit(true);
  view.setImage(image.scaled(100, 100));
  QCOMPARE(view.zoom(), 300.0);
}

void ImageViewTest::selectionOutlineIsDrawn() {
  ImageView view;
  view.resize(60, 60);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QImage image(40, 40, QImage::Format_RGB888);
  image.fill(QColor(60, 60, 60));
  view.setImage(image);
  SelectionMask mask(40, 40);
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 30; ++x) mask.Set(x, y);
  }
  view.setSelection(mask, true);
  QVERIFY(view.hasSelectionOutline());
  const QImage shown = view.viewport()->grab().toImage();
  const QPoint corner = view.mapFromImage(QPointF(10, 20)).toPoint();
  int light = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    if (qGray(shown.pixel(corner.x(), corner.y() + dy)) > 128) ++light;
  }
  QVERIFY(light >= 4);
  view.setSelection(mask, false);
  QVERIFY(!view.hasSelectionOutline());
}

QTEST_MAIN(ImageViewTest)
#include "image_view_test.moc"
