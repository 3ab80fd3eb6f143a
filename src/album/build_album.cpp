#include "album/build_album.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "album/album_filter.h"
#include "album/captions.h"
#include "album/classification.h"
#include "album/picture_transform.h"
#include "album/vemo_thumbs.h"
#include "core/host.h"
#include "objects/extract_objects.h"
#include "pipeline/histogram.h"
#include "stats/channel_stat.h"
#include "stats/color_enum.h"
#include "stats/color_summary.h"

namespace vemo {
namespace {

constexpr const char* kFoundObjects = "Найдено объектов: ";

// The four histograms of one object's palette colours.
struct ChannelHistograms {
  TvmHistogram intensity{};
  TvmHistogram red{};
  TvmHistogram green{};
  TvmHistogram blue{};
};

// Counts the palette colour of every interior pixel of the object for its
// statistics, in raster order (the colour enumerator's ties depend on it).
// A row's colours are mapped together, so that the memo is read ahead.
void CountObjectColours(const Image24& image, const SelectionMask& interior,
                        const TTraceBounds& bounds, const ColorQuantizer& quantizer,
                        TColorEnum& colours, ChannelHistograms& h) {
  std::vector<Bgr> row;
  std::vector<std::uint8_t> indices;
  row.reserve(static_cast<std::size_t>(interior.Width()));
  for (int y = 0; y < interior.Height(); ++y) {
    row.clear();
    interior.ForEachSetInRow(y, 0, interior.Width() - 1, [&](int x) {
      row.push_back(image.At(x + bounds.Left, y + bounds.Top));
    });
    indices.resize(row.size());
    quantizer.IndexColours(row, indices);
    for (const std::uint8_t index : indices) {
      const Bgr c = quantizer.Palette()[index];
      colours.AddColor(c);
      ++h.intensity[(c.r + c.g + c.b) / 3];
      ++h.red[c.r];
      ++h.green[c.g];
      ++h.blue[c.b];
    }
  }
}

// What a new object's album item is made of: its interior (for the
// statistics) and its picture, or the failure met while making either.
struct ObjectPicture {
  SelectionMask interior;
  Image24 picture;
  std::exception_ptr interior_error;
  std::exception_ptr picture_error;
};

// Makes the interiors and pictures of traces[first..end): a thread of its
// own takes them in index order, and the calling thread takes its share
// whenever it would wait (for the palette, or for a picture not yet done).
// The pictures read only the image, the mask and the objects' geometry,
// which nothing changes meanwhile, and make no host call. A failure is kept
// and thrown where making the interior or the picture in line would have
// thrown it: before or after the object's statistics.
class PictureMaker {
 public:
  PictureMaker(const SampleView& view, const TTraces& traces, std::size_t first, std::size_t end,
               Bgr background)
      : view_(view),
        traces_(traces),
        first_(first),
        background_(background),
        brighten_(GammaTable(kThumbGamma)),
        pictures_(end - first),
        ready_(std::make_unique<std::atomic<bool>[]>(end - first)) {
    worker_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested() && MakeNext()) {
      }
    });
  }

  // Makes pictures while `busy` says the caller would otherwise wait.
  template <typename Busy>
  void HelpWhile(Busy busy) {
    while (busy() && MakeNext()) {
    }
  }

  // The object's interior and picture, made here if no thread has begun it.
  ObjectPicture Take(std::size_t k) {
    const std::size_t i = k - first_;
    while (!ready_[i].load(std::memory_order_acquire)) {
      if (!MakeNext()) ready_[i].wait(false, std::memory_order_acquire);
    }
    if (pictures_[i].interior_error) std::rethrow_exception(pictures_[i].interior_error);
    return std::move(pictures_[i]);
  }

 private:
  // Makes the first picture nobody has taken; false when none is left.
  bool MakeNext() {
    const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= pictures_.size()) return false;
    ObjectPicture& out = pictures_[i];
    const TTraceInfo& object = traces_[first_ + i];
    try {
      out.interior = SelectObjectInterior(object, view_.mask);
    } catch (...) {
      out.interior_error = std::current_exception();
    }
    if (!out.interior_error) {
      try {
        out.picture =
            ObjectPictureFromInterior(view_.image, out.interior, object, background_, brighten_);
      } catch (...) {
        out.picture_error = std::current_exception();
      }
    }
    ready_[i].store(true, std::memory_order_release);
    ready_[i].notify_all();
    return true;
  }

  const SampleView& view_;
  const TTraces& traces_;
  std::size_t first_;
  Bgr background_;
  LevelTable brighten_;
  std::vector<ObjectPicture> pictures_;
  std::unique_ptr<std::atomic<bool>[]> ready_;
  std::atomic<std::size_t> next_{0};
  std::jthread worker_;  // last: stopped and joined before the pictures go
};

