#pragma once

#include <array>
#include <cstdint>

#include "core/image24.h"

namespace vemo {

/// Rotates `picture` by `angle_deg` degrees about its centre, positive angles
/// turning counter-clockwise as seen on the screen, with bicubic
/// interpolation (Catmull-Rom, edge pixels repeated outwards). The result is
/// enlarged to hold the whole rotated picture; pixels whose source lies
/// outside the picture take `background`. Multiples of 90 degrees are exact
/// pixel permutations (0 degrees returns an equal picture). An empty picture
/// gives an empty result.
Image24 RotateBicubic(const Image24& picture, float angle_deg, Bgr background);

/// Reverses the row order of `picture` (upside down, not mirrored).
void FlipUpsideDown(Image24& picture);

/// A level table: entry v is what level v of every channel becomes.
using LevelTable = std::array<std::uint8_t, 256>;

/// The table of `CorrectGamma`: v -> round(255 * (v / 255)^(1 / gamma)),
/// limited to 0..255. Requires gamma > 0.
LevelTable GammaTable(double gamma);

/// Replaces every channel value v of `picture` by table[v].
void ApplyLevelTable(Image24& picture, const LevelTable& table);

/// Gamma correction on all three channels: every value v becomes
/// round(255 * (v / 255)^(1 / gamma)), limited to 0..255; gamma > 1 brightens.
/// Requires gamma > 0.
void CorrectGamma(Image24& picture, double gamma);

}  // namespace vemo
