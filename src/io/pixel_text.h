#pragma once

#include <string>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// `ExportPixelText`: writes one line per pixel, "red<sep>green<sep>blue" in
/// decimal, each line ended by CR LF.
///
/// With an empty mask (bounding box in its empty state) every pixel is
/// written, rows from the top, and after each row y the progress
/// truncate(y * 100 / height) is reported. Otherwise only the set pixels
/// inside the mask's bounding box X1..X2, Y1..Y2 are written, and after each
/// row y the progress is truncate(y * 100 / Y2); a box lying in row 0 alone
/// (Y2 = 0) reports 100, since its one row is the whole work. A box reaching
/// past the image is cut to it.
///
/// The file is written under a temporary name and renamed when complete.
/// Throws `ImageFileError` ("Ошибка записи в файл \"F\": " and the system's
/// reason) on failure; the file appears whole or not at all.
void ExportPixelText(const std::string& path_utf8, char separator, const Image24& image,
                     const SelectionMask& mask);

}  // namespace vemo
