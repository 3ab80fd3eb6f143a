#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/controllers/file_controller.h"
#include "app/dialogs/image_info_dialog.h"
#include "app/dialogs/jpeg_form.h"
#include "app/dialogs/save_form.h"
#include "app/dialogs/widget_dialogs.h"
#include "app/texts.h"
#include "app/view/image_view.h"
#include "app/widgets/info_panel.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

namespace {

// A 2 x 2 image: (255, 0, 16) (7, 7, 7) / (1, 2, 3) (200, 100, 0), red-green-blue.
Image24 TwoByTwo() {
  Image24 image(2, 2);
  image.Set(0, 0, Bgr{16, 0, 255});
  image.Set(1, 0, Bgr{7, 7, 7});
  image.Set(0, 1, Bgr{3, 2, 1});
  image.Set(1, 1, Bgr{0, 100, 200});
  return image;
}

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void saveTypeComesFromTheTypeEntryNotTheName();
  void saveAsChangesOnlyTheFileName();
  void cancelledParameterDialogWritesNothing();
  void textListingWithAndWithoutMask();
  void copyTakesTheSelectionBoxWithBlackOutside();
  void jpegFormKeepsTrackBarAndSpinEqual();
  void formsReturnToTheirDefaultsAfterUse();
  void saveFilterIndexNamesTheType();
  void imagePropertiesNameTheFileAndItsPixels();
};

void FileCommandsTest::saveTypeComesFromTheTypeEntryNotTheName() {
  WindowHarness h;
  QTemporaryDir dir;
  h.window->sampleView().SetImage(TwoByTwo());
  h.window->sampleView().current_file_name = "orig.png";
  struct Case {
    const char* name;
    SaveType type;
    QByteArray magic;
    std::optional<bool> compress_enabled;  // the form asked, and whether "Сжатие" was enabled
  };
  const Case cases[] = {
      {"a.png", SaveType::kBmp, "BM", false},
      {"b.bmp", SaveType::kPng, "\x89PNG", false},
      {"c.png", SaveType::kTiff, "II*", true},
      {"d.txt", SaveType::kGif, "GIF8", std::nullopt},
      {"e.bmp", SaveType::kJpeg, "\xFF\xD8\xFF", std::nullopt},
  };
  for (const Case& c : cases) {
    h.dialogs->save_form_compress_enabled.clear();
    const QString path = QDir(dir.path()).filePath(c.name);
    h.dialogs->save_choice = SaveChoice{path, c.type};
    QVERIFY(h.window->fileController().SaveImageAs());
    QVERIFY2(ReadAll(path).startsWith(c.magic), c.name);
    QCOMPARE(QString::fromStdString(h.window->sampleView().current_file_name), path);
    if (c.compress_enabled) {
      QCOMPARE(h.dialogs->save_form_compress_enabled, std::vector<bool>{*c.compress_enabled});
    } else {
      QVERIFY(h.dialogs->save_form_compress_enabled.empty());
    }
  }
  QCOMPARE(h.dialogs->jpeg_form_asked, 1);
  QVERIFY(h.messages.empty());
}

void FileCommandsTest::saveAsChangesOnlyTheFileName() {
  // Save-as sets `CurrentFileName` and the panel names it; the picture is
  // not shown again.
  WindowHarness h;
  QTemporaryDir dir;
  const QString opened = WriteScan(dir, "opened.png", 2, 3);
  h.dialogs->open_files = {opened};
  h.window->commands().BtnOpen->trigger();
  h.Idle();
  QSignalSpy shown(h.window->mainImage(), &ImageView::imageChanged);
  const QString saved = QDir(dir.path()).filePath("saved.bmp");
  h.dialogs->save_choice = SaveChoice{saved, SaveType::kBmp};
  QVERIFY(h.window->fileController().SaveImageAs());
  h.Idle();
  QCOMPARE(QString::fromStdString(h.window->sampleView().current_file_name), saved);
  QCOMPARE(h.window->mainImageInfo()->text(), "Из файла \"" + saved + "\"");
  QCOMPARE(shown.count(), 0);
}

