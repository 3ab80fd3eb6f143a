#pragma once

#include <array>
#include <cstdint>

#include "core/image24.h"
#include "core/selection_mask.h"

namespace vemo {

/// The level table of `Intensity`: V[i] = i, then a tent-shaped running offset
/// of `brightness` / (M - low) per level added over low..M and taken back over
/// M + 1..high (M = low + (high - low) div 2), each entry truncated toward zero
/// and clamped to 0..255. Levels outside low..high keep their value. The
/// identity when high = 0, low = 255, low >= high, brightness = 0 or
/// high - low < 2.
std::array<std::uint8_t, 256> IntensityTable(int low, int high, int brightness);

/// Replaces the red, green and blue value c of every pixel by
/// IntensityTable(low, high, brightness)[c]; with brightness -255 and range
/// 0..T the background band below T goes to black. Rows are processed from
/// the top with progress row * 100 / height after each. Does nothing (and
/// reports nothing) in the identity cases of the table.
void Intensity(Image24& image, int low, int high, int brightness);

/// As above but changes only the pixels set in `selection` (which must have
/// the image's size); an empty selection changes the whole image.
void Intensity(Image24& image, int low, int high, int brightness, const SelectionMask& selection);

}  // namespace vemo
