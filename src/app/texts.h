#pragma once

#include "album/sample_run.h"
#include "core/host.h"

// The desktop program's own user texts, in one place and exactly as the user
// reads them. Texts that processing code shows through Host live beside that code.

namespace vemo::texts {

// The program's name, which Host also gives a message that has no caption.
inline constexpr const char* kAppTitle = kDefaultCaption;
inline constexpr char kVersion[] = "Версия: 1.0";
inline constexpr char kSplashLine1[] =
    "Измерительный модуль для анализатора зернопродуктов \"ВЕМО\"";
inline constexpr char kSplashLine2[] = "Исследование фракционного состава гречихи";
inline constexpr char kSplashInit[] = "Инициализация приложения...";

inline constexpr char kPageImage[] = "Изображение";
inline constexpr char kPageAlbum[] = "Образец";

inline constexpr char kBigMainBar[] = "Главная панель инструментов";
inline constexpr char kImageCommandBar[] = "Изображение";
inline constexpr char kAlbumCommandBar[] = "Альбом";

inline constexpr char kCloseQuestion[] = "Завершить работу с программой?";

// Image page.
inline constexpr char kMainImageInfoCaption[] = "Исходное изображение";
inline constexpr char kNoImage[] = "Изображение не открыто";
inline constexpr char kFromFilePrefix[] = "Из файла \"";

// Image files.
// The open command shows the same status and caption as the sample run.
inline constexpr const char* kOpeningImagePrefix = kStatusOpeningImage;
inline constexpr char kCheckingFormat[] = "Проверка формата...";
inline constexpr const char* kReadErrorCaption = kOpenImageCaption;
inline constexpr char kSavingImagePrefix[] = "Сохранение изображения в файл \"";
inline constexpr char kOpenFilter[] =
    "Файлы изображений (*.tif *.gif *.jpg *.bmp *.png *.jpeg *.tiff *.jpe);;"
    "Tagged Image Format (TIF) (*.tif *.tiff);;"
    "Graphic Interchange Format (GIF) (*.gif);;"
    "JPEG Image (JPG) (*.jpg *.jpeg *.jpe);;"
    "Windows Bitmap (BMP) (*.bmp *.dib *.rle);;"
    "Portable Network Graphics (PNG) (*.png);;"
    "Все файлы (*)";
inline constexpr char kSaveFilter[] =
    "Windows Bitmap (BMP) (*.bmp);;"
    "Tagged Image Format (TIF) (*.tif);;"
    "Graphic Interchange Format (GIF) (*.gif);;"
    "JPEG Image (JPG) (*.jpg);;"
    "Portable Network Graphics (PNG) (*.png);;"
    "Текстовый файл (TXT) (*.txt)";
inline constexpr char kResultsFilter[] = "Microsoft Excel (XLS) (*.xls)";
inline constexpr char kResultsSavedPrefix[] = "Результаты сохранены в файл \"";
// A run stopped by a file: its message names the file, and the pages say
// what the album holds.
inline constexpr char kMessageFilePrefix[] = "Файл: \"";
inline constexpr char kRunStoppedPrefix[] = "анализ остановлен на файле \"";
inline constexpr char kAlbumHoldsPrefix[] = "в альбоме объекты из \"";
inline constexpr char kAlbumHoldsNothing[] = "альбом пуст";
inline constexpr char kProtocolSavedPrefix[] = "Протокол сохранён в файл \"";
inline constexpr char kProtocolPrintedPrefix[] = "Протокол отправлен на принтер \"";
// The question before a file is replaced: prefix, the file's path, suffix.
inline constexpr char kReplaceFilePrefix[] = "Файл \"";
inline constexpr char kReplaceFileSuffix[] = "\" уже существует. Заменить его?";
inline constexpr char kRecordingInJournal[] = "Запись анализа в журнал...";

// Save parameter dialogs.
inline constexpr char kSaveFormCaption[] = "Параметры";
inline constexpr char kSaveFormFormat[] = " Цвет и разрядность ";
inline constexpr char kSaveForm24[] = "24 бита, полноцветное";
inline constexpr char kSaveForm8[] = "8 бит, с индексированной палитрой";
inline constexpr char kSaveFormCompress[] = "Сжатие";
inline constexpr char kSaveFormHint[] =
    "Диалоговое окно для ввода параметров сохранения изображения в файл";
inline constexpr char kSaveFormFormatHint[] =
    "Выбор глубины цвета и разрядности изображения для сохранения в файл";
inline constexpr char kJpegFormCaption[] = "Параметры Jpeg";
inline constexpr char kJpegProgressive[] = "Прогрессивный";
inline constexpr char kJpegOptimize[] = "Оптимизация";
inline constexpr char kJpegCompression[] = "Сжатие, %";
inline constexpr char kJpegSmoothing[] = "Сглаживание, %";
inline constexpr char kOk[] = "ОК";
inline constexpr char kCancel[] = "Отмена";

// Album page.
inline constexpr char kThumbsInfoCaption[] = "Альбом";
inline constexpr char kThumbsInfoStart[] = "Объекты найденные на изображении";
inline constexpr char kThumbsInfoAfterDelete[] = "Объекты изображения, заданные маской";
inline constexpr char kFilterInfoCaption[] = "Фильтр";
inline constexpr char kFilterInfoText[] = "Объекты удалённые фильтром";
inline constexpr char kPreviewInfoCaption[] = "Просмотр";
inline constexpr char kPreviewInfoText[] = "Просмотр выбранного объекта";
inline constexpr char kPreviewObjectPrefix[] = "Просмотр объекта ";
inline constexpr char kStatInfoCaption[] = "Свойства";
inline constexpr char kStatInfoStart[] = "Параметры объекта";
inline constexpr char kStatInfoAfterDelete[] = "Цветовые характеристики выбранного объекта";
inline constexpr char kStatInfoObjectPrefix[] = "Параметры объекта ";
inline constexpr char kTotalObjectsPrefix[] = "Всего объектов: ";
inline constexpr char kFractionsInfoCaption[] = "Фракции";
inline constexpr char kFractionsInfoText[] = "Доли фракций по площади и по количеству";

inline constexpr char kDeletingAlbum[] = "Удаление альбома объектов...";
inline constexpr char kObjectProperties[] = "Свойства выбранного объекта...";
inline constexpr char kFilteringAlbum[] = "Фильтрация альбома объектов...";
inline constexpr char kRestoringAlbum[] = "Восстановление альбома...";
inline constexpr char kRecaptioningAlbum[] = "Восстановление альбома объектов...";

// Image properties dialog.
inline constexpr char kImageInfoCaption[] = "Свойства изображения";

/// After the hint that a standard run took in the backing.
inline constexpr char kRunAgainRobustQuestion[] =
    "\n\nОбработать образец заново с устойчивым выделением зёрен?";

}  // namespace vemo::texts
