#include "album/build_album.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "album/album_filter.h"
#include "album_fixtures.h"
#include "pipeline/mask_passes.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

using testing_album::IdsOf;
using testing_album::RecordingHost;

// A small scan with its grains segmented by a plain intensity threshold over
// the dark backing (10..35).
SampleView ScanView(int grains, std::uint64_t seed) {
  SyntheticScanOptions options;
  options.width_px = 700;
  options.height_px = 500;
  options.grain_count = grains;
  options.seed = seed;
  SampleView view;
  view.SetImage(MakeSyntheticScan(options).image);
  SegmentToMask(view.image, view.mask, 70, Channel::kIntensity);
  return view;
}

// Trunc(k x 100 / length) for the new objects k = first .. length - 1.
std::vector<int> ExpectedProgress(int first, int length) {
  std::vector<int> progress;
  for (int k = first; k < length; ++k) progress.push_back(k * 100 / length);
  return progress;
}

// The last `count` progress reports (the loop's, after extraction's own).
std::vector<int> LastProgress(const RecordingHost& host, int count) {
  if (host.progress.size() < static_cast<std::size_t>(count)) return host.progress;
  return {host.progress.end() - count, host.progress.end()};
}

class BuildAlbumTest : public testing::Test {
 protected:
  RecordingHost host;
  ScopedHost scoped{&host};
  TTraces traces;
  Album album;
};

TEST_F(BuildAlbumTest, AddsMeasuredObjectsWithPicturesStatisticsAndCaptions) {
  const SampleView view = ScanView(12, 3);
  const SampleView before = view;
  const int added = BuildAlbum(view, traces, album);

  ASSERT_GT(added, 8);
  ASSERT_EQ(traces.size(), static_cast<std::size_t>(added));
  ASSERT_EQ(album.Thumbs.Count(), added);
  EXPECT_EQ(album.Thumbs.Selected(), added - 1);
  for (int i = 0; i < added; ++i) {
    SCOPED_TRACE(i);
    const AlbumItem& item = album.Thumbs.Item(i);
    const TTraceInfo& t = traces[static_cast<std::size_t>(i)];
    EXPECT_EQ(item.identifier, i);
    EXPECT_EQ(item.bottom_text.text, std::to_string(i + 1));
    EXPECT_EQ(item.bottom_text.background_color, t.ColorStat.MostFrequent.PackedColor);
    // Upright: taller than wide, and drawn on the white album background.
    const testing_album::Extent e = testing_album::ObjectExtent(item.picture, {255, 255, 255});
    EXPECT_GT(e.height, e.width);
    EXPECT_EQ(item.picture.At(0, 0), (Bgr{255, 255, 255}));
    // Palette colours of a textured grain: many colours, both statistics filled.
    EXPECT_GT(t.ColorStat.PixelTotal, 100);
    EXPECT_GT(t.IntensityStat.PixelCount, 100);
    EXPECT_EQ(t.IntensityStat.PixelCount, t.RedStat.PixelCount);
    EXPECT_GT(t.RedStat.Mean, t.BlueStat.Mean);  // brown grains
  }
  EXPECT_TRUE(host.messages.empty());

  // Status texts in their order, and progress by index over the new length.
  ASSERT_GE(host.statuses.size(), 6u);
  EXPECT_EQ(host.statuses[0], "Подготовка альбома к добавлению объектов...");
  EXPECT_EQ(host.statuses[1], "Распознавание объектов...");
  EXPECT_EQ(host.statuses[2], "Найдено объектов: " + std::to_string(added));
  EXPECT_EQ(host.statuses[3], "Найдено объектов: 1");
  const std::vector<std::string> tail(host.statuses.end() - 3, host.statuses.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Классификация по размеру и форме...",
                                            "Классификация по цвету...", "Разметка..."}));
  EXPECT_EQ(LastProgress(host, added), ExpectedProgress(0, added));

  // The sample view is as it was: same image, same selection, no saved one left.
  EXPECT_EQ(view.mask, before.mask);
  EXPECT_EQ(view.image, before.image);
  EXPECT_TRUE(view.saved_selections.empty());
}

