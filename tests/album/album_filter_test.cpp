#include "album/album_filter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "album/captions.h"
#include "album_fixtures.h"
#include "core/units.h"

namespace vemo {
namespace {

using testing_album::IdsOf;
using testing_album::MakeTraces;
using testing_album::RecordingHost;
using testing_album::ViewOf;

TEST(FilterByClasses, RuleEdges) {
  struct Case {
    const char* name;
    void (*mark)(TTraceInfo&);
    bool moves;
  };
  const Case cases[] = {
      {"ShapeLow2 -2 stays", [](TTraceInfo& t) { t.ShapeLow2 = -2; }, false},
      {"ShapeLow2 -3 moves", [](TTraceInfo& t) { t.ShapeLow2 = -3; }, true},
      {"ShapeHigh2 9 stays", [](TTraceInfo& t) { t.ShapeHigh2 = 9; }, false},
      {"ShapeHigh2 10 moves", [](TTraceInfo& t) { t.ShapeHigh2 = 10; }, true},
      {"ShapeLow3 -1 moves", [](TTraceInfo& t) { t.ShapeLow3 = -1; }, true},
      {"ShapeHigh3 100 moves", [](TTraceInfo& t) { t.ShapeHigh3 = 100; }, true},
      {"ColorLow3 -2 stays", [](TTraceInfo& t) { t.ColorLow3 = -2; }, false},
      {"ColorLow3 -3 moves", [](TTraceInfo& t) { t.ColorLow3 = -3; }, true},
      {"ColorHigh3 5 stays", [](TTraceInfo& t) { t.ColorHigh3 = 5; }, false},
      {"ColorHigh3 6 moves", [](TTraceInfo& t) { t.ColorHigh3 = 6; }, true},
      {"ColorLow2 -12 stays", [](TTraceInfo& t) { t.ColorLow2 = -12; }, false},
      {"ColorLow2 -13 moves", [](TTraceInfo& t) { t.ColorLow2 = -13; }, true},
      {"ColorHigh2 13 moves", [](TTraceInfo& t) { t.ColorHigh2 = 13; }, true},
      {"ColorLow1 -34 alone stays", [](TTraceInfo& t) { t.ColorLow1 = -34; }, false},
      {"ColorHigh3 1 with ShapeHigh1 13 moves",
       [](TTraceInfo& t) { t.ColorHigh3 = 1, t.ShapeHigh1 = 13; }, true},
      {"ColorLow3 -1 with ShapeLow1 -13 moves",
       [](TTraceInfo& t) { t.ColorLow3 = -1, t.ShapeLow1 = -13; }, true},
      {"ColorHigh3 1 with ShapeHigh1 12 stays",
       [](TTraceInfo& t) { t.ColorHigh3 = 1, t.ShapeHigh1 = 12; }, false},
      {"ShapeHigh1 13 without level-3 colour stays", [](TTraceInfo& t) { t.ShapeHigh1 = 13; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTraces traces = MakeTraces(3);
    c.mark(traces[1]);
    Album album;
    album.Thumbs = ViewOf({0, 1, 2});
    FilterByClasses(album, traces);
    EXPECT_EQ(IdsOf(album.fThumbs), c.moves ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(album.Thumbs.Count() + album.fThumbs.Count(), 3);
  }
}

TEST(FilterByClasses, MovesFromTheLastItemDown) {
  TTraces traces = MakeTraces(4);
  traces[0].ShapeLow3 = traces[2].ShapeLow3 = traces[3].ShapeLow3 = -200;
  Album album;
  album.Thumbs = ViewOf({0, 1, 2, 3});
  FilterByClasses(album, traces);
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{1}));
  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{3, 2, 0}));
}

// An album of `count` grains of 4 x 6 mm with equal perimeters.
TTraces Grains(int count) {
  TTraces traces = MakeTraces(count);
  const float mm = PixelsFromMillimetres(kDefaultDpi, 1.0L);
  for (TTraceInfo& t : traces) {
    t.Features[kSlotThickness].Value = 4 * mm;
    t.Features[kSlotHeight].Value = 6 * mm;
    t.Features[kSlotPerimeter].Value = 60;
  }
  return traces;
}

// Colour and channel statistics spread evenly over the album, so that no
// object lies two deviations from the mean.
void SpreadColorStatistics(TTraces& traces) {
  for (std::size_t i = 0; i < traces.size(); ++i) {
    TTraceInfo& t = traces[i];
    const auto v = static_cast<int>(i);
    t.ColorStat.MostFrequent.PackedColor = 1000 + v;
    t.ColorStat.MeanColor.PackedColor = 2000 + v;
    for (TvmChannelStat* s : {&t.IntensityStat, &t.RedStat, &t.GreenStat, &t.BlueStat}) {
      s->Skewness = s->Asymmetry = s->Entropy = s->Redundancy = s->StdDev = s->Mean = 10.0 + v;
      s->Median = s->Mode = static_cast<std::uint8_t>(10 + v);
    }
  }
}

TEST(RunFilter, SizeRejectsLeaveWithEmptyCaptionsClassRejectsWithTheirCounters) {
  TTraces traces = Grains(16);
  SpreadColorStatistics(traces);
  traces[3].Features[kSlotThickness].Value = 20.0f;  // 1.7 mm: the size test
  traces[8].Features[10].Value = 1000.0f;            // beyond m + 3s: ShapeHigh3
  Album album;
  for (int id = 0; id < 16; ++id) album.Thumbs.Append(ViewOf({id}).Item(0));
  RecordingHost host;
  ScopedHost scoped(&host);
  const AlbumInfo info = FilterAlbum(album, traces, ',');

  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{3, 8}));
  EXPECT_EQ(album.Thumbs.Count(), 14);
  // Moved by the size test: reset by the later classifications, so no marks.
  const AlbumItem& size_reject = album.fThumbs.Item(0);
  EXPECT_EQ(size_reject.info_text.text, "");
  EXPECT_EQ(size_reject.top_text.text, "");
  EXPECT_EQ(size_reject.bottom_text.text, "4");
  // Moved by the class rules: shows the counters that rejected it.
  const AlbumItem& class_reject = album.fThumbs.Item(1);
  EXPECT_EQ(class_reject.info_text.text, "0 +1");
  EXPECT_EQ(class_reject.info_text.font_color, kLevel3CaptionColor);
  EXPECT_EQ(class_reject.bottom_text.text, "9");
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"Классификация по цвету...",
                                                     "Классификация по размеру и форме...",
                                                     "Классификация по цвету...", "Разметка..."}));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(info.thumbs_info, "Всего объектов: 16");
  EXPECT_EQ(info.fthumbs_info, "Объектов удалённых фильтром: 2 (12,5%)");
}

