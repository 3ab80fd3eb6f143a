#include "album/sample_run.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <utility>

#include "album/album_filter.h"
#include "album/build_album.h"
#include "core/host.h"
#include "core/units.h"
#include "objects/vemo_cutter.h"
#include "pipeline/background.h"
#include "pipeline/mask_building.h"
#include "pipeline/robust_mask.h"
#include "pipeline/side_files.h"

namespace vemo {
namespace {

constexpr int kPaletteSize = 256;
constexpr const char* kSideFileLeftAlone =
    " Файл оставлен без изменений, изображение обрабатывается без него.";

// One image from its loaded picture to its objects in the album. Throws on a
// failure that ends the run (side file I/O, a stage's own error).
SampleFileReport ProcessFile(SampleFileReport file, SampleView& view, Album& album,
                             TTraces& traces, const SizeLimitsPx& lengths,
                             const SampleRunOptions& options,
                             const std::function<void(RunStage)>& stage, Bgr& background) {
  const std::string& path = file.path;
  const SegmentationMode mode = options.mask_recipe.mode;
  file.segmentation = mode;
  const auto color_path = ColorFilePath(path);
  const auto mask_path = MaskFilePath(path, mode);

  // A side file that may not be read or replaced is told about and left
  // alone; any other failed write ends the run, with the reason.
  const auto write_side_file = [&](const auto& write) {
    try {
      write();
    } catch (const SideFileError& e) {
      if (!e.Refused()) throw SideFileError(e.what() + options.side_file_write_hint, e.Path());
      ShowErrorMessage(e.what() + std::string(kSideFileLeftAlone));
    }
  };

  // The colour file spares the quantiser on a repeated run. A short file
  // leaves the missing channels at the previous image's colour.
  stage(RunStage::kBackground);
  bool colour_file_usable = options.use_side_files;
  if (options.use_side_files) {
    try {
      file.background_from_file = ReadColorFile(color_path, background);
    } catch (const SideFileError& e) {
      if (!e.Refused()) throw;
      ShowErrorMessage(e.what() + std::string(kSideFileLeftAlone));
      colour_file_usable = false;
    }
  }
  if (!file.background_from_file) {
    SetStatusText(kStatusBackground);
    background = EstimateBackground(view.image, kPaletteSize);
    if (colour_file_usable) write_side_file([&] { WriteColorFile(color_path, background); });
  }
  file.background = background;
  file.width_px = view.image.Width();
  file.height_px = view.image.Height();

  // A mask file that cannot be used (damaged, made for another image size)
  // is reported and then treated as absent, so it is rebuilt and replaced;
  // one that cannot be read at all is left as it is.
  bool mask_file_unusable = false;
  bool mask_file_replaceable = true;
  if (options.use_side_files && SideFileExists(mask_path)) {
    MaskFileResult stored = ReadMaskFile(mask_path, view.image.Width(), view.image.Height());
    if (stored.ok) {
      view.mask = std::move(stored.mask);
      view.selection_active = stored.selection_active;
      file.mask_from_file = true;
    } else if (stored.problem == MaskFileProblem::kCannotOpen) {
      mask_file_replaceable = false;
      ShowErrorMessage(stored.error + kSideFileLeftAlone);
    } else {
      mask_file_unusable = true;
      ShowErrorMessage(stored.error);
    }
  }

  stage(RunStage::kLevelling);
  SetStatusText(kStatusLevelling);
  LevelBackground(view.image, view.mask, background);

  // The album's palette is built from the final image on another thread
  // while this one goes on with the mask (levelling was the last change to a
  // stored mask's image, the darkening is for a new mask).
  std::future<ColorQuantizer> palette;
  auto start_palette = [&] { palette = StartAlbumQuantizer(view.image, kPaletteSize); };
  if (!file.mask_from_file) {
    stage(RunStage::kMask);
    SetStatusText(MaskStatusText(mode));
    if (mode == SegmentationMode::kRobust) {
      // The robust mode's levels take the thresholds' place in the outputs,
      // which name the mode beside them.
      const RobustMaskResult levels = BuildRobustMask(view, start_palette);
      file.threshold1 = levels.low;
      file.threshold2 = levels.high;
    } else {
      const MaskBuildResult thresholds = BuildSampleMask(view, start_palette);
      file.threshold1 = thresholds.t1;
      file.threshold2 = thresholds.t2;
    }
    stage(RunStage::kSizeFilter);
    SetStatusText(kStatusSizeFilter);
    FilterMaskObjects(view.image, view.mask, lengths.min_chord_px, lengths.max_chord_px, true);
    // The size filter clears pixels but keeps the box. When no object is left
    // the mask is empty: its file gets the empty box, and album building says
    // that no mask is set instead of finding nothing in a stale box.
    if (!view.mask.AnySet()) view.mask.ClearAll();
    if (options.use_side_files && mask_file_replaceable &&
        (mask_file_unusable || !SideFileExists(mask_path)))
      write_side_file([&] { WriteMaskFile(mask_path, view.mask, view.selection_active); });
  } else {
    start_palette();
  }

  stage(RunStage::kAlbum);
  file.first_object = static_cast<int>(traces.size());
  BuildAlbum(view, std::move(palette), traces, album, lengths, kPaletteSize, false);
  file.objects_added = static_cast<int>(traces.size()) - file.first_object;
  return file;
}

// The user's text for a failure that ends the run; the C++ library names a
// failed allocation (a very large scan on a small machine) in English.
std::string FailureText(const std::exception& e, const std::string& path) {
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return "Недостаточно памяти для обработки файла \"" + path + "\".";
  return e.what();
}

// A number with one decimal and the Russian decimal comma; `sign` adds a
// plus to positive values.
std::string OneDecimal(double value, bool sign = false) {
  if (std::abs(value) < 0.05) value = 0;  // no "-0,0"
  char text[64];
  std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", value);
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

// "100", "50,5": the reference as the user gave it.
std::string MillimetresText(double mm) {
  std::string text = OneDecimal(mm);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ",0") == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace

std::string MaskStatusText(SegmentationMode mode) {
  return "Выделение зёрен (" + std::string(SegmentationModeText(mode)) + ")...";
}

std::string ResampledText(StatedResolution stated) {
  return "Снимок приведён к 300 dpi (в файле " + ResolutionText(stated) + ").";
}

bool ReferenceCheckWarns(const ReferenceCheck& check) {
  return check.Found() && std::abs(check.WorstDeviationPercent()) > kReferenceWarnPercent;
}

std::string ReferenceCheckText(const ReferenceCheck& check) {
  const std::string name = "Эталон " + MillimetresText(check.reference_mm) + " мм";
  if (!check.Found()) return name + " не найден.";
  std::string text = name + ": ";
  for (std::size_t i = 0; i < check.strips.size(); ++i) {
    const ReferenceStrip& s = check.strips[i];
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // character literal added in front of a temporary string.
    if (i) text += "; ";
    text += OneDecimal(s.length_px);
    text += " пкс, ";
    text += OneDecimal(s.dpi);
    text += " dpi (";
    text += OneDecimal(s.deviation_percent, true);
    text += " %)";
  }
  text += ".";
  if (ReferenceCheckWarns(check)) {
    text += " ";
    text += kReferenceWarningText;
  }
  return text;
}

SizeLimitsPx ComputeSampleRunLengths() {
  auto px = [](long double mm) {
    return static_cast<int>(RoundHalfEven(PixelsFromMillimetres(kDefaultDpi, mm)));
  };
  return {.min_chord_px = px(1), .max_chord_px = px(25), .min_thickness_px = px(1),
          .max_thickness_px = px(10)};
}

SampleRunReport SampleRun(const std::vector<std::string>& files, ImageSource& source,
                          SampleView& view, Album& album, TTraces& traces,
                          const SampleRunOptions& options) {
  SampleRunReport report;
  const SizeLimitsPx lengths = ComputeSampleRunLengths();
  // "Удалить всё" is disabled, and so does nothing, while both views are empty.
  if (!album.Thumbs.IsEmpty() || !album.fThumbs.IsEmpty()) DeleteAlbum(album, traces);

  Bgr background{};  // carried from image to image for short colour files
  for (std::size_t index = 0; index < files.size(); ++index) {
    const std::string& path = files[index];
    auto stage = [&](RunStage s) {
      if (options.on_stage) options.on_stage(s, static_cast<int>(index));
    };
    stage(RunStage::kOpeningFile);
    SetStatusText(kStatusOpeningImage + path + "\"");
    view.Close();
    auto stop = [&](std::string message) {
      report.stopped_at = path;
      report.error = std::move(message);
      return report;
    };
    // The check has told the user why itself.
    if (!source.CheckImageFormat(path)) return stop("");
    try {
      view.SetImage(source.LoadImage(path));
    } catch (const std::exception& e) {
      const std::string text = FailureText(e, path);
      ShowMessageDialog(text, kOpenImageCaption, MessageType::kError, MessageButtons::kOk);
      return stop(text);
    }
    view.current_file_name = path;
    SampleFileReport file;
    file.path = path;
    // Every size of the run is in 300-dpi pixels: a scan at another
    // resolution is brought to it before anything looks at its pixels, or,
    // when the user keeps its pixels, is measured as if it were 300 dpi with
    // a warning (a 600-dpi scan would otherwise put every grain into the
    // thickest fraction without a word).
    file.stated_resolution = source.Resolution(path);
    if (!options.keep_resolution) file.resampled = FactorsTo300Dpi(file.stated_resolution);
    if (!file.resampled.Identity()) {
      try {
        const int width = view.image.Width(), height = view.image.Height();
        view.SetImage(ResampleImage(view.image, file.resampled));
        // What was done to the pixels: the sides are whole numbers.
        file.resampled = {static_cast<double>(view.image.Width()) / width,
                          static_cast<double>(view.image.Height()) / height};
      } catch (const std::exception& e) {
        const std::string text = dynamic_cast<const std::bad_alloc*>(&e)
                                     ? FailureText(e, path)
                                     : "Файл \"" + path + "\": " + e.what();
        ShowMessageDialog(text, kOpenImageCaption, MessageType::kError, MessageButtons::kOk);
        return stop(text);
      }
      const std::string text = ResampledText(file.stated_resolution);
      SetStatusText(text);
      ShowMessageDialog(text, kOpenImageCaption, MessageType::kInformation, MessageButtons::kOk);
    } else if (const std::string warning = source.ResolutionWarning(path); !warning.empty()) {
      ShowMessageDialog(warning, kOpenImageCaption, MessageType::kWarning, MessageButtons::kOk);
    }
    if (options.reference_mm > 0) {
      SetStatusText(kStatusReference);
      file.reference = CheckReference(view.image, options.reference_mm);
      const std::string text = ReferenceCheckText(*file.reference);
      SetStatusText(text);
      ShowMessageDialog(text, kOpenImageCaption,
                        ReferenceCheckWarns(*file.reference) ? MessageType::kWarning
                                                             : MessageType::kInformation,
                        MessageButtons::kOk);
    }
    try {
      report.files.push_back(ProcessFile(std::move(file), view, album, traces, lengths, options, stage, background));
    } catch (const std::exception& e) {
      const std::string text = FailureText(e, path);
      ShowErrorMessage(text);
      return stop(text);
    }
  }

  report.completed = true;
  if (options.on_stage) options.on_stage(RunStage::kDone, static_cast<int>(files.size()));
  report.panels = AlbumPanelTexts{"Всего объектов: " + std::to_string(traces.size()),
                                  "Объекты удалённые фильтром", "Просмотр выбранного объекта"};
  return report;
}

}  // namespace vemo
