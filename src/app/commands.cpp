/*
 * Builds the main window's three top toolbars and every action and widget on them, filling a
 * Commands struct that the window keeps. BuildCommands creates each action with a caption, a
 * "short|long" hint split by SetHint, and a picture taken from the style, from a cursor or painted
 * here. It then adds the actions to the bars in order, with a toolbar break between the bars. The
 * two menu buttons on the main bar are added by helpers that need BigMainBar to exist already.
 * AllActions and AllWidgets collect the results for code that disables everything while busy.
 */
#include "app/commands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "album/album.h"
#include "app/cursors.h"
#include "app/icons.h"
#include "app/texts.h"

namespace vemo {
namespace {

// Icon edge in pixels on the main bar; the image and album bars use kSmallIconPx.
constexpr int kLargeIconPx = 32;
constexpr int kSmallIconPx = 20;

// The owner may be a window or an action group; with a group as parent Qt also adds the action to
// that group. An empty hint falls back to the caption for both tooltip and status line.
QAction* MakeAction(QObject* owner, const QString& caption, const QString& hint = {},
                    const QIcon& icon = {}) {
  auto* action = new QAction(icon, caption, owner);
  // Tool buttons drop a trailing "..." from the text unless told otherwise.
  action->setIconText(caption);
  SetHint(action, hint.isEmpty() ? caption : hint);
  return action;
}

// The current application style's standard picture, so it needs the QApplication to exist.
QIcon StdIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// A small transparent picture drawn by `paint`.
template <typename Paint>
QIcon SmallIcon(Paint paint) {
  QPixmap pixmap(kSmallIconPx, kSmallIconPx);
  // The transparent fill lets only what paint draws show, whatever the bar's colour.
  pixmap.fill(Qt::transparent);
  {
    // The painter is scoped so that it has finished with the pixmap before the pixmap becomes an
    // icon.
    QPainter p(&pixmap);
    paint(p);
  }
  return QIcon(pixmap);
}

// Small drawn pictures for the commands the style has no picture for.
QIcon TextIcon(const QString& glyph, const QColor& colour) {
  return SmallIcon([&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour);
    QFont font("DejaVu Sans");
    // 16-pixel bold text centred in the 20-pixel square leaves about 2 pixels of margin on each
    // side.
    font.setPixelSize(kSmallIconPx - 4);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, kSmallIconPx, kSmallIconPx), Qt::AlignCenter, glyph);
  });
}

// The tools show the picture of their own cursor.
QIcon CursorIcon(int number) {
  RegisterCursors();
  // The icon is the cursor's own pixmap, so each tool button looks like the cursor the tool shows.
  return QIcon(CursorByNumber(number).pixmap());
}

// Two sheets, one over the other: a copy.
QIcon CopyIcon() {
  return SmallIcon([&](QPainter& p) {
    p.setPen(QColor(0x30, 0x50, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 10, 12);
    // Both sheets are 10 by 12. The front one is offset 5 right and 4 down, to x 7..17 and y
    // 6..18, inside the 20-pixel square.
    p.drawRect(7, 6, 10, 12);
  });
}

// A printer with a sheet coming out: printing the protocol.
QIcon PrinterIcon() {
  return SmallIcon([&](QPainter& p) {
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 9, 6);  // the sheet waiting
    p.setBrush(QColor(0x70, 0x78, 0x88));
    p.drawRoundedRect(1, 6, 17, 8, 2, 2);  // the body
    p.setBrush(Qt::white);
    p.drawRect(5, 11, 9, 7);  // the printed sheet
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawLine(7, 14, 12, 14);
    p.drawLine(7, 16, 12, 16);
  });
}