TEST(FilterBySize, TestsAgainstTheShrinkingAlbum) {
  TTraces traces = Grains(5);
  traces[1].Features[kSlotHeight].Value = 200.0f;    // -500
  traces[4].Features[kSlotThickness].Value = 10.0f;  // -200
  Album album;
  album.Thumbs = ViewOf({0, 1, 2, 3, 4});
  FilterBySize(album, traces);
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{4, 1}));
  // The last rejection-code pass ran over the remaining items only.
  EXPECT_EQ(traces[1].ShapeLow3, 0);
  EXPECT_EQ(traces[4].ShapeLow3, 0);
}

TEST(RestoreAllFiltered, ReturnsInReverseFilterOrderAndReclassifies) {
  TTraces traces = MakeTraces(6);
  Album album;
  album.Thumbs = ViewOf({0, 1, 2});
  album.fThumbs = ViewOf({5, 3, 4});
  album.fThumbs.Item(0).info_text.text = "-200 +0";
  RecordingHost host;
  ScopedHost scoped(&host);
  const AlbumInfo info = RestoreAlbum(album, traces, ',');
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 1, 2, 4, 3, 5}));
  EXPECT_TRUE(album.fThumbs.IsEmpty());
  EXPECT_EQ(album.Thumbs.Item(5).info_text.text, "-26 +0");  // reclassified: all slots equal
  EXPECT_EQ(album.Thumbs.Item(3).bottom_text.text, "5");
  EXPECT_EQ(info.thumbs_info, "Всего объектов: 6");
  EXPECT_EQ(info.fthumbs_info, "Объектов удалённых фильтром: 0 (0%)");

  host.statuses.clear();
  RestoreAllFiltered(album, traces);  // empty filter view: nothing, not even a status
  EXPECT_TRUE(host.statuses.empty());
}

TEST(RestoreFromFilter, SelectedItemGoesBackWithItsCaptions) {
  TTraces traces = MakeTraces(4);
  Album album;
  album.Thumbs = ViewOf({0, 1});
  album.fThumbs = ViewOf({3, 2});
  album.fThumbs.Item(1).info_text.text = "-3 +0";
  EXPECT_FALSE(RestoreFromFilter(album));  // no selected item
  EXPECT_EQ(album.fThumbs.Count(), 2);
  album.fThumbs.Select(1);
  EXPECT_TRUE(RestoreFromFilter(album));
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(album.Thumbs.Item(2).info_text.text, "-3 +0");
  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{3}));
  EXPECT_EQ(UpdateAlbumInfo(album, 4, 4, ',').fthumbs_info, "Объектов удалённых фильтром: 1 (25%)");
}

