#pragma once

#include <vector>

#include "core/image24.h"

namespace vemo {

/// The palette of `colour_count` colours (1..256) that a NeuQuant network of
/// as many neurons learns from every `sampling_factor`-th pixel of `image`
/// (see `NeuQuantSamplingFactor`), in neuron order. Integer arithmetic
/// throughout, so the palette is the same on every build and machine.
std::vector<Bgr> NeuQuantPalette(const Image24& image, int colour_count, int sampling_factor);

}  // namespace vemo
