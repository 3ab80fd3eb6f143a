#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image24.h"

namespace vemo {

/// Style bits of a caption font.
enum FontStyle : std::uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4 };

/// One text line of an album item: the caption, its font and its colours.
/// Colours are packed (red + 256 * green + 65536 * blue); a negative value
/// names a system colour and is drawn as `UnpackColor` resolves it (a
/// one-colour object's summary colours are such values).
struct CaptionLine {
  std::string text;
  std::string font_name;
  int font_size_pt = 0;
  std::uint8_t font_style = 0;  ///< `FontStyle` bits
  std::int32_t font_color = 0;
  /// Empty: the line is drawn on the cell's own background.
  std::optional<std::int32_t> background_color;

  friend bool operator==(const CaptionLine&, const CaptionLine&) = default;
};

/// One picture of an album view. The identifier is the object's index in
/// `Traces`; the number shown to the user is identifier + 1.
struct AlbumItem {
  Image24 picture;
  std::int32_t identifier = -1;
  CaptionLine top_text;     ///< above the picture: the Color counters
  CaptionLine bottom_text;  ///< under the picture: the object number
  CaptionLine info_text;    ///< inside the cell: the Shape counters
};

/// The items of one album view in append order, with at most one selected
/// item. Invariant: the selected index is -1 or addresses an item.
class AlbumView {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  const AlbumItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  AlbumItem& Item(int index) { return items_.at(static_cast<std::size_t>(index)); }
  const std::vector<AlbumItem>& Items() const { return items_; }

  /// Index of the selected item, -1 when none.
  int Selected() const { return selected_; }
  /// Selects item `index`; any index outside the items clears the selection.
  void Select(int index) { selected_ = (index >= 0 && index < Count()) ? index : -1; }
  bool HasSelection() const { return selected_ >= 0; }

  /// Appends `item` as the last item and returns its index. The selection
  /// does not change.
  int Append(AlbumItem item);
  /// Removes item `index` (nothing for an index outside the items). A
  /// selection after it moves down with its item; a deleted selected item
  /// passes the selection to the item that takes its place, or to the new
  /// last item, so that repeated deletes walk through the view.
  void Delete(int index);
  /// Removes every item.
  void Clear();
  /// Index of the item with `identifier`, searching from the last item down;
  /// -1 when none has it.
  int FindByIdentifier(std::int32_t identifier) const;

 private:
  std::vector<AlbumItem> items_;
  int selected_ = -1;
};

/// Moves item `index` of `from` to the end of `to`, with its picture,
/// identifier and three text lines; nothing for an index outside `from`.
void MoveItem(AlbumView& from, int index, AlbumView& to);

/// The entries of "Цвет": which colour of an object's colour summary paints
/// the background of its number caption.
enum class InfoColorMode : int { kMostFrequent = 0, kMean = 1, kDarkest = 2, kLightest = 3 };

/// Texts of the "Цвет" entries, in `InfoColorMode` order.
inline constexpr std::array<const char*, 4> kInfoColorModeNames = {"Мода", "Средний", "Минимум",
                                                                   "Максимум"};

/// "Размер": limits and default of the thumbnail size, in pixels.
inline constexpr int kMinThumbSize = 10;
inline constexpr int kMaxThumbSize = 500;
inline constexpr int kDefaultThumbSize = 100;
/// Both album views start with cells of this height (before "Размер" is touched).
inline constexpr int kInitialThumbCellHeight = 120;
/// Packed white: the album background "Фон" of the window's layout.
inline constexpr std::int32_t kWhitePacked = 0xFFFFFF;

/// The settings of the album toolbar. The background is read by album
/// building only; nothing in the window changes it.
struct AlbumSettings {
  int thumb_size = kDefaultThumbSize;                       ///< "Размер", 10..500
  std::int32_t background_color = kWhitePacked;             ///< "Фон", packed
  InfoColorMode info_color = InfoColorMode::kMostFrequent;  ///< "Цвет"
  bool preview_auto_fit = true;                             ///< "По размеру окна"

  friend bool operator==(const AlbumSettings&, const AlbumSettings&) = default;
};

/// `thumb_size` limited to 10..500, as the "Размер" spin edit allows.
int ClampThumbSize(int thumb_size);

/// Cell of both album views for a "Размер" value: width v, height v + 20
/// (room for the caption lines); v is limited to 10..500 first.
struct ThumbCellSize {
  int width_px = 0;
  int height_px = 0;
};
ThumbCellSize CellSizeForThumbSize(int thumb_size);

/// The album: the view `Thumbs` ("Альбом"), the filter view `fThumbs`
/// ("Объекты удалённые фильтром") and the toolbar settings. Every object of
/// `Traces` is an item of exactly one of the two views.
struct Album {
  AlbumView Thumbs;
  AlbumView fThumbs;
  AlbumSettings settings;
};

/// Names one of the two views of an album.
enum class AlbumViewId { kThumbs, kFilter };

/// The view of `album` that `id` names.
inline AlbumView& ViewOf(Album& album, AlbumViewId id) {
  return id == AlbumViewId::kThumbs ? album.Thumbs : album.fThumbs;
}
inline const AlbumView& ViewOf(const Album& album, AlbumViewId id) {
  return id == AlbumViewId::kThumbs ? album.Thumbs : album.fThumbs;
}

}  // namespace vemo
