#include "album/analysis_result.h"

#include <utility>

namespace vemo {

int ObjectsAdded(const std::vector<AnalysedImage>& images) {
  int added = 0;
  for (const AnalysedImage& image : images) added += image.objects_added;
  return added;
}

AnalysisResult AnalysisResultOf(std::vector<AnalysedImage> images, const Album& album) {
  AnalysisResult result;
  result.images = std::move(images);
  UpdateCounts(result, album);
  return result;
}

AnalysisResult AnalysisResultOf(const SampleRunReport& report, const Album& album) {
  return AnalysisResultOf(report.files, album);
}

void UpdateCounts(AnalysisResult& result, const Album& album) {
  result.counts = AlbumCountsOf(album, ObjectsAdded(result.images));
}

}  // namespace vemo