void FileCommandsTest::cancelledParameterDialogWritesNothing() {
  WindowHarness h;
  QTemporaryDir dir;
  h.window->sampleView().SetImage(TwoByTwo());
  const QString path = QDir(dir.path()).filePath("x.bmp");
  h.dialogs->save_choice = SaveChoice{path, SaveType::kBmp};
  h.dialogs->save_form.reset();
  QVERIFY(!h.window->fileController().SaveImageAs());
  h.dialogs->save_choice = SaveChoice{path, SaveType::kJpeg};
  h.dialogs->jpeg_form.reset();
  QVERIFY(!h.window->fileController().SaveImageAs());
  QVERIFY(!QFile::exists(path));
}

void FileCommandsTest::textListingWithAndWithoutMask() {
  WindowHarness h;
  QTemporaryDir dir;
  SampleView& view = h.window->sampleView();
  view.SetImage(TwoByTwo());
  view.current_file_name = "orig.png";
  const QString all = QDir(dir.path()).filePath("all.txt");
  h.dialogs->save_choice = SaveChoice{all, SaveType::kText};
  QVERIFY(h.window->fileController().SaveImageAs());
  QCOMPARE(ReadAll(all), QByteArray("255 0 16\r\n7 7 7\r\n1 2 3\r\n200 100 0\r\n"));

  view.mask.Set(1, 0);
  view.mask.Set(1, 1);
  view.selection_active = true;
  const QString masked = QDir(dir.path()).filePath("masked.txt");
  h.dialogs->save_choice = SaveChoice{masked, SaveType::kText};
  QVERIFY(h.window->fileController().SaveImageAs());
  QCOMPARE(ReadAll(masked), QByteArray("7 7 7\r\n200 100 0\r\n"));
  // A listing is not the image saved under a new name.
  QCOMPARE(view.current_file_name, std::string("orig.png"));
}

void FileCommandsTest::copyTakesTheSelectionBoxWithBlackOutside() {
  SampleView view;
  view.SetImage(Image24(6, 5, Bgr{50, 60, 70}));
  QCOMPARE(ImageForCopy(view).size(), QSize(6, 5));
  // An L of three pixels in the box (1, 1)..(2, 2).
  view.mask.Set(1, 1);
  view.mask.Set(1, 2);
  view.mask.Set(2, 2);
  view.selection_active = true;
  const QImage copy = ImageForCopy(view);
  QCOMPARE(copy.size(), QSize(2, 2));
  QCOMPARE(copy.pixelColor(0, 0), QColor(70, 60, 50));
  QCOMPARE(copy.pixelColor(1, 0), QColor(Qt::black));
  QCOMPARE(copy.pixelColor(0, 1), QColor(70, 60, 50));
  QCOMPARE(copy.pixelColor(1, 1), QColor(70, 60, 50));
  // The selection not shown: the whole image.
  view.selection_active = false;
  QCOMPARE(ImageForCopy(view).size(), QSize(6, 5));
}

void FileCommandsTest::jpegFormKeepsTrackBarAndSpinEqual() {
  TJpegForm form;
  QCOMPARE(form.compression_track()->value(), 10);
  QCOMPARE(form.compression_spin()->value(), 10);
  QCOMPARE(form.compression_track()->tickInterval(), 10);
  QCOMPARE(form.compression_spin()->maximum(), 100);
  form.compression_track()->setValue(35);
  QCOMPARE(form.compression_spin()->value(), 35);
  form.smoothing_spin()->setValue(70);
  QCOMPARE(form.smoothing_track()->value(), 70);
  form.progressive()->setChecked(true);
  const JpegFormValues values = form.values();
  QCOMPARE(values.compression_percent, 35);
  QCOMPARE(values.smoothing_percent, 70);
  QVERIFY(values.progressive);
  QVERIFY(!values.optimize);
  // Quality is 100 minus the compression.
  const SaveParams params = SaveParamsFor(SaveType::kJpeg, {}, values);
  QCOMPARE(params.jpeg_compression_percent, 35);
  QCOMPARE(params.format, SaveFormat::kJpeg);
}

