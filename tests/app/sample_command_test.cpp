#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "app/album/album_model.h"
#include "app/album/album_page.h"
#include "app/album/thumbs_view.h"
#include "app/controllers/album_controller.h"
#include "app/controllers/sample_controller.h"
#include "app/view/image_view.h"
#include "app/widgets/info_panel.h"
#include "export/fraction_results.h"
#include "io/qimage_convert.h"
#include "pipeline/side_files.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

class SampleCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cancelledDialogChangesNothing();
  void twoFilesFillTheAlbum();
  void filterRestoreAndDeleteOnTheWindowsAlbum();
  void selectionShowsThePreviewAndPropertiesFillTheMemo();
  void resultsAreTheBatchToolsBytes();
  void stopsAtAFileThatFailsTheCheck();
  void anEmptyAlbumIsNotResetAndEachFileStartsAt100Percent();
  void previewPropertiesAndStatusNameWhatIsThere();
  void propertiesPaneShowsItsNamesAndKeepsItsWidth();
  void previewAndPropertiesFollowTheViewsSelectionAfterFilter();
  void otherResolutionAndDamagedDataAreShown();
  void segmentationIsRememberedAndTakesEffectAtTheNextRun();
  void failedStandardRunOffersTheRobustModeOnce();

 private:
  void RunSample(WindowHarness& h);
  QTemporaryDir dir_;
  QString a_, b_;
};

void SampleCommandTest::initTestCase() {
  a_ = WriteScan(dir_, "a.png", 3, 6);
  b_ = WriteScan(dir_, "b.png", 4, 5);
}

void SampleCommandTest::RunSample(WindowHarness& h) {
  h.dialogs->open_files = {a_, b_};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
}

void SampleCommandTest::cancelledDialogChangesNothing() {
  WindowHarness h;
  h.window->album().Thumbs.Append(AlbumItem{});
  h.dialogs->open_files = {};
  h.window->commands().dxBarLargeButton1->trigger();
  QCOMPARE(h.window->album().Thumbs.Count(), 1);
  QVERIFY(h.messages.empty());
}

