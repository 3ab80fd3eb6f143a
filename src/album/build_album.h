#pragma once

#include <cstdint>
#include <future>

#include "album/album.h"
#include "core/sample_view.h"
#include "objects/size_limits.h"
#include "objects/vemo_trace.h"
#include "pipeline/quantizer.h"

namespace vemo {

/// Messages and status texts of album building.
inline constexpr const char* kNoMaskForAlbum = "Маска не задана. Нет данных для создания альбома.";
inline constexpr const char* kColorStatFailed = "Ошибка расчёта статистики цветов...";
inline constexpr const char* kChannelStatFailed = "Ошибка расчёта статистики каналов...";

/// Adds the objects of the current sample image to the album (`BuildAlbum`).
///
/// `view` holds the levelled sample image and its selection mask of grains;
/// neither is changed. With an empty mask (or no image) the error box
/// "Маска не задана. Нет данных для создания альбома." is shown and nothing
/// changes. Otherwise the album is first emptied together with `traces`
/// (`clear_first`) or every filtered object is restored (`RestoreAllFiltered`),
/// then `ExtractObjects` appends the image's objects to `traces` within
/// `limits`. For each new object, in index order: its pixels' colours,
/// mapped to a palette of `palette_size` colours built once per call from the
/// whole image (`ColorQuantizer`), give its colour summary and its intensity,
/// red, green and blue channel statistics; its picture (`MakeObjectPicture`)
/// becomes a new, selected item of `Thumbs` with the object's index as
/// identifier. Then the whole album is classified and `Thumbs` captioned.
///
/// Status texts, progress (index x 100 / new length of `traces`) and the
/// guarded messages go through the host, always from the calling thread; the
/// palette and the pictures are made meanwhile on two threads of their own. A failing statistic
/// shows its message and the object keeps what was computed; a channel that ends early (fewer than
/// two occupied levels) keeps zeros in the fields not computed. Any other failure propagates after
/// the records that have no album item yet are removed again, so that every object of `traces`
/// stays an item of one view. Returns the number of objects added.
int BuildAlbum(const SampleView& view, TTraces& traces, Album& album,
               const SizeLimitsPx& limits = kAlbumSizeLimitsPx,
               int palette_size = kQuantizerColours, bool clear_first = false);

/// `BuildAlbum` with its palette already under way: `palette`, when valid,
/// must come from `StartAlbumQuantizer` on `view.image` as it is now, so that
/// the album is the same as when built here. The caller starts it as soon as
/// the image is final (while the mask is still being built).
int BuildAlbum(const SampleView& view, std::future<ColorQuantizer> palette, TTraces& traces,
               Album& album, const SizeLimitsPx& limits, int palette_size, bool clear_first);

/// Builds the album's palette of `palette_size` colours from `image` on a
/// thread of its own. `image` must stay unchanged and alive until the result
/// is taken or the future is destroyed (which waits for the thread).
std::future<ColorQuantizer> StartAlbumQuantizer(const Image24& image, int palette_size);

}  // namespace vemo
