#include "album/album.h"

#include <gtest/gtest.h>

#include "album_fixtures.h"

namespace vemo {
namespace {

using testing_album::IdsOf;

TEST(AlbumView, DeleteKeepsTheSelectionOnAnItem) {
  struct Case {
    int selected, deleted, selected_after;
  };
  const Case cases[] = {
      {3, 1, 2},    // an earlier item goes: the selection moves with its item
      {1, 3, 1},    // a later item goes: no change
      {1, 1, 1},    // the selected item goes: its successor takes its place
      {3, 3, 2},    // the selected last item goes: the new last item
      {-1, 0, -1},  // nothing selected stays so
      {2, 7, 2},    // an index outside the items changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " " << c.deleted);
    AlbumView view = testing_album::ViewOf({10, 11, 12, 13});
    view.Select(c.selected);
    view.Delete(c.deleted);
    EXPECT_EQ(view.Selected(), c.selected_after);
  }
  AlbumView single = testing_album::ViewOf({5});
  single.Select(0);
  single.Delete(0);
  EXPECT_EQ(single.Selected(), -1);
  EXPECT_TRUE(single.IsEmpty());
}

TEST(AlbumView, SelectOutsideTheItemsClears) {
  AlbumView view = testing_album::ViewOf({1, 2});
  view.Select(1);
  EXPECT_EQ(view.Selected(), 1);
  view.Select(2);
  EXPECT_EQ(view.Selected(), -1);
}

TEST(AlbumView, FindByIdentifierSearchesFromTheEnd) {
  const AlbumView view = testing_album::ViewOf({4, 7, 4, 9});
  EXPECT_EQ(view.FindByIdentifier(4), 2);
  EXPECT_EQ(view.FindByIdentifier(9), 3);
  EXPECT_EQ(view.FindByIdentifier(8), -1);
}

TEST(AlbumView, MoveItemCarriesPictureAndTexts) {
  AlbumView from = testing_album::ViewOf({0, 1, 2});
  from.Item(1).picture = Image24(2, 3, {1, 2, 3});
  from.Item(1).info_text = {"-2 +1", "arial", 5, kFontBold, 0xFF0000, std::nullopt};
  from.Item(1).bottom_text = {"2", "Tahoma", 7, 0, 0, 0x0AC8C8};
  AlbumView to = testing_album::ViewOf({7});
  MoveItem(from, 1, to);
  EXPECT_EQ(IdsOf(from), (std::vector<int>{0, 2}));
  ASSERT_EQ(IdsOf(to), (std::vector<int>{7, 1}));
  EXPECT_EQ(to.Item(1).picture, Image24(2, 3, {1, 2, 3}));
  EXPECT_EQ(to.Item(1).info_text.text, "-2 +1");
  EXPECT_EQ(to.Item(1).bottom_text.background_color, 0x0AC8C8);
  MoveItem(from, 5, to);  // outside: nothing
  EXPECT_EQ(to.Count(), 2);
}

// The white background and the "Мода" captions of a new album show in the
// album building tests; here the cell a new album starts with.
TEST(AlbumSettings, CellSizesAndTheNewAlbumsCell) {
  const ThumbCellSize first = CellSizeForThumbSize(AlbumSettings{}.thumb_size);
  EXPECT_EQ(first.width_px, 100);
  EXPECT_EQ(first.height_px, 120);
  EXPECT_STREQ(kInfoColorModeNames[0], "Мода");
  EXPECT_STREQ(kInfoColorModeNames[3], "Максимум");
  struct Case {
    int value, width, height;
  };
  const Case cases[] = {
      {10, 10, 30}, {500, 500, 520}, {9, 10, 30}, {501, 500, 520}, {100, 100, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ThumbCellSize cell = CellSizeForThumbSize(c.value);
    EXPECT_EQ(cell.width_px, c.width);
    EXPECT_EQ(cell.height_px, c.height);
  }
}

}  // namespace
}  // namespace vemo