void SampleCommandTest::twoFilesFillTheAlbum() {
  WindowHarness h;
  // The album models must stay consistent while the run appends to them.
  QAbstractItemModelTester thumbs_tester(h.window->albumPage()->model(AlbumViewId::kThumbs),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester filter_tester(h.window->albumPage()->model(AlbumViewId::kFilter),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy pages(h.window->pages(), &QTabWidget::currentChanged);
  QSignalSpy progress(h.window->findChild<QProgressBar*>("PBar"), &QProgressBar::valueChanged);
  QSignalSpy shown(h.window->mainImage(), &ImageView::imageChanged);
  QSignalSpy resets(h.window->albumPage()->model(AlbumViewId::kThumbs), &AlbumModel::modelReset);
  QSignalSpy appended(h.window->albumPage()->model(AlbumViewId::kThumbs),
                      &AlbumModel::rowsInserted);
  QList<int> visited{h.window->pages()->currentIndex()};
  RunSample(h);
  // Each file is shown on the image page, then its objects on the album page.
  for (const QList<QVariant>& change : pages) visited.append(change[0].toInt());
  QCOMPARE(visited, (QList<int>{kImagePage, kAlbumPage, kImagePage, kAlbumPage}));
  QVERIFY(progress.count() > 2);
  // The scan goes to the screen when its pixels changed (closed, loaded,
  // levelled, thresholded), not at every report; the album page takes new
  // items as rows and is read whole only once, at the end.
  QVERIFY2(shown.count() <= 2 * 4, qPrintable(QString::number(shown.count())));
  QVERIFY(appended.count() >= 2);
  QCOMPARE(resets.count(), 1);
  QVERIFY2(h.messages.empty(), h.messages.empty() ? "" : qPrintable(h.messages[0].text));
  const Album& album = h.window->album();
  const int total = static_cast<int>(Traces.size());
  QVERIFY(total > 0);
  QCOMPARE(album.Thumbs.Count() + album.fThumbs.Count(), total);
  AlbumPage* page = h.window->albumPage();
  QCOMPARE(page->model(AlbumViewId::kThumbs)->rowCount(), album.Thumbs.Count());
  QCOMPARE(page->thumbsInfo()->text(), "Всего объектов: " + QString::number(total));
  QCOMPARE(page->filterInfo()->text(), QString("Объекты удалённые фильтром"));
  QCOMPARE(page->previewInfo()->text(), QString("Просмотр выбранного объекта"));
  QCOMPARE(h.window->pages()->currentIndex(), kAlbumPage);
  // Album building gives the preview the album's background ("Фон", white).
  QCOMPARE(page->preview()->backgroundColor(), QColor(Qt::white));
  // The main view shows the last file with its objects outlined.
  QCOMPARE(QString::fromStdString(h.window->sampleView().current_file_name), b_);
  QVERIFY(h.window->mainImage()->hasImage());
  QVERIFY(h.window->mainImage()->hasSelectionOutline());
  QCOMPARE(h.window->mainImageInfo()->text(), "Из файла \"" + b_ + "\"");
  for (const QString& f : {a_, b_}) {
    QVERIFY(SideFileExists(ColorFilePath(f.toStdString())));
    QVERIFY(SideFileExists(MaskFilePath(f.toStdString())));
  }
  QVERIFY(!h.window->IsBusy());
  QVERIFY(h.window->commands().BtnThumbsFilter->isEnabled());
  QCOMPARE(h.window->statusText(), QString());
}

void SampleCommandTest::filterRestoreAndDeleteOnTheWindowsAlbum() {
  WindowHarness h;
  RunSample(h);
  const Album& album = h.window->album();
  AlbumPage* page = h.window->albumPage();
  const int total = static_cast<int>(Traces.size());

  // "Цвет" captions the numbers again and writes the album panel.
  h.window->commands().BtnThumbsInfoColor->setCurrentIndex(1);
  QCOMPARE(h.window->album().settings.info_color, InfoColorMode::kMean);
  QCOMPARE(page->thumbsInfo()->text(), "Всего объектов: " + QString::number(total));

  h.window->commands().BtnThumbsFilter->trigger();
  h.Idle();
  QCOMPARE(album.Thumbs.Count() + album.fThumbs.Count(), total);
  QCOMPARE(page->thumbsInfo()->text(), "Всего объектов: " + QString::number(total));
  QVERIFY(page->filterInfo()->text().startsWith(
      "Объектов удалённых фильтром: " + QString::number(album.fThumbs.Count()) + " ("));
  // Its share with a decimal comma, whatever the system's locale (C here).
  QVERIFY(QRegularExpression(R"(\(\d+,\d+ ?%\))").match(page->filterInfo()->text()).hasMatch());
  QCOMPARE(page->model(AlbumViewId::kFilter)->rowCount(), album.fThumbs.Count());
  QCOMPARE(h.window->commands().BtnRestoreAlbum->isEnabled(), album.fThumbs.Count() > 0);

  h.window->albumController().RestoreAlbum();
  h.Idle();
  QCOMPARE(album.fThumbs.Count(), 0);
  QCOMPARE(album.Thumbs.Count(), total);
  QCOMPARE(page->model(AlbumViewId::kThumbs)->rowCount(), total);
  QVERIFY(!h.window->commands().BtnRestoreAlbum->isEnabled());

  // Delete on the selected item: one object less, numbers stay dense.
  page->thumbs()->setCurrentIndex(page->model(AlbumViewId::kThumbs)->index(0, 0));
  QCOMPARE(album.Thumbs.Selected(), 0);
  emit page->thumbs()->deletePressed();
  QCOMPARE(static_cast<int>(Traces.size()), total - 1);
  QCOMPARE(album.Thumbs.Count(), total - 1);
  QCOMPARE(page->model(AlbumViewId::kThumbs)->rowCount(), total - 1);
  std::vector<int> ids;
  for (const AlbumItem& item : album.Thumbs.Items()) ids.push_back(item.identifier);
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < total - 1; ++i) QCOMPARE(ids[i], i);
  QCOMPARE(page->thumbsInfo()->text(), "Всего объектов: " + QString::number(total - 1));

  // "Удалить всё".
  h.window->commands().BtnThumbsDel->trigger();
  h.Idle();
  QVERIFY(Traces.empty());
  QCOMPARE(page->model(AlbumViewId::kThumbs)->rowCount(), 0);
  QCOMPARE(page->thumbsInfo()->text(), QString("Объекты изображения, заданные маской"));
  QCOMPARE(page->statInfo()->text(), QString("Цветовые характеристики выбранного объекта"));
  QVERIFY(!h.window->commands().BtnThumbsDel->isEnabled());
}

void SampleCommandTest::selectionShowsThePreviewAndPropertiesFillTheMemo() {
  WindowHarness h;
  RunSample(h);
  AlbumPage* page = h.window->albumPage();
  const Album& album = h.window->album();
  QVERIFY(album.Thumbs.Count() > 1);
  page->thumbs()->setCurrentIndex(page->model(AlbumViewId::kThumbs)->index(1, 0));
  QVERIFY(page->preview()->hasImage());
  QCOMPARE(page->previewInfo()->text(),
           "Просмотр объекта " + QString::number(album.Thumbs.Item(1).identifier + 1));
  h.window->albumController().DoubleClickItem(AlbumViewId::kThumbs, 1);
  QCOMPARE(page->statInfo()->text(),
           "Параметры объекта " + QString::number(album.Thumbs.Item(1).identifier + 1));
  const QStringList lines = page->infoMemo()->toPlainText().split('\n');
  QCOMPARE(lines.size(), kPropertiesReportLines);
  QCOMPARE(lines[0], "Объект " + QString::number(album.Thumbs.Item(1).identifier + 1));
  // "Копировать объект" copies the focused view's selected picture.
  h.window->albumController().CopyObject(AlbumViewId::kThumbs);
  QCOMPARE(QGuiApplication::clipboard()->image().size(),
           QSize(album.Thumbs.Item(1).picture.Width(), album.Thumbs.Item(1).picture.Height()));
  // A double click on an item that is not the selected one does nothing.
  page->infoMemo()->clear();
  h.window->albumController().DoubleClickItem(AlbumViewId::kThumbs, 0);
  QVERIFY(page->infoMemo()->toPlainText().isEmpty());

  // "Размер" 10 and 500 give cells of 10 x 30 and 500 x 520; views hear of
  // the layout change before it happens, so the selection stays.
  QSignalSpy before(page->model(AlbumViewId::kThumbs), &AlbumModel::layoutAboutToBeChanged);
  QSignalSpy after(page->model(AlbumViewId::kThumbs), &AlbumModel::layoutChanged);
  h.window->albumController().SetThumbSize(10);
  QCOMPARE(before.count(), 1);
  QCOMPARE(after.count(), 1);
  QCOMPARE(page->thumbs()->currentIndex().row(), 1);
  QCOMPARE(page->model(AlbumViewId::kThumbs)->cellSize(), QSize(10, 30));
  h.window->albumController().SetThumbSize(500);
  QCOMPARE(page->model(AlbumViewId::kFilter)->cellSize(), QSize(500, 520));
}

void SampleCommandTest::resultsAreTheBatchToolsBytes() {
  WindowHarness h;
  RunSample(h);
  const QString ours = QDir(dir_.path()).filePath("window.xls");
  const QString batch = QDir(dir_.path()).filePath("batch.xls");
  h.dialogs->results_file = ours;
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY2(h.messages.empty(), h.messages.empty() ? "" : qPrintable(h.messages[0].text));
  SaveFractionResults(batch.toStdString(), FractionObjectsOf(h.window->album().Thumbs, Traces));
  QCOMPARE(ReadAll(ours).size(), 421);
  QCOMPARE(ReadAll(ours), ReadAll(batch));
  QCOMPARE(h.dialogs->opened_documents, QStringList{ours});
  // The status line says where the sheet went, also when nothing opens it.
  QCOMPARE(h.window->statusText(), "Результаты сохранены в файл \"" + ours + "\"");

  // An empty album writes nothing, says why before asking for a name and
  // opens nothing.
  h.window->albumController().DeleteAlbum();
  const QString empty = QDir(dir_.path()).filePath("empty.xls");
  h.dialogs->results_file = empty;
  h.dialogs->results_asked = 0;
  h.window->commands().dxBarLargeButton3->trigger();
  QVERIFY(!QFile::exists(empty));
  QCOMPARE(h.dialogs->results_asked, 0);
  QCOMPARE(h.messages.size(), size_t{1});
  QCOMPARE(h.messages[0].text, QString(kEmptyAlbumMessage));
  QCOMPARE(h.dialogs->opened_documents.size(), 1);
}

void SampleCommandTest::stopsAtAFileThatFailsTheCheck() {
  WindowHarness h;
  const QString bad = QDir(dir_.path()).filePath("notes.avi");
  QFile file(bad);
  file.open(QIODevice::WriteOnly);
  file.write("RIFF");
  file.close();
  h.dialogs->open_files = {a_, bad, b_};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QCOMPARE(h.messages.size(), size_t{1});
  // Of several files, the message names the one it is about.
  QCOMPARE(h.messages[0].text, "Неподдерживаемый формат файла.\nФайл: \"" + bad + "\"");
  QCOMPARE(h.messages[0].caption, QString("Проверка формата"));
  // The first file's objects stay, and the album panel says where the run
  // stopped.
  QVERIFY(!Traces.empty());
  QCOMPARE(h.window->albumPage()->thumbsInfo()->text(),
           "Всего объектов: " + QString::number(Traces.size()) +
               " (анализ остановлен на файле \"notes.avi\")");
  QVERIFY(!h.window->IsBusy());
  QVERIFY(h.window->commands().BtnOpen->isEnabled());
  // The run closed the image before the failed check, as opening does.
  QVERIFY(!h.window->mainImage()->hasImage());
  QCOMPARE(h.window->mainImageInfo()->text(),
           QString("Изображение не открыто: анализ остановлен на файле \"notes.avi\"; "
                   "в альбоме объекты из \"a.png\""));

  // Run again with objects in the album: now "Удалить всё" empties it first
  // and writes its panels; the album's own says again where the run stopped.
  h.messages.clear();
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QVERIFY(h.window->albumPage()->thumbsInfo()->text().endsWith("(анализ остановлен на файле \"notes.avi\")"));
  QCOMPARE(h.window->albumPage()->statInfo()->text(),
           QString("Цветовые характеристики выбранного объекта"));
}

void SampleCommandTest::anEmptyAlbumIsNotResetAndEachFileStartsAt100Percent() {
  WindowHarness h;
  h.window->mainImage()->setZoom(50);
  QSignalSpy pages(h.window->pages(), &QTabWidget::currentChanged);
  h.dialogs->open_files = {a_};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QVERIFY(h.messages.empty());
  // "Удалить всё" is disabled on an empty album, so it neither switched to the
  // album page first nor wrote its panel texts; the run's own texts follow.
  // The page changed once: from the image page to the album for album building.
  QCOMPARE(pages.count(), 1);
  QCOMPARE(pages.first()[0].toInt(), kAlbumPage);
  QCOMPARE(h.window->albumPage()->statInfo()->text(), QString("Параметры объекта"));
  QCOMPARE(h.window->albumPage()->thumbsInfo()->text(),
           "Всего объектов: " + QString::number(Traces.size()));
  // Closing the image before each file sets the main view back to 100 %.
  QCOMPARE(h.window->mainImage()->zoom(), 100.0);
}

void SampleCommandTest::previewPropertiesAndStatusNameWhatIsThere() {
  WindowHarness h;
  RunSample(h);
  AlbumPage* page = h.window->albumPage();
  const Album& album = h.window->album();
  AlbumModel* model = page->model(AlbumViewId::kThumbs);
  QVERIFY(album.Thumbs.Count() > 3);
  auto number = [&](int row) { return QString::number(album.Thumbs.Item(row).identifier + 1); };
  auto report_title = [&] { return page->infoMemo()->toPlainText().section('\n', 0, 0); };

  // The header of "Свойства" names the object of the report below it, also
  // when the report comes from the command rather than a double click.
  page->thumbs()->setCurrentIndex(model->index(1, 0));
  h.window->albumController().DoubleClickItem(AlbumViewId::kThumbs, 1);
  page->thumbs()->setCurrentIndex(model->index(3, 0));
  h.window->albumController().ObjectProperties(AlbumViewId::kThumbs);
  QCOMPARE(report_title(), "Объект " + number(3));
  QCOMPARE(page->statInfo()->text(), "Параметры объекта " + number(3));

  // Delete: the preview shows the item selected now under its own number,
  // the report of renumbered objects is gone, and so is the status text.
  emit page->thumbs()->deletePressed();
  h.Idle();
  const int row = album.Thumbs.Selected();
  QVERIFY(row >= 0);
  QCOMPARE(page->previewInfo()->text(), "Просмотр объекта " + number(row));
  QVERIFY(page->preview()->image() == ToQImage(album.Thumbs.Item(row).picture));
  QVERIFY(page->infoMemo()->toPlainText().isEmpty());
  QCOMPARE(page->statInfo()->text(), QString("Параметры объекта"));
  QCOMPARE(h.window->statusText(), QString());

  // Deleting every item of a view leaves no preview behind.
  h.window->albumController().Filter();
  h.Idle();
  while (album.fThumbs.Count() > 0) {
    page->filterThumbs()->setCurrentIndex(page->model(AlbumViewId::kFilter)->index(0, 0));
    emit page->filterThumbs()->deletePressed();
    h.Idle();
  }
  if (page->previewInfo()->text() == QString("Просмотр выбранного объекта"))
    QVERIFY(!page->preview()->hasImage());

  // "Удалить всё" leaves no report of an object that is gone.
  page->thumbs()->setCurrentIndex(model->index(0, 0));
  h.window->albumController().ObjectProperties(AlbumViewId::kThumbs);
  QVERIFY(!page->infoMemo()->toPlainText().isEmpty());
  h.window->commands().BtnThumbsDel->trigger();
  h.Idle();
  QVERIFY(page->infoMemo()->toPlainText().isEmpty());
  QVERIFY(!page->preview()->hasImage());
}

void SampleCommandTest::propertiesPaneShowsItsNamesAndKeepsItsWidth() {
  int moved_to = 0;
  {
    WindowHarness h;
    h.window->resize(733, 551);  // the window's size before it is maximised
    h.window->show();
    h.window->SetPage(kAlbumPage);
    h.Idle();
    AlbumPage* page = h.window->albumPage();
    QVERIFY(page->infoMemo()->width() >= page->propertiesWidthPx() - 4);
    // The width the user gives the pane comes back in the next run.
    QSplitter* split = page->splitter();
    QList<int> sizes = split->sizes();
    moved_to = sizes[0] - 40;
    sizes[0] = moved_to;
    sizes[1] += 40;
    split->setSizes(sizes);
    emit split->splitterMoved(moved_to, 1);
    h.window.reset();
    TImageForm next(std::make_unique<ScriptedDialogs>());
    next.resize(733, 551);
    next.show();
    next.SetPage(kAlbumPage);
    h.Idle();
    QCOMPARE(next.albumPage()->splitter()->sizes()[0], moved_to);
  }
}

// "Фильтр" moves the previewed object into the filter view: preview and
// properties then show the album's selected item (or nothing), and the filter
// view's once it takes the focus.
void SampleCommandTest::previewAndPropertiesFollowTheViewsSelectionAfterFilter() {
  WindowHarness h;
  RunSample(h);
  AlbumPage* page = h.window->albumPage();
  const Album& album = h.window->album();
  const auto shows = [&](const AlbumView& view) {
    if (!view.HasSelection()) {
      return page->previewInfo()->text() == QString("Просмотр выбранного объекта") &&
             !page->preview()->hasImage();
    }
    const AlbumItem& item = view.Item(view.Selected());
    return page->previewInfo()->text() ==
               "Просмотр объекта " + QString::number(item.identifier + 1) &&
           page->preview()->image() == ToQImage(item.picture);
  };
  // An object the filter takes out of the album.
  h.window->commands().BtnThumbsFilter->trigger();
  h.Idle();
  QVERIFY(album.fThumbs.Count() > 0);
  const int leaving = album.fThumbs.Item(0).identifier;
  h.window->commands().BtnRestoreAlbum->trigger();
  h.Idle();
  int row = 0;
  while (album.Thumbs.Item(row).identifier != leaving) ++row;
  page->thumbs()->setCurrentIndex(page->model(AlbumViewId::kThumbs)->index(row, 0));
  h.window->albumController().ObjectProperties(AlbumViewId::kThumbs);
  QCOMPARE(page->previewInfo()->text(), "Просмотр объекта " + QString::number(leaving + 1));

  h.window->commands().BtnThumbsFilter->trigger();
  h.Idle();
  QVERIFY(shows(album.Thumbs));
  QVERIFY(page->previewInfo()->text() != "Просмотр объекта " + QString::number(leaving + 1));
  QVERIFY(page->infoMemo()->toPlainText().isEmpty());
  QCOMPARE(page->statInfo()->text(), QString("Параметры объекта"));

  // The filter view takes the focus: its selection is shown.
  page->filterThumbs()->setCurrentIndex(page->model(AlbumViewId::kFilter)->index(0, 0));
  emit page->filterThumbs()->focusEntered();
  h.Idle();
  QVERIFY(shows(album.fThumbs));
  // Back to the album: its selection again, a report of it stays.
  emit page->thumbs()->focusEntered();
  h.window->albumController().ObjectProperties(AlbumViewId::kThumbs);
  const QString report = page->infoMemo()->toPlainText();
  h.window->commands().BtnRestoreAlbum->trigger();
  h.Idle();
  QVERIFY(shows(album.Thumbs));
  if (album.Thumbs.HasSelection()) QCOMPARE(page->infoMemo()->toPlainText(), report);
}

// The window runs the same loader as the batch tool: a file stating 600 dpi
// is brought to 300 dpi and the user told so, a JPEG whose scan data were
// changed is a read error.
void SampleCommandTest::otherResolutionAndDamagedDataAreShown() {
  WindowHarness h;
  QImage picture(a_);
  picture.setDotsPerMeterX(23622);
  picture.setDotsPerMeterY(23622);
  const QString fine = QDir(dir_.path()).filePath("fine600.png");
  const QString damaged = QDir(dir_.path()).filePath("damaged.jpg");
  QVERIFY(picture.save(fine));
  QVERIFY(picture.save(damaged, "jpeg"));
  QByteArray jpeg = ReadAll(damaged);
  const qsizetype middle = (jpeg.indexOf("\xFF\xDA") + jpeg.size()) / 2;
  for (qsizetype i = middle; i < middle + 64; ++i) {
    if (jpeg[i] != '\xFF' && jpeg[i - 1] != '\xFF') jpeg[i] = 0x55;
  }
  QFile out(damaged);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(jpeg);
  out.close();
  h.dialogs->open_files = {fine, damaged};
  h.window->commands().dxBarLargeButton1->trigger();
  h.Idle();
  QCOMPARE(h.messages.size(), size_t{2});
  // In a run of several files the window names the file under the text.
  QCOMPARE(h.messages[0].text, "Снимок приведён к 300 dpi (в файле 600 dpi).\nФайл: \"" + fine +
                                   "\"");
  QCOMPARE(h.messages[0].type, MessageType::kInformation);
  QCOMPARE(h.messages[1].text,
           "Ошибка чтения файла \"" + damaged + "\": данные изображения повреждены.");
  QCOMPARE(h.messages[1].caption, QString("Открытие изображения"));
  QVERIFY(!Traces.empty());  // the first file was measured, at half its width
  for (const TTraceInfo& t : Traces) QVERIFY(t.Bounds.Right < picture.width() / 2);
}

// "Выделение зёрен" asks nothing, leaves the open sample alone, reaches the
// next run, is shown in the status line and is there in the next session.
void SampleCommandTest::segmentationIsRememberedAndTakesEffectAtTheNextRun() {
  QTemporaryDir dir;
  const QString scan = WriteScan(dir, "c.png", 5, 6);
  WindowHarness h;
  const Commands& c = h.window->commands();
  auto* shown = h.window->findChild<QLabel*>("SegmentationText");
  QVERIFY(shown);
  QVERIFY(c.BtnSegmentationStandard->isChecked());
  QCOMPARE(shown->text(), QString("Выделение зёрен: стандартное"));

  c.BtnSegmentationRobust->trigger();
  QVERIFY(c.BtnSegmentationRobust->isChecked());
  QCOMPARE(shown->text(), QString("Выделение зёрен: устойчивое"));
  h.dialogs->open_files = {scan};
  c.dxBarLargeButton1->trigger();
  h.Idle();
  QVERIFY2(h.messages.empty(), h.messages.empty() ? "" : qPrintable(h.messages[0].text));
  QVERIFY(SideFileExists(MaskFilePath(scan.toStdString(), SegmentationMode::kRobust)));
  QVERIFY(!SideFileExists(MaskFilePath(scan.toStdString(), SegmentationMode::kStandard)));
  const std::size_t objects = Traces.size();

  // Chosen now, used by the next "Открыть образец...": the album stays.
  c.BtnSegmentationStandard->trigger();
  QVERIFY(h.messages.empty());
  QCOMPARE(Traces.size(), objects);
  QCOMPARE(shown->text(), QString("Выделение зёрен: устойчивое (следующий образец: стандартное)"));

  c.BtnSegmentationRobust->trigger();
  TImageForm next_session(std::make_unique<ScriptedDialogs>());
  QVERIFY(next_session.commands().BtnSegmentationRobust->isChecked());
  QCOMPARE(next_session.sampleController().segmentationMode(), SegmentationMode::kRobust);
}

// A page of short light bars thinner than any fraction (as scratch
// fragments are): the standard run names it once; "Да" opens the sample
// again in the robust mode, "Нет" keeps the standard album. The chosen mode
// stays either way.
void SampleCommandTest::failedStandardRunOffersTheRobustModeOnce() {
  for (const int answer : {kResultYes, kResultNo}) {
    QTemporaryDir dir;
    Image24 page(700, 700, Bgr{12, 12, 12});
    for (int k = 0; k < 36; ++k) {
      const int x0 = 30 + (k % 6) * 110, y0 = 30 + (k / 6) * 110;
      for (int y = y0; y < y0 + 50; ++y)
        for (int x = x0; x < x0 + 16; ++x) page.Set(x, y, Bgr{150, 190, 210});
    }
    const QString scan = QDir(dir.path()).filePath("bars.png");
    QVERIFY(ToQImage(page).save(scan, "PNG"));
    WindowHarness h;
    h.yes_no_answer = answer;
    h.dialogs->open_files = {scan};
    h.window->commands().dxBarLargeButton1->trigger();
    h.Idle();
    QCOMPARE(h.messages.size(), size_t{1});
    QCOMPARE(h.messages[0].type, MessageType::kConfirmation);
    QVERIFY(h.messages[0].text.contains("стандартное выделение зёрен, похоже, не удалось"));
    QVERIFY(h.messages[0].text.endsWith("Обработать образец заново с устойчивым выделением зёрен?"));
    const bool rerun = answer == kResultYes;
    QCOMPARE(SideFileExists(MaskFilePath(scan.toStdString(), SegmentationMode::kRobust)), rerun);
    QCOMPARE(h.window->sampleController().sampleSegmentation(),
             std::optional(rerun ? SegmentationMode::kRobust : SegmentationMode::kStandard));
    QCOMPARE(h.window->sampleController().segmentationMode(), SegmentationMode::kStandard);
  }
}

QTEST_MAIN(SampleCommandTest)
#include "sample_command_test.moc"
