#include "journal/analysis_record.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace vemo {

AnalysisRecord DescribeAnalysis(const AnalysisResult& result, const Album& album,
                                const TTraces& traces) {
  const std::vector<AnalysedImage>& files = result.images;
  AnalysisRecord a;
  a.program_version = JournalProgramVersion();
  a.objects_album = result.counts.in_album;
  a.objects_filter = result.counts.filtered;

  std::vector<int> image_of(traces.size(), 0);
  for (std::size_t k = 0; k < files.size(); ++k) {
    const AnalysedImage& f = files[k];
    a.images.push_back(f);
    // One recipe for the whole run.
    a.segmentation = f.segmentation;
    for (int i = f.first_object; i < f.first_object + f.objects_added; ++i) {
      if (i >= 0 && static_cast<std::size_t>(i) < traces.size())
        image_of[static_cast<std::size_t>(i)] = static_cast<int>(k);
    }
  }

  // Objects the user deleted are in neither view and are not recorded.
  std::vector<std::optional<AlbumViewId>> view_of(traces.size());
  for (AlbumViewId id : {AlbumViewId::kThumbs, AlbumViewId::kFilter}) {
    for (const AlbumItem& item : ViewOf(album, id).Items()) {
      if (item.identifier >= 0 && static_cast<std::size_t>(item.identifier) < traces.size())
        view_of[static_cast<std::size_t>(item.identifier)] = id;
    }
  }
  for (std::size_t i = 0; i < traces.size(); ++i) {
    if (!view_of[i]) continue;
    const TTraceInfo& t = traces[i];
    JournalObject o;
    o.number = static_cast<int>(i) + 1;
    o.image_position = image_of[i];
    o.view = *view_of[i];
    o.bounds = t.Bounds;
    o.centroid_x = t.CentroidX;
    o.centroid_y = t.CentroidY;
    o.thickness_px = Thickness(t);
    o.height_px = Height(t);
    o.pixel_count = t.Features[kSlotPixelCount].Value;
    o.area_px = Area(t);
    a.objects.push_back(o);
  }

  const std::vector<FractionObject> album_objects = FractionObjectsOf(album.Thumbs, traces);
  const FractionShares shares = ComputeFractionShares(album_objects);
  for (int f = 0; f < kFractionCount; ++f) {
    a.fractions[static_cast<std::size_t>(f)].area_share = shares.by_area[static_cast<std::size_t>(f)];
    a.fractions[static_cast<std::size_t>(f)].count_share = shares.by_count[static_cast<std::size_t>(f)];
  }
  for (const FractionObject& o : album_objects) {
    const int f = FractionOfThickness(ThicknessMillimetres(o.thickness_px));
    if (f >= 0) ++a.fractions[static_cast<std::size_t>(f)].objects;
  }
  return a;
}

AnalysisRecord DescribeAnalysis(const AnalysisResult& result, const Album& album,
                                const TTraces& traces, const AnalysisInfo& info,
                                bool filter_ran, const std::string& started_at) {
  AnalysisRecord analysis = DescribeAnalysis(result, album, traces);
  if (info.sample.empty()) {
    std::vector<std::string> paths;
    for (const AnalysedImage& f : result.images) paths.push_back(f.path);
    analysis.sample = DefaultSampleName(paths);
  } else {
    analysis.sample = info.sample;
  }
  if (!info.operator_name.empty()) analysis.operator_name = info.operator_name;
  analysis.filter_ran = filter_ran;
  analysis.started_at = started_at.empty() ? JournalTimestampNow() : started_at;
  analysis.finished_at = JournalTimestampNow();
  return analysis;
}

void AddImageFileFacts(AnalysisRecord& analysis) {
  analysis.image_files.assign(analysis.images.size(), ImageFileDigest{});
  for (std::size_t k = 0; k < analysis.images.size(); ++k) {
    AnalysedImage& image = analysis.images[k];
    // The journal outlives the working folder of the run.
    image.path = QFileInfo(QString::fromStdString(image.path)).absoluteFilePath().toStdString();
    QFile file(QString::fromStdString(image.path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) continue;
    analysis.image_files[k] = {file.size(), hash.result().toHex().toStdString()};
  }
}

}  // namespace vemo
