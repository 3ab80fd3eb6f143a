#include "album/album_filter.h"

#include "album/captions.h"
#include "album/classification.h"
#include "album/number_format.h"
#include "core/host.h"

namespace vemo {
namespace {

constexpr const char* kStatusColor = "Классификация по цвету...";
constexpr const char* kStatusShape = "Классификация по размеру и форме...";
constexpr const char* kStatusCaptions = "Разметка...";

const TTraceInfo& ObjectOf(const AlbumItem& item, const TTraces& traces) {
  return traces.at(static_cast<std::size_t>(item.identifier));
}

bool BreaksClassRule(const TTraceInfo& t) {
  const bool colour_level3 = t.ColorLow3 < 0 || t.ColorHigh3 > 0;
  return t.ShapeLow3 < 0 || t.ShapeHigh3 > 0 || t.ShapeLow2 < -2 || t.ShapeHigh2 > 9 ||
         t.ColorLow3 < -2 || t.ColorHigh3 > 5 || t.ColorLow2 < -12 || t.ColorHigh2 > 12 ||
         (colour_level3 && (t.ShapeLow1 < -12 || t.ShapeHigh1 > 12));
}

bool HasObject(const AlbumItem& item, const TTraces& traces) {
  return item.identifier >= 0 && static_cast<std::size_t>(item.identifier) < traces.size();
}

}  // namespace

void MoveToFilter(Album& album, int n) {
  if (n < 0 || n >= album.Thumbs.Count()) return;
  album.Thumbs.Select(n);
  MoveItem(album.Thumbs, n, album.fThumbs);
}

void FilterBySize(Album& album, TTraces& traces) {
  if (album.Thumbs.IsEmpty()) return;
  SetRejectionCodes(album.Thumbs, traces);
  for (int n = album.Thumbs.Count() - 1; n >= 0; --n) {
    const AlbumItem& item = album.Thumbs.Item(n);
    if (!HasObject(item, traces)) continue;
    const TTraceInfo& t = ObjectOf(item, traces);
    if (t.ShapeHigh3 > 0 || t.ShapeLow3 < 0) {
      MoveToFilter(album, n);
      SetRejectionCodes(album.Thumbs, traces);
    }
  }
}

void FilterByClasses(Album& album, const TTraces& traces) {
  for (int n = album.Thumbs.Count() - 1; n >= 0; --n) {
    const AlbumItem& item = album.Thumbs.Item(n);
    if (HasObject(item, traces) && BreaksClassRule(ObjectOf(item, traces))) MoveToFilter(album, n);
  }
}

void RunFilter(Album& album, TTraces& traces) {
  SetStatusText(kStatusColor);
  ClassifyByColorOrReport(album.Thumbs, traces);
  FilterBySize(album, traces);
  SetStatusText(kStatusShape);
  ClassifyBySizeAndShapeOrReport(album.Thumbs, traces);
  SetStatusText(kStatusColor);
  ClassifyByColorOrReport(album.Thumbs, traces);
  SetStatusText(kStatusCaptions);
  CaptionAll(album.Thumbs, traces, album.settings.info_color);
  FilterByClasses(album, traces);
  CaptionAll(album.fThumbs, traces, album.settings.info_color);
}

bool RestoreFromFilter(Album& album) {
  if (album.fThumbs.IsEmpty() || !album.fThumbs.HasSelection()) return false;
  MoveItem(album.fThumbs, album.fThumbs.Selected(), album.Thumbs);
  return true;
}

void RestoreAllFiltered(Album& album, TTraces& traces) {
  if (album.fThumbs.IsEmpty()) return;
  for (int n = album.fThumbs.Count() - 1; n >= 0; --n) album.Thumbs.Append(album.fThumbs.Item(n));
  ClassifyBySizeAndShapeOrReport(album.Thumbs, traces);
  SetStatusText(kStatusColor);
  ClassifyByColorOrReport(album.Thumbs, traces);
  SetStatusText(kStatusCaptions);
  CaptionAll(album.Thumbs, traces, album.settings.info_color);
  album.fThumbs.Clear();
}

bool DeleteObject(Album& album, AlbumViewId which, TTraces& traces) {
  AlbumView& view = ViewOf(album, which);
  const int selected = view.Selected();
  if (view.IsEmpty() || selected < 0 || selected >= view.Count()) return false;
  const std::int32_t b = view.Item(selected).identifier;
  // An identifier outside the list would make the record copy below write
  // past it; such an item is left alone.
  if (b < 0 || static_cast<std::size_t>(b) >= traces.size()) return false;
  const auto c = static_cast<std::int32_t>(traces.size() - 1);

  AlbumView* holder = &album.Thumbs;
  int index = album.Thumbs.FindByIdentifier(c);
  if (index < 0) {
    holder = &album.fThumbs;
    index = album.fThumbs.FindByIdentifier(c);
  }
  if (index < 0) return false;
  holder->Item(index).identifier = b;
  DeleteTraceAt(traces, static_cast<std::size_t>(b));
  view.Delete(selected);

  ClassifyBySizeAndShapeOrReport(album.Thumbs, traces);
  SetStatusText(kStatusColor);
  ClassifyByColorOrReport(album.Thumbs, traces);
  CaptionAll(album.Thumbs, traces, album.settings.info_color);
  CaptionAll(album.fThumbs, traces, album.settings.info_color);
  return true;
}

AlbumInfo UpdateAlbumInfo(const Album& album, int total, int divisor, char decimal_separator) {
  const int filtered = album.fThumbs.Count();
  const long double percent =
      divisor > 0 ? static_cast<long double>(filtered) / divisor * 100.0L : 0.0L;
  AlbumInfo info;
  info.thumbs_info = "Всего объектов: " + std::to_string(total);
  info.fthumbs_info = "Объектов удалённых фильтром: " + std::to_string(filtered) + " (" +
                      FormatHundredths(percent, decimal_separator) + "%)";
  return info;
}

void DeleteAlbum(Album& album, TTraces& traces) {
  album.Thumbs.Clear();
  album.fThumbs.Clear();
  ClearTraces(traces);
}

AlbumInfo FilterAlbum(Album& album, TTraces& traces, char decimal_separator) {
  const int total = static_cast<int>(traces.size());
  RunFilter(album, traces);
  return UpdateAlbumInfo(album, total, total, decimal_separator);
}

AlbumInfo RestoreAlbum(Album& album, TTraces& traces, char decimal_separator) {
  RestoreAllFiltered(album, traces);
  const int count = album.Thumbs.Count();
  return UpdateAlbumInfo(album, count, count, decimal_separator);
}

}  // namespace vemo
