/*
 * Drives the main window's viewing tools through a shown window whose dialogs are scripted: zoom
 * commands and the zoom field, the mouse tools and their cursors, the magnifier, navigator,
 * histogram and picker panels, and where floating panels are placed. Viewer extends WindowHarness
 * so that each test shows an image the way the file commands do: it fills the shared SampleView,
 * emits imageChanged, then runs one idle pass so command states and panels catch up. Image points
 * become viewport pixels through the main view's own mapping, so mouse events land on known pixels
 * at any zoom. cascadeKeepsPanelsApartInsideTheArea calls CascadePlaces directly, with no window.
 */
#include "app/view/viewing_tools.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTest>

#include "app/controllers/file_controller.h"
#include "app/cursors.h"
#include "app/main_window.h"
#include "app/view/floating_bar.h"
#include "app/view/glass_image.h"
#include "app/view/hist_chart.h"
#include "app/view/image_view.h"
#include "app/view/nav_image.h"
#include "app/view/picker_panel.h"
#include "pipeline/pre_chart.h"
#include "window_harness.h"

using namespace vemo;
using namespace vemo::testing;

namespace {

// A shown window whose image is set as the file commands set it.
struct Viewer : WindowHarness {
  // The window is shown before anything else so the viewport has a real size, which the fit
  // commands and the panel-placement checks measure. The idle pass lets the first layout and
  // command-state update run.
  Viewer() {
    window->show();
    tools = window->viewingTools();
    main = window->mainImage();
    Idle();
  }
  // Mirrors opening a file: the image, a file name and an optional selection go into the shared
  // SampleView, and imageChanged tells every listener to reread it. Without the Idle call,
  // anything updated on the idle pass would still reflect the previous image.
  void Show(const Image24& image, const SelectionMask* selection = nullptr) {
    SampleView& view = window->sampleView();
    view.SetImage(image);
    view.current_file_name = "/tmp/shown.png";
    if (selection) {
      view.mask = *selection;
      view.selection_active = true;
    }
    emit window->fileController().imageChanged();
    Idle();
  }
  // Changes only the selection. Passing nullptr clears selection_active but leaves the old mask in
  // place. The same imageChanged signal is what makes the histogram recount the selected pixels.
  void SetSelection(const SelectionMask* selection) {
    SampleView& view = window->sampleView();
    view.selection_active = selection != nullptr;
    if (selection) view.mask = *selection;
    emit window->fileController().imageChanged();
    Idle();
  }
  // Converts an image coordinate to the viewport pixel that contains it. Flooring rather than
  // rounding makes half-pixel points such as (10.5, 20.5) land on the pixel whose image coordinate
  // is 10, not on its neighbour.
  QPoint At(const QPointF& image_point) const {
    const QPointF p = main->mapFromImage(image_point);
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
  }
  // Sends a bare move with no button held, which is what the picker and the magnifier follow.
  // Modifiers are passed through so the Ctrl hold can be tested.
  void Move(const QPointF& image_point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint pos = At(image_point);
    QMouseEvent move(QEvent::MouseMove, pos, main->viewport()->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, modifiers);
    QApplication::sendEvent(main->viewport(), &move);
  }
  const Commands& c() const { return window->commands(); }

  ViewingTools* tools = nullptr;
  ImageView* main = nullptr;
};

// Turns a menu into its visible texts, with separators as "-", so a whole menu and its order can
// be checked in one QCOMPARE.
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
  return texts;
}

// Returns the first action whose text matches exactly, or null. The grow and shrink entries are
// found this way rather than by position.
QAction* ByText(const QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Cursors are compared by their pixmaps' images, so a match means the viewport shows the numbered
// custom cursor's artwork.
bool HasCursor(const ImageView* view, int number) {
  return view->viewport()->cursor().pixmap().toImage() == CursorByNumber(number).pixmap().toImage();
}

// Zoom steps add and subtract doubles such as 23.5 - 10, so exact equality could fail on rounding;
// a 1e-9 tolerance is used instead.
bool Near(double a, double b) { return std::abs(a - b) < 1e-9; }

}  // namespace

