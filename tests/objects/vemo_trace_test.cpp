#include "objects/vemo_trace.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo {
namespace {

TTraces ListOf(int n) {
  TTraces list;
  for (int i = 0; i < n; ++i) {
    TTraceInfo& t = AppendTrace(list);
    t.ContourCount = i;
    t.Contour = {{i, i}, {i + 1, i}, {i, i}};
  }
  return list;
}

TEST(TraceList, AppendGivesZeroRecord) {
  TTraces list = ListOf(1);
  list[0].Features[3].Name = std::string("x");
  const TTraceInfo& fresh = AppendTrace(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(fresh.ContourCount, 0);
  EXPECT_TRUE(fresh.Contour.empty());
  EXPECT_TRUE(fresh.Features[3].Name.empty());
  EXPECT_EQ(fresh.Features[3].Value, 0.0f);
  EXPECT_EQ(fresh.ChordEnd, TvmContourPoint{});
  EXPECT_EQ(fresh.IntensityStat.PixelCount, 0);
  // The colour summary too: an object whose summary computation fails keeps
  // this one, so "no colour" must read as zeros, not as the -1 of a summary
  // that was computed and found nothing.
  for (int number = 0; number < kColorStatCount; ++number) {
    SCOPED_TRACE(number);
    const TvmColorItem& item = *ColorStatItem(fresh.ColorStat, number);
    EXPECT_EQ(item.ListIndex, 0);
    EXPECT_EQ(item.PackedColor, 0);
    EXPECT_EQ(item.ChannelValue, 0);
    EXPECT_EQ(item.Color, Bgr{});
  }
  EXPECT_EQ(fresh.ColorStat.PixelTotal, 0);
}

TEST(TraceList, AppendThenRemoveLastLeavesListAsItWas) {
  TTraces list = ListOf(3);
  AppendTrace(list).ContourCount = 99;
  RemoveLastTrace(list);
  ASSERT_EQ(list.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].ContourCount, i);
  TTraces empty;
  RemoveLastTrace(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(TraceList, DeleteAtMovesLastRecordIntoTheGap) {
  struct Case {
    int count, b;
    std::vector<int> expected;  // ContourCount of the remaining records
  };
  const Case cases[] = {{4, 1, {0, 3, 2}}, {4, 3, {0, 1, 2}}, {4, 0, {3, 1, 2}}, {1, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " records, delete " << c.b);
    TTraces list = ListOf(c.count);
    DeleteTraceAt(list, c.b);
    ASSERT_EQ(list.size(), c.expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].ContourCount, c.expected[i]);
      const int k = c.expected[i];
      EXPECT_EQ(list[i].Contour, (TPoints{{k, k}, {k + 1, k}, {k, k}}));
    }
  }
}

TEST(TraceList, CopyKeepsItsOwnContourAndTexts) {
  TTraces list = ListOf(2);
  list[1].Features[0].Name = kShapeSlots[0].name;
  const TTraceInfo copy = list[1];
  list[1].Contour[0] = {50, 50};
  list[1].Features[0].Name.clear();
  ClearTraces(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(copy.Contour, (TPoints{{1, 1}, {2, 1}, {1, 1}}));
  EXPECT_EQ(copy.Features[0].Name, "Высота расчётная");
}

TEST(ShapeSlots, TextsFitTheirStoredSize) {
  for (const ShapeSlot& slot : kShapeSlots) {
    SCOPED_TRACE(slot.name);
    // The stored length counts Windows-1251 characters, one per code point.
    auto chars = [](const std::string& s) {
      std::size_t n = 0;
      for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
      return n;
    };
    EXPECT_LE(chars(slot.name), kMaxFeatureNameChars);
    EXPECT_LE(chars(slot.units), kMaxFeatureUnitsChars);
  }
  EXPECT_STREQ(kShapeSlots[kSlotOrientation].name, "Ориентация");
  EXPECT_STREQ(kShapeSlots[kSlotPixelCount].units, "шт.");
}

TEST(TraceAccessors, NameTheirSlots) {
  TTraceInfo t;
  for (int k = 0; k < kFeatureCount; ++k) t.Features[k].Value = static_cast<float>(k + 1);
  EXPECT_EQ(Height(t), 1.0f);
  EXPECT_EQ(Thickness(t), 2.0f);
  EXPECT_EQ(Perimeter(t), 4.0f);
  EXPECT_EQ(Area(t), 6.0f);
}

}  // namespace
}  // namespace vemo
