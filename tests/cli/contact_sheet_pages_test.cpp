#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "report/contact_sheet.h"

namespace vemo {
namespace {

// Fonts need a GUI application (the tests run on the offscreen platform); it
// ends with the test, before the program's static objects do.
std::unique_ptr<QGuiApplication> GuiApplication() {
  if (QGuiApplication::instance()) return nullptr;
  static int argc = 1;
  static char name[] = "contact_sheet_pages_test";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

Album AlbumOf(int album_items, int filter_items) {
  Album album;
  for (int i = 0; i < album_items; ++i) album.Thumbs.Append(AlbumItem{});
  for (int i = 0; i < filter_items; ++i) album.fThumbs.Append(AlbumItem{});
  return album;
}

TEST(ContactSheetPages, SmallAlbumIsOnePage) {
  const auto app = GuiApplication();
  const Album album = AlbumOf(20, 3);
  EXPECT_EQ(ContactSheetPageCount(album), 1);
  const QImage page = MakeContactSheetPage(album, 0);
  // Heading, 3 rows, gap; heading, 1 row (cells 182 px high, gaps 6 px).
  EXPECT_EQ(page.height(), 28 + 3 * 188 + 6 + 28 + 188);
  EXPECT_EQ(page, MakeContactSheet(album));
}

// A grain as tall as the picture band (a whole 128 px): its picture stays
// between the number line above it and the bottom caption, never over them.
TEST(ContactSheetPages, TallPicturesLeaveTheCaptionLinesFree) {
  const auto app = GuiApplication();
  Album album;
  album.settings.background_color = 0xFFFFFF;
  AlbumItem item;
  item.picture = Image24(40, 128, Bgr{0, 0, 255});  // pure red
  item.info_text.text = "-1 +3";
  item.bottom_text.text = "7";
  album.Thumbs.Append(item);
  const QImage sheet = MakeContactSheet(album);
  const auto red_rows = [&](int from, int to) {
    int rows = 0;
    for (int y = from; y < to; ++y) {
      for (int x = 6; x < 6 + 128; ++x) {
        if (sheet.pixelColor(x, y) == QColor(255, 0, 0)) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  const int cell_top = 28;  // under the heading
  EXPECT_EQ(red_rows(cell_top, cell_top + 36), 0);             // both caption lines
  EXPECT_EQ(red_rows(cell_top + 36, cell_top + 36 + 128), 128);  // the picture, unscaled
  EXPECT_EQ(red_rows(cell_top + 164, cell_top + 182), 0);      // the number
}

// A very large album (the items of about 125 A4 pages) is split into pages
// that each stay within the height limit; their rows add up to the album's.
TEST(ContactSheetPages, LargeAlbumIsSplitWithinTheLimit) {
  const auto app = GuiApplication();
  const int per_page_rows = (kContactSheetMaxPageHeightPx - 2 * 28 - 6) / 188;
  const int album_items = (2 * per_page_rows + 5) * 8 + 3;  // a last row of 3
  const Album album = AlbumOf(album_items, 40);
  const int pages = ContactSheetPageCount(album);
  EXPECT_EQ(pages, 3);
  int rows = 0;
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE(page);
    const QImage image = MakeContactSheetPage(album, page);
    EXPECT_LE(image.height(), kContactSheetMaxPageHeightPx);
    EXPECT_EQ(image.width(), MakeContactSheet(AlbumOf(1, 0)).width());
    rows += image.height() / 188;
  }
  EXPECT_EQ(rows, 2 * per_page_rows + 6 + 5);
}

TEST(ContactSheetPages, PageFilesAreNumbered) {
  const std::pair<const char*, const char*> cases[] = {
      {"out/cs.png", "out/cs-2.png"},
      {"cs", "cs-2"},
      {"a.b/cs", "a.b/cs-2"},
      {"out/.png", "out/.png-2"},
  };
  for (const auto& [path, second] : cases) {
    EXPECT_EQ(ContactSheetPagePath(path, 0), path);
    EXPECT_EQ(ContactSheetPagePath(path, 1), second);
  }
  EXPECT_EQ(ContactSheetPagePath("cs.png", 9), "cs-10.png");
}

}  // namespace
}  // namespace vemo