class ViewingToolsTest : public QObject {
  Q_OBJECT
 private slots:
  void zoomOutStopsAtTheLastPositiveZoom();
  void fitsAndTheZoomFieldFollowEveryChange();
  void toolsSetTheMouseAndTheCursors();
  void magnifierZoomsFactorTimesTheViewZoom();
  void panelSizeCommandsKeepTheirLimits();
  void pickerShowsThePixelUnderTheMouse();
  void floatingBarsFollowTheirButtonsAndThePage();
  void histogramCountsTheImageOrTheSelection();
  void cascadeKeepsPanelsApartInsideTheArea();
  void panelsOpenApartAndRememberWhereTheyWereLeft();
  void enterInTheFactorFieldClosesTheMenu();
};

void ViewingToolsTest::zoomOutStopsAtTheLastPositiveZoom() {
  Viewer v;
  v.Show(Image24(400, 300, {10, 20, 30}));
  QCOMPARE(v.main->zoom(), 100.0);
  // Zoom-out steps by 10: 100, 90, ..., 10 takes nine presses. The tenth and eleventh presses
  // would reach 0 or below, so the zoom stays at 10.
  for (int i = 0; i < 11; ++i) v.c().BtnZoomOut->trigger();
  QCOMPARE(v.main->zoom(), 10.0);
  QCOMPARE(v.tools->zoomValue()->value(), 10.0);

  // An off-grid start shows the step is a fixed 10, not a snap to multiples: 23.5 goes to 13.5,
  // then 3.5. Because 3.5 - 10 is below zero, the third press keeps 3.5, and zoom-in then goes
  // back up by 10.
  v.main->setZoom(23.5);
  const double expected[] = {13.5, 3.5, 3.5};
  for (double zoom : expected) {
    v.c().BtnZoomOut->trigger();
    QVERIFY(Near(v.main->zoom(), zoom));
    QVERIFY(Near(v.tools->zoomValue()->value(), zoom));
  }
  v.c().BtnZoomIn->trigger();
  QVERIFY(Near(v.main->zoom(), 13.5));
}

void ViewingToolsTest::fitsAndTheZoomFieldFollowEveryChange() {
  Viewer v;
  QDoubleSpinBox* field = v.tools->zoomValue();
  QCOMPARE(field->prefix(), QString("%"));
  // Without an image the fits do nothing.
  for (QAction* fit : {v.c().BtnFit, v.c().BtnFitWidth, v.c().BtnFitHeight}) fit->trigger();
  QCOMPARE(v.main->zoom(), 100.0);

  v.Show(Image24(1600, 500, {10, 20, 30}));
  field->setValue(250);
  QCOMPARE(v.main->zoom(), 250.0);
  // Not above 0: the view keeps its zoom and the field shows it again; past
  // the view's limit the field shows the limit.
  for (double typed : {0.0, -5.0, 1e6}) {
    field->setValue(typed);
    QCOMPARE(field->value(), v.main->zoom());
  }
  // After 1e6 is typed, the view sits at kMaxZoomPercent and the field shows that clamped value,
  // not what was typed.
  QCOMPARE(v.main->zoom(), kMaxZoomPercent);
  field->setValue(250);

  struct Case {
    QAction* fit;
    const char* name;
  };
  const Case cases[] = {
      {v.c().BtnFit, "fit"}, {v.c().BtnFitWidth, "width"}, {v.c().BtnFitHeight, "height"}};
  // Each fit starts from 300%, so a fit that did nothing would fail the size checks that follow.
  for (const Case& c : cases) {
    v.main->setZoom(300);
    c.fit->trigger();
    v.Idle();  // the scroll bars come and go in the next layout pass
    const double z = v.main->zoom() / 100.0;
    const QSize area = v.main->viewport()->size();
    QVERIFY2(std::abs(field->value() - v.main->zoom()) < 0.006, c.name);  // shown to 2 places
    if (c.fit == v.c().BtnFit) {
      // Fit to window: the scaled image lies inside the viewport, with half a pixel of slack, and
      // touches it along at least one side to within one pixel.
      QVERIFY2(1600 * z <= area.width() + 0.5 && 500 * z <= area.height() + 0.5, c.name);
      QVERIFY2(std::abs(1600 * z - area.width()) < 1 || std::abs(500 * z - area.height()) < 1,
               c.name);
    } else if (c.fit == v.c().BtnFitWidth) {
      QVERIFY2(std::abs(1600 * z - area.width()) < 1, c.name);
    } else {
      // The image is wide: the bar across the bottom takes its share of the height.
      QVERIFY2(std::abs(500 * z - area.height()) < 1, c.name);
    }
  }

  // "По выбранному": the selection's box fills the view.
  SelectionMask mask(1600, 500);
  // A 100×50 box at (1000, 100), away from the image's top-left, so zooming to the selection must
  // also scroll.
  for (int y = 100; y < 150; ++y)
    for (int x = 1000; x < 1100; ++x) mask.Set(x, y);
  v.SetSelection(&mask);
  QVERIFY(v.c().BtnZoomToSel->isEnabled());
  v.c().BtnZoomToSel->trigger();
  v.Idle();
  const QRectF shown = v.main->visibleImageRect();
  // The shown rectangle must contain the box, shrunk by half a pixel for rounding, and match it in
  // width or height. That means the box fills the view along its limiting side.
  QVERIFY(shown.contains(QRectF(1000, 100, 100, 50).adjusted(0.5, 0.5, -0.5, -0.5)));
  QVERIFY(std::abs(shown.width() - 100) < 1 || std::abs(shown.height() - 50) < 1);
  QVERIFY(std::abs(field->value() - v.main->zoom()) < 0.006);
}

