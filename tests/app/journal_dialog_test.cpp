// The window's journal: saving results records the album (again: the same
// analysis), and "Журнал анализов..." lists, filters, compares and exports.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/controllers/journal_recorder.h"
#include "app/journal/journal_compare_dialog.h"
#include "app/journal/journal_dialog.h"
#include "app/journal/journal_settings_dialog.h"
#include "journal/journal.h"
#include "window_harness.h"

namespace vemo::testing {

class JournalDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void savingRecordsAndSavingAgainUpdates();
  void protocolNamesTheAnalysisAndRecordsIt();
  void listsFiltersComparesAndExports();
  void settingsRefuseAPasswordAndRememberTheChoice();
  void theWindowGoesOnWhileALockedJournalIsWaitedFor();
  void anAddressWithAPasswordIsRefusedAndMakesNothing();
  void theDialogCreatesNoJournalAndAsksAgainOnlyWhenTold();
  void sixAnalysesFitTheScreen();

 private:
  QString NewJournal();
  QTemporaryDir dir_;
  int journals_ = 0;
};

void JournalDialogTest::initTestCase() {
  // Settings and the default journal of this program only: the other window
  // tests, running at the same time, clear their (shared) settings file.
  qputenv("HOME", QFile::encodeName(dir_.path()));
  QStandardPaths::setTestModeEnabled(true);
  QVERIFY(JournalRecorder::DefaultJournalName().startsWith(dir_.path()));
}

QString JournalDialogTest::NewJournal() {
  const QString name = QDir(dir_.path()).filePath(QString("journal%1.sqlite").arg(++journals_));
  JournalRecorder::SetJournalName(name);
  return name;
}