// Guarded steps: a failure shows its message and the build goes on; running
// out of memory still ends the command.
template <typename Step>
bool RunGuarded(Step step, const std::string& message) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    ShowErrorMessage(message);
    return false;
  }
}

void ComputeObjectStatistics(TTraceInfo& object, std::size_t k, const TColorEnum& colours,
                             const ChannelHistograms& h) {
  RunGuarded([&] { object.ColorStat = colours.ComputeColorSummary(false, 1.0f); },
             kColorStatFailed + std::to_string(k));
  RunGuarded(
      [&] {
        const std::pair<const TvmHistogram*, TvmChannelStat*> channels[] = {
            {&h.intensity, &object.IntensityStat},
            {&h.red, &object.RedStat},
            {&h.green, &object.GreenStat},
            {&h.blue, &object.BlueStat}};
        for (const auto& [histogram, stored] : channels) {
          // A fresh record per channel: a channel that ends early must not
          // inherit the figures of the previous object or channel.
          TvmChannelStat work;
          ComputeChannelStat(*histogram, work);
          *stored = work;
        }
      },
      kChannelStatFailed);
}

}  // namespace

std::future<ColorQuantizer> StartAlbumQuantizer(const Image24& image, int palette_size) {
  return std::async(std::launch::async,
                    [&image, palette_size] { return ColorQuantizer(image, palette_size); });
}

int BuildAlbum(const SampleView& view, TTraces& traces, Album& album, const SizeLimitsPx& limits,
               int palette_size, bool clear_first) {
  return BuildAlbum(view, std::future<ColorQuantizer>{}, traces, album, limits, palette_size,
                    clear_first);
}

int BuildAlbum(const SampleView& view, std::future<ColorQuantizer> palette, TTraces& traces,
               Album& album, const SizeLimitsPx& limits, int palette_size, bool clear_first) {
  SetStatusText("Подготовка альбома к добавлению объектов...");
  const Bgr background = UnpackColor(album.settings.background_color);
  if (view.mask.IsEmpty() || view.image.IsEmpty()) {
    ShowErrorMessage(kNoMaskForAlbum);
    return 0;
  }

  if (clear_first) {
    DeleteAlbum(album, traces);
  } else {
    RestoreAllFiltered(album, traces);
  }

  SetStatusText("Распознавание объектов...");
  const std::size_t first_new = traces.size();
  std::size_t with_item = first_new;  // records below this index have their album item
  std::size_t added = 0;
  try {
    ExtractObjects(view.image, view.mask, limits, traces);
    const std::size_t new_length = traces.size();
    added = new_length - first_new;
    SetStatusText(kFoundObjects + std::to_string(added));
    if (added == 0) return 0;

    // The palette is made on another thread, the pictures on a third and
    // here while the palette is not ready; the records stay where they are
    // until both threads are done (the maker joins its thread when it goes
    // out of scope, before any handler, and the palette is taken by then).
    if (!palette.valid()) palette = StartAlbumQuantizer(view.image, palette_size);
    PictureMaker pictures(view, traces, first_new, new_length, background);
    const long double step = 100.0L / static_cast<long double>(new_length);
    pictures.HelpWhile(
        [&] { return palette.wait_for(std::chrono::seconds(0)) != std::future_status::ready; });
    const ColorQuantizer quantizer = palette.get();
    TColorEnum colours;
    for (std::size_t k = first_new; k < new_length; ++k) {
      TTraceInfo& object = traces[k];
      ObjectPicture made = pictures.Take(k);
      colours.ClearColors();
      ChannelHistograms histograms;
      CountObjectColours(view.image, made.interior, object.Bounds, quantizer, colours, histograms);
      ComputeObjectStatistics(object, k, colours, histograms);
      if (made.picture_error) std::rethrow_exception(made.picture_error);

      AlbumItem item;
      item.picture = std::move(made.picture);
      item.identifier = static_cast<std::int32_t>(k);
      album.Thumbs.Select(album.Thumbs.Append(std::move(item)));
      with_item = k + 1;

      SetStatusText(kFoundObjects + std::to_string(album.Thumbs.Count()));
      ReportProgress(static_cast<int>(std::trunc(static_cast<long double>(k) * step)));
    }
  } catch (...) {
    // The records without an album item would be unreachable (no view
    // shows them, so they could not even be deleted): drop them, also those
    // that extraction had appended when the failure came.
    traces.resize(with_item);
    throw;
  }

  SetStatusText("Классификация по размеру и форме...");
  ClassifyBySizeAndShapeOrReport(album.Thumbs, traces);
  SetStatusText("Классификация по цвету...");
  ClassifyByColorOrReport(album.Thumbs, traces);
  SetStatusText("Разметка...");
  CaptionAll(album.Thumbs, traces, album.settings.info_color);
  return static_cast<int>(added);
}

}  // namespace vemo
