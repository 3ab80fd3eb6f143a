#include "album/classification.h"

#include <gtest/gtest.h>

#include <cmath>

#include "album_fixtures.h"
#include "core/units.h"

namespace vemo {
namespace {

using testing_album::MakeTraces;
using testing_album::ViewOf;

// Gives every colour and channel statistic of `t` the value `v`.
void SetAllColorStatistics(TTraceInfo& t, std::int32_t packed, double v) {
  t.ColorStat.MostFrequent.PackedColor = packed;
  t.ColorStat.MeanColor.PackedColor = packed;
  for (TvmChannelStat* s : {&t.IntensityStat, &t.RedStat, &t.GreenStat, &t.BlueStat}) {
    s->Skewness = s->Asymmetry = s->Entropy = s->Redundancy = s->StdDev = s->Mean = v;
    s->Median = s->Mode = static_cast<std::uint8_t>(v);
  }
}

TEST(MeanAndDeviation, SampleDeviationAndTheSingleValueRule) {
  const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
  const auto md = ComputeMeanAndDeviation(values);
  ASSERT_TRUE(md);
  EXPECT_DOUBLE_EQ(static_cast<double>(md->mean), 5.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(md->deviation), std::sqrt(32.0 / 7.0));
  const double equal[] = {0.1, 0.1, 0.1};
  EXPECT_EQ(ComputeMeanAndDeviation(equal)->deviation, 0.0L);
  const double single[] = {-3.5};
  EXPECT_EQ(ComputeMeanAndDeviation(single)->deviation, -3.5L);
  EXPECT_FALSE(ComputeMeanAndDeviation({}));
}

TEST(Classification, EqualValuesGiveOneLowShapeStepAndBothColorSidesAtEveryLevel) {
  TTraces traces = MakeTraces(3);
  for (TTraceInfo& t : traces) SetAllColorStatistics(t, 0x203040, 7.0);
  const AlbumView thumbs = ViewOf({0, 1, 2});
  ASSERT_TRUE(ClassifyBySizeAndShape(thumbs, traces));
  ASSERT_TRUE(ClassifyByColor(thumbs, traces));
  for (const TTraceInfo& t : traces) {
    EXPECT_EQ(t.ShapeLow1, -26);  // v <= m - s with s = 0, once per slot
    EXPECT_EQ(t.ShapeLow2 + t.ShapeLow3 + t.ShapeHigh1 + t.ShapeHigh2 + t.ShapeHigh3, 0);
    for (int c : {t.ColorLow3, t.ColorLow2, t.ColorLow1}) EXPECT_EQ(c, -34);
    for (int c : {t.ColorHigh3, t.ColorHigh2, t.ColorHigh1}) EXPECT_EQ(c, 34);
  }
}

TEST(Classification, BeyondThreeDeviationsShapeCountsOnceColorAtEveryLevel) {
  // Eleven equal values and one far above: m = 17.5, s = 25.98, m + 3s = 95.4.
  TTraces traces = MakeTraces(12);
  for (int i = 0; i < 12; ++i) {
    const double v = i == 11 ? 100.0 : 10.0;
    traces[i].Features[kSlotArea].Value = static_cast<float>(v);
    SetAllColorStatistics(traces[i], 0x203040, 7.0);
    traces[i].IntensityStat.Mean = v;  // statistic 11 "Среднее"
  }
  AlbumView thumbs;
  for (int id = 11; id >= 0; --id) thumbs.Append(ViewOf({id}).Item(0));
  ASSERT_TRUE(ClassifyBySizeAndShape(thumbs, traces));
  ASSERT_TRUE(ClassifyByColor(thumbs, traces));
  const TTraceInfo& far = traces[11];
  EXPECT_EQ(far.ShapeHigh3, 1);
  EXPECT_EQ(far.ShapeHigh2, 0);
  EXPECT_EQ(far.ShapeHigh1, 0);
  EXPECT_EQ(far.ShapeLow1, -25);  // the 25 equal slots
  for (int c : {far.ColorHigh3, far.ColorHigh2, far.ColorHigh1}) EXPECT_EQ(c, 34);
  for (int c : {far.ColorLow3, far.ColorLow2, far.ColorLow1}) EXPECT_EQ(c, -33);
  const TTraceInfo& near = traces[0];
  EXPECT_EQ(near.ShapeHigh3 + near.ShapeHigh2 + near.ShapeHigh1, 0);
  EXPECT_EQ(near.ShapeLow1, -25);
  EXPECT_EQ(near.ColorHigh1, 33);
}

TEST(Classification, OneObjectAlbumCountsOnlyItsZeroValues) {
  TTraces traces = MakeTraces(1);
  traces[0].Features[7].Value = 0.0f;
  SetAllColorStatistics(traces[0], 0x203040, 5.0);
  traces[0].GreenStat.Entropy = 0.0;
  const AlbumView thumbs = ViewOf({0});
  ASSERT_TRUE(ClassifyBySizeAndShape(thumbs, traces));
  ASSERT_TRUE(ClassifyByColor(thumbs, traces));
  const TTraceInfo& t = traces[0];
  // m = s = v: a positive value passes no band, 0 meets v <= m - s.
  EXPECT_EQ(t.ShapeLow1, -1);
  EXPECT_EQ(t.ShapeLow3 + t.ShapeLow2 + t.ShapeHigh3 + t.ShapeHigh2 + t.ShapeHigh1, 0);
  for (int c : {t.ColorLow3, t.ColorLow2, t.ColorLow1}) EXPECT_EQ(c, -1);
  for (int c : {t.ColorHigh3, t.ColorHigh2, t.ColorHigh1}) EXPECT_EQ(c, 1);
}

TEST(Classification, ResetsObjectsOutsideTheAlbumAndLeavesAnEmptyAlbumAlone) {
  TTraces traces = MakeTraces(3);
  for (TTraceInfo& t : traces) t.ShapeLow2 = t.ColorHigh3 = -7;
  ASSERT_TRUE(ClassifyBySizeAndShape(AlbumView{}, traces));
  ASSERT_TRUE(ClassifyByColor(AlbumView{}, traces));
  EXPECT_FALSE(SetRejectionCodes(AlbumView{}, traces));
  EXPECT_EQ(traces[2].ShapeLow2, -7);
  EXPECT_EQ(traces[2].ColorHigh3, -7);

  ASSERT_TRUE(ClassifyBySizeAndShape(ViewOf({0, 1}), traces));
  ASSERT_TRUE(ClassifyByColor(ViewOf({0, 1}), traces));
  EXPECT_EQ(traces[2].ShapeLow2, 0);  // in no view: reset, not counted
  EXPECT_EQ(traces[2].ShapeLow1, 0);
  EXPECT_EQ(traces[2].ColorHigh3, 0);
}

TEST(Classification, AnItemWithoutAnObjectFailsWithoutChanges) {
  TTraces traces = MakeTraces(2);
  traces[0].ShapeLow1 = -3;
  const AlbumView thumbs = ViewOf({0, 5});
  EXPECT_FALSE(ClassifyBySizeAndShape(thumbs, traces));
  EXPECT_FALSE(ClassifyByColor(thumbs, traces));
  EXPECT_FALSE(SetRejectionCodes(thumbs, traces));
  EXPECT_EQ(traces[0].ShapeLow1, -3);

  testing_album::RecordingHost host;
  ScopedHost scoped(&host);
  ClassifyBySizeAndShapeOrReport(thumbs, traces);
  ClassifyByColorOrReport(thumbs, traces);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Ошибка при классификации по размеру и форме.",
                                                     "Ошибка при классификации по цвету."}));
}

