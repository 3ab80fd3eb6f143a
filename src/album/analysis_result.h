#pragma once

#include <vector>

#include "album/album.h"
#include "album/album_counts.h"
#include "album/sample_run.h"

namespace vemo {

/// One image of an analysis: the run's own record of it (name, size,
/// background, thresholds or stored mask, segmentation mode, objects added).
/// Every writer reads this one record; none keeps a copy in a form of its own.
using AnalysedImage = SampleFileReport;

/// What a finished analysis is, besides the album itself: its images and
/// where their objects are now. Made by the run and brought up to date after
/// the album commands (filter, restore, delete) with `UpdateCounts`; the
/// fraction table is computed from the album by the export layer.
struct AnalysisResult {
  std::vector<AnalysedImage> images;
  AlbumCounts counts;
};

/// The result of a run whose album is now `album`.
AnalysisResult AnalysisResultOf(const SampleRunReport& report, const Album& album);
AnalysisResult AnalysisResultOf(std::vector<AnalysedImage> images, const Album& album);

/// The counts after the album commands changed `album`.
void UpdateCounts(AnalysisResult& result, const Album& album);

/// The objects all images added.
int ObjectsAdded(const std::vector<AnalysedImage>& images);

}  // namespace vemo
