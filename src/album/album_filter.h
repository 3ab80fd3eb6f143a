#pragma once

#include <string>

#include "album/album.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Item `n` of `Thumbs` becomes the last item of `fThumbs`, with its picture,
/// identifier and three text lines; nothing for an `n` outside `Thumbs`.
void MoveToFilter(Album& album, int n);

/// Moves the items that the size test rejects: `SetRejectionCodes`, then from
/// the last item of `Thumbs` down to the first, an item whose object has
/// ShapeHigh3 > 0 or ShapeLow3 < 0 moves and the codes are set again over
/// the rest, so mean and deviation follow the shrinking album.
void FilterBySize(Album& album, TTraces& traces);

/// Moves, from the last item of `Thumbs` down, the items whose objects break
/// a class rule, with the counters of the last classification: ShapeLow3 < 0
/// or ShapeHigh3 > 0; ShapeLow2 < -2; ShapeHigh2 > 9; ColorLow3 < -2;
/// ColorHigh3 > 5; ColorLow2 < -12; ColorHigh2 > 12; a level-3 colour mark
/// together with ShapeLow1 < -12 or ShapeHigh1 > 12.
void FilterByClasses(Album& album, const TTraces& traces);

/// The whole filter ("Фильтр"): classify by colour, `FilterBySize`, classify
/// by size and shape and by colour again, caption `Thumbs`, `FilterByClasses`,
/// caption `fThumbs`; status texts and failure messages through the host.
void RunFilter(Album& album, TTraces& traces);

/// The selected item of `fThumbs` goes back to the end of `Thumbs` with its
/// captions (no reclassification). False, and nothing changes, when
/// `fThumbs` is empty or has no selected item. The caller writes the info
/// panels (`UpdateAlbumInfo` with the length of `Traces`).
bool RestoreFromFilter(Album& album);

/// Every item of `fThumbs` goes back to `Thumbs`, last filtered first, then
/// the album is classified and captioned again and `fThumbs` emptied. An
/// empty `fThumbs` does nothing, not even the classification.
void RestoreAllFiltered(Album& album, TTraces& traces);

/// Deletes the selected object of view `which` from the album and from
/// `traces`: the last record takes the deleted index and the item that showed
/// it is re-pointed, so object numbers stay dense; then the album is
/// classified and both views captioned again. Returns false, with nothing
/// changed, when the view has no valid selected item, the selected item's
/// identifier names no record, or no item shows the last record. The caller
/// writes the info panels (`UpdateAlbumInfo` with the length of `Traces`).
bool DeleteObject(Album& album, AlbumViewId which, TTraces& traces);

/// Texts of the info panels above the two views.
struct AlbumInfo {
  std::string thumbs_info;   ///< `ThumbsInfo` ("Альбом")
  std::string fthumbs_info;  ///< `fThumbsInfo` ("Фильтр")
};

/// "Всего объектов: <total>" and "Объектов удалённых фильтром: <items of
/// fThumbs> (<percentage>%)", the percentage being items of fThumbs /
/// divisor * 100 in the album number format (`FormatHundredths`) with the
/// locale's `decimal_separator`; 0 when the divisor is 0 or less.
AlbumInfo UpdateAlbumInfo(const Album& album, int total, int divisor, char decimal_separator);

/// "Удалить всё": empties both views and `traces`.
void DeleteAlbum(Album& album, TTraces& traces);
/// "Фильтр": `RunFilter`, then the info panels with total and divisor = the
/// length of `traces`.
AlbumInfo FilterAlbum(Album& album, TTraces& traces, char decimal_separator);
/// "Восстановить альбом": `RestoreAllFiltered`, then the info panels with
/// total and divisor = the items of `Thumbs`.
AlbumInfo RestoreAlbum(Album& album, TTraces& traces, char decimal_separator);

}  // namespace vemo
