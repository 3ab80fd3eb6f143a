#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "album/album.h"
#include "core/image24.h"
#include "core/image_source.h"
#include "core/sample_view.h"
#include "objects/size_limits.h"
#include "pipeline/mask_recipe.h"
#include "pipeline/reference_strip.h"
#include "pipeline/resample.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// What the run is doing, for programs to act on. The status texts say the
/// same for people and may be reworded; front ends decide on these values.
enum class RunStage {
  kOpeningFile,  ///< closing the previous image, checking and loading the file
  kBackground,   ///< the background colour, from its side file or estimated
  kLevelling,    ///< levelling the background
  kMask,         ///< thresholds, segmentation, mask passes (only without a stored mask)
  kSizeFilter,   ///< object size filter and the mask file (only without a stored mask)
  kAlbum,        ///< album building for the file
  kDone,         ///< after the last file, only when the run completed
};

/// Called as each stage begins, before its status text. `file_index` is the
/// file's position in the run's list; with `kDone` it is the number of files.
using RunStageCallback = std::function<void(RunStage stage, int file_index)>;

/// Settings of one run that the command leaves fixed.
struct SampleRunOptions {
  /// Read and write the ".color" and ".mask" files next to each image.
  bool use_side_files = true;
  /// How each image's mask is built when no mask file of the recipe's mode
  /// is stored.
  MaskRecipe mask_recipe;
  /// Told about every stage; may be empty.
  RunStageCallback on_stage;
  /// Added to the message of a side file that could not be written (the
  /// batch tool names its --no-side-files here).
  std::string side_file_write_hint;
  /// Process the pixels as they are whatever resolution the file states,
  /// with a warning, instead of bringing the scan to 300 dpi first.
  bool keep_resolution = false;
  /// Length in millimetres of the reference bar (a white strip, a ruler) to
  /// look for and measure in each image; 0: no scale check.
  double reference_mm = 0;
};

/// The reference lengths the front ends accept, millimetres.
inline constexpr double kMinReferenceMm = 5;
inline constexpr double kMaxReferenceMm = 1000;

/// What happened to one image of the run.
struct SampleFileReport {
  std::string path;
  Bgr background{};
  bool background_from_file = false;
  /// The mode the mask was built with, or whose mask file was read.
  SegmentationMode segmentation = SegmentationMode::kStandard;
  /// True when the mask came from the mode's mask file (F + ".mask", or
  /// F + ".robust.mask") and mask building was skipped.
  bool mask_from_file = false;
  /// The two levels the mask was cut at; absent when the mask was read. In
  /// the standard mode the thresholds T1 (intensity) and T2 (red); in the
  /// robust mode `low` (where a grain's edge ends) and `high` (the seeds) of
  /// `BuildRobustMask`. `segmentation` says which.
  std::optional<std::uint8_t> threshold1;
  std::optional<std::uint8_t> threshold2;
  /// The image's objects are `Traces` indices first_object ..
  /// first_object + objects_added - 1.
  int first_object = 0;
  int objects_added = 0;
  /// Size of the image as it was processed (after resampling).
  int width_px = 0;
  int height_px = 0;
  /// The resolution the file states (0, 0: none) and the factors it was
  /// resampled by, new side over old (1, 1 when it was not).
  StatedResolution stated_resolution;
  ResampleFactors resampled;
  /// The scale check, when the run asked for one.
  std::optional<ReferenceCheck> reference;
};

/// Texts of the album page's panels, set after the last file.
struct AlbumPanelTexts {
  std::string thumbs_info;   ///< "Всего объектов: N"
  std::string fthumbs_info;  ///< "Объекты удалённые фильтром"
  std::string preview_info;  ///< "Просмотр выбранного объекта"
};

/// The outcome of one run.
struct SampleRunReport {
  /// The files processed to the end, in order.
  std::vector<SampleFileReport> files;
  /// False when a file stopped the run (failed check, unreadable image, or a
  /// failure inside a stage); the objects of the files before it stay.
  bool completed = false;
  /// The file that stopped the run, and the message the user was shown.
  std::string stopped_at;
  std::string error;
  /// Set only when the run completed.
  std::optional<AlbumPanelTexts> panels;
};

/// The size limits of a run, computed from millimetres at 300 dpi and rounded
/// half to even: chord 12 (1 mm) .. 295 (25 mm), thickness 12 (1 mm) .. 118
/// (10 mm).
SizeLimitsPx ComputeSampleRunLengths();

/// Messages and status texts of the sequence, as the user reads them.
inline constexpr const char* kOpenImageCaption = "Открытие изображения";
/// Followed by the file name and a closing quote.
inline constexpr const char* kStatusOpeningImage = "Открытие изображения \"";
inline constexpr const char* kStatusBackground = "Определение фона...";
inline constexpr const char* kStatusLevelling = "Выравнивание фона...";
inline constexpr const char* kStatusSizeFilter = "Классификация объектов...";
/// The status as mask building begins: "Выделение зёрен (стандартное)...".
std::string MaskStatusText(SegmentationMode mode);

inline constexpr const char* kStatusReference = "Поиск эталона длины...";

/// "Снимок приведён к 300 dpi (в файле 600 dpi)."
std::string ResampledText(StatedResolution stated);

/// The scale check as people read it: "Эталон 100 мм: 1183,4 пкс, 300,6 dpi
/// (+0,2 %)." (each bar found, in reading order, after a semicolon), with a
/// warning added when a bar is off by more than `kReferenceWarnPercent`;
/// "Эталон 100 мм не найден." when no bar was found.
std::string ReferenceCheckText(const ReferenceCheck& check);
/// True when the check found a bar that puts the scan more than
/// `kReferenceWarnPercent` away from 300 dpi.
bool ReferenceCheckWarns(const ReferenceCheck& check);
/// The warning sentence that text ends with then.
inline constexpr const char* kReferenceWarningText =
    "Отклонение от 300 dpi больше 1 %; размеры не пересчитаны.";

/// "Открыть образец..." after the open dialog: empties the album ("Удалить
/// всё"), then for each file in order: check, load into `view`, bring to
/// 300 dpi when the file states another resolution (unless
/// `options.keep_resolution`: then a warning), the scale check when
/// `options.reference_mm` asks for it, background
/// colour from its side file or estimated (and stored), stored mask or none,
/// levelling, mask building when no mask was stored, album building; after
/// the last file the panel texts. Objects of all files accumulate in `album`
/// and `traces`. A failed check, an unreadable image, or any failure inside a
/// stage (shown through `Host` as an error message) ends the run at that
/// file; the later files are not opened. A mask file that cannot be used
/// (damaged, another size) is reported, ignored and replaced by a new one.
/// A side file that may not be read or replaced (a named pipe, a device, no
/// permission, read-only) is reported and left as it is; the image is
/// processed as if it had none.
/// Status texts and progress go through `Host`; the stages, as values, go to
/// `options.on_stage`.
SampleRunReport SampleRun(const std::vector<std::string>& files, ImageSource& source,
                          SampleView& view, Album& album, TTraces& traces,
                          const SampleRunOptions& options = {});

}  // namespace vemo
