#include <gtest/gtest.h>

#include <cstdlib>

#include "album/sample_run.h"
#include "export/fraction_results.h"
#include "support/memory_run.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

SyntheticScanOptions Page() {
  SyntheticScanOptions o;
  o.width_px = 1100;
  o.height_px = 900;
  o.grain_count = 70;
  o.large_blob_count = 1;
  o.seed = 42;
  return o;
}

struct Outcome {
  FractionTable table;
  SampleFileReport file;
  std::vector<RecordingHost::ShownMessage> messages;
};

Outcome Measure(double scale_x, double scale_y, StatedResolution stated,
                bool keep_resolution = false) {
  SyntheticScanOptions o = Page();
  o.scale_x = scale_x;
  o.scale_y = scale_y;
  MemoryImageSource source("page.png", MakeSyntheticScan(o).image);
  source.resolutions["page.png"] = stated;
  SampleRunOptions options;
  options.keep_resolution = keep_resolution;
  const auto run = RunInMemory(source, {"page.png"}, options);
  EXPECT_TRUE(run->report.completed) << run->report.error;
  Outcome out;
  out.table = ComputeFractionTable(FractionObjectsOf(run->album.Thumbs, run->traces));
  if (!run->report.files.empty()) out.file = run->report.files[0];
  out.messages = run->host.messages;
  return out;
}

// The same page scanned at 600, 600 x 300 and 200 dpi, each tagged so, gives
// after resampling the fractions of the page at 300 dpi: within one object
// per fraction from 600 dpi. From 200 dpi within three of about 90: a
// fraction is 0.3 mm wide, 2.4 pixels at 200 dpi, and the interpolated edge
// is softer, so grains just under a bound tend to cross it.
TEST(ResolutionFractions, OtherResolutionsMeasureLikeThreeHundredDpi) {
  const Outcome at300 = Measure(1, 1, {300, 300});
  ASSERT_GT(at300.table.total_count, 50);
  EXPECT_TRUE(at300.messages.empty());
  struct Case {
    double sx, sy;
    StatedResolution stated;
    const char* message;
    int tolerance;  // objects per fraction
  };
  const Case cases[] = {
      {2, 2, {600, 600}, "Снимок приведён к 300 dpi (в файле 600 dpi).", 1},
      {2, 1, {600, 300}, "Снимок приведён к 300 dpi (в файле 600 × 300 dpi).", 1},
      {2.0 / 3, 2.0 / 3, {200, 200}, "Снимок приведён к 300 dpi (в файле 200 dpi).", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome other = Measure(c.sx, c.sy, c.stated);
    EXPECT_EQ(other.file.width_px, 1100);
    EXPECT_EQ(other.file.height_px, 900);
    EXPECT_NEAR(other.file.resampled.x, 300 / c.stated.x, 0.001);
    EXPECT_NEAR(other.file.resampled.y, 300 / c.stated.y, 0.001);
    ASSERT_EQ(other.messages.size(), 1u);
    EXPECT_EQ(other.messages[0].text, c.message);
    EXPECT_EQ(other.messages[0].type, MessageType::kInformation);
    EXPECT_LE(std::abs(other.table.total_count - at300.table.total_count), 1);
    EXPECT_LE(std::abs(other.table.thinner_count - at300.table.thinner_count), c.tolerance);
    for (int f = 0; f < kFractionCount; ++f)
      EXPECT_LE(std::abs(other.table.counts[f] - at300.table.counts[f]), c.tolerance)
          << "fraction " << f;
  }
}

// Kept as they are, the pixels of a 600-dpi page are measured as if they
// were 300 dpi, with the file's warning instead of the resampling note: the
// grains come out twice as thick.
TEST(ResolutionFractions, KeptResolutionMeasuresThePixelsAsTheyAre) {
  const Outcome kept = Measure(2, 2, {600, 600}, true);
  EXPECT_EQ(kept.file.width_px, 2200);
  EXPECT_TRUE(kept.file.resampled.Identity());
  EXPECT_EQ(kept.file.stated_resolution.x, 600);
  EXPECT_TRUE(kept.messages.empty());  // the memory source has no warning text
  const Outcome at300 = Measure(1, 1, {});
  EXPECT_GT(kept.table.counts[0], at300.table.counts[0] + 10);
}

}  // namespace
}  // namespace vemo
