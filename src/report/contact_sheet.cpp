/*
 * Draws an album as contact-sheet pictures. Each item becomes a fixed cell of three caption bands
 * around a shrunk picture, and cells run in rows of eight: the items of Thumbs first under one
 * heading, then those of fThumbs under another. Rows are cut into pages no taller than
 * kContactSheetMaxPageHeightPx. ContactSheetPageCount and RowsOfPage both count in kRowsPerPage,
 * so the number of pages and the rows drawn on each page agree. ContactSheetPagePath gives every
 * page after the first its own file name.
 */
#include "report/contact_sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace vemo {
namespace {

constexpr int kColumns = 8;
constexpr int kPicturePx = 128;
constexpr int kCaptionPx = 18;
constexpr int kGapPx = 6;
constexpr int kCellWidth = kPicturePx;
// The top caption, the object's number line, the picture, the bottom caption:
// each its own band, so a tall picture never covers a caption.
constexpr int kCellHeight = kCaptionPx + kCaptionPx + kPicturePx + kCaptionPx;
constexpr int kHeadingPx = 28;

QColor FromPacked(std::int32_t packed) {
  if (packed < 0) return Qt::black;  // system colours do not occur in captions
  // Bits 0–7 are red, 8–15 green and 16–23 blue, so 0x0000FF gives pure red and 0xFF0000 pure
  // blue.
  return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

QFont FontOf(const CaptionLine& line) {
  QFont font(QString::fromStdString(line.font_name.empty() ? "DejaVu Sans" : line.font_name));
  font.setPointSize(std::clamp(line.font_size_pt, 6, 12));
  font.setBold(line.font_style & kFontBold);
  font.setItalic(line.font_style & kFontItalic);
  font.setUnderline(line.font_style & kFontUnderline);
  return font;
}

void DrawCaption(QPainter& p, const QRect& box, const CaptionLine& line, bool fill_box) {
  if (line.text.empty()) return;
  p.setFont(FontOf(line));
  const QString text = QString::fromStdString(line.text);
  // With fill_box the box is the whole band, else the box measured for the text. Either is widened
  // by one pixel on the left and two on the right, then cut back to the band, before the optional
  // background fills it.
  QRect text_box = fill_box ? box : p.fontMetrics().boundingRect(box, Qt::AlignLeft, text);
  text_box = text_box.adjusted(-1, 0, 2, 0).intersected(box);
  if (line.background_color) p.fillRect(text_box, FromPacked(*line.background_color));
  p.setPen(FromPacked(line.font_color));
  p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Wraps the picture's BGR rows without a copy; Image24 pads rows as QImage does.
QImage ViewOf(const Image24& image) {
  // The QImage refers to the picture's pixels without owning them, so it is only valid while that
  // Image24 lives; DrawItem draws it at once.
  return QImage(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
}

void DrawItem(QPainter& p, const AlbumItem& item, int x, int y, const QColor& background) {
  const QRect picture_box(x, y + 2 * kCaptionPx, kCellWidth, kPicturePx);
  p.fillRect(QRect(x, y, kCellWidth, kCellHeight), background);
  if (!item.picture.IsEmpty()) {
    const QImage picture = ViewOf(item.picture);
    // Pictures are only ever shrunk, so that grain sizes stay comparable.
    QSize size = picture.size();
    // Example: a 512 × 256 picture becomes 128 × 64, centred 32 pixels down the band; a 100 × 80
    // one keeps its size and is offset 14 across and 24 down.
    if (size.width() > picture_box.width() || size.height() > picture_box.height())
      size = size.scaled(picture_box.size(), Qt::KeepAspectRatio);
    const QRect target(picture_box.x() + (picture_box.width() - size.width()) / 2,
                       picture_box.y() + (picture_box.height() - size.height()) / 2, size.width(),
                       size.height());
    p.drawImage(target, picture);
  }
  DrawCaption(p, QRect(x, y, kCellWidth, kCaptionPx), item.top_text, false);
  DrawCaption(p, QRect(x, y + kCaptionPx, kCellWidth, kCaptionPx), item.info_text, false);
  // Only the bottom caption fills its whole band with its background; the two upper lines fill
  // just around their text.
  DrawCaption(p, QRect(x, y + 2 * kCaptionPx + kPicturePx, kCellWidth, kCaptionPx),
              item.bottom_text, true);
}

int RowsFor(int count) { return (count + kColumns - 1) / kColumns; }

// Rows of the sheet: the album's grid rows, then the filter view's; a page
// holds a run of them.
struct PageRows {
  int album_first = 0, album_end = 0;    // album grid rows on the page
  int filter_first = 0, filter_end = 0;  // filter grid rows on the page
  bool album_section = false;            // the album heading is on the page
};

// A 182-pixel cell plus the 6-pixel gap gives a pitch of 188, so a page holds (16384 − 56 − 6) /
// 188 = 86 rows, 688 items.
constexpr int kRowPitch = kCellHeight + kGapPx;
// Two headings and the closing gap leave this many rows for a page.
constexpr int kRowsPerPage = (kContactSheetMaxPageHeightPx - 2 * kHeadingPx - kGapPx) / kRowPitch;

// Page rows are counted across both grids, the album's first. With 100 album rows and 30 filter
// rows, page 1 spans rows 86..171: album rows 86..100 and filter rows 0..30. The clamps leave a
// range empty where the page lies wholly in the other grid.
PageRows RowsOfPage(const Album& album, int page) {
  const int album_rows = RowsFor(album.Thumbs.Count());
  const int filter_rows = RowsFor(album.fThumbs.Count());
  const int first = page * kRowsPerPage, end = first + kRowsPerPage;
  PageRows rows;
  rows.album_first = std::min(first, album_rows);
  rows.album_end = std::min(end, album_rows);
  rows.filter_first = std::clamp(first - album_rows, 0, filter_rows);
  rows.filter_end = std::clamp(end - album_rows, 0, filter_rows);
  rows.album_section = page == 0 || rows.album_end > rows.album_first;
  return rows;
}

}  // namespace

// Example: 100 + 30 = 130 rows give (130 + 85) / 86 = 2 pages; an empty album still gives one
// page.
int ContactSheetPageCount(const Album& album) {
  const int rows = RowsFor(album.Thumbs.Count()) + RowsFor(album.fThumbs.Count());
  return std::max(1, (rows + kRowsPerPage - 1) / kRowsPerPage);
}

// Example: "out/sheet.png" at page 1 gives "out/sheet-2.png". When the last dot is in a folder
// name or starts the file name, the number goes at the end: "a.d/sheet" gives "a.d/sheet-2" and
// "out/.png" gives "out/.png-2".
std::string ContactSheetPagePath(const std::string& path, int page) {
  if (page == 0) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const std::size_t at =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
          ? path.size()
          : dot;
  return path.substr(0, at) + "-" + std::to_string(page + 1) + path.substr(at);
}

QImage MakeContactSheet(const Album& album) { return MakeContactSheetPage(album, 0); }

QImage MakeContactSheetPage(const Album& album, int page) {
  const QColor background = FromPacked(album.settings.background_color);
  // With one page the page argument is not used, and every row of both grids is drawn.
  const int pages = ContactSheetPageCount(album);
  // One page holds everything unless the album is very large.
  const PageRows rows = pages == 1 ? PageRows{0, RowsFor(album.Thumbs.Count()), 0,
                                              RowsFor(album.fThumbs.Count()), true}
                                   : RowsOfPage(album, page);
  const int album_rows = rows.album_end - rows.album_first;
  const int filter_rows = rows.filter_end - rows.filter_first;
  const int width = kGapPx + kColumns * (kCellWidth + kGapPx);
  int height = 0;
  // The gap after the album rows also separates the filter heading from them, so the filter part
  // adds its own closing gap only when it has no album section above it.
  if (rows.album_section) height = kHeadingPx + std::max(album_rows, 1) * kRowPitch + kGapPx;
  if (filter_rows) height += kHeadingPx + filter_rows * kRowPitch + (rows.album_section ? 0 : kGapPx);

  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(background);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor ink = background.lightness() > 128 ? Qt::black : Qt::white;
  const QString page_note =
      pages == 1 ? QString() : QString::fromUtf8(" (страница %1 из %2)").arg(page + 1).arg(pages);

  auto heading = [&](int y, const QString& text) {
    QFont font("DejaVu Sans");
    font.setPointSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(kGapPx, y, width - 2 * kGapPx, kHeadingPx), Qt::AlignLeft | Qt::AlignVCenter,
               text + page_note);
  };
  // Item i goes to column i mod 8, and to row i / 8 counted from first_row. For example, item 700
  // with first_row 86 lands in column 4 of the page's second row. The loop stops at the view's
  // last item on a partial row.
  auto grid = [&](const AlbumView& view, int first_row, int end_row, int top) {
    const int end = std::min(view.Count(), end_row * kColumns);
    for (int i = first_row * kColumns; i < end; ++i) {
      const int x = kGapPx + (i % kColumns) * (kCellWidth + kGapPx);
      const int y = top + (i / kColumns - first_row) * kRowPitch;
      DrawItem(p, view.Item(i), x, y, background);
    }
  };

  int top = 0;
  if (rows.album_section) {
    heading(0, QString::fromUtf8("Альбом: %1").arg(album.Thumbs.Count()));
    grid(album.Thumbs, rows.album_first, rows.album_end, kHeadingPx);
    top = kHeadingPx + album_rows * kRowPitch + kGapPx;
  }
  if (filter_rows) {
    heading(top, QString::fromUtf8("Объекты удалённые фильтром: %1").arg(album.fThumbs.Count()));
    grid(album.fThumbs, rows.filter_first, rows.filter_end, top + kHeadingPx);
  }
  return sheet;
}

QColor ContactSheetColor(std::int32_t packed) { return FromPacked(packed); }

QImage ContactSheetPicture(const Image24& image) { return ViewOf(image); }

}  // namespace vemo