TEST_F(BuildAlbumTest, FilesAccumulateAfterFilteredObjectsReturn) {
  const SampleView first = ScanView(10, 5);
  const SampleView second = ScanView(6, 9);
  const int n1 = BuildAlbum(first, traces, album);
  ASSERT_GT(n1, 0);
  RunFilter(album, traces);
  album.fThumbs.Append(album.Thumbs.Item(0));  // make sure something is filtered
  album.Thumbs.Delete(0);

  host.progress.clear();
  const int n2 = BuildAlbum(second, traces, album);
  ASSERT_GT(n2, 0);
  EXPECT_TRUE(album.fThumbs.IsEmpty());
  EXPECT_EQ(album.Thumbs.Count(), n1 + n2);
  ASSERT_EQ(traces.size(), static_cast<std::size_t>(n1 + n2));
  // The new objects follow the old ones, numbered on.
  std::vector<int> ids = IdsOf(album.Thumbs);
  const std::vector<int> tail(ids.end() - n2, ids.end());
  for (int i = 0; i < n2; ++i) EXPECT_EQ(tail[i], n1 + i);
  EXPECT_EQ(album.Thumbs.Item(n1 + n2 - 1).bottom_text.text, std::to_string(n1 + n2));
  // Progress starts at the share of the objects already in the album.
  EXPECT_EQ(LastProgress(host, n2), ExpectedProgress(n1, n1 + n2));

  // ClearFirst empties the album before adding.
  const int n3 = BuildAlbum(second, traces, album, kMaxChordPx, kMinChordPx, kMaxThicknessPx,
                            kMinThicknessPx, kQuantizerColours, true);
  EXPECT_EQ(n3, n2);
  EXPECT_EQ(album.Thumbs.Count(), n2);
  EXPECT_EQ(IdsOf(album.Thumbs).front(), 0);
}

TEST_F(BuildAlbumTest, EmptyMaskOrNoObjectLeavesTheAlbumAlone) {
  SampleView view = ScanView(4, 2);
  const int n = BuildAlbum(view, traces, album);
  ASSERT_GT(n, 0);

  SampleView empty;
  empty.SetImage(view.image);
  host.statuses.clear();
  EXPECT_EQ(BuildAlbum(empty, traces, album), 0);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"Маска не задана. Нет данных для создания альбома."}));
  EXPECT_EQ(traces.size(), static_cast<std::size_t>(n));

  // Only specks: nothing passes extraction's size limits.
  SampleView specks;
  specks.SetImage(view.image);
  specks.mask.Set(100, 100);
  specks.mask.Set(300, 200);
  host.statuses.clear();
  EXPECT_EQ(BuildAlbum(specks, traces, album), 0);
  EXPECT_EQ(host.statuses.back(), "Найдено объектов: 0");
  EXPECT_EQ(album.Thumbs.Count(), n);
  EXPECT_EQ(traces.size(), static_cast<std::size_t>(n));
}

// A host whose status line fails at a given text, as a front end that
// cancels the command would.
class FailingHost : public RecordingHost {
 public:
  explicit FailingHost(std::string fail_at) : fail_at_(std::move(fail_at)) {}
  void Status(const std::string& text) override {
    RecordingHost::Status(text);
    if (text == fail_at_) throw std::runtime_error("cancelled");
  }

 private:
  std::string fail_at_;
};

TEST(BuildAlbum, AFailureMidwayKeepsEveryObjectInTheAlbum) {
  const SampleView view = ScanView(8, 4);
  TTraces traces;
  Album album;
  FailingHost host("Найдено объектов: 3");
  ScopedHost scoped(&host);
  EXPECT_THROW(BuildAlbum(view, traces, album), std::runtime_error);
  // Three pictures were made before the failure; the records of the objects
  // that got no picture are gone again.
  EXPECT_EQ(album.Thumbs.Count(), 3);
  EXPECT_EQ(traces.size(), 3u);
  EXPECT_EQ(view.mask, ScanView(8, 4).mask);
}

}  // namespace
}  // namespace vemo