void ViewingToolsTest::toolsSetTheMouseAndTheCursors() {
  Viewer v;
  v.Show(Image24(300, 200, {10, 20, 30}));
  QVERIFY(v.c().BtnPointer->isChecked());
  struct Case {
    QAction* action;
    MouseTool tool;
    int cursor;  // 0: the system arrow
  };
  const Case cases[] = {{v.c().BtnPicker, MouseTool::kPicker, kCrDrop1},
                        {v.c().BtnHand, MouseTool::kScroll, kCrHand0},
                        {v.c().BtnZoom, MouseTool::kZoom, kCrZoom0},
                        {v.c().BtnPointer, MouseTool::kNone, 0}};
  for (const Case& c : cases) {
    // Each tool is chosen while the album page is showing, which checks that choosing a tool also
    // brings back the image page.
    v.window->SetPage(kAlbumPage);
    c.action->trigger();
    QCOMPARE(v.window->pages()->currentIndex(), kImagePage);
    QCOMPARE(v.main->mouseTool(), c.tool);
    if (c.cursor) QVERIFY(HasCursor(v.main, c.cursor));
    // The pointer sets no cursor of its own: WA_SetCursor stays unset on the viewport, so the
    // system arrow is shown.
    if (!c.cursor) QVERIFY(!v.main->viewport()->testAttribute(Qt::WA_SetCursor));
  }

  // The pointer's right button opens ImagePopup, in its order.
  QWidget* port = v.main->viewport();
  QCOMPARE(Texts(v.tools->imagePopup()),
           (QStringList{"По размеру окна", "По выбранному", "По высоте окна", "По ширине окна", "-",
                        "Копировать изображение", "-", "Свойства изображения..."}));
  // With the pointer tool, a right click pops up the image menu at the click.
  QTest::mouseClick(port, Qt::RightButton, {}, v.At({150, 100}));
  QVERIFY(v.tools->imagePopup()->isVisible());
  v.tools->imagePopup()->hide();

  // The zoom tool: cursors while a button is down; the right button zooms
  // out and opens no menu.
  v.c().BtnZoom->trigger();
  v.main->setZoom(150);
  QTest::mousePress(port, Qt::RightButton, {}, v.At({150, 100}));
  QVERIFY(HasCursor(v.main, kCrZoom2));
  QTest::mouseRelease(port, Qt::RightButton, {}, v.At({150, 100}));
  QVERIFY(HasCursor(v.main, kCrZoom0));
  QCOMPARE(v.main->zoom(), 100.0);
  QVERIFY(!v.tools->imagePopup()->isVisible());
  QTest::mousePress(port, Qt::LeftButton, {}, v.At({150, 100}));
  QVERIFY(HasCursor(v.main, kCrZoom1));
  QTest::mouseRelease(port, Qt::LeftButton, {}, v.At({150, 100}));
  // A left click multiplies the zoom by kZoomToolFactor, starting from the 100% that the right
  // click left behind.
  QCOMPARE(v.main->zoom(), 100.0 * kZoomToolFactor);

  // The hand: closed while dragging, and the drag scrolls.
  v.c().BtnHand->trigger();
  v.main->setZoom(400);
  const QPointF before = v.main->visibleImageRect().topLeft();
  const QPoint from = port->rect().center();
  QTest::mousePress(port, Qt::LeftButton, {}, from);
  QVERIFY(HasCursor(v.main, kCrHand2));
  // Built by hand so the move carries the held left button in its buttons, which makes it a drag.
  QMouseEvent drag(QEvent::MouseMove, from - QPoint(40, 20),
                   port->mapToGlobal(from - QPoint(40, 20)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(port, &drag);
  QTest::mouseRelease(port, Qt::LeftButton, {}, from - QPoint(40, 20));
  QVERIFY(HasCursor(v.main, kCrHand0));
  const QPointF after = v.main->visibleImageRect().topLeft();
  // At 400%, moving the mouse 40 by 20 screen pixels up and to the left shifts the visible
  // top-left by 40/4 = 10 and 20/4 = 5 image pixels the other way. The tolerance is 0.3.
  QVERIFY(std::abs((after - before).x() - 10) < 0.3 && std::abs((after - before).y() - 5) < 0.3);

  // Closing the image chooses the pointer.
  v.window->fileController().CloseImage();
  v.Idle();
  QVERIFY(v.c().BtnPointer->isChecked());
  QCOMPARE(v.main->mouseTool(), MouseTool::kNone);
}

void ViewingToolsTest::magnifierZoomsFactorTimesTheViewZoom() {
  Viewer v;
  v.Show(Image24(800, 600, {10, 20, 30}));
  v.c().BtnGlass->setChecked(true);
  v.Idle();
  GlassImage* glass = v.tools->glassImage();
  QVERIFY(v.tools->glassBar()->isVisible());
  QCOMPARE(v.tools->glassZoom()->value(), 5);
  QCOMPARE(v.tools->glassZoom()->prefix(), QString("1x"));

  v.main->setZoom(50);
  v.Move({300.2, 200.7});
  // A view zoom of 50% times the factor 5 gives 250% in the magnifier.
  QCOMPARE(glass->zoom(), 250.0);
  // The magnifier centres on the middle of the pixel under the mouse: (300.5, 200.5) for the point
  // (300.2, 200.7), within one pixel of Manhattan distance.
  QVERIFY((glass->visibleImageRect().center() - QPointF(300.5, 200.5)).manhattanLength() < 1);

  // Ctrl holds the magnifier where it is.
  const QRectF held = glass->visibleImageRect();
  v.Move({500, 400}, Qt::ControlModifier);
  QCOMPARE(glass->visibleImageRect(), held);
  // A new factor counts from the next move; the wheel over the magnifier does nothing.
  v.tools->glassZoom()->setValue(7);
  v.Move({510, 400});
  // Factor 7 at a view zoom of 50% gives 350%.
  QCOMPARE(glass->zoom(), 350.0);
  const QRectF shown = glass->visibleImageRect();
  // One wheel step down over the magnifier's viewport. Neither its zoom nor its shown area may
  // change, and no message may be raised.
  QWheelEvent wheel(QPointF(50, 50), glass->mapToGlobal(QPointF(50, 50)), {}, {0, -120},
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(glass->viewport(), &wheel);
  QCOMPARE(glass->zoom(), 350.0);
  QCOMPARE(glass->visibleImageRect(), shown);
  QVERIFY(v.messages.empty());
}

void ViewingToolsTest::panelSizeCommandsKeepTheirLimits() {
  Viewer v;
  v.Show(Image24(300, 200, {10, 20, 30}));
  QCOMPARE(
      Texts(v.tools->glassPopup()).mid(0, 4),
      (QStringList{"Увеличить размер окна", "Уменьшить размер окна", "-", "Копировать в буфер"}));
  QCOMPARE(
      Texts(v.tools->navPopup()),
      (QStringList{"Копировать в буфер", "-", "Увеличить размер окна", "Уменьшить размер окна"}));
  PreChart* chart = v.tools->chart();
  QCOMPARE(Texts(chart->popup()),
           (QStringList{"Фильтрация", "-", "Увеличить размер окна", "Уменьшить размер окна",
                        "Копировать как WMF", "Копировать как EMF", "-", "Сглаживание"}));

  struct Case {
    QMenu* menu;
    QWidget* view;
    int start, grow_to, shrink_to;
    bool grow_enabled, shrink_enabled;
  };
  // Each row gives the starting size, whether each entry is enabled at that size, the size after
  // growing, and the size after shrinking with the states refreshed. The magnifier at 500 cannot
  // grow, so growing leaves 500 and shrinking gives 475. The navigator at 180 grows by 25 to 205
  // and shrinks back to 180.
  const Case cases[] = {
      {v.tools->glassPopup(), v.tools->glassImage(), 475, 500, 475, true, true},
      {v.tools->glassPopup(), v.tools->glassImage(), 500, 500, 475, false, true},
      {v.tools->navPopup(), v.tools->navImage(), 200, 225, 200, true, false},
      {v.tools->navPopup(), v.tools->navImage(), 180, 205, 180, true, false},
  };
  for (const Case& c : cases) {
    // Names the menu and the starting size in failure messages, because the same menu appears in
    // two rows.
    const QByteArray trace = c.menu->objectName().toUtf8() + " " + QByteArray::number(c.start);
    c.view->setFixedSize(c.start, c.start);
    // The enabled states are computed when the menu is about to show, so the signal is emitted by
    // hand instead of opening the menu.
    emit c.menu->aboutToShow();
    QAction* grow = ByText(c.menu, "Увеличить размер окна");
    QAction* shrink = ByText(c.menu, "Уменьшить размер окна");
    QVERIFY2(grow->isEnabled() == c.grow_enabled, trace);
    QVERIFY2(shrink->isEnabled() == c.shrink_enabled, trace);
    grow->trigger();
    QVERIFY2(c.view->width() == c.grow_to && c.view->height() == c.grow_to, trace);
    emit c.menu->aboutToShow();
    shrink->trigger();
    QVERIFY2(c.view->width() == c.shrink_to, trace);
  }

  // The chart starts at 200 wide: no smaller, 25 larger.
  QCOMPARE(chart->size(), kPreChartSize);
  // The chart's entries are refreshed by a direct call here, not through aboutToShow.
  chart->updateMenuStates();
  QVERIFY(!chart->BtnPreZoomOut->isEnabled());
  QVERIFY(chart->BtnPreZoomIn->isEnabled());
  chart->BtnPreZoomOut->trigger();
  QCOMPARE(chart->size(), kPreChartSize);
  chart->BtnPreZoomIn->trigger();
  QCOMPARE(chart->size(), kPreChartSize + QSize(25, 25));

  // "Копировать в буфер" copies what the panel shows.
  v.tools->glassImage()->setFixedSize(kGlassSize);
  ByText(v.tools->glassPopup(), "Копировать в буфер")->trigger();
  QCOMPARE(QApplication::clipboard()->image().size(), kGlassSize);
}

void ViewingToolsTest::pickerShowsThePixelUnderTheMouse() {
  Viewer v;
  Image24 image(60, 40, {0, 0, 0});
  image.Set(10, 20, {0, 100, 200});  // blue 0, green 100, red 200
  v.Show(image);
  QColor dialog_colour;
  int dialogs = 0;
  v.tools->setColorDialog([&](const QColor& c) {
    dialog_colour = c;
    ++dialogs;
  });
  v.c().BtnPicker->trigger();
  v.Idle();
  QVERIFY(v.tools->pickerBar()->isVisible());
  PickerPanel* panel = v.tools->pickerPanel();
  QCOMPARE(panel->size(), kPickerPanelSize);

  v.Move({10.5, 20.5});
  const char* labels[] = {"LPosX", "LPosY", "CurR", "CurG", "CurB", "CurI"};
  const char* expected[] = {"10", "20", "200", "100", "0", "100"};  // (200 + 100 + 0) div 3
  for (int i = 0; i < 6; ++i)
    QCOMPARE(panel->findChild<QLabel*>(labels[i])->text(), QString(expected[i]));
  QCOMPARE(panel->swatchColor(), QColor(200, 100, 0));
  QCOMPARE(panel->hsvBox()->color(), QColor(200, 100, 0));
  QCOMPARE(panel->bar(3)->value(), 100);
  QVERIFY(!panel->bar(3)->setValue(100));  // unchanged: not drawn again

  // The panel's hints reach the window's status line.
  QStatusTipEvent tip("Интенсивность красного канала");
  QApplication::sendEvent(panel->bar(0), &tip);
  QCOMPARE(v.window->statusText(), QString("Интенсивность красного канала"));

  // Outside the image (the view's black border) nothing changes.
  v.Move({-3, 20});
  QCOMPARE(panel->findChild<QLabel*>("LPosX")->text(), QString("10"));

  // Double click: the colour dialog inside the image only.
  QTest::mouseDClick(v.main->viewport(), Qt::LeftButton, {}, v.At({10.5, 20.5}));
  QCOMPARE(dialogs, 1);
  QCOMPARE(dialog_colour, QColor(200, 100, 0));
  // (-3, -3) lies on the border outside the image, so this double click opens no dialog and the
  // count stays at 1.
  QTest::mouseDClick(v.main->viewport(), Qt::LeftButton, {}, v.At({-3, -3}));
  QCOMPARE(dialogs, 1);

  // Closing the panel while the picker is the tool chooses the pointer.
  v.tools->pickerBar()->close();
  v.Idle();
  QVERIFY(v.c().BtnPointer->isChecked());
  QVERIFY(!v.tools->pickerBar()->isVisible());
}

void ViewingToolsTest::floatingBarsFollowTheirButtonsAndThePage() {
  Viewer v;
  v.Show(Image24(300, 200, {10, 20, 30}));
  struct Case {
    QAction* button;
    FloatingBar* bar;
  };
  const Case cases[] = {{v.c().BtnGlass, v.tools->glassBar()},
                        {v.c().BtnNav, v.tools->navBar()},
                        {v.c().BtnQChart, v.tools->histBar()}};
  // For each panel: checking its button shows it as a separate window. The album page hides it
  // while the button stays checked, and the image page shows it again. Closing it unchecks the
  // button.
  for (const Case& c : cases) {
    const QByteArray name = c.bar->objectName().toUtf8();
    QVERIFY2(!c.bar->isVisible() && !c.button->isChecked(), name);
    c.button->setChecked(true);
    v.Idle();
    QVERIFY2(c.bar->isVisible() && c.bar->isWindow(), name);
    v.window->SetPage(kAlbumPage);
    v.Idle();
    QVERIFY2(!c.bar->isVisible() && c.button->isChecked(), name);
    v.window->SetPage(kImagePage);
    v.Idle();
    QVERIFY2(c.bar->isVisible(), name);
    c.bar->close();
    v.Idle();
    QVERIFY2(!c.bar->isVisible() && !c.button->isChecked(), name);
  }
  // The navigator marks the visible part and dragging the mark scrolls.
  v.c().BtnNav->setChecked(true);
  v.Idle();
  NavImage* nav = v.tools->navImage();
  v.main->setZoom(400);
  v.Idle();
  // At 400% the view shows only part of the image, and the mark outlines that part inside the
  // navigator's scaled copy.
  const QRectF mark = nav->markArea();
  QVERIFY(nav->imageArea().contains(mark));
  const QPointF before = v.main->visibleImageRect().center();
  QTest::mousePress(nav, Qt::LeftButton, {}, mark.center().toPoint());
  QMouseEvent drag(QEvent::MouseMove, mark.center() + QPointF(-20, 10),
                   nav->mapToGlobal(mark.center() + QPointF(-20, 10)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(nav, &drag);
  QTest::mouseRelease(nav, Qt::LeftButton, {}, (mark.center() + QPointF(-20, 10)).toPoint());
  // Navigator pixels per image pixel: the image area's width divided by the 300-pixel image width.
  // Dragging the mark 20 left and 10 down should move the view's centre by 20/scale left and
  // 10/scale down, within 1.5. At scale 0.5, for example, that is 40 and 20 image pixels.
  const double scale = nav->imageArea().width() / 300;
  const QPointF moved = v.main->visibleImageRect().center() - before;
  QVERIFY(std::abs(moved.x() + 20 / scale) < 1.5 && std::abs(moved.y() - 10 / scale) < 1.5);
}

void ViewingToolsTest::histogramCountsTheImageOrTheSelection() {
  Viewer v;
  Image24 image(20, 10, {30, 60, 90});  // red 90, green 60, blue 30
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 7; ++x) image.Set(x, y, {0, 100, 200});
  v.Show(image);
  PreChart* chart = v.tools->chart();
  QVERIFY(chart->series().empty);  // the panel is hidden: nothing counted
  v.c().BtnQChart->setChecked(true);
  v.Idle();
  const PreChartSeries& s = chart->series();
  QVERIFY(!s.empty);
  // Of the 200 pixels, the 5×5 block of 25 has red 200 and the other 175 keep red 90. Intensity is
  // the channel mean: (90+60+30)/3 = 60 and (200+100+0)/3 = 100.
  QCOMPARE(s.red[90], 175u);
  QCOMPARE(s.red[200], 25u);
  QCOMPARE(s.green[60], 175u);
  QCOMPARE(s.blue[30], 175u);
  QCOMPARE(s.intensity[60], 175u);
  QCOMPARE(s.intensity[100], 25u);

  // A selection: only its pixels, then the whole image again.
  SelectionMask mask(20, 10);
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x) mask.Set(x, y);
  // The 3×3 square inside the block gives 9 pixels at red 200. The lone pixel at (15, 8) lies
  // outside the block and counts once at red 90.
  mask.Set(15, 8);
  v.SetSelection(&mask);
  QCOMPARE(chart->series().red[200], 9u);
  QCOMPARE(chart->series().red[90], 1u);
  // Turning the selection off makes the chart count the whole image again.
  v.SetSelection(nullptr);
  QCOMPARE(chart->series().red[90], 175u);

  // "Фильтрация" smooths with window 9.
  chart->BtnPreSmooth->setChecked(true);
  // The expected counts come from the same counting function over the whole image, with window 9
  // applied to every series. The chart's intensity series is compared with that result's
  // brightness.
  TvmPreChart expected = CountPreChart(image, nullptr);
  expected.SmoothAll(9);
  QCOMPARE(chart->series().red, expected.red);
  QCOMPARE(chart->series().intensity, expected.brightness);

  // The copies reach the clipboard with their metafile.
  chart->BtnPreCopyWMF->trigger();
  QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("image/x-wmf"));
  chart->BtnPreCopyEMF->trigger();
  QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("image/x-emf"));
  QVERIFY(QApplication::clipboard()->mimeData()->hasImage());

  // Closing the image empties the chart.
  v.window->fileController().CloseImage();
  v.Idle();
  QVERIFY(chart->series().empty);
}

void ViewingToolsTest::cascadeKeepsPanelsApartInsideTheArea() {
  const QVector<QSize> frames{{204, 176}, {184, 226}, {204, 226}, {173, 431}};
  struct Case {
    QRect area, screen;
    int columns;
  };
  // In the third case only 420 pixels of the area are on screen (1500 to 1920), room for two
  // columns of these frames, which are about 200 wide.
  const Case cases[] = {
      {QRect(0, 120, 1920, 860), QRect(0, 0, 1920, 1080), 2},     // a maximised window
      {QRect(300, 200, 733, 480), QRect(0, 0, 1920, 1080), 3},    // a small one
      {QRect(1500, 120, 1000, 860), QRect(0, 0, 1920, 1080), 2},  // partly off the screen
  };
  // For each area, every frame must stay on the screen and inside the on-screen part of the area,
  // must overlap no earlier frame, and must fall into the expected number of columns.
  for (const Case& c : cases) {
    const QVector<QPoint> places = CascadePlaces(c.area, c.screen, frames);
    QCOMPARE(places.size(), frames.size());
    QSet<int> rights;
    for (int i = 0; i < places.size(); ++i) {
      const QRect r(places[i], frames[i]);
      QVERIFY(c.screen.contains(r));
      QVERIFY(c.area.intersected(c.screen).contains(r));
      rights.insert(r.right());
      for (int j = 0; j < i; ++j) QVERIFY(!r.intersects(QRect(places[j], frames[j])));
    }
    QCOMPARE(rights.size(), c.columns);  // one right edge per column
  }
}

void ViewingToolsTest::panelsOpenApartAndRememberWhereTheyWereLeft() {
  Viewer v;
  // A fixed 1200×800 window at (40, 40). The second window below gets the same geometry, so its
  // viewport matches the rectangle measured here.
  v.window->setGeometry(40, 40, 1200, 800);
  v.Show(Image24(300, 200, {10, 20, 30}));
  for (QAction* button : {v.c().BtnQChart, v.c().BtnGlass, v.c().BtnNav, v.c().BtnPicker})
    button->trigger();
  v.Idle();
  // Only panels of their own: nothing a double click on a title could dock.
  QVERIFY(v.window->findChildren<QDockWidget*>().isEmpty());
  // The viewport in global coordinates, because the frame geometries of top-level panels are
  // global.
  const QRect view(v.main->viewport()->mapToGlobal(QPoint(0, 0)), v.main->viewport()->size());
  const QVector<FloatingBar*> bars{v.tools->histBar(), v.tools->navBar(), v.tools->glassBar(),
                                   v.tools->pickerBar()};
  for (int i = 0; i < bars.size(); ++i) {
    const QByteArray name = bars[i]->objectName().toUtf8();
    const QRect r = bars[i]->frameGeometry();
    QVERIFY2(bars[i]->isVisible() && bars[i]->isWindow(), name);
    QVERIFY2(view.contains(r), name);  // not over the toolbars, tabs or status line
    for (int j = 0; j < i; ++j) QVERIFY2(!r.intersects(bars[j]->frameGeometry()), name);
  }

  // "Увеличить размер окна" keeps the magnifier where it is.
  FloatingBar* glass = v.tools->glassBar();
  glass->move(300, 320);
  const QPoint left_at = glass->pos();
  // Growing adds 25 to the magnifier's width, giving kGlassSize plus 25, but must not move its
  // frame.
  ByText(v.tools->glassPopup(), "Увеличить размер окна")->trigger();
  QCOMPARE(glass->pos(), left_at);
  QCOMPARE(glass->widget()->width(), kGlassSize.width() + 25);

  // The next run opens it where it was left; a place on no screen is not used.
  QCOMPARE(glass->rememberedPlace(), std::optional<QPoint>(left_at));
  QSettings(kSettingsOrganization, kSettingsApplication)
      .setValue("FloatingPanels/NavBar", QPoint(50000, 50000));
  // A second window reads the stored settings as a new run would. The harness clears settings only
  // in its constructor, so what this test stored is still there.
  auto next = std::make_unique<TImageForm>(std::make_unique<ScriptedDialogs>());
  next->setGeometry(40, 40, 1200, 800);
  next->show();
  v.Idle();
  next->commands().BtnGlass->trigger();
  next->commands().BtnNav->trigger();
  v.Idle();
  QCOMPARE(next->viewingTools()->glassBar()->pos(), left_at);
  QVERIFY(view.contains(next->viewingTools()->navBar()->frameGeometry()));
}

void ViewingToolsTest::enterInTheFactorFieldClosesTheMenu() {
  Viewer v;
  v.Show(Image24(300, 200, {10, 20, 30}));
  QMenu* menu = v.tools->glassPopup();
  // The factor spin box sits inside the magnifier's menu, and the menu must really be shown before
  // key presses can reach it.
  menu->popup(v.main->mapToGlobal(QPoint(20, 20)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  QSpinBox* factor = v.tools->glassZoom();
  factor->setFocus();
  factor->selectAll();
  QTest::keyClicks(factor, "12");
  // Return in the field must both commit the value 12 and close the menu around it.
  QTest::keyClick(factor, Qt::Key_Return);
  QVERIFY(!menu->isVisible());
  QCOMPARE(factor->value(), 12);
}

QTEST_MAIN(ViewingToolsTest)
#include "viewing_tools_test.moc"
