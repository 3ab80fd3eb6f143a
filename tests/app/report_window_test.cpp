/*
 * Tests the album page's fraction panel and the protocol commands through a WindowHarness, whose
 * scripted dialogs supply file names, names, answers and a printer. Each test opens the two
 * generated scans with the open command and waits in Idle for the run to finish. The tests then
 * check four things: the panel's counts follow filter, delete, restore and delete-all; its table
 * equals the numbers in the saved results sheet; the protocol commands enable with an album and
 * report where output went; and the panel table stays reachable at several window sizes.
 * SheetNumber walks the saved sheet as a chain of little-endian records.
 */
#include <QAction>
#include <QBuffer>
#include <QPdfWriter>
#include <QSettings>
#include <QFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <cstring>

#include "app/album/album_page.h"
#include "app/album/fraction_panel.h"
#include "app/album/thumbs_view.h"
#include "app/app_settings.h"
#include "app/album/album_model.h"
#include "app/controllers/album_controller.h"
#include "export/fraction_results.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

namespace {

// The number cell (row, column) of a fraction sheet, read from its records.
double SheetNumber(const QByteArray& sheet, int row, int column) {
  // Byte offset of the current record, whose header is a 2-byte type and a 2-byte body length.
  int at = 0;
  // A header needs 4 bytes; a shorter tail ends the walk instead of reading past the array.
  while (at + 4 <= sheet.size()) {
    const auto u16 = [&](int i) {
      // Little-endian: bytes 0x03, 0x02 give 0x0203.
      return static_cast<unsigned char>(sheet[i]) | static_cast<unsigned char>(sheet[i + 1]) << 8;
    };
    const int type = u16(at), length = u16(at + 2);
    // In a 0x0203 record the row sits at +4 and the column at +6; the 8-byte double starts at +10,
    // so two bytes at +8 are skipped.
    if (type == 0x0203 && u16(at + 4) == row && u16(at + 6) == column) {
      double value = 0;
      std::memcpy(&value, sheet.constData() + at + 10, 8);
      return value;
    }
    // Skips header and body; a zero length still moves 4 bytes, so the loop always ends.
    at += 4 + length;
  }
  // No matching cell gives -1, which then fails the comparison with a table value.
  return -1;
}

}  // namespace

class ReportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void panelFollowsTheAlbumAndAgreesWithTheSheet();
  void protocolIsSavedAndPrintedWithTheGivenNames();
  void panelTableScrollsInsteadOfBeingCut();

 private:
  // Holds the scans and every written file for the whole test case.
  QTemporaryDir dir_;
  QString a_, b_;
};

void ReportWindowTest::initTestCase() {
  // Written once and shared by every test slot.
  a_ = WriteScan(dir_, "a.png", 3, 6);
  b_ = WriteScan(dir_, "b.png", 4, 5);
}

void ReportWindowTest::panelFollowsTheAlbumAndAgreesWithTheSheet() {
  WindowHarness h;
  FractionPanel* panel = h.window->albumPage()->fractions();
  QVERIFY(panel);
  QCOMPARE(panel->data().table.total_count, 0);

  h.dialogs->open_files = {a_, b_};
  // Runs the open-sample command on the scripted list; Idle lets the run finish before anything is
  // read.
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  const Album& album = h.window->album();
  // More than 3 items leaves some after the deletion below.
  QVERIFY(album.Thumbs.Count() > 3);
  QCOMPARE(panel->data().table.total_count, album.Thumbs.Count());

  // "Фильтр", then Delete on the album's first item: the panel follows each.
  h.window->commands().BtnThumbsFilter->trigger();
  h.Idle();
  QVERIFY(album.fThumbs.Count() > 0);
  QCOMPARE(panel->data().table.total_count, album.Thumbs.Count());
  AlbumPage* page = h.window->albumPage();
  page->thumbs()->setCurrentIndex(page->model(AlbumViewId::kThumbs)->index(0, 0));
  const int before = album.Thumbs.Count();
  // Acts as the Delete key on row 0; the panel must follow without waiting in Idle.
  emit page->thumbs()->deletePressed();
  QCOMPARE(album.Thumbs.Count(), before - 1);
  QCOMPARE(panel->data().table.total_count, before - 1);

  // The table holds exactly what "Сохранить результаты..." writes.
  const QString sheet_path = QDir(dir_.path()).filePath("panel.xls");
  h.dialogs->results_file = sheet_path;
  h.window->commands().dxBarLargeButton3->trigger();
  const QByteArray sheet = ReadAll(sheet_path);
  QCOMPARE(sheet.size(), 421);
  QTableWidget* table = panel->table();
  int counted = 0;
  // Rows below kFractionCount are fractions; row kFractionCount adds the count that completes the
  // sum, and the next row holds the total.
  for (int f = 0; f < kFractionCount; ++f) {
    QCOMPARE(table->item(f, 0)->text(), QString::fromStdString(FractionLabel(f)));
    // Compares the exact double stored under UserRole, not the shown text, with sheet columns 1
    // and 2.
    QCOMPARE(table->item(f, 2)->data(Qt::UserRole).toDouble(), SheetNumber(sheet, f, 1));
    QCOMPARE(table->item(f, 3)->data(Qt::UserRole).toDouble(), SheetNumber(sheet, f, 2));
    counted += table->item(f, 4)->text().toInt();
  }
  counted += table->item(kFractionCount, 4)->text().toInt();
  QCOMPARE(counted, album.Thumbs.Count());
  QCOMPARE(table->item(kFractionCount + 1, 4)->text(), QString::number(album.Thumbs.Count()));

  // Restoring all and "Удалить всё" are followed too.
  h.window->albumController().RestoreAlbum();
  QCOMPARE(panel->data().table.total_count, album.Thumbs.Count());
  h.window->commands().BtnThumbsDel->trigger();
  QCOMPARE(panel->data().table.total_count, 0);
  QCOMPARE(table->item(0, 2)->text(), QString("—"));
}

