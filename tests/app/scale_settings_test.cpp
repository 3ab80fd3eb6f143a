#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/app_settings.h"
#include "app/controllers/sample_controller.h"
#include "io/qimage_convert.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

class ScaleSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void menuSetsTheNextRunAndIsRemembered();
};

// "Масштаб": a 600-dpi page with a 20 mm strip is brought to 300 dpi and its
// strip measured once the length is set; unticked, the same page is
// measured as it is, with the warning, and its strip (now twice as long in
// pixels) is not taken for the reference. Both settings are remembered.
void ScaleSettingsTest::menuSetsTheNextRunAndIsRemembered() {
  QTemporaryDir dir;
  WindowHarness h;
  const Commands& c = h.window->commands();
  QVERIFY(c.BtnResampleTo300->isChecked());
  QCOMPARE(c.BtnReferenceLength->text(), QString("Эталон длины, мм..."));

  SyntheticScanOptions o;
  o.width_px = 520;
  o.height_px = 400;
  o.grain_count = 6;
  o.seed = 5;
  o.scale_x = o.scale_y = 2;
  Image24 page = MakeSyntheticScan(o).image;
  PaintReferenceStrip(page, 520, 60, 2 * 20 / 25.4 * 300, 40, 0);
  QImage picture = ToQImage(page);
  picture.setDotsPerMeterX(23622);
  picture.setDotsPerMeterY(23622);
  const QString file = QDir(dir.path()).filePath("page600.png");
  QVERIFY(picture.save(file));

  h.dialogs->reference_length = 20;
  c.BtnReferenceLength->trigger();
  QCOMPARE(h.dialogs->reference_asked, std::vector<double>{0});
  QCOMPARE(c.BtnReferenceLength->text(), QString("Эталон длины, мм: 20..."));
  QCOMPARE(StoredReferenceMm(), 20.0);

  h.dialogs->open_files = {file};
  c.dxBarLargeButton1->trigger();
  h.Idle();
  QCOMPARE(h.messages.size(), size_t{2});
  QCOMPARE(h.messages[0].text, QString("Снимок приведён к 300 dpi (в файле 600 dpi)."));
  QVERIFY2(h.messages[1].text.startsWith("Эталон 20 мм: 236,"), qPrintable(h.messages[1].text));
  QCOMPARE(h.window->sampleView().image.Width(), 520);

  h.messages.clear();
  c.BtnResampleTo300->setChecked(false);
  QVERIFY(StoredKeepResolution());
  c.dxBarLargeButton1->trigger();
  h.Idle();
  // Besides: the side files of the first run, made for the smaller image,
  // are reported as unusable and replaced.
  QVERIFY(h.messages.size() >= 2);
  QCOMPARE(h.messages[0].type, MessageType::kWarning);
  QVERIFY(h.messages[0].text.endsWith("600 dpi; размеры рассчитываются для 300 dpi."));
  QCOMPARE(h.messages[1].text, QString("Эталон 20 мм не найден."));
  QCOMPARE(h.window->sampleView().image.Width(), 1040);

  // Cancelling the length keeps it; 0 turns the check off.
  h.dialogs->reference_length.reset();
  c.BtnReferenceLength->trigger();
  QCOMPARE(h.window->sampleController().referenceMm(), 20.0);
  h.dialogs->reference_length = 0;
  c.BtnReferenceLength->trigger();
  QCOMPARE(c.BtnReferenceLength->text(), QString("Эталон длины, мм..."));
  QCOMPARE(StoredReferenceMm(), 0.0);
}

QTEST_MAIN(ScaleSettingsTest)
#include "scale_settings_test.moc"
