#include "album/build_album.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Trunc(k x step), step = 100 / length in extended precision, for the new
// objects k = first .. length - 1. Not k * 100 div length: for 35 objects the
// step times 21 comes out just under 60.
std::vector<int> ExpectedProgress(int first, int length) {
  const long double step = 100.0L / length;
  std::vector<int> progress;
  for (int k = first; k < length; ++k) progress.push_back(static_cast<int>(std::trunc(k * step)));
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
  const int n3 = BuildAlbum(second, traces, album, kAlbumSizeLimitsPx, kQuantizerColours, true);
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

// Two 20 x 20 squares on white: the first of colours A (left ten columns) and
// B (right ten), the second of one colour. Three colours in all, so the
// palette holds exactly them.
constexpr Bgr kColourA = {50, 100, 200};  // blue, green, red
constexpr Bgr kColourB = {20, 50, 100};
constexpr Bgr kColourC = {40, 90, 180};

SampleView TwoSquaresView() {
  SampleView view;
  view.SetImage(Image24(80, 50, Bgr{255, 255, 255}));
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 30; ++x) {
      view.image.Set(x, y, x < 20 ? kColourA : kColourB);
      view.mask.Set(x, y);
    }
    for (int x = 45; x < 65; ++x) {
      view.image.Set(x, y, kColourC);
      view.mask.Set(x, y);
    }
  }
  return view;
}

TEST_F(BuildAlbumTest, StatisticsCountTheInteriorPixelsOnly) {
  ASSERT_EQ(BuildAlbum(TwoSquaresView(), traces, album), 2);
  // The polygon through the rim pixels leaves out the right column and the
  // bottom row: 19 x 19 pixels, 10 x 19 of A and 9 x 19 of B. Counting the
  // rim too would give A and B 200 pixels each.
  const TTraceInfo& t = traces[0];
  EXPECT_EQ(t.ColorStat.PixelTotal, 361);
  EXPECT_EQ(t.ColorStat.MostFrequent.Color, kColourA);
  EXPECT_EQ(t.ColorStat.MeanColor.Color, (Bgr{35, 75, 150}));
  EXPECT_EQ(t.ColorStat.Lightest.Color, kColourA);
  EXPECT_EQ(t.ColorStat.Darkest.Color, kColourB);
  const TvmChannelStat& i = t.IntensityStat;  // A at level 116, B at level 56
  EXPECT_EQ(i.PixelCount, 361);
  EXPECT_EQ(i.Min, 56);
  EXPECT_EQ(i.Max, 116);
  EXPECT_EQ(i.Mode, 116);
  EXPECT_EQ(i.Median, 117);
  EXPECT_DOUBLE_EQ(i.Mean, (116.0 * 190 + 56.0 * 171) / 361);
  EXPECT_EQ(t.RedStat.Mode, 200);
  EXPECT_EQ(t.BlueStat.Min, 20);

  // One colour: the summary keeps its initial state, and each channel ends
  // after its range with zeros in the fields it does not reach, not the
  // figures of the object before.
  const TTraceInfo& one = traces[1];
  EXPECT_EQ(one.ColorStat.PixelTotal, 0);
  EXPECT_EQ(one.ColorStat.MostFrequent.PackedColor, -2147483647 - 1);
  EXPECT_EQ(one.IntensityStat.Min, 103);
  EXPECT_EQ(one.IntensityStat.Max, 103);
  EXPECT_EQ(one.IntensityStat.PixelCount, 0);
  EXPECT_EQ(one.IntensityStat.Mean, 0.0);
  EXPECT_EQ(one.IntensityStat.Mode, 0);
  EXPECT_EQ(one.RedStat.Range, 0);
  EXPECT_EQ(one.RedStat.StdDev, 0.0);
}

// A host whose progress bar fails at its first report, as a front end that
// cancels the command would.
class FailingProgressHost : public RecordingHost {
 public:
  void Progress(int percent) override {
    RecordingHost::Progress(percent);
    throw std::runtime_error("cancelled");
  }
};

TEST(BuildAlbum, AFailureBeforeThePicturesLeavesTheListAsItWas) {
  // Extraction has appended objects when its progress report fails, and all
  // of them when the status "Найдено объектов: 2" fails; none has an album
  // item yet, so none may stay in the list.
  for (const bool at_progress : {true, false}) {
    SCOPED_TRACE(at_progress ? "extraction's progress" : "count of found objects");
    TTraces traces;
    Album album;
    FailingProgressHost progress_host;
    FailingHost status_host("Найдено объектов: 2");
    ScopedHost scoped(at_progress ? static_cast<Host*>(&progress_host) : &status_host);
    EXPECT_THROW(BuildAlbum(TwoSquaresView(), traces, album), std::runtime_error);
    EXPECT_TRUE(traces.empty());
    EXPECT_TRUE(album.Thumbs.IsEmpty());
  }
}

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
