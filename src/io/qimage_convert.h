#pragma once

// The one place where QImage and our rasters meet.

#include <QImage>

#include "core/image24.h"

namespace vemo {

/// A read-only QImage (Format_BGR888) over the image's own pixels, without a
/// copy: valid only while `image` lives and is not resized. Qt copies the
/// pixels before any change (the const-data constructor). An empty image gives
/// a null QImage. It states 300 dpi, the resolution the program measures
/// at, so that a file written from it opens again without a resolution
/// warning (Qt's default would be the screen's).
QImage WrapAsQImage(const Image24& image);

/// Makes `image` state 300 dpi.
void SetScanResolution(QImage& image);

/// A QImage (Format_BGR888) that owns a copy of the pixels.
QImage ToQImage(const Image24& image);

/// Any QImage as 24-bit colour: grey, palette, 1-bit and 16-bit images are
/// expanded, alpha is dropped (the stored colour is kept, not blended over a
/// backing). A null QImage gives an empty image.
Image24 FromQImage(const QImage& image);

}  // namespace vemo
