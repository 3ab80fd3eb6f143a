#include "album/robust_mode_hint.h"

namespace vemo {

std::vector<std::string> ImagesLikelyBacking(const std::vector<SampleFileReport>& files,
                                             const TTraces& traces, float thinnest_grain_px) {
  std::vector<std::string> paths;
  for (const SampleFileReport& f : files) {
    if (f.segmentation != SegmentationMode::kStandard) continue;
    if (f.objects_added < kBackingHintMinObjects) continue;
    int thin = 0;
    for (int i = f.first_object; i < f.first_object + f.objects_added; ++i) {
      if (i >= 0 && static_cast<std::size_t>(i) < traces.size() &&
          Thickness(traces[static_cast<std::size_t>(i)]) < thinnest_grain_px)
        ++thin;
    }
    // More than two thirds, in integers.
    if (3 * thin > 2 * f.objects_added) paths.push_back(f.path);
  }
  return paths;
}

std::string RobustModeHintText(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i)
    names += (i ? ", \"" : "\"") + paths[i] + "\"";
  if (paths.size() > kNamed) names += " и ещё " + std::to_string(paths.size() - kNamed);
  return std::string(paths.size() == 1 ? "На снимке " : "На снимках ") + names +
         " стандартное выделение зёрен, похоже, не удалось: большинство объектов намного тоньше "
         "самой тонкой фракции, это царапины и пыль на подложке, а не зёрна. Для таких снимков "
         "подходит устойчивое выделение зёрен.";
}

}  // namespace vemo
