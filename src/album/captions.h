#pragma once

#include <cstdint>
#include <string>

#include "album/album.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Packed font colours of the class captions: level 3 red, level 2 blue,
/// level 1 dark green.
inline constexpr std::int32_t kLevel3CaptionColor = 0x0000FF;
inline constexpr std::int32_t kLevel2CaptionColor = 0xFF0000;
inline constexpr std::int32_t kLevel1CaptionColor = 0x008000;

/// The caption of a pair of class counters: "-2 +1" for low -2 and high 1.
std::string ClassCaption(std::int32_t low, std::int32_t high);

/// Bottom text of every item of `view`: the object number (identifier + 1) in
/// Tahoma 7 on the object's colour chosen by `mode` (most frequent, mean,
/// darkest or lightest), in black when that colour's (red + green + blue)
/// div 3 is 128 or more, else in white. Items whose identifier names no
/// object of `traces` are left as they are.
void CaptionObjectNumbers(AlbumView& view, const TTraces& traces, InfoColorMode mode);

/// Info text of every item: arial 5 bold; the Shape counters of the first
/// level from 3 down to 1 with a mark (Low < 0 or High > 0), as
/// `ClassCaption`, in that level's colour; empty when no level has a mark
/// (the font colour then stays as it was).
void CaptionShapeClasses(AlbumView& view, const TTraces& traces);

/// Top text of every item: the same for the Color counters, arial 6 bold.
void CaptionColorClasses(AlbumView& view, const TTraces& traces);

/// The caption pass callers run after a classification: numbers, shape
/// classes, colour classes, in this order.
void CaptionAll(AlbumView& view, const TTraces& traces, InfoColorMode mode);

}  // namespace vemo
