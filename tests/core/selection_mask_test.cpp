#include "core/selection_mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

TEST(SelectionMask, StartsEmptyWithTheEmptyBox) {
  SelectionMask m(70, 3);
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.X1(), 2147483647);
  EXPECT_EQ(m.Y1(), 2147483647);
  EXPECT_EQ(m.X2(), 0);
  EXPECT_EQ(m.Y2(), 0);
  EXPECT_EQ(m.RowWords(), 2);
}

TEST(SelectionMask, BoxGrowsOnSetAndNeverShrinksOnClear) {
  SelectionMask m(130, 5);
  m.Set(64, 2);
  m.Set(129, 4);
  m.Set(3, 1);
  EXPECT_EQ(m.X1(), 3);
  EXPECT_EQ(m.Y1(), 1);
  EXPECT_EQ(m.X2(), 129);
  EXPECT_EQ(m.Y2(), 4);
  EXPECT_TRUE(m.Get(64, 2));
  EXPECT_EQ(m.Row(2)[1], 1u);  // bit 0 of word 1 is pixel 64
  m.Clear(129, 4);
  m.Clear(3, 1);
  m.Clear(64, 2);
  EXPECT_FALSE(m.AnySet());
  EXPECT_FALSE(m.IsEmpty());
  EXPECT_EQ(m.X2(), 129);
  m.ClearAll();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(SelectionMask, GrowBoundsToSetPixelsAfterWordWrites) {
  SelectionMask m(100, 4);
  m.Row(1)[0] = std::uint64_t{1} << 5;
  m.Row(3)[1] = std::uint64_t{1} << 20;  // pixel 84
  m.GrowBoundsToSetPixels();
  EXPECT_EQ(m.X1(), 5);
  EXPECT_EQ(m.Y1(), 1);
  EXPECT_EQ(m.X2(), 84);
  EXPECT_EQ(m.Y2(), 3);
  EXPECT_EQ(m.CountSet(), 2);
}

TEST(SelectionMask, ForEachSetInRowVisitsTheRangeInOrder) {
  SelectionMask m(200, 1);
  for (int x : {0, 5, 63, 64, 127, 128, 199}) m.Set(x, 0);
  struct Case {
    int from, to;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 199, {0, 5, 63, 64, 127, 128, 199}},
      {-10, 500, {0, 5, 63, 64, 127, 128, 199}},  // clipped to the row
      {5, 5, {5}},
      {6, 62, {}},                 // inside one word, nothing set
      {63, 64, {63, 64}},          // across a word boundary
      {1, 127, {5, 63, 64, 127}},  // last word ends on bit 63
      {64, 128, {64, 127, 128}},
      {128, 10, {}},  // empty range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    std::vector<int> seen;
    m.ForEachSetInRow(0, c.from, c.to, [&](int x) { seen.push_back(x); });
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
}  // namespace vemo