// The whole picture with the visible part marked: the navigator.
QIcon NavigatorIcon() {
  return SmallIcon([&](QPainter& p) {
    p.setPen(QColor(0x20, 0x20, 0x80));
    p.setBrush(QColor(0xD8, 0xE0, 0xF0));
    // The outer frame stands for the whole picture. The red 7 by 6 rectangle inside it stands for
    // the visible part.
    p.drawRect(1, 3, 17, 13);
    p.setPen(QPen(Qt::red, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(6, 6, 7, 6);
  });
}

// A colour chip wider than high on a shadow: a plain square or circle
// reads as an unticked check box or radio button.
QIcon SwatchIcon(const QColor& colour) {
  return SmallIcon([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    // The shadow is drawn first and offset 2 right and 2 down, so the 16 by 10 chip covers all of
    // it except the right and bottom edges.
    p.drawRect(3, 6, 17, 11);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(colour);
    p.drawRect(1, 4, 16, 10);
  });
}

QWidget* Spacer() {
  auto* spacer = new QWidget;
  // Expanding width takes up the free space on the bar, which pushes anything added after it
  // (BtnAbout) to the right end.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return spacer;
}

// Wraps a caption and a control in one widget so the toolbar takes them as a single item. The
// label is made the control's buddy.
QWidget* Labelled(const QString& caption, QWidget* control) {
  auto* box = new QWidget;
  auto* label = new QLabel(caption, box);
  label->setBuddy(control);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(label);
  layout->addWidget(control);
  return box;
}

// Two grains, one of them touching a third: what the choice is about.
QIcon SegmentationIcon() {
  // Drawn at the main bar's 32 pixels rather than SmallIcon's 20.
  QPixmap pixmap(kLargeIconPx, kLargeIconPx);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grain(0x8a, 0x5a, 0x2b);
    PaintGrain(p, 9, 10, 12, 20, grain);
    PaintGrain(p, 20, 21, 12, -40, grain);
    // The third grain is 20% lighter (factor 120), so it stays distinct where it touches the
    // others.
    PaintGrain(p, 27, 12, 10, 80, grain.lighter(120));
  }
  return QIcon(pixmap);
}

// "Выделение зёрен" on the main bar: a button that opens the menu of the
// modes, right after "Открыть образец..." which the choice is for.
void AddSegmentationMenu(Commands& c, QMainWindow* window) {
  c.BtnSegmentation =
      MakeAction(window, "Выделение зёрен",
                 "Выделение зёрен|Как выделять зёрна при следующем открытии образца",
                 SegmentationIcon());
  c.Segmentation = new QActionGroup(window);
  // In an exclusive group, checking one mode unchecks the other, so exactly one stays checked.
  c.Segmentation->setExclusive(true);
  c.BtnSegmentationStandard = MakeAction(
      window, "Стандартное (по порогам)",
      "Стандартное (по порогам)|Пороги яркости по гистограмме: для чистой подложки");
  c.BtnSegmentationRobust = MakeAction(
      window, "Устойчивое (царапины, соприкасающиеся зёрна)",
      "Устойчивое (царапины, соприкасающиеся зёрна)|Для подложки с царапинами и пылью и для "
      "соприкасающихся зёрен; маски хранятся в файлах .robust.mask");
  auto* menu = new QMenu(window);
  for (QAction* mode : {c.BtnSegmentationStandard, c.BtnSegmentationRobust}) {
    mode->setCheckable(true);
    c.Segmentation->addAction(mode);
    menu->addAction(mode);
  }
  // Standard is checked as built, the same mode StoredSegmentationMode returns when nothing is
  // stored.
  c.BtnSegmentationStandard->setChecked(true);
  c.BtnSegmentation->setMenu(menu);
  c.BigMainBar->addAction(c.BtnSegmentation);
  // widgetForAction returns a button only after addAction. Without InstantPopup, the default
  // delayed popup would run the action itself on a plain click and show the menu only on a held
  // press.
  if (auto* button = qobject_cast<QToolButton*>(c.BigMainBar->widgetForAction(c.BtnSegmentation)))
    button->setPopupMode(QToolButton::InstantPopup);
}

// A ruler's end with its ticks: what "Масштаб" is about.
QIcon ScaleIcon() {
  QPixmap pixmap(kLargeIconPx, kLargeIconPx);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The band spans the width less 3 pixels on each side and 35% to 65% of the height. At 32
    // pixels that is x 3..29 and y 11.2..20.8.
    const QRectF ruler(3, kLargeIconPx * 0.35, kLargeIconPx - 6, kLargeIconPx * 0.3);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0xF4, 0xE9, 0xC8));
    p.drawRect(ruler);
    // Seven ticks at eighths of the length. Only i = 4 passes i % 4 == 0, so the middle tick
    // reaches 70% of the band and the others 40%.
    for (int i = 1; i < 8; ++i) {
      const double x = ruler.left() + ruler.width() * i / 8;
      const double tick = i % 4 == 0 ? ruler.height() * 0.7 : ruler.height() * 0.4;
      p.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + tick));
    }
  }
  return QIcon(pixmap);
}

