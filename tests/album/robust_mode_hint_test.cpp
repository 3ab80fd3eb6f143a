#include "album/robust_mode_hint.h"

#include <gtest/gtest.h>

#include "core/host.h"
#include "core/units.h"
#include "support/memory_run.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

// The thinnest fraction's lower bound at 300 dpi, as the front ends pass it.
constexpr float kThinnestGrainPx = 39.0f;

struct Case {
  const char* name;
  int scratches;
  SegmentationMode mode;
};

// Generated pages, clean and with scratches, keep their grains as objects:
// no hint in either mode.
TEST(ImagesLikelyBacking, GeneratedPagesAreNotNamed) {
  const Case cases[] = {
      {"clean page, standard", 0, SegmentationMode::kStandard},
      {"scratched backing, standard", 120, SegmentationMode::kStandard},
      {"scratched backing, robust", 120, SegmentationMode::kRobust},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticScanOptions o;
    o.width_px = 1400;
    o.height_px = 1400;
    o.grain_count = 60;
    o.scratch_count = c.scratches;
    o.seed = 21;
    MemoryImageSource source("page.png", MakeSyntheticScan(o).image);
    SampleRunOptions options;
    options.mask_recipe.mode = c.mode;
    const auto run = RunInMemory(source, {"page.png"}, options);
    ASSERT_TRUE(run->report.completed);
    const std::vector<std::string> named =
        ImagesLikelyBacking(run->report.files, run->traces, kThinnestGrainPx);
    EXPECT_TRUE(named.empty()) << run->report.files[0].objects_added << " objects";
  }
}

// An album like a failed run on a worn backing (scratch fragments 10-20 px
// across among a few grains) is named unless the image was made in the
// robust mode or has too few objects to tell.
TEST(ImagesLikelyBacking, AlbumOfScratchFragmentsIsNamed) {
  struct Album {
    int thin, thick;
    SegmentationMode mode;
    bool named;
  };
  const Album cases[] = {
      {25, 5, SegmentationMode::kStandard, true},
      {20, 10, SegmentationMode::kStandard, false},  // two thirds exactly: not more
      {25, 5, SegmentationMode::kRobust, false},
      {15, 3, SegmentationMode::kStandard, false},  // fewer than 20 objects
  };
  for (const Album& c : cases) {
    SCOPED_TRACE(c.thin);
    TTraces traces(2);  // objects of an earlier image come first
    SampleFileReport file;
    file.path = "worn.jpg";
    file.segmentation = c.mode;
    file.first_object = 2;
    file.objects_added = c.thin + c.thick;
    for (int i = 0; i < c.thin + c.thick; ++i) {
      TTraceInfo t;
      t.Features[kSlotThickness].Value = i < c.thin ? 10.0f + static_cast<float>(i % 10) : 50.0f;
      traces.push_back(t);
    }
    const std::vector<std::string> named = ImagesLikelyBacking({file}, traces, kThinnestGrainPx);
    EXPECT_EQ(named, c.named ? std::vector<std::string>{"worn.jpg"} : std::vector<std::string>{});
  }
}

TEST(RobustModeHintText, NamesTheImagesAndTheMode) {
  EXPECT_EQ(RobustModeHintText({}), "");
  const std::string one = RobustModeHintText({"a.jpg"});
  EXPECT_EQ(one.rfind("На снимке \"a.jpg\" стандартное выделение зёрен", 0), 0u) << one;
  EXPECT_NE(one.find("устойчивое выделение зёрен"), std::string::npos);
  const std::string many = RobustModeHintText({"a", "b", "c", "d", "e"});
  EXPECT_EQ(many.rfind("На снимках \"a\", \"b\", \"c\" и ещё 2 стандартное", 0), 0u) << many;
}

}  // namespace
}  // namespace vemo
