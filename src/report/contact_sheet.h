#pragma once

#include <QImage>

#include "album/album.h"

namespace vemo {

/// The album as one picture: the items of `Thumbs` in a grid, each with its
/// three caption lines in their fonts and colours, then, under a heading, the
/// items of `fThumbs`. Needs a QGuiApplication (fonts); draws no window.
QImage MakeContactSheet(const Album& album);

}  // namespace vemo
