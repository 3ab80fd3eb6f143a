#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "album/album.h"
#include "album/properties_report.h"
#include "objects/vemo_trace.h"

namespace vemo {

class Shell;

/// New texts for the album page's information panels; unset ones stay.
struct AlbumPanels {
  std::optional<QString> thumbs_info;   ///< `ThumbsInfo`
  std::optional<QString> filter_info;   ///< `fThumbsInfo`
  std::optional<QString> preview_info;  ///< `PreviewInfo`
  std::optional<QString> stat_info;     ///< `ThumbsStatInfo`
};

/// Panel texts in the order album, filter, preview, properties.
AlbumPanels MakePanels(std::optional<QString> thumbs, std::optional<QString> filter,
                       std::optional<QString> preview = std::nullopt,
                       std::optional<QString> stat = std::nullopt);

/// The album page's commands and the events of its two views. It changes
/// the `Album` and `Traces` through the album operations and tells the page
/// what to show by signals.
class AlbumController : public QObject {
  Q_OBJECT
 public:
  AlbumController(Shell& shell, Album& album, TTraces& traces, QObject* parent = nullptr);

  /// "Удалить всё".
  void DeleteAlbum();
  /// "Копировать объект": the selected picture of the focused view to the clipboard.
  void CopyObject(std::optional<AlbumViewId> focused);
  /// "Свойства объекта...": the report of the focused view's selected item.
  void ObjectProperties(std::optional<AlbumViewId> focused);
  /// "Фильтр".
  void Filter();
  /// "Восстановить альбом".
  void RestoreAlbum();
  /// "Размер": cells of v x (v + 20) in both views (v limited to 10..500).
  void SetThumbSize(int v);
  /// "Цвет": the object numbers captioned again in the chosen colour.
  void SetInfoColor(InfoColorMode mode);

  /// Item `row` of view `id` was selected: the preview shows its object.
  void SelectItem(AlbumViewId id, int row);
  /// A double click on the selected item `row` of view `id`.
  void DoubleClickItem(AlbumViewId id, int row);
  /// Delete in either view: `DeleteObject`.
  void DeletePressed(AlbumViewId id);
  /// Backspace in `fThumbs`: `RestoreFromFilter`.
  void RestorePressed();
  /// Preview and properties show view `id`'s selected item or nothing: after
  /// items moved between the views and when a view takes the focus. A report
  /// of another object than that item goes.
  void FollowSelection(AlbumViewId id);

  /// The decimal separator of the numbers in the panels and the report.
  static char DecimalSeparator();

 signals:
  /// Items were added, removed or moved: both views read the album again.
  void albumChanged();
  /// Only captions changed.
  void captionsChanged();
  void cellSizeChanged(int width_px, int height_px);
  void previewChanged(const QImage& picture);
  void previewCleared();
  void panelsChanged(const AlbumPanels& panels);
  void reportReady(const std::vector<ReportLine>& lines);

 private:
  void EmitAlbumInfo(int total, int divisor);
  /// The preview shows `item`'s object, unless its identifier names none.
  void ShowPreview(const AlbumItem& item);

  Shell& shell_;
  Album& album_;
  TTraces& traces_;
  int reported_identifier_ = -1;  // the object "Свойства" shows; -1 none
};

}  // namespace vemo