void FileCommandsTest::formsReturnToTheirDefaultsAfterUse() {
  QWidget parent;
  WidgetDialogs dialogs(&parent);
  TSaveForm* save = dialogs.saveForm();
  QVERIFY(save->full_colour()->isChecked());
  QVERIFY(save->compress()->isChecked());
  QTimer::singleShot(0, save, [save] {
    save->palette8()->setChecked(true);
    save->compress()->setChecked(false);
    save->accept();
  });
  const auto answer = dialogs.AskSaveForm(false);
  QVERIFY(answer.has_value());
  QVERIFY(answer->palette8);
  QVERIFY(!answer->compress);
  QVERIFY(!save->compress()->isEnabled());
  QVERIFY(save->full_colour()->isChecked());
  QVERIFY(save->compress()->isChecked());

  TJpegForm* jpeg = dialogs.jpegForm();
  QTimer::singleShot(0, jpeg, [jpeg] {
    jpeg->optimize()->setChecked(true);
    jpeg->compression_spin()->setValue(80);
    jpeg->accept();
  });
  const auto jpeg_answer = dialogs.AskJpegForm();
  QVERIFY(jpeg_answer.has_value());
  QVERIFY(jpeg_answer->optimize);
  QCOMPARE(jpeg_answer->compression_percent, 80);
  QVERIFY(!jpeg->optimize()->isChecked());
  QCOMPARE(jpeg->compression_track()->value(), 10);

  QTimer::singleShot(0, save, [save] { save->reject(); });
  QVERIFY(!dialogs.AskSaveForm(true).has_value());
}

void FileCommandsTest::saveFilterIndexNamesTheType() {
  const QStringList entries = QString(texts::kSaveFilter).split(";;");
  QCOMPARE(entries.size(), 6);
  QCOMPARE(FilterIndex(texts::kSaveFilter, entries[0]), static_cast<int>(SaveType::kBmp));
  QCOMPARE(FilterIndex(texts::kSaveFilter, entries[3]), static_cast<int>(SaveType::kJpeg));
  QCOMPARE(FilterIndex(texts::kSaveFilter, entries[5]), static_cast<int>(SaveType::kText));
  QCOMPARE(FilterIndex(texts::kSaveFilter, "Прочее (*.*)"), 0);
}

void FileCommandsTest::imagePropertiesNameTheFileAndItsPixels() {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("scan.png");
  QImage image(30, 20, QImage::Format_RGB888);
  image.fill(Qt::gray);
  QVERIFY(image.save(path));
  QMap<QString, QString> facts;
  for (const InfoRow& row : ImageFileFacts(path)) facts.insert(row.first, row.second);
  QCOMPARE(facts.value("Имя файла:"), QString("scan.png"));
  QCOMPARE(facts.value("Папка:"), QDir::toNativeSeparators(QDir(dir.path()).absolutePath()));
  QVERIFY(facts.value("Размер:").endsWith(" байт"));
  QCOMPARE(facts.value("Размер в пикселях:"), QString("30 × 20"));
  QCOMPARE(facts.value("Формат:"), QString("PNG"));
  QCOMPARE(facts.value("Бит на отсчёт:"), QString("8"));
  QVERIFY(facts.contains("Изменён:"));
  // A file that is gone says so instead of failing.
  const QList<InfoRow> gone = ImageFileFacts(QDir(dir.path()).filePath("gone.png"));
  QCOMPARE(gone.back().second, QString("файл не найден"));

  WindowHarness h;
  h.window->sampleView().SetImage(TwoByTwo());
  h.window->sampleView().current_file_name = path.toStdString();
  h.window->UpdateCommandStates();
  h.window->commands().BtnImageInfo->trigger();
  QCOMPARE(h.dialogs->info_shown, QStringList{path});
}

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
