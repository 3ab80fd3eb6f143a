#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>

#include "album/album.h"

namespace vemo {

/// A packed caption colour (red + 256 green + 65536 blue); black for a
/// system colour.
QColor ContactSheetColor(std::int32_t packed);
/// An album picture as a QImage that shares the picture's pixels.
QImage ContactSheetPicture(const Image24& image);

/// The album as one picture: the items of `Thumbs` in a grid, each with its
/// three caption lines in their fonts and colours, then, under a heading, the
/// items of `fThumbs`. Needs a QGuiApplication (fonts); draws no window.
QImage MakeContactSheet(const Album& album);

/// Tallest page of a contact sheet in pixels: far inside the PNG writer's
/// row limit, and about 70 MB of picture at a time.
inline constexpr int kContactSheetMaxPageHeightPx = 16384;

/// How many pages the album's contact sheet takes: one while the sheet fits
/// `kContactSheetMaxPageHeightPx`, more for a large album.
int ContactSheetPageCount(const Album& album);

/// Page `page` (0-based) of the contact sheet: the rows of `Thumbs` and then
/// of `fThumbs` continue from page to page, each part under its heading
/// (which names the page when there are several). A sheet of one page is
/// `MakeContactSheet`'s picture.
QImage MakeContactSheetPage(const Album& album, int page);

/// The file of page `page` of a sheet written to `path`: `path` itself for
/// the first, "NAME-2.png", "NAME-3.png", ... for the others.
std::string ContactSheetPagePath(const std::string& path, int page);

}  // namespace vemo
