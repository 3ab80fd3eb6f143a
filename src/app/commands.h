#pragma once

#include <QList>

class QAction;
class QActionGroup;
class QComboBox;
class QMainWindow;
class QSpinBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace vemo {

/// Every command of the main window, under its component name. The window
/// creates them once; `UpdateCommandStates` is the one place that enables them.
struct Commands {
  // Main toolbar `BigMainBar`.
  QAction* dxBarLargeButton1 = nullptr;  ///< "Открыть образец..."
  QAction* dxBarLargeButton3 = nullptr;  ///< "Сохранить результаты..."
  QAction* BtnAbout = nullptr;           ///< "О программе..."
  QAction* BtnJournal = nullptr;         ///< "Журнал анализов..."
  /// "Выделение зёрен": opens the menu of the two modes below, exactly one
  /// of which is checked.
  QAction* BtnSegmentation = nullptr;
  QActionGroup* Segmentation = nullptr;
  QAction* BtnSegmentationStandard = nullptr;  ///< "Стандартное (по порогам)"
  QAction* BtnSegmentationRobust = nullptr;    ///< "Устойчивое (царапины, соприкасающиеся зёрна)"
  /// "Масштаб": opens the menu of the two settings below, for the next
  /// "Открыть образец...".
  QAction* BtnScale = nullptr;
  QAction* BtnResampleTo300 = nullptr;    ///< "Приводить снимки к 300 dpi", checkable
  QAction* BtnReferenceLength = nullptr;  ///< "Эталон длины, мм..."

  // Image toolbar `ImageCommandBar`: files, copy, information.
  QAction* BtnOpen = nullptr;       ///< "Открыть изображение..."
  QAction* BtnSave = nullptr;       ///< "Сохранить изображение как..."
  QAction* BtnCopy = nullptr;       ///< "Копировать изображение"
  QAction* BtnImageInfo = nullptr;  ///< "Свойства изображения..."
  // Image toolbar: viewing.
  QAction* BtnZoomIn = nullptr;     ///< "Больше"
  QAction* BtnZoomOut = nullptr;    ///< "Меньше"
  QAction* BtnFit = nullptr;        ///< "По размеру окна"
  QAction* BtnFitHeight = nullptr;  ///< "По высоте окна"
  QAction* BtnFitWidth = nullptr;   ///< "По ширине окна"
  QAction* BtnZoomToSel = nullptr;  ///< "По выбранному" (context menu of the main view)
  QActionGroup* Tools = nullptr;    ///< exactly one of the four tools is down
  QAction* BtnPointer = nullptr;    ///< "Указатель"
  QAction* BtnPicker = nullptr;     ///< "Цвет пикселя"
  QAction* BtnHand = nullptr;       ///< "Прокрутка"
  QAction* BtnZoom = nullptr;       ///< "Масштаб" (tool)
  QAction* BtnQChart = nullptr;     ///< "Гистограмма"
  QAction* BtnGlass = nullptr;      ///< "Увеличение"
  QAction* BtnNav = nullptr;        ///< "Навигатор"

  // Album toolbar `AlbumCommandBar`.
  QAction* BtnThumbsDel = nullptr;          ///< "Удалить всё"
  QAction* BtnThumbCopy = nullptr;          ///< "Копировать объект"
  QAction* BtnThumbProp = nullptr;          ///< "Свойства объекта..."
  QAction* BtnThumbsFilter = nullptr;       ///< "Фильтр"
  QAction* BtnRestoreAlbum = nullptr;       ///< "Восстановить альбом"
  QAction* BtnSaveProtocol = nullptr;       ///< "Сохранить протокол..."
  QAction* BtnPrintProtocol = nullptr;      ///< "Печать протокола..."
  QSpinBox* BtnThumbsSize = nullptr;        ///< "Размер", 10..500
  QWidget* BtnThumbsBgColor = nullptr;      ///< "Фон": a chip of the colour; nothing changes it
  QComboBox* BtnThumbsInfoColor = nullptr;  ///< "Цвет"
  QAction* BtnPreAutoFit = nullptr;         ///< "По размеру окна" (album preview)

  // The bars.
  QToolBar* BigMainBar = nullptr;
  QToolBar* ImageCommandBar = nullptr;
  QToolBar* AlbumCommandBar = nullptr;

  /// Every command item of the bars: what a busy bracket disables.
  QList<QAction*> AllActions() const;
  /// The plain widgets of the bars (size field, colour buttons) a busy
  /// bracket disables besides the actions.
  QList<QWidget*> AllWidgets() const;
};

/// Creates the commands with their captions, hints and pictures, and the
/// three bars with the commands in their order, on `window`.
Commands BuildCommands(QMainWindow* window);

/// Sets tooltip and status-line hint from a hint "short|long": the part
/// before the bar is the tooltip, the part after it goes to the status line;
/// a hint without a bar serves as both.
void SetHint(QAction* action, const QString& hint);

}  // namespace vemo
