/*
 * Carries out the album commands on the shared Album and traces, and reports what to show through
 * signals: albumChanged, captionsChanged, previewChanged or previewCleared, reportReady,
 * cellSizeChanged and panelsChanged. Whole-album work runs inside a BusyGuard on the Shell.
 * panelsChanged carries four optional texts, and nullopt marks a panel the call does not set.
 * reported_identifier_ holds the object the shown properties report is about, or -1, so that a
 * delete or a selection change can clear a report that no longer fits.
 */
#include "app/controllers/album_controller.h"

#include <QClipboard>
#include <QGuiApplication>

#include "album/album_filter.h"
#include "album/captions.h"
#include "app/shell.h"
#include "app/texts.h"
#include "io/qimage_convert.h"

namespace vemo {

// The arguments are in panel order: thumbs, filter, preview, stat. Calls with fewer arguments
// leave the later panels unset.
AlbumPanels MakePanels(std::optional<QString> thumbs, std::optional<QString> filter,
                       std::optional<QString> preview, std::optional<QString> stat) {
  AlbumPanels panels;
  panels.thumbs_info = std::move(thumbs);
  panels.filter_info = std::move(filter);
  panels.preview_info = std::move(preview);
  panels.stat_info = std::move(stat);
  return panels;
}

AlbumController::AlbumController(Shell& shell, Album& album, TTraces& traces, QObject* parent)
    : QObject(parent), shell_(shell), album_(album), traces_(traces) {}

char AlbumController::DecimalSeparator() {
  // The window's texts are Russian whatever the system's locale, and so are
  // its numbers: the panels and the report write "12,5" like the fractions.
  return ',';
}

void AlbumController::DeleteAlbum() {
  BusyGuard busy(shell_, texts::kDeletingAlbum);
  shell_.SetPage(kAlbumPage);
  vemo::DeleteAlbum(album_, traces_);
  // After the delete no report is shown, so no object is reported.
  reported_identifier_ = -1;
  emit albumChanged();
  emit previewCleared();
  // An empty line list clears the properties report.
  emit reportReady({});  // the report of an object that is gone
  emit panelsChanged(MakePanels(texts::kThumbsInfoAfterDelete, texts::kFilterInfoText,
                                texts::kPreviewInfoText, texts::kStatInfoAfterDelete));
}

void AlbumController::CopyObject(std::optional<AlbumViewId> focused) {
  // With nothing focused or nothing selected, the clipboard stays as it was.
  if (!focused) return;
  const AlbumView& view = ViewOf(album_, *focused);
  if (!view.HasSelection()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setImage(ToQImage(view.Item(view.Selected()).picture));
  }
}

void AlbumController::ObjectProperties(std::optional<AlbumViewId> focused) {
  // The busy bracket starts before the focus check, so it shows even when nothing is focused.
  BusyGuard busy(shell_, texts::kObjectProperties);
  if (!focused) return;
  const AlbumView& view = ViewOf(album_, *focused);
  const std::vector<ReportLine> lines = ShowObjectProperties(view, traces_, DecimalSeparator());
  // An empty report leaves no object reported (-1). Otherwise the selected item's 0-based
  // identifier is stored and shown plus one, so identifier 4 appears as object 5.
  reported_identifier_ = lines.empty() ? -1 : view.Item(view.Selected()).identifier;
  // The pane's header always names the object of the report below it.
  emit panelsChanged(
      MakePanels(std::nullopt, std::nullopt, std::nullopt,
                 lines.empty() ? QString(texts::kStatInfoStart)
                               : texts::kStatInfoObjectPrefix +
                                     QString::number(view.Item(view.Selected()).identifier + 1)));
  emit reportReady(lines);
}

void AlbumController::Filter() {
  BusyGuard busy(shell_, texts::kFilteringAlbum);
  shell_.SetPage(kAlbumPage);
  const AlbumInfo info = FilterAlbum(album_, traces_, DecimalSeparator());
  emit albumChanged();
  emit panelsChanged(MakePanels(QString::fromStdString(info.thumbs_info),
                                QString::fromStdString(info.fthumbs_info)));
}

void AlbumController::RestoreAlbum() {
  BusyGuard busy(shell_, texts::kRestoringAlbum);
  shell_.SetPage(kAlbumPage);
  const AlbumInfo info = vemo::RestoreAlbum(album_, traces_, DecimalSeparator());
  emit albumChanged();
  emit panelsChanged(MakePanels(QString::fromStdString(info.thumbs_info),
                                QString::fromStdString(info.fthumbs_info)));
}

void AlbumController::SetThumbSize(int v) {
  album_.settings.thumb_size = ClampThumbSize(v);
  // The cell size is derived from the requested size and sent as width and height in pixels to the
  // views.
  const ThumbCellSize cell = CellSizeForThumbSize(v);
  emit cellSizeChanged(cell.width_px, cell.height_px);
}

void AlbumController::SetInfoColor(InfoColorMode mode) {
  BusyGuard busy(shell_, texts::kRecaptioningAlbum);
  album_.settings.info_color = mode;
  // Both the full list and the filtered list are recaptioned, so the two views agree.
  CaptionObjectNumbers(album_.Thumbs, traces_, mode);
  CaptionObjectNumbers(album_.fThumbs, traces_, mode);
  emit captionsChanged();
  emit panelsChanged(MakePanels(texts::kTotalObjectsPrefix + QString::number(traces_.size()),
                                texts::kFilterInfoText));
}

void AlbumController::SelectItem(AlbumViewId id, int row) {
  AlbumView& view = ViewOf(album_, id);
  view.Select(row);
  // The selection is set even for a row out of range, but the preview changes only for a valid
  // row.
  if (row < 0 || row >= view.Count()) return;
  ShowPreview(view.Item(row));
}

void AlbumController::ShowPreview(const AlbumItem& item) {
  // An identifier that names no object leaves the preview as it is.
  if (item.identifier < 0 || item.identifier >= static_cast<std::int32_t>(traces_.size())) return;
  emit previewChanged(ToQImage(item.picture));
  emit panelsChanged(
      MakePanels(std::nullopt, std::nullopt,
                 texts::kPreviewObjectPrefix + QString::number(item.identifier + 1)));
}

void AlbumController::DoubleClickItem(AlbumViewId id, int row) {
  const AlbumView& view = ViewOf(album_, id);
  // Only a double click on the row that is already selected opens the properties.
  if (row < 0 || row >= view.Count() || row != view.Selected()) return;
  // Names the object in the stat header before the report is built; ObjectProperties then sets the
  // header again from its result.
  emit panelsChanged(
      MakePanels(std::nullopt, std::nullopt, std::nullopt,
                 texts::kStatInfoObjectPrefix + QString::number(view.Item(row).identifier + 1)));
  ObjectProperties(id);
}

void AlbumController::DeletePressed(AlbumViewId id) {
  // The classification's status texts end with the key's work.
  BusyGuard busy(shell_, QString());
  // False means nothing was deleted, and then no signal is sent.
  if (!DeleteObject(album_, id, traces_)) return;
  emit albumChanged();
  // Both the total and the divisor are the object count after the delete.
  EmitAlbumInfo(static_cast<int>(traces_.size()), static_cast<int>(traces_.size()));
  // The last object took the deleted one's number: a shown report may name
  // another object now. The preview shows the item that is selected now.
  emit reportReady({});
  reported_identifier_ = -1;
  emit panelsChanged(MakePanels(std::nullopt, std::nullopt, std::nullopt, texts::kStatInfoStart));
  // The view is read after the delete, since the selection may now be on another item.
  const AlbumView& view = ViewOf(album_, id);
  if (view.HasSelection()) {
    ShowPreview(view.Item(view.Selected()));
  } else {
    emit previewCleared();
    emit panelsChanged(
        MakePanels(std::nullopt, std::nullopt, QString(texts::kPreviewInfoText), std::nullopt));
  }
}

void AlbumController::RestorePressed() {
  BusyGuard busy(shell_, QString());
  // Nothing restored means no signals.
  if (!RestoreFromFilter(album_)) return;
  emit albumChanged();
  EmitAlbumInfo(static_cast<int>(traces_.size()), static_cast<int>(traces_.size()));
}

// Keeps preview and report in step with the current selection. Example: with the report on object
// 3 shown (reported_identifier_ 2), moving the selection to identifier 5 previews object 6, clears
// the report and sets reported_identifier_ to -1.
void AlbumController::FollowSelection(AlbumViewId id) {
  const AlbumView& view = ViewOf(album_, id);
  const AlbumItem* item = view.HasSelection() ? &view.Item(view.Selected()) : nullptr;
  if (item && item->identifier >= 0 &&
      item->identifier < static_cast<std::int32_t>(traces_.size())) {
    ShowPreview(*item);
  } else {
    // Resetting item makes the check below treat an invalid identifier like no selection.
    item = nullptr;
    emit previewCleared();
    emit panelsChanged(
        MakePanels(std::nullopt, std::nullopt, QString(texts::kPreviewInfoText), std::nullopt));
  }
  if (reported_identifier_ >= 0 && (!item || item->identifier != reported_identifier_)) {
    reported_identifier_ = -1;
    emit reportReady({});
    emit panelsChanged(
        MakePanels(std::nullopt, std::nullopt, std::nullopt, QString(texts::kStatInfoStart)));
  }
}

void AlbumController::EmitAlbumInfo(int total, int divisor) {
  // The info texts for the full and filtered lists are rebuilt from the album and fill the first
  // two panels.
  const AlbumInfo info = UpdateAlbumInfo(album_, total, divisor, DecimalSeparator());
  emit panelsChanged(MakePanels(QString::fromStdString(info.thumbs_info),
                                QString::fromStdString(info.fthumbs_info)));
}

}  // namespace vemo
