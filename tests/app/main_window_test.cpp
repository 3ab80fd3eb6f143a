#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/album/album_page.h"
#include "app/app_settings.h"
#include "app/controllers/file_controller.h"
#include "app/cursors.h"
#include "app/splash.h"
#include "app/view/floating_bar.h"
#include "app/view/image_view.h"
#include "app/view/viewing_tools.h"
#include "app/widgets/info_panel.h"
#include "io/image_check.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

namespace {

AlbumItem Item(int identifier) {
  AlbumItem item;
  item.picture = Image24(12, 12, Bgr{40, 80, 120});
  item.identifier = identifier;
  return item;
}

// The commands whose state depends on what is open, with their expected state.
struct Expect {
  const char* name;
  QAction* action;
  bool enabled;
};

void CheckStates(const std::vector<Expect>& expected) {
  for (const Expect& e : expected) {
    QVERIFY2(e.action->isEnabled() == e.enabled, e.name);
  }
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void commandStatesFollowImageAlbumAndFilter();
  void busyBracketsNest();
  void messagesHaveDefaultCaptionAndErrorsBeep();
  void formatCheckFailuresAreReportedAndLeaveNoImage();
  void closingAsksAndNoKeepsTheWindow();
  void floatingBarsHideOnTheAlbumPage();
  void hintsGoToTheStatusLine();
  void splashClosesOnEscAndClick();
  void firstActivationClosesTheSplashAndMaximises();
  void cursorsAreRegisteredUnderTheirNumbers();
  void qtsOwnTextsAreRussian();
  void newStatusMessagesArePaintedAtOnceCountsWithTheRest();
  void dropDownListsUseTheWindowsFont();
};

void MainWindowTest::commandStatesFollowImageAlbumAndFilter() {
  WindowHarness h;
  h.Idle();
  const Commands& c = h.window->commands();
  auto expect = [&](bool open, bool album, bool filtered) {
    return std::vector<Expect>{
        {"BtnSave", c.BtnSave, open},
        {"BtnCopy", c.BtnCopy, open},
        {"BtnImageInfo", c.BtnImageInfo, open},
        {"BtnZoom", c.BtnZoom, open},
        {"BtnPicker", c.BtnPicker, open},
        {"BtnHand", c.BtnHand, open},
        {"BtnZoomToSel", c.BtnZoomToSel, false},
        {"BtnThumbsFilter", c.BtnThumbsFilter, album},
        {"BtnThumbsDel", c.BtnThumbsDel, album || filtered},
        {"BtnThumbProp", c.BtnThumbProp, album || filtered},
        {"BtnThumbCopy", c.BtnThumbCopy, album || filtered},
        {"BtnRestoreAlbum", c.BtnRestoreAlbum, filtered},
        {"BtnOpen", c.BtnOpen, true},
        {"dxBarLargeButton1", c.dxBarLargeButton1, true},
        {"dxBarLargeButton3", c.dxBarLargeButton3, true},
        {"BtnAbout", c.BtnAbout, true},
    };
  };

  // Right after start: nothing open, empty album, page 0.
  QCOMPARE(h.window->pages()->currentIndex(), kImagePage);
  QCOMPARE(h.window->mainImageInfo()->text(), QString("Изображение не открыто"));
  CheckStates(expect(false, false, false));

  // With an image.
  QTemporaryDir dir;
  h.dialogs->open_files = {WriteScan(dir, "a.png", 1, 3)};
  h.window->commands().BtnOpen->trigger();
  h.Idle();
  QVERIFY(h.messages.empty());
  QCOMPARE(h.window->mainImageInfo()->text(), "Из файла \"" + h.dialogs->open_files[0] + "\"");
  CheckStates(expect(true, false, false));

  // An active selection enables "По выбранному".
  SampleView& view = h.window->sampleView();
  view.mask.Set(5, 5);
  view.selection_active = true;
  h.window->UpdateCommandStates();
  QVERIFY(c.BtnZoomToSel->isEnabled());
  view.mask.ClearAll();
  view.selection_active = false;
  h.window->fileController().CloseImage();

  // Album items only, filtered items only, both.
  struct AlbumCase {
    int thumbs, filtered;
  };
  for (const AlbumCase& a : {AlbumCase{2, 0}, AlbumCase{0, 1}, AlbumCase{1, 1}}) {
    Album& album = h.window->album();
    album.Thumbs.Clear();
    album.fThumbs.Clear();
    for (int i = 0; i < a.thumbs; ++i) album.Thumbs.Append(Item(i));
    for (int i = 0; i < a.filtered; ++i) album.fThumbs.Append(Item(a.thumbs + i));
    h.window->UpdateCommandStates();
    CheckStates(expect(false, a.thumbs > 0, a.filtered > 0));
  }
}

void MainWindowTest::busyBracketsNest() {
  WindowHarness h;
  const Commands& c = h.window->commands();
  h.window->BeginBusy("Внешняя команда", true);
  QVERIFY(!c.BtnOpen->isEnabled());
  QVERIFY(!c.BtnAbout->isEnabled());
  {
    // The format check brackets itself inside the outer command.
    BusyGuard inner(*h.window, "Проверка формата...");
    QCOMPARE(h.window->statusText(), QString("Проверка формата..."));
  }
  // The inner end must not give the commands back while the outer runs.
  QVERIFY(h.window->IsBusy());
  QVERIFY(!c.BtnOpen->isEnabled());
  QVERIFY(!c.dxBarLargeButton1->isEnabled());
  QCOMPARE(h.window->statusText(), QString("Внешняя команда"));
  h.window->LoaderProgress(40);
  QCOMPARE(h.window->progress(), 40);
  h.window->EndBusy();
  QVERIFY(!h.window->IsBusy());
  QVERIFY(c.BtnOpen->isEnabled());
  QVERIFY(c.BtnAbout->isEnabled());
  QCOMPARE(h.window->statusText(), QString());
  QCOMPARE(h.window->progress(), 0);
  QVERIFY(QApplication::overrideCursor() == nullptr);

  // A failure inside a command still ends its bracket.
  try {
    BusyGuard guard(*h.window, "Сбой");
    throw std::runtime_error("сбой");
  } catch (const std::runtime_error&) {
  }
  QVERIFY(!h.window->IsBusy());
  QVERIFY(c.BtnOpen->isEnabled());
}

void MainWindowTest::messagesHaveDefaultCaptionAndErrorsBeep() {
  WindowHarness h;
  struct Case {
    QString caption;
    MessageType type;
    MessageButtons buttons;
    QString shown_caption;
    int beeps;
  };
  const Case cases[] = {
      {"", MessageType::kError, MessageButtons::kOk, "ВЕМО: Фракционирование гречихи", 1},
      {"", MessageType::kWarning, MessageButtons::kOk, "ВЕМО: Фракционирование гречихи", 0},
      {"Проверка формата", MessageType::kError, MessageButtons::kOk, "Проверка формата", 1},
      {"", MessageType::kConfirmation, MessageButtons::kYesNo, "ВЕМО: Фракционирование гречихи", 0},
  };
  for (const Case& c : cases) {
    h.messages.clear();
    h.beeps = 0;
    const int result = h.window->ShowMessageDialog("текст", c.caption, c.type, c.buttons);
    QCOMPARE(h.messages.size(), size_t{1});
    QCOMPARE(h.messages[0].caption, c.shown_caption);
    QCOMPARE(h.beeps, c.beeps);
    QCOMPARE(result, c.buttons == MessageButtons::kYesNo ? kResultYes : kResultOk);
  }
  // Processing reaches the same box through the installed host.
  h.messages.clear();
  QCOMPARE(vemo::ShowMessageDialog("через Host", "", MessageType::kError, MessageButtons::kOk),
           kResultOk);
  QCOMPARE(h.messages.size(), size_t{1});
  QCOMPARE(h.messages[0].text, QString("через Host"));
}

void MainWindowTest::formatCheckFailuresAreReportedAndLeaveNoImage() {
  WindowHarness h;
  QTemporaryDir dir;
  const QDir d(dir.path());
  auto write_bytes = [&](const QString& name, const QByteArray& bytes) {
    QFile file(d.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  };
  auto write_image = [&](const QString& name, const QImage& image) {
    image.save(d.filePath(name));
    return d.filePath(name);
  };
  QImage grey16(20, 20, QImage::Format_Grayscale16);
  grey16.fill(0);
  QImage narrow(9, 400, QImage::Format_RGB888);
  narrow.fill(Qt::gray);
  QImage smallest(10, 10, QImage::Format_RGB888);
  smallest.fill(Qt::gray);

  struct Case {
    QString path;
    QString message;  // empty: the file passes
  };
  const Case cases[] = {
      {write_bytes("x.avi", "RIFF"), "Неподдерживаемый формат файла."},
      {write_bytes("x.mpeg", "...."), "Неподдерживаемый формат файла."},
      {write_bytes("noext", "...."), "Неподдерживаемый формат файла."},
      {write_bytes("text.png", "just some text, not a picture"), "Неверный формат файла."},
      {write_bytes("empty.bmp", ""), "Неверный формат файла."},
      {write_image("deep.png", grey16), "Неверная разрядность изображения."},
      {write_image("narrow.png", narrow), "Неверный размер изображения."},
      {write_image("smallest.png", smallest), ""},
  };
  for (const Case& c : cases) {
    h.messages.clear();
    h.beeps = 0;
    // The tool in use before a failed open is not left selected on no image.
    h.window->commands().BtnZoom->setChecked(true);
    h.dialogs->open_files = {c.path};
    const bool opened = h.window->fileController().OpenImage();
    QVERIFY2(opened == c.message.isEmpty(), qPrintable(c.path));
    QCOMPARE(h.window->sampleView().IsOpen(), c.message.isEmpty());
    QVERIFY(!h.window->IsBusy());
    QVERIFY(h.window->commands().BtnPointer->isChecked());
    QCOMPARE(h.window->mainImage()->mouseTool(), MouseTool::kNone);
    if (c.message.isEmpty()) {
      QVERIFY(h.messages.empty());
      continue;
    }
    QCOMPARE(h.messages.size(), size_t{1});
    QCOMPARE(h.messages[0].text, c.message);
    QCOMPARE(h.messages[0].caption, QString("Проверка формата"));
    QCOMPARE(h.messages[0].type, MessageType::kError);
    QCOMPARE(h.beeps, 1);
  }
}

void MainWindowTest::closingAsksAndNoKeepsTheWindow() {
  WindowHarness h;
  h.window->show();
  h.yes_no_answer = kResultNo;
  QVERIFY(!h.window->close());
  QVERIFY(h.window->isVisible());
  QCOMPARE(h.messages.back().text, QString("Завершить работу с программой?"));
  QCOMPARE(h.messages.back().type, MessageType::kConfirmation);
  QCOMPARE(h.messages.back().buttons, MessageButtons::kYesNo);
  h.yes_no_answer = kResultYes;
  QVERIFY(h.window->close());
  QVERIFY(!h.window->isVisible());
}

void MainWindowTest::floatingBarsHideOnTheAlbumPage() {
  WindowHarness h;
  QWidget* glass = h.window->viewingTools()->glassBar();
  h.window->commands().BtnGlass->setChecked(true);
  h.Idle();
  QVERIFY(glass->isVisible());
  h.window->SetPage(kAlbumPage);
  h.Idle();
  QVERIFY(!glass->isVisible());
  QVERIFY(h.window->commands().BtnGlass->isChecked());
  h.window->SetPage(kImagePage);
  h.Idle();
  QVERIFY(glass->isVisible());
}

void MainWindowTest::hintsGoToTheStatusLine() {
  WindowHarness h;
  const Commands& c = h.window->commands();
  QCOMPARE(c.BtnCopy->toolTip(), QString("Копировать изображение"));
  QCOMPARE(c.BtnCopy->statusTip(),
           QString("Копировать в буфер обмена изображения или фрагмент, заданный маской"));
  QStatusTipEvent tip(c.BtnCopy->statusTip());
  QCoreApplication::sendEvent(h.window.get(), &tip);
  QCOMPARE(h.window->statusText(), c.BtnCopy->statusTip());
  // While a command reports, its text stays.
  h.window->BeginBusy("Работа", false);
  QCoreApplication::sendEvent(h.window.get(), &tip);
  QCOMPARE(h.window->statusText(), QString("Работа"));
  h.window->EndBusy();
}

void MainWindowTest::splashClosesOnEscAndClick() {
  TSplashScreen splash;
  QCOMPARE(splash.size(), QSize(400, 220));
  QVERIFY(splash.isInfoTextVisible());
  splash.show();
  QTest::keyClick(&splash, Qt::Key_Escape);
  QVERIFY(!splash.isVisible());
  splash.show();
  QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(300, 150));
  QVERIFY(!splash.isVisible());

  // "О программе..." goes to the about dialog.
  WindowHarness h;
  h.window->commands().BtnAbout->trigger();
  QCOMPARE(h.dialogs->about_shown, 1);
}

void MainWindowTest::firstActivationClosesTheSplashAndMaximises() {
  for (bool closed_by_esc : {false, true}) {
    WindowHarness h;
    TSplashScreen splash;
    splash.show();
    if (closed_by_esc) QTest::keyClick(&splash, Qt::Key_Escape);
    h.window->setSplash(&splash);
    h.window->show();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(h.window.get(), &activate);
    h.Idle();
    QVERIFY(!splash.isVisible());
    QVERIFY(h.window->windowState() & Qt::WindowMaximized);
    // Only the first activation does this.
    h.window->showNormal();
    QCoreApplication::sendEvent(h.window.get(), &activate);
    h.Idle();
    QVERIFY(!(h.window->windowState() & Qt::WindowMaximized));
    h.window->hide();
  }
}

void MainWindowTest::cursorsAreRegisteredUnderTheirNumbers() {
  RegisterCursors();
  const char* names[] = {"CRHAND0", "CRHAND2", "CRZOOM1", "CRZOOM2", "CRZOOM0", "CRDROP1",
                         "CRCROP0", "CRKROS0", "CRWAND0", "CRWAND1", "CRKROS1"};
  for (int number = 101; number <= 111; ++number) {
    QCOMPARE(CursorName(number), names[number - 101]);
    const QCursor cursor = CursorByNumber(number);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QVERIFY(!cursor.pixmap().isNull());
  }
  QCOMPARE(CursorByNumber(100).shape(), Qt::ArrowCursor);
}

void MainWindowTest::qtsOwnTextsAreRussian() {
  // What the program loads at start: Qt's texts of file and colour dialogs,
  // standard buttons and the edit menus of text and spin fields.
  QVERIFY(InstallQtTranslation(*QCoreApplication::instance()));
  const struct {
    const char* context;
    const char* text;
  } cases[] = {{"QFileDialog", "Look in:"},      {"QFileDialog", "File &name:"},
               {"QPlatformTheme", "Cancel"},     {"QPlatformTheme", "Save"},
               {"QColorDialog", "Select Color"}, {"QLineEdit", "Select All"},
               {"QLineEdit", "&Undo"},           {"QAbstractSpinBox", "&Step up"}};
  for (const auto& c : cases) {
    const QString shown = QCoreApplication::translate(c.context, c.text);
    const bool cyrillic = std::any_of(
        shown.begin(), shown.end(), [](QChar ch) { return ch.script() == QChar::Script_Cyrillic; });
    QVERIFY2(cyrillic, qPrintable(QString(c.context) + " " + c.text + " -> " + shown));
  }
}

namespace {

// Counts the paints a widget gets.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

void MainWindowTest::newStatusMessagesArePaintedAtOnceCountsWithTheRest() {
  // A run reports thousands of counts; each new message must be on the screen
  // before the work behind it starts, also one that differs from the last
  // only inside (another file of the same folder).
  WindowHarness h;
  h.window->show();
  h.Idle();
  QWidget* status = h.window->findChild<QWidget*>("StatusText");
  PaintCounter counter;
  status->installEventFilter(&counter);
  h.window->BeginBusy(QString(), false);
  const struct {
    const char* text;
    bool painted_at_once;
  } steps[] = {{"Распознавание объектов...", true},
               {"Найдено объектов: 1", true},
               {"Найдено объектов: 2", false},
               {"Найдено объектов: 30", false},
               {"Открытие изображения \"/tmp/a1.png\"", true},
               {"Открытие изображения \"/tmp/a2.png\"", true}};
  for (const auto& step : steps) {
    const int before = counter.paints;
    h.window->SetStatusText(step.text);
    QCOMPARE(h.window->statusText(), QString(step.text));
    // Whether a count is painted depends on when events last ran; a new
    // message is painted whatever the clock says.
    if (step.painted_at_once) QVERIFY2(counter.paints > before, step.text);
  }
  h.window->EndBusy();
  status->removeEventFilter(&counter);
}

// The lists that drop down ("Цвет", a save dialog's file types) draw their
// items in the window's font, at a readable height.
void MainWindowTest::dropDownListsUseTheWindowsFont() {
  WindowHarness h;
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  QFileDialog dialog(h.window.get(), "Сохранить как");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({"BMP (*.bmp)", "PNG (*.png)"});
  dialog.show();
  QComboBox* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  QVERIFY(types);
  const QFont font = h.window->font();
  for (QComboBox* combo : {h.window->commands().BtnThumbsInfoColor, types}) {
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QCOMPARE(list->font(), font);
    QCOMPARE(list->window()->font(), font);
    // The first item's text, as drawn: its ink is as tall as the font's.
    const QImage drawn = list->viewport()->grab(list->visualRect(combo->model()->index(1, 0)))
                             .toImage();
    int top = drawn.height(), bottom = -1;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        if (qGray(drawn.pixel(x, y)) < 100) {
          top = std::min(top, y);
          bottom = y;
        }
      }
    }
    QVERIFY2(bottom - top + 1 >= QFontMetrics(font).capHeight(),
             qPrintable(QString("ink %1 px").arg(bottom - top + 1)));
    combo->hidePopup();
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