// "Масштаб" on the main bar, after "Открыть образец..." whose next run it
// sets: bringing scans to 300 dpi, and the reference length to check.
void AddScaleMenu(Commands& c, QMainWindow* window) {
  c.BtnScale = MakeAction(window, "Масштаб",
                          "Масштаб|Разрешение снимков и проверка масштаба по эталону при "
                          "следующем открытии образца",
                          ScaleIcon());
  c.BtnResampleTo300 = MakeAction(
      window, "Приводить снимки к 300 dpi",
      "Приводить снимки к 300 dpi|Снимок с другим разрешением в файле пересчитывается к "
      "300 dpi; без этого его пиксели измеряются как есть, с предупреждением");
  c.BtnResampleTo300->setCheckable(true);
  // Checked means scans are resampled, which agrees with StoredKeepResolution returning false (do
  // not keep) when nothing is stored.
  c.BtnResampleTo300->setChecked(true);
  c.BtnReferenceLength = MakeAction(
      window, "Эталон длины, мм...",
      "Эталон длины, мм|Найти на каждом снимке полосу известной длины и сообщить разрешение "
      "сканера");
  auto* menu = new QMenu(window);
  menu->addAction(c.BtnResampleTo300);
  menu->addAction(c.BtnReferenceLength);
  c.BtnScale->setMenu(menu);
  c.BigMainBar->addAction(c.BtnScale);
  if (auto* button = qobject_cast<QToolButton*>(c.BigMainBar->widgetForAction(c.BtnScale)))
    button->setPopupMode(QToolButton::InstantPopup);
}

}  // namespace

// Splits at the first '|' only: "a|b|c" gives tooltip "a" and status "b|c". An empty tooltip part,
// as in "|x", falls back to the action's text. BtnNav's "Навигатор|" leaves the status line empty.
void SetHint(QAction* action, const QString& hint) {
  const int bar = hint.indexOf('|');
  const QString tip = bar < 0 ? hint : hint.left(bar);
  const QString status = bar < 0 ? hint : hint.mid(bar + 1);
  action->setToolTip(tip.isEmpty() ? action->text() : tip);
  action->setStatusTip(status);
}

QList<QAction*> Commands::AllActions() const {
  // The fields are listed by hand, so a new action field must be added here too or busy brackets
  // leave it enabled. Action groups and bars are not included.
  QList<QAction*> all{
      dxBarLargeButton1, BtnSegmentation,   BtnSegmentationStandard,    BtnSegmentationRobust,
      BtnScale,          BtnResampleTo300,  BtnReferenceLength,
      dxBarLargeButton3, BtnJournal,        BtnAbout,     BtnOpen,         BtnSave,
      BtnCopy,           BtnImageInfo,      BtnZoomIn,    BtnZoomOut,      BtnFit,
      BtnFitHeight,      BtnFitWidth,       BtnZoomToSel, BtnPointer,      BtnPicker,
      BtnHand,           BtnZoom,           BtnQChart,    BtnGlass,        BtnNav,
      BtnThumbsDel,      BtnThumbCopy,      BtnThumbProp, BtnThumbsFilter, BtnRestoreAlbum,
      BtnSaveProtocol,   BtnPrintProtocol,  BtnPreAutoFit};
  // Drops fields that are still null, so this also works on a default or partly built Commands.
  all.removeAll(nullptr);
  return all;
}