TEST(SetRejectionCodes, FirstRuleThatApplies) {
  const float mm = PixelsFromMillimetres(kDefaultDpi, 1.0L);
  struct Case {
    float thickness_mm, height_mm;
    int low3;
  };
  const Case cases[] = {
      {1.9f, 5.0f, -200},  {10.5f, 12.0f, -300}, {4.0f, 1.9f, -400},
      {4.0f, 11.0f, -500}, {4.0f, 6.0f, 0},      {0.5f, 0.5f, -200},  // thickness first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thickness_mm << " / " << c.height_mm);
    TTraces traces = MakeTraces(4);  // equal perimeters: s = 0, no perimeter code
    traces[2].Features[kSlotThickness].Value = c.thickness_mm * mm;
    traces[2].Features[kSlotHeight].Value = c.height_mm * mm;
    traces[2].ShapeLow2 = -5;
    for (int i : {0, 1, 3}) {
      traces[i].Features[kSlotThickness].Value = 4 * mm;
      traces[i].Features[kSlotHeight].Value = 6 * mm;
    }
    EXPECT_EQ(SetRejectionCodes(ViewOf({0, 1, 2, 3}), traces), c.low3 != 0);
    EXPECT_EQ(traces[2].ShapeLow3, c.low3);
    EXPECT_EQ(traces[2].ShapeHigh3, 0);
    EXPECT_EQ(traces[2].ShapeLow2, 0);  // reset first
    EXPECT_EQ(traces[0].ShapeLow3, 0);
  }
}

TEST(SetRejectionCodes, PerimeterOutliersComeFirst) {
  TTraces traces = MakeTraces(12);
  const float mm = PixelsFromMillimetres(kDefaultDpi, 1.0L);
  for (TTraceInfo& t : traces) {
    t.Features[kSlotThickness].Value = 4 * mm;
    t.Features[kSlotHeight].Value = 6 * mm;
    t.Features[kSlotPerimeter].Value = 60;
  }
  traces[4].Features[kSlotPerimeter].Value = 600;
  traces[4].Features[kSlotThickness].Value = 1.0f;  // would be -200, but perimeter wins
  AlbumView thumbs;
  for (int id = 0; id < 12; ++id) thumbs.Append(ViewOf({id}).Item(0));
  EXPECT_TRUE(SetRejectionCodes(thumbs, traces));
  EXPECT_EQ(traces[4].ShapeHigh3, 100);
  EXPECT_EQ(traces[4].ShapeLow3, 0);

  traces[4].Features[kSlotPerimeter].Value = -500;
  EXPECT_TRUE(SetRejectionCodes(thumbs, traces));
  EXPECT_EQ(traces[4].ShapeLow3, -100);
  EXPECT_EQ(traces[4].ShapeHigh3, 0);
}

}  // namespace
}  // namespace vemo