void ReportWindowTest::protocolIsSavedAndPrintedWithTheGivenNames() {
  WindowHarness h;
  // Clears stored names so the first proposal comes from the image name alone.
  QSettings(kSettingsOrganization, kSettingsApplication).clear();
  h.Idle();
  QVERIFY(!h.window->commands().BtnSaveProtocol->isEnabled());
  QVERIFY(!h.window->commands().BtnPrintProtocol->isEnabled());
  h.dialogs->open_files = {a_, b_};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QVERIFY(h.window->commands().BtnSaveProtocol->isEnabled());
  QVERIFY(h.window->commands().BtnPrintProtocol->isEnabled());

  // Cancelled: nothing written. The first image's name is proposed.
  const QString pdf = QDir(dir_.path()).filePath("protocol.pdf");
  h.dialogs->protocol_file = pdf;
  // proposed_info records what each dialog offered; back() is the latest.
  h.window->commands().BtnSaveProtocol->trigger();
  QVERIFY(!QFile::exists(pdf));
  QCOMPARE(h.dialogs->proposed_info.back().sample, std::string("a"));

  h.dialogs->analysis_info = AnalysisInfo{"Партия 5", "Петров"};
  h.window->commands().BtnSaveProtocol->trigger();
  QVERIFY(h.messages.empty());
  QVERIFY(ReadAll(pdf).startsWith("%PDF"));
  // The status line says where it went, as for the results.
  QCOMPARE(h.window->statusText(), "Протокол сохранён в файл \"" + pdf + "\"");
  // Both names come back in the next dialog: the sample's for this sample,
  // the operator's for good.
  h.window->commands().BtnSaveProtocol->trigger();
  QCOMPARE(h.dialogs->proposed_info.back().sample, std::string("Партия 5"));
  QCOMPARE(h.dialogs->proposed_info.back().operator_name, std::string("Петров"));

  // Printing draws the same pages on the chosen printer.
  QBuffer printed;
  printed.open(QIODevice::WriteOnly);
  // A QPdfWriter on an in-memory buffer serves as the chosen printer; over 1000 bytes means pages
  // were drawn.
  QPdfWriter printer(&printed);
  h.dialogs->print_to = &printer;
  h.window->commands().BtnPrintProtocol->trigger();
  QVERIFY(printed.data().size() > 1000);
  QVERIFY(h.messages.empty());
  QCOMPARE(h.window->statusText(), QString("Протокол отправлен на принтер \"Kyocera\""));
  // When the print dialog chose a file, the status line names that file instead of a printer.
  h.dialogs->printed_to = PrintedTo{true, "/tmp/protocol-print.pdf"};
  h.window->commands().BtnPrintProtocol->trigger();
  QCOMPARE(h.window->statusText(),
           QString("Протокол сохранён в файл \"/tmp/protocol-print.pdf\""));
}

// In the window at its own size, and lower still, the table of the panel
// shows every cell or scrolls to it; nothing lies beyond its reach.
void ReportWindowTest::panelTableScrollsInsteadOfBeingCut() {
  // Starts at the window's size before maximising, then a lower and a wider one.
  for (const QSize size : {QSize(733, 551), QSize(733, 420), QSize(1366, 740)}) {
    WindowHarness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.Idle();  // the first activation maximises: the size comes after
    // Leaves the maximised state so the resize below takes effect.
    h.window->showNormal();
    h.window->resize(size);
    h.window->SetPage(kAlbumPage);
    h.Idle();
    QTableWidget* table = h.window->albumPage()->fractions()->table();
    QWidget* panel = h.window->albumPage()->fractions();
    QVERIFY2(panel->rect().contains(QRect(table->mapTo(panel, QPoint(0, 0)), table->size())),
             qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    // The bottom-right cell counts as reachable if it ends within the viewport plus the scroll
    // range.
    const QRect last = table->visualRect(table->model()->index(table->rowCount() - 1, 4));
    QVERIFY(last.bottom() < table->viewport()->height() + table->verticalScrollBar()->maximum());
    QVERIFY(last.right() < table->viewport()->width() + table->horizontalScrollBar()->maximum());
    QVERIFY(table->height() >= table->minimumSizeHint().height());
  }
}

// Creates the application and runs each private slot in declaration order.
QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