void JournalDialogTest::savingRecordsAndSavingAgainUpdates() {
  WindowHarness h;
  const QString journal_name = NewJournal();
  h.dialogs->open_files = {WriteScan(dir_, "партия 5.png", 3, 6)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QVERIFY(h.window->album().Thumbs.Count() > 2);
  h.dialogs->results_file = QDir(dir_.path()).filePath("first.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY(h.messages.empty());

  Journal journal(journal_name.toStdString());
  std::vector<AnalysisSummary> list = journal.List();
  QCOMPARE(list.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(list[0].sample), QString("партия 5"));
  const int before = list[0].objects_album;

  // The user deletes an object and saves again: the same analysis changes.
  h.window->album().Thumbs.Delete(0);
  h.dialogs->results_file = QDir(dir_.path()).filePath("second.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  list = journal.List();
  QCOMPARE(list.size(), std::size_t(1));
  QCOMPARE(list[0].objects_album, before - 1);

  // A new sample is a new analysis.
  h.dialogs->open_files = {WriteScan(dir_, "партия 6.png", 4, 5)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  h.window->commands().dxBarLargeButton3->trigger();
  QCOMPARE(journal.List().size(), std::size_t(2));

  // A journal that cannot be written: the file is saved, a warning says so.
  JournalRecorder::SetJournalName(dir_.path());  // a folder, not a file
  h.dialogs->results_file = QDir(dir_.path()).filePath("third.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY(QFile::exists(h.dialogs->results_file));
  QCOMPARE(h.messages.size(), std::size_t(1));
  QVERIFY(h.messages[0].text.contains("не внесён в журнал"));
}

void JournalDialogTest::protocolNamesTheAnalysisAndRecordsIt() {
  WindowHarness h;
  const QString journal_name = NewJournal();
  h.dialogs->open_files = {WriteScan(dir_, "скан.png", 3, 6)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  h.dialogs->analysis_info = AnalysisInfo{"Партия 17", "Петров"};
  h.dialogs->protocol_file = QDir(dir_.path()).filePath("protocol.pdf");
  h.window->commands().BtnSaveProtocol->trigger();
  QVERIFY(h.messages.empty());

  Journal journal(journal_name.toStdString());
  std::vector<AnalysisSummary> list = journal.List();
  QCOMPARE(list.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(list[0].sample), QString("Партия 17"));
  QVERIFY(list[0].operator_name.has_value());
  QCOMPARE(QString::fromStdString(*list[0].operator_name), QString("Петров"));

  // The results saved afterwards are the same analysis under the same names.
  h.window->album().Thumbs.Delete(0);
  h.dialogs->results_file = QDir(dir_.path()).filePath("results.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  list = journal.List();
  QCOMPARE(list.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(list[0].sample), QString("Партия 17"));

  // A new sample is named by its image again.
  h.dialogs->open_files = {WriteScan(dir_, "другой.png", 4, 5)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  h.window->commands().dxBarLargeButton3->trigger();
  list = journal.List();
  QCOMPARE(list.size(), std::size_t(2));
  QCOMPARE(QString::fromStdString(list[0].sample), QString("другой"));
}

void JournalDialogTest::listsFiltersComparesAndExports() {
  WindowHarness h;
  const QString name = NewJournal();
  {
    Journal journal(name.toStdString());
    const std::vector<std::pair<const char*, const char*>> analyses = {
        {"Партия 17", "2026-11-20T12:00:00.000Z"},
        {"партия 18", "2026-11-25T12:00:00.000Z"},
        {"Ячмень", "2026-11-27T12:00:00.000Z"}};
    for (const auto& [sample, started] : analyses) {
      AnalysisRecord a;
      a.sample = sample;
      a.started_at = a.finished_at = started;
      a.objects_album = 100;
      a.fractions[2] = {0.25, 0.3, 30};
      a.fractions[3] = {0.75, 0.7, 70};
      journal.Record(a);
    }
  }
  JournalDialog dialog;
  QTableWidget* table = dialog.table();
  // Lists are read on the journal's thread; the table fills when they come.
  const auto read = [&dialog] { return !dialog.isLoading(); };
  QTRY_VERIFY(read());
  QCOMPARE(table->rowCount(), 3);
  QCOMPARE(table->item(0, 2)->text(), QString("Ячмень"));  // newest first
  QCOMPARE(table->item(0, 6 + 3)->text(), QString("75,00"));  // the Russian form, as the panel
  QVERIFY(dialog.statusLabel()->text().isEmpty());

  dialog.sampleFilter()->setText("ПАРТИЯ");
  dialog.reload();
  QTRY_VERIFY(read());
  QCOMPARE(table->rowCount(), 2);
  dialog.sinceDate()->setDate(QDate(2026, 11, 22));
  dialog.sinceCheck()->setChecked(true);
  QTRY_VERIFY(read());
  QCOMPARE(table->rowCount(), 1);
  QCOMPARE(table->item(0, 2)->text(), QString("партия 18"));
  dialog.sinceCheck()->setChecked(false);
  dialog.sampleFilter()->clear();
  dialog.reload();
  QTRY_VERIFY(read());
  QCOMPARE(table->rowCount(), 3);

  QVERIFY(!dialog.compareButton()->isEnabled());
  table->selectRow(0);
  QVERIFY(!dialog.compareButton()->isEnabled());
  QVERIFY(dialog.exportButton()->isEnabled());
  table->setSelectionMode(QAbstractItemView::MultiSelection);
  table->selectRow(2);
  QVERIFY(dialog.compareButton()->isEnabled());
  std::unique_ptr<JournalCompareDialog> compare(dialog.compareSelected());
  QVERIFY(compare);
  QCOMPARE(compare->charts().size(), std::size_t(2));
  QCOMPARE(compare->table()->item(3, 1)->text(), QString("75,00"));
  // Same bounds: the row names the range once.
  QCOMPARE(compare->table()->verticalHeaderItem(3)->text(),
           QString::fromStdString(FractionLabel(3) + " (" + FractionRangeText(3) + " мм), %"));
  // Other bounds: still fraction by fraction, each share with its own range.
  std::vector<AnalysisSummary> mixed(2);
  mixed[0].area_share[1] = 0.5;
  mixed[1].scheme = FractionScheme{{60, 52, 47, 41, 39, 30, 25}};
  const JournalCompareDialog different(mixed);
  QCOMPARE(different.table()->verticalHeaderItem(1)->text(),
           QString::fromStdString(FractionLabel(1) + ", %"));
  QCOMPARE(different.table()->item(1, 0)->text(),
           QString::fromStdString("50,00 (" + FractionRangeText(1) + " мм)"));
  QCOMPARE(different.table()->item(1, 1)->text(), QString::fromUtf8("0,00 (5,2–6,0 мм)"));
  // The bars are drawn: the chart is not blank.
  compare->resize(600, 500);
  const QImage picture = compare->charts()[0]->grab().toImage();
  int coloured = 0;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) {
      const QColor c = picture.pixelColor(x, y);
      if (c.saturation() > 100) ++coloured;
    }
  }
  QVERIFY(coloured > 100);

  const QString csv = QDir(dir_.path()).filePath("selection.csv");
  QString error;
  QVERIFY(dialog.exportSelected(csv, &error));
  QFile file(csv);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 3);
  QVERIFY(lines[0].startsWith("id,started_at,sample,operator"));
  QVERIFY(lines[1].contains("Ячмень"));
  QVERIFY(lines[2].contains("Партия 17"));
  QCOMPARE(dialog.noteLabel()->text(), "Анализов записано: 2, в файл \"" + csv + "\"");
  QVERIFY(!dialog.exportSelected(QDir(dir_.path()).filePath("нет/x.csv"), &error));
  QVERIFY(error.contains("Не удалось записать"));

  // A journal that cannot be read is told in the dialog, which stays usable.
  JournalRecorder::SetJournalName("postgresql://u:pw@127.0.0.1:1/x");
  dialog.reload();
  QCOMPARE(table->rowCount(), 0);
  QVERIFY(dialog.statusLabel()->text().contains("Пароль в адресе"));
  QVERIFY(!dialog.statusLabel()->text().contains("pw"));
}

void JournalDialogTest::settingsRefuseAPasswordAndRememberTheChoice() {
  WindowHarness h;
  QCOMPARE(JournalRecorder::JournalName(), JournalRecorder::DefaultJournalName());
  JournalSettingsDialog settings;
  QVERIFY(settings.fileChoice()->isChecked());
  settings.serverChoice()->setChecked(true);
  settings.serverUrl()->setText("postgresql://lab:secret@db/vemo");
  QString error;
  QVERIFY(!settings.apply(&error));
  QVERIFY(error.contains("Пароль"));
  QVERIFY(!error.contains("secret"));
  QCOMPARE(JournalRecorder::JournalName(), JournalRecorder::DefaultJournalName());
  settings.serverUrl()->setText("postgresql://lab@db:5433/vemo");
  QVERIFY(settings.apply(&error));
  QCOMPARE(JournalRecorder::JournalName(), QString("postgresql://lab@db:5433/vemo"));
  JournalSettingsDialog again;
  QVERIFY(again.serverChoice()->isChecked());
  QCOMPARE(again.serverUrl()->text(), QString("postgresql://lab@db:5433/vemo"));

  // Enter in a field presses "ОК", the one default button, not "Обзор...".
  again.fileChoice()->setChecked(true);
  again.show();
  QVERIFY(QTest::qWaitForWindowExposed(&again));
  QStringList defaults;
  for (QPushButton* button : again.findChildren<QPushButton*>()) {
    if (button->isDefault()) defaults << button->text();
  }
  QCOMPARE(defaults, QStringList{"ОК"});
}

void JournalDialogTest::theWindowGoesOnWhileALockedJournalIsWaitedFor() {
  WindowHarness h;
  const QString name = NewJournal();
  { Journal create(name.toStdString()); }
  h.dialogs->open_files = {WriteScan(dir_, "занятый.png", 3, 6)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();

  // Another program holds the journal; the save has to wait for it.
  QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
  holder.setDatabaseName(name);
  QVERIFY(holder.open());
  QSqlQuery lock(holder);
  QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
  bool handled = false;
  bool busy = false;
  QString status;
  // Runs only if the window handles its events while the journal waits; the
  // other program then lets go and the waiting save goes through.
  QTimer::singleShot(1500, [&] {
    handled = true;
    busy = h.window->IsBusy();
    status = h.window->statusText();
    QSqlQuery(holder).exec("ROLLBACK");
  });
  h.dialogs->results_file = QDir(dir_.path()).filePath("locked.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY(handled);
  QVERIFY(busy);
  QVERIFY2(status.startsWith("Запись анализа в журнал..."), qPrintable(status));
  QVERIFY(h.messages.empty());
  lock = QSqlQuery();
  holder = QSqlDatabase();
  QSqlDatabase::removeDatabase("holder");
  QCOMPARE(Journal(name.toStdString()).List().size(), std::size_t(1));
}

void JournalDialogTest::anAddressWithAPasswordIsRefusedAndMakesNothing() {
  WindowHarness h;
  // A settings file from before the check, or edited by hand.
  JournalRecorder::SetJournalName("Postgresql://lab:Hunter2@db.invalid/vemo");
  h.dialogs->open_files = {WriteScan(dir_, "пароль.png", 3, 6)};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  h.dialogs->results_file = QDir(dir_.path()).filePath("password.xls");
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY(QFile::exists(h.dialogs->results_file));
  QCOMPARE(h.messages.size(), std::size_t(1));
  QVERIFY(h.messages[0].text.contains("не внесён в журнал"));
  QVERIFY(h.messages[0].text.contains("Пароль в адресе"));
  QVERIFY(!h.messages[0].text.contains("Hunter2"));
  QVERIFY(!QFileInfo::exists("Postgresql:"));

  JournalDialog dialog;
  QTRY_VERIFY(!dialog.isLoading());
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    QVERIFY2(!label->text().contains("Hunter2"), qPrintable(label->text()));
}

void JournalDialogTest::theDialogCreatesNoJournalAndAsksAgainOnlyWhenTold() {
  WindowHarness h;
  const QString name = NewJournal();
  {
    JournalDialog dialog;
    QTRY_VERIFY(!dialog.isLoading());
    QCOMPARE(dialog.table()->rowCount(), 0);
    QVERIFY(dialog.statusLabel()->text().contains("ещё не создан"));
  }
  QVERIFY(!QFile::exists(name));

  // A file that is not a journal fails once; typing does not try it again.
  {
    QFile garbage(name);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
  }
  JournalDialog dialog;
  QTRY_VERIFY(!dialog.isLoading());
  QVERIFY(dialog.statusLabel()->text().contains("не является журналом анализов"));
  QFile::remove(name);
  {
    Journal journal(name.toStdString());
    AnalysisRecord a;
    a.sample = "Партия 1";
    a.started_at = a.finished_at = "2026-12-01T12:00:00.000Z";
    journal.Record(a);
  }
  dialog.sampleFilter()->setText("Партия");
  dialog.reload();
  QTRY_VERIFY(!dialog.isLoading());
  QCOMPARE(dialog.table()->rowCount(), 0);
  QVERIFY(dialog.statusLabel()->text().contains("не является журналом анализов"));
  dialog.refreshButton()->click();
  QTRY_VERIFY(!dialog.isLoading());
  QCOMPARE(dialog.table()->rowCount(), 1);
  QVERIFY(dialog.statusLabel()->text().isEmpty());
}

// Six analyses side by side would be 1800 pixels wide: the charts wrap into
// rows and the dialog, "Закрыть" included, stays on the screen.
void JournalDialogTest::sixAnalysesFitTheScreen() {
  std::vector<AnalysisSummary> analyses(6);
  for (int i = 0; i < 6; ++i) {
    analyses[i].id = i + 1;
    analyses[i].sample = "Партия " + std::to_string(i + 1);
    analyses[i].objects_album = 100;
    analyses[i].area_share = {0.3, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1};
    analyses[i].count_share = {0.25, 0.25, 0.1, 0.1, 0.1, 0.1, 0.1};
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  JournalCompareDialog dialog(analyses);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(screen.contains(dialog.frameGeometry()));
  QVERIFY(dialog.charts()[5]->y() > dialog.charts()[0]->y());  // a second row
  for (const FractionBarsWidget* chart : dialog.charts()) {
    QVERIFY(chart->width() >= kChartMinWidth);
  }
  // What does not fit scrolls, nothing lies outside the dialog unreachable.
  QScrollArea* area = dialog.chartsArea();
  const QWidget* last = dialog.charts()[5];
  const QPoint last_corner = last->mapTo(area->widget(), QPoint(last->width(), last->height()));
  QVERIFY(last_corner.x() <= area->viewport()->width() + area->horizontalScrollBar()->maximum());
  QVERIFY(last_corner.y() <= area->viewport()->height() + area->verticalScrollBar()->maximum());
}

}  // namespace vemo::testing

QTEST_MAIN(vemo::testing::JournalDialogTest)
#include "journal_dialog_test.moc"