QList<QWidget*> Commands::AllWidgets() const {
  // The same for the widgets: a null field is simply left out.
  QList<QWidget*> all{BtnThumbsSize, BtnThumbsBgColor, BtnThumbsInfoColor};
  all.removeAll(nullptr);
  return all;
}

// Every object is parented to window, an action group or a bar. The returned struct only holds
// pointers to them.
Commands BuildCommands(QMainWindow* window) {
  Commands c;

  // Main toolbar: large buttons, "О программе..." at the right end.
  c.dxBarLargeButton1 = MakeAction(window, "Открыть образец...", "Открыть образец",
                                   PictureIcon(Picture::kOpenSample));
  c.dxBarLargeButton3 = MakeAction(window, "Сохранить результаты...", "Сохранить результаты",
                                   PictureIcon(Picture::kSaveResults));
  c.BtnAbout = MakeAction(window, "О программе...", "О программе", PictureIcon(Picture::kAbout));
  c.BtnJournal = MakeAction(window, "Журнал анализов...", "Журнал анализов",
                            StdIcon(QStyle::SP_FileDialogDetailedView));
  // The object name lets QMainWindow tell the bars apart when it saves and restores its state.
  c.BigMainBar = new QToolBar(texts::kBigMainBar, window);
  c.BigMainBar->setObjectName("BigMainBar");
  c.BigMainBar->setIconSize({kLargeIconPx, kLargeIconPx});
  c.BigMainBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  c.BigMainBar->setMovable(false);
  c.BigMainBar->addAction(c.dxBarLargeButton1);
  // The helpers append at the bar's end, so calling them here puts both menu buttons between
  // "Открыть образец..." and "Сохранить результаты...".
  AddSegmentationMenu(c, window);
  AddScaleMenu(c, window);
  c.BigMainBar->addAction(c.dxBarLargeButton3);
  c.BigMainBar->addAction(c.BtnJournal);
  c.BigMainBar->addWidget(Spacer());
  c.BigMainBar->addAction(c.BtnAbout);
  window->addToolBar(Qt::TopToolBarArea, c.BigMainBar);

  // Image toolbar.
  c.BtnOpen =
      MakeAction(window, "Открыть изображение...", {}, StdIcon(QStyle::SP_DialogOpenButton));
  c.BtnSave =
      MakeAction(window, "Сохранить изображение как...", {}, StdIcon(QStyle::SP_DialogSaveButton));
  c.BtnCopy = MakeAction(
      window, "Копировать изображение",
      "Копировать изображение|Копировать в буфер обмена изображения или фрагмент, заданный маской",
      CopyIcon());
  c.BtnImageInfo = MakeAction(window, "Свойства изображения...", "Свойства изображения",
                              StdIcon(QStyle::SP_FileDialogInfoView));
  c.BtnZoomIn = MakeAction(window, "Больше", {}, TextIcon("+", Qt::black));
  c.BtnZoomOut = MakeAction(window, "Меньше", {}, TextIcon("−", Qt::black));
  c.BtnFit = MakeAction(window, "По размеру окна", {}, TextIcon("⤢", Qt::black));
  c.BtnFitHeight = MakeAction(window, "По высоте окна", {}, TextIcon("↕", Qt::black));
  c.BtnFitWidth = MakeAction(window, "По ширине окна", {}, TextIcon("↔", Qt::black));
  c.BtnZoomToSel = MakeAction(window, "По выбранному");
  // The group is created before the four tools, because MakeAction with the group as owner puts
  // each tool into it.
  c.Tools = new QActionGroup(window);
  c.Tools->setExclusive(true);
  c.BtnPointer = MakeAction(c.Tools, "Указатель", {}, TextIcon("↖", Qt::black));
  c.BtnPicker =
      MakeAction(c.Tools, "Цвет пикселя", "Цвет пикселя|Определение цвета пикселя под курсором",
                 CursorIcon(kCrDrop1));
  c.BtnHand = MakeAction(c.Tools, "Прокрутка",
                         "Прокрутка|Изменение положения изображения в окне перетаскивынием мышью",
                         CursorIcon(kCrHand0));
  c.BtnZoom =
      MakeAction(c.Tools, "Масштаб", "Масштаб|Отображение панели масштабирования изображения",
                 CursorIcon(kCrZoom0));
  // At this point the group holds exactly the four tools, all made checkable. The pointer tool is
  // down at start.
  for (QAction* tool : c.Tools->actions()) tool->setCheckable(true);
  c.BtnPointer->setChecked(true);
  c.BtnQChart = MakeAction(
      window, "Гистограмма",
      "Гистограмма|Отображение предварительной гистограммы изображения или выбранной области",
      TextIcon("▮", QColor(0x40, 0x40, 0x40)));
  c.BtnGlass = MakeAction(
      window, "Увеличение",
      "Увеличение|Отображение панели увеличенного просмотра фрагмента изображения под курсором",
      TextIcon("⊕", QColor(0x20, 0x60, 0x20)));
  c.BtnNav = MakeAction(window, "Навигатор", "Навигатор|", NavigatorIcon());
  // These are panel toggles: checkable but not grouped, so any of the three can be on.
  for (QAction* check : {c.BtnQChart, c.BtnGlass, c.BtnNav}) check->setCheckable(true);

  c.ImageCommandBar = new QToolBar(texts::kImageCommandBar, window);
  c.ImageCommandBar->setObjectName("ImageCommandBar");
  c.ImageCommandBar->setIconSize({kSmallIconPx, kSmallIconPx});
  c.ImageCommandBar->addActions({c.BtnOpen, c.BtnSave, c.BtnCopy, c.BtnImageInfo});
  c.ImageCommandBar->addSeparator();
  c.ImageCommandBar->addActions(
      {c.BtnZoomIn, c.BtnZoomOut, c.BtnFit, c.BtnFitHeight, c.BtnFitWidth});
  c.ImageCommandBar->addSeparator();
  c.ImageCommandBar->addActions(c.Tools->actions());
  c.ImageCommandBar->addSeparator();
  c.ImageCommandBar->addActions({c.BtnQChart, c.BtnGlass, c.BtnNav});
  // The break starts the image bar on a new row below the main bar instead of beside it.
  window->addToolBarBreak(Qt::TopToolBarArea);
  window->addToolBar(Qt::TopToolBarArea, c.ImageCommandBar);

  // Album toolbar, in its order.
  c.BtnThumbsDel = MakeAction(window, "Удалить всё", {}, StdIcon(QStyle::SP_TrashIcon));
  c.BtnThumbCopy = MakeAction(window, "Копировать объект", {}, CopyIcon());
  c.BtnThumbProp =
      MakeAction(window, "Свойства объекта...", {}, StdIcon(QStyle::SP_FileDialogDetailedView));
  c.BtnThumbsFilter = MakeAction(window, "Фильтр", {}, TextIcon("⚲", QColor(0x90, 0x30, 0x10)));
  c.BtnRestoreAlbum =
      MakeAction(window, "Восстановить альбом", {}, StdIcon(QStyle::SP_BrowserReload));
  c.BtnSaveProtocol = MakeAction(window, "Сохранить протокол...",
                                 "Сохранить протокол...|Сохранить протокол анализа в файл PDF",
                                 StdIcon(QStyle::SP_DialogSaveButton));
  c.BtnPrintProtocol = MakeAction(window, "Печать протокола...",
                                  "Печать протокола...|Напечатать протокол анализа",
                                  PrinterIcon());
  c.BtnThumbsSize = new QSpinBox;
  // The range and start value come from the album's limits for the thumbnail size.
  c.BtnThumbsSize->setRange(kMinThumbSize, kMaxThumbSize);
  c.BtnThumbsSize->setValue(kDefaultThumbSize);
  c.BtnThumbsSize->setToolTip("Размер");
  // The album's background is white and no command changes it: a plain
  // chip of the colour with its name, not something that looks clickable.
  c.BtnThumbsBgColor = new QWidget;
  c.BtnThumbsBgColor->setObjectName("BtnThumbsBgColor");
  c.BtnThumbsBgColor->setToolTip("Фон альбома: белый");
  {
    auto* chip = new QLabel;
    chip->setPixmap(SwatchIcon(Qt::white).pixmap(kSmallIconPx, kSmallIconPx));
    auto* layout = new QHBoxLayout(c.BtnThumbsBgColor);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(3);
    layout->addWidget(chip);
    layout->addWidget(new QLabel("Фон"));
  }
  c.BtnThumbsInfoColor = new QComboBox;
  // Items are added in kInfoColorModeNames order, so a row index is the position in that list.
  for (const char* name : kInfoColorModeNames) c.BtnThumbsInfoColor->addItem(name);
  c.BtnThumbsInfoColor->setToolTip("Цвет");
  // This is a separate action from BtnFit, with the same caption and picture, for the album
  // preview. It is checked at start.
  c.BtnPreAutoFit = MakeAction(window, "По размеру окна", {}, TextIcon("⤢", Qt::black));
  c.BtnPreAutoFit->setCheckable(true);
  c.BtnPreAutoFit->setChecked(true);

  c.AlbumCommandBar = new QToolBar(texts::kAlbumCommandBar, window);
  c.AlbumCommandBar->setObjectName("AlbumCommandBar");
  c.AlbumCommandBar->setIconSize({kSmallIconPx, kSmallIconPx});
  c.AlbumCommandBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  c.AlbumCommandBar->addActions({c.BtnThumbsDel, c.BtnThumbCopy, c.BtnThumbProp});
  c.AlbumCommandBar->addSeparator();
  c.AlbumCommandBar->addActions({c.BtnThumbsFilter, c.BtnRestoreAlbum});
  c.AlbumCommandBar->addSeparator();
  c.AlbumCommandBar->addActions({c.BtnSaveProtocol, c.BtnPrintProtocol});
  // Icons only, their names in the tooltips: with their texts the bar no
  // longer fits a 1366-pixel screen and hides "Цвет" behind its » menu.
  for (QAction* action : {c.BtnSaveProtocol, c.BtnPrintProtocol}) {
    // Must follow addActions, because the bar creates the tool button only when the action is
    // added.
    if (auto* button = qobject_cast<QToolButton*>(c.AlbumCommandBar->widgetForAction(action))) {
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  }
  c.AlbumCommandBar->addWidget(Labelled("Размер", c.BtnThumbsSize));
  c.AlbumCommandBar->addWidget(c.BtnThumbsBgColor);
  c.AlbumCommandBar->addWidget(Labelled("Цвет", c.BtnThumbsInfoColor));
  c.AlbumCommandBar->addAction(c.BtnPreAutoFit);
  window->addToolBarBreak(Qt::TopToolBarArea);
  window->addToolBar(Qt::TopToolBarArea, c.AlbumCommandBar);

  // Disabling each toggle view action also keeps the bars' context menu from hiding them.
  for (QToolBar* bar : {c.BigMainBar, c.ImageCommandBar, c.AlbumCommandBar}) {
    // No customising: the bars stay where the layout puts them.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);
  }
  return c;
}

}  // namespace vemo
