#pragma once

#include <QDate>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "album/album.h"
#include "album/analysis_result.h"
#include "core/image24.h"
#include "export/fraction_results.h"
#include "objects/vemo_trace.h"
#include "pipeline/mask_recipe.h"

namespace vemo {

/// What the journal adds to an image of the analysis: the scan file as it
/// was when recorded.
struct ImageFileDigest {
  std::int64_t size = -1;  ///< -1 when the file could not be read
  std::string sha256;      ///< lower-case hex; empty when the file could not be read

  friend bool operator==(const ImageFileDigest&, const ImageFileDigest&) = default;
};

/// One object of the album as the journal keeps it: enough to recompute the
/// fractions and the size distributions later.
struct JournalObject {
  int number = 0;          ///< the number shown to the user (identifier + 1)
  int image_position = 0;  ///< the image it was found on
  AlbumViewId view = AlbumViewId::kThumbs;
  TTraceBounds bounds;
  float centroid_x = 0;
  float centroid_y = 0;
  float thickness_px = 0;
  float height_px = 0;
  float pixel_count = 0;
  float area_px = 0;

  friend bool operator==(const JournalObject&, const JournalObject&) = default;
};

/// One fraction's result: the shares of the `.xls` sheet and its object count.
struct JournalFraction {
  double area_share = 0;
  double count_share = 0;
  int objects = 0;
};

/// One analysis: a run of one sample, as recorded.
struct AnalysisRecord {
  std::int64_t id = 0;      ///< given by the journal
  std::string started_at;   ///< UTC, "YYYY-MM-DDTHH:MM:SS.zzzZ"
  std::string finished_at;  ///< UTC, the time of the recorded state
  std::string sample;
  std::optional<std::string> operator_name;
  std::string program_version;
  bool filter_ran = false;
  /// How the masks were built; analyses recorded before the mode existed
  /// read as standard.
  SegmentationMode segmentation = SegmentationMode::kStandard;
  int objects_album = 0;   ///< items of "Альбом"
  int objects_filter = 0;  ///< items of "Объекты удалённые фильтром"
  /// The run's own records of its images (paths made absolute), in order;
  /// read back, each holds what the journal keeps: path, size, background,
  /// levels or stored mask, mode, objects added (and its first object).
  std::vector<AnalysedImage> images;
  /// The files of `images`, index by index.
  std::vector<ImageFileDigest> image_files;
  /// The bounds the shares were computed with; analyses made with other
  /// bounds compare only fraction by fraction, each with its own ranges.
  FractionScheme scheme = Fractions();
  std::array<JournalFraction, kFractionCount> fractions{};
  std::vector<JournalObject> objects;
};

/// A line of the list of analyses.
struct AnalysisSummary {
  std::int64_t id = 0;
  std::string started_at;
  std::string sample;
  std::optional<std::string> operator_name;
  int objects_album = 0;
  int objects_filter = 0;
  std::array<double, kFractionCount> area_share{};
  std::array<double, kFractionCount> count_share{};
  std::array<int, kFractionCount> objects{};  ///< objects of each fraction in the album
  FractionScheme scheme = Fractions();         ///< the bounds of those fractions
};

/// Which analyses a list shows. Dates are local calendar days, both included;
/// an invalid date leaves that end open. The sample text matches anywhere in
/// the sample name, ignoring case.
struct AnalysisFilter {
  std::string sample_text;
  QDate since;
  QDate until;
};

/// The current time in UTC in the journal's form.
std::string JournalTimestampNow();

/// The program version recorded with each analysis.
std::string JournalProgramVersion();

}  // namespace vemo