TEST(DeleteObject, LastRecordTakesTheDeletedIndex) {
  TTraces traces = MakeTraces(10);
  for (int i = 0; i < 10; ++i) traces[i].Features[kSlotArea].Value = 100.0f + i;
  Album album;
  album.Thumbs = ViewOf({0, 1, 2, 3, 4, 5, 6, 7});
  album.fThumbs = ViewOf({9, 8});
  album.Thumbs.Select(2);  // object number 3
  ASSERT_TRUE(DeleteObject(album, AlbumViewId::kThumbs, traces));
  ASSERT_EQ(traces.size(), 9u);
  EXPECT_EQ(traces[2].Features[kSlotArea].Value, 109.0f);
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{2, 8}));
  EXPECT_EQ(album.fThumbs.Item(0).bottom_text.text, "3");  // captions rewritten in both views
  std::vector<std::string> numbers;
  for (const AlbumView* v : {&album.Thumbs, &album.fThumbs})
    for (const AlbumItem& item : v->Items()) numbers.push_back(item.bottom_text.text);
  std::sort(numbers.begin(), numbers.end(),
            [](auto& a, auto& b) { return std::stoi(a) < std::stoi(b); });
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));

  // The object with the highest number: only its record and item go.
  album.fThumbs.Select(1);
  ASSERT_TRUE(DeleteObject(album, AlbumViewId::kFilter, traces));
  EXPECT_EQ(traces.size(), 8u);
  EXPECT_EQ(IdsOf(album.fThumbs), (std::vector<int>{2}));
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
}

TEST(DeleteObject, NothingChangesWithoutAValidSelection) {
  TTraces traces = MakeTraces(3);
  Album album;
  album.Thumbs = ViewOf({0, 1, 7});
  EXPECT_FALSE(DeleteObject(album, AlbumViewId::kThumbs, traces));  // nothing selected
  EXPECT_FALSE(DeleteObject(album, AlbumViewId::kFilter, traces));  // empty view
  album.Thumbs.Select(2);  // identifier beyond the list: left alone, not written past it
  EXPECT_FALSE(DeleteObject(album, AlbumViewId::kThumbs, traces));
  album.Thumbs.Select(0);  // no item shows the last record (2)
  EXPECT_FALSE(DeleteObject(album, AlbumViewId::kThumbs, traces));
  EXPECT_EQ(traces.size(), 3u);
  EXPECT_EQ(IdsOf(album.Thumbs), (std::vector<int>{0, 1, 7}));
}

TEST(UpdateAlbumInfo, PercentageFormat) {
  struct Case {
    int filtered, total, divisor;
    const char* fthumbs;
  };
  const Case cases[] = {
      {3, 20, 20, "Объектов удалённых фильтром: 3 (15%)"},
      {3, 9, 9, "Объектов удалённых фильтром: 3 (33,33%)"},
      {1, 8, 8, "Объектов удалённых фильтром: 1 (12,5%)"},
      {2, 3, 3, "Объектов удалённых фильтром: 2 (66,67%)"},
      {0, 0, 0, "Объектов удалённых фильтром: 0 (0%)"},  // an emptied album
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fthumbs);
    Album album;
    for (int i = 0; i < c.filtered; ++i) album.fThumbs.Append(ViewOf({i}).Item(0));
    const AlbumInfo info = UpdateAlbumInfo(album, c.total, c.divisor, ',');
    EXPECT_EQ(info.thumbs_info, "Всего объектов: " + std::to_string(c.total));
    EXPECT_EQ(info.fthumbs_info, c.fthumbs);
  }
}

TEST(DeleteAlbum, EmptiesViewsAndList) {
  TTraces traces = MakeTraces(3);
  Album album;
  album.Thumbs = ViewOf({0, 2});
  album.fThumbs = ViewOf({1});
  album.fThumbs.Select(0);
  DeleteAlbum(album, traces);
  EXPECT_TRUE(traces.empty());
  EXPECT_TRUE(album.Thumbs.IsEmpty());
  EXPECT_TRUE(album.fThumbs.IsEmpty());
  EXPECT_FALSE(album.fThumbs.HasSelection());
}

}  // namespace
}  // namespace vemo
