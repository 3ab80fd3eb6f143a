/*
 * Builds the printed protocol of an analysis as a list of fixed-height blocks, each holding a
 * height and a closure that draws it. PaintProtocol computes the chart data, converts the device
 * to points and has ProtocolBlocks build the blocks in page order. Paginate then gives each block
 * a page and a top y, and the blocks are drawn in that order, with a footer before each new page.
 * WriteProtocolPdf paints into an in-memory PDF and only then writes the file through
 * AtomicFileStream. Some closures hold references to the album views and the chart data, so those
 * must live until drawing ends.
 */
#include "report/protocol.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <functional>
#include <utility>

#include "core/host.h"
#include "export/byte_stream.h"
#include "export/fraction_results.h"
#include "report/contact_sheet.h"
#include "report/fraction_chart.h"

namespace vemo {
namespace {

// The page is laid out in points (1/72 inch), whatever the device's
// resolution; the painter scales to the device.
constexpr double kMarginPt = 40;
// Room kept free at the foot of each page for the footer; Paginate's bottom limit is the page
// height less the margin and this.
constexpr double kFooterPt = 22;
constexpr double kLinePt = 14;
// Cells per contact-sheet row; AddContactSheet divides the content width among them after taking
// out the gaps.
constexpr int kColumns = 7;
constexpr double kCellGapPt = 6;
// A contact sheet cell: the Color classes above, the picture, the number.
constexpr double kTopCaptionPt = 8;
// Height of the band under the picture that holds the object number.
constexpr double kNumberPt = 10;
// Pictures share one scale so that grain sizes stay comparable; larger ones
// are shrunk to the box.
constexpr double kPicturePtPerPx = 0.45;

const QColor kInk(0x11, 0x11, 0x11);
const QColor kMuted(0x55, 0x55, 0x55);
const QColor kRule(0xAA, 0xAA, 0xAA);
const QColor kHeaderFill(0xE8, 0xEE, 0xF7);

// Sets the size with setPixelSize, because the painter is scaled so that one logical unit is one
// point; a point size would be scaled a second time by the device resolution.
QFont Font(int pt, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pt);  // logical units are points
  font.setBold(bold);
  return font;
}

// fromStdString reads the bytes as UTF-8, which the Cyrillic literals and the album texts need.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// One piece of the protocol at a fixed height, drawn at the top left `at`.
struct Block {
  double height = 0;
  std::function<void(QPainter&, QPointF at, double width)> draw;
  bool keep_with_next = false;  // headings stay with what they head
  bool page_break_before = false;
};

// The page index, counted from 0, and the block's top in points.
struct Placed {
  int page = 0;
  double y = 0;
};

// A width or height of zero or less gives the "size unknown" text instead of the dimensions.
std::string SizeText(const AnalysedImage& image) {
  if (image.width_px <= 0 || image.height_px <= 0) return "размер неизвестен";
  return std::to_string(image.width_px) + " × " + std::to_string(image.height_px) + " пикс.";
}



// Captures the text and style by value, so the block can be drawn after the caller's strings are
// gone; text wider than `width` is elided in the middle and centred vertically in `height`.
Block TextBlock(const QString& text, int pt, bool bold, double height, QColor color = kInk) {
  return {height, [=](QPainter& p, QPointF at, double width) {
            p.setFont(Font(pt, bold));
            p.setPen(color);
            const QString shown =
                QFontMetricsF(p.font()).elidedText(text, Qt::ElideMiddle, width);
            p.drawText(QRectF(at.x(), at.y(), width, height), Qt::AlignLeft | Qt::AlignVCenter,
                       shown);
          }};
}

// Headings are 11 pt bold in a 24 pt line and are kept on the same page as the block that follows.
Block Heading(const QString& text) {
  Block b = TextBlock(text, 11, true, 24);
  b.keep_with_next = true;
  return b;
}

// Key and value on one line: "Образец:" in grey, the value in bold.
Block Field(const QString& key, const QString& value) {
  // The key takes a fixed 150 pt column; the value is elided in the middle to fit the rest of the
  // width.
  return {kLinePt + 2, [=](QPainter& p, QPointF at, double width) {
            p.setFont(Font(9));
            p.setPen(kMuted);
            const double key_width = 150;
            p.drawText(QRectF(at.x(), at.y(), key_width, kLinePt + 2),
                       Qt::AlignLeft | Qt::AlignVCenter, key);
            p.setFont(Font(9, true));
            p.setPen(kInk);
            const QString shown = QFontMetricsF(p.font()).elidedText(value, Qt::ElideMiddle,
                                                                     width - key_width);
            p.drawText(QRectF(at.x() + key_width, at.y(), width - key_width, kLinePt + 2),
                       Qt::AlignLeft | Qt::AlignVCenter, shown);
          }};
}

// Captures the table by value. With kRows rows of 15 pt the block is kRows × 15 + 4 pt high.
Block FractionTableBlock(const FractionTable& t) {
  constexpr int kRows = kFractionCount + 3;  // header, fractions, thinner, total
  constexpr double kRowPt = 15;
  return {kRows * kRowPt + 4, [t](QPainter& p, QPointF at, double width) {
            // Column edges as fractions of the width: five equal columns of 20 %, each inset 4 pt
            // on both sides.
            const double columns[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
            const auto cell = [&](int row, int column) {
              return QRectF(at.x() + columns[column] * width + 4, at.y() + row * kRowPt,
                            (columns[column + 1] - columns[column]) * width - 8, kRowPt);
            };
            p.fillRect(QRectF(at.x(), at.y(), width, kRowPt), kHeaderFill);
            const QString header[] = {"Фракция", "Толщина, мм", "Доля по площади",
                                      "Доля по количеству", "Объектов"};
            p.setFont(Font(8, true));
            p.setPen(kInk);
            // The two text columns are left-aligned and the three number columns right-aligned,
            // for the header as well as the rows.
            for (int c = 0; c < 5; ++c) {
              p.drawText(cell(0, c), (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         header[c]);
            }
            const auto row_texts = [&](int row, const QString& label, const QString& range,
                                       double area, double count, int objects, bool bold) {
              p.setFont(Font(9, bold));
              p.setPen(kInk);
              p.drawText(cell(row, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
              p.drawText(cell(row, 1), Qt::AlignLeft | Qt::AlignVCenter, range);
              p.drawText(cell(row, 2), Qt::AlignRight | Qt::AlignVCenter, Q(PercentText(area)));
              p.drawText(cell(row, 3), Qt::AlignRight | Qt::AlignVCenter, Q(PercentText(count)));
              p.drawText(cell(row, 4), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(objects));
            };
            for (int f = 0; f < kFractionCount; ++f) {
              row_texts(f + 1, Q(FractionLabel(f)), Q(FractionRangeText(f)),
                        t.shares.by_area[f], t.shares.by_count[f], t.counts[f], false);
            }
            row_texts(kFractionCount + 1, Q(Fractions().ThinnerLabel()),
                      Q(Fractions().ThinnerRangeText()), t.thinner_by_area,
                      t.thinner_by_count, t.thinner_count, false);
            // The total row shows 100 % when there are objects; with none, 0.0/0.0 gives NaN,
            // which PercentText writes as "—".
            row_texts(kFractionCount + 2, "Всего", "", t.total_count ? 1.0 : 0.0 / 0.0,
                      t.total_count ? 1.0 : 0.0 / 0.0, t.total_count, true);
            p.setPen(QPen(kRule, 0.5));
            // A rule under every row, from the header's lower edge to the bottom of the total row.
            for (int r = 1; r <= kRows; ++r) {
              const double y = at.y() + r * kRowPt;
              p.drawLine(QPointF(at.x(), y), QPointF(at.x() + width, y));
            }
          }};
}

// A cell has two 8 pt caption bands on top, then the picture box, then the 10 pt number band. With
// the 84 pt cell height from AddContactSheet the box is 84 − 16 − 10 = 58 pt high.
void DrawCell(QPainter& p, const QRectF& cell, const AlbumItem& item, const QColor& background) {
  p.fillRect(cell, background);
  // The two caption lines above the picture have bands of their own: a tall
  // picture never covers the second.
  const QRectF box(cell.x(), cell.y() + 2 * kTopCaptionPt, cell.width(),
                   cell.height() - 2 * kTopCaptionPt - kNumberPt);
  if (!item.picture.IsEmpty()) {
    // Every picture uses one scale of 0.45 pt per pixel and is shrunk only when it does not fit.
    // For example, 100 × 150 px becomes 45 × 67.5 pt, which is taller than 58 pt, so it is scaled
    // to about 38.7 × 58 pt and centred in the box.
    QSizeF size(item.picture.Width() * kPicturePtPerPx, item.picture.Height() * kPicturePtPerPx);
    if (size.width() > box.width() || size.height() > box.height())
      size = size.scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    p.drawImage(target, ContactSheetPicture(item.picture));
  }
  // An empty line draws nothing. A background fills the whole band when `fill` is set, otherwise
  // only the text width plus 4 pt centred in the band.
  const auto caption = [&](const CaptionLine& line, const QRectF& where, int pt, bool fill) {
    if (line.text.empty()) return;
    p.setFont(Font(pt, true));
    const QString text = Q(line.text);
    if (line.background_color) {
      const double w = fill ? where.width()
                            : QFontMetricsF(p.font()).horizontalAdvance(text) + 4;
      p.fillRect(QRectF(where.center().x() - w / 2, where.y(), w, where.height()),
                 ContactSheetColor(*line.background_color));
    }
    p.setPen(ContactSheetColor(line.font_color));
    p.drawText(where, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
  };
  caption(item.top_text, QRectF(cell.x(), cell.y(), cell.width(), kTopCaptionPt), 6, false);
  caption(item.info_text, QRectF(cell.x(), cell.y() + kTopCaptionPt, cell.width(), kTopCaptionPt),
          5, false);
  // The object number, as in the album: on the object's own colour.
  caption(item.bottom_text, QRectF(cell.x() + cell.width() * 0.2, box.bottom(),
                                   cell.width() * 0.6, kNumberPt),
          8, true);
  // The border is drawn last so that it stays visible over the picture and the captions.
  p.setPen(QPen(kRule, 0.4));
  p.drawRect(cell);
}

// An empty view adds no blocks, not even its heading. Otherwise it adds the heading and one block
// per row of up to kColumns cells. The row closures hold `view` by reference.
void AddContactSheet(std::vector<Block>& blocks, const AlbumView& view, const QString& heading,
                     const QColor& background, double width) {
  if (view.IsEmpty()) return;
  Block head = Heading(heading);
  blocks.push_back(head);
  // For A4, about 595 pt wide with 40 pt margins, the width is about 515 pt, and each cell is (515
  // − 6 × 6) / 7 ≈ 68.4 pt wide.
  const double cell_width = (width - (kColumns - 1) * kCellGapPt) / kColumns;
  const double cell_height = 2 * kTopCaptionPt + 58 + kNumberPt;
  // For example, 15 items give rows starting at 0, 7 and 14, so three row blocks, the last holding
  // one cell. Each row block's height includes the gap below it.
  for (int first = 0; first < view.Count(); first += kColumns) {
    blocks.push_back({cell_height + kCellGapPt, [&view, first, cell_width, cell_height,
                                                 background](QPainter& p, QPointF at, double) {
                        for (int i = first; i < std::min(view.Count(), first + kColumns); ++i) {
                          const double x = at.x() + (i - first) * (cell_width + kCellGapPt);
                          DrawCell(p, QRectF(x, at.y(), cell_width, cell_height), view.Item(i),
                                   background);
                        }
                      }});
  }
}

// A whole of zero or less gives "—" rather than a division by zero.
std::string PercentOf(int part, int whole) {
  if (whole <= 0) return "—";
  return PercentText(static_cast<double>(part) / whole);
}

// The order of push_back calls is the order of the blocks on the pages.
std::vector<Block> ProtocolBlocks(const ProtocolInput& in, const FractionChartData& chart,
                                  double width) {
  std::vector<Block> blocks;
  blocks.push_back(TextBlock("Протокол анализа фракционного состава гречихи", 15, true, 26));
  blocks.push_back({8, [](QPainter& p, QPointF at, double w) {
                      p.setPen(QPen(kInk, 1));
                      p.drawLine(QPointF(at.x(), at.y() + 2), QPointF(at.x() + w, at.y() + 2));
                    }});
  blocks.push_back(Field("Образец:", Q(in.info.sample)));
  blocks.push_back(Field("Оператор:", in.info.operator_name.empty()
                                          ? QString("не указан")
                                          : Q(in.info.operator_name)));
  blocks.push_back(Field("Дата и время анализа:", Q(in.analysed_at)));
  blocks.push_back(Field("Программа:", Q(in.program)));

  blocks.push_back(Heading(QString("Снимки (%1)").arg(in.result.images.size())));
  for (std::size_t i = 0; i < in.result.images.size(); ++i) {
    blocks.push_back(TextBlock(QString("%1. ").arg(i + 1) +
                                   QFileInfo(Q(in.result.images[i].path)).fileName(),
                               8, false, 12));
    blocks.push_back(TextBlock("     " + Q(ProtocolImageDetails(in.result.images[i])), 8, false, 13, kMuted));
    // Resolution and scale on lines of their own, only when there is
    // something to say.
    for (const std::string& line : ProtocolScaleDetails(in.result.images[i]))
      blocks.push_back(TextBlock("     " + Q(line), 8, false, 13, kMuted));
  }

  // `total` is the sum the field lines are meant to add up to; each removal percentage is taken of
  // it.
  const AlbumCounts& counts = in.result.counts;
  const int in_album = counts.in_album;
  const int filtered = counts.filtered;
  const int total = counts.Added();
  // The lines add up: every object the images added is in one of them.
  blocks.push_back(Heading("Объекты"));
  blocks.push_back(Field("В альбоме:", QString::number(in_album)));
  blocks.push_back(Field("Удалено фильтром:", QString("%1 (%2)").arg(filtered).arg(
                                                  Q(PercentOf(filtered, total)))));
  blocks.push_back(Field("Удалено вручную:", QString("%1 (%2)").arg(counts.deleted).arg(
                                                 Q(PercentOf(counts.deleted, total)))));
  blocks.push_back(Field("Всего добавлено:", QString::number(total)));

  blocks.push_back(Heading("Фракционный состав (объекты альбома)"));
  blocks.push_back(FractionTableBlock(chart.table));

  // The window's and the batch tool's picture, drawn large and scaled to the
  // page so that its text prints at about 9 pt.
  const double chart_scale = 0.72;
  const double chart_height = 300;
  // `chart` is captured by reference; it is the local in PaintProtocol, which outlives every draw
  // call.
  blocks.push_back({chart_height + 8, [&chart, chart_scale, chart_height](QPainter& p, QPointF at,
                                                                          double w) {
                      p.save();
                      p.translate(at);
                      p.scale(chart_scale, chart_scale);
                      DrawFractionCharts(p, QRectF(0, 4, w / chart_scale, chart_height / chart_scale),
                                         chart);
                      p.restore();
                    }});

  const QColor background = ContactSheetColor(in.album->settings.background_color);
  Block album_heading;
  const std::size_t before = blocks.size();
  AddContactSheet(blocks, in.album->Thumbs,
                  QString("Альбом: %1 объектов; под каждым снимком номер объекта").arg(in_album),
                  background, width);
  // Only when the album's sheet added blocks is its heading moved to a fresh page; the filtered
  // sheet follows it without a break.
  if (blocks.size() > before) blocks[before].page_break_before = true;
  AddContactSheet(blocks, in.album->fThumbs,
                  QString("Объекты, удалённые фильтром: %1").arg(filtered), background, width);
  return blocks;
}

// A greedy pass that keeps a running y. A block moves to the next page when it does not fit, or
// when it asks for a break, but only if the current page already holds something. This way a block
// taller than the page still lands on an empty page, and a break at the top adds no blank page.
std::vector<Placed> Paginate(const std::vector<Block>& blocks, double top, double bottom) {
  std::vector<Placed> placed(blocks.size());
  int page = 0;
  double y = top;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    double need = blocks[i].height;
    // A heading moves to the next page with the first block it heads.
    if (blocks[i].keep_with_next && i + 1 < blocks.size()) need += blocks[i + 1].height;
    if ((blocks[i].page_break_before && y > top) || (y + need > bottom && y > top)) {
      ++page;
      y = top;
    }
    placed[i] = {page, y};
    y += blocks[i].height;
  }
  return placed;
}

}  // namespace

ProtocolInput ProtocolInputOf(const AnalysisInfo& info, AnalysisResult result, const Album& album,
                              const TTraces& traces, const std::string& analysed_at) {
  ProtocolInput in;
  in.info = info;
  in.analysed_at = analysed_at.empty() ? ProtocolTimestampNow() : analysed_at;
  in.program = ProtocolProgramName();
  in.result = std::move(result);
  in.album = &album;
  in.traces = &traces;
  return in;
}

int PaintProtocol(QPagedPaintDevice& device, const ProtocolInput& input) {
  const FractionChartData chart =
      FractionChartDataOf(*input.album, *input.traces);
  // Points to device pixels.
  const double scale = device.logicalDpiX() / 72.0;
  const double page_width = device.width() / scale;
  const double page_height = device.height() / scale;
  const double width = page_width - 2 * kMarginPt;
  const std::vector<Block> blocks = ProtocolBlocks(input, chart, width);
  const std::vector<Placed> placed =
      Paginate(blocks, kMarginPt, page_height - kMarginPt - kFooterPt);
  // Even with no blocks there is one page, the one the footer is drawn on.
  const int pages = placed.empty() ? 1 : placed.back().page + 1;

  QPainter p(&device);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // From here on all coordinates are points. For example, a 300 dpi device gives a scale of 300 /
  // 72 ≈ 4.17 device pixels per point.
  p.scale(scale, scale);
  // The footer rule lies 8 pt below the content's bottom limit. The sample and date are elided to
  // 70 % of the width on the left, and "page k of n" is drawn on the right of the same line.
  const auto footer = [&](int page) {
    p.setPen(QPen(kRule, 0.5));
    const double y = page_height - kMarginPt - kFooterPt + 8;
    p.drawLine(QPointF(kMarginPt, y), QPointF(page_width - kMarginPt, y));
    p.setFont(Font(8));
    p.setPen(kMuted);
    const QRectF line(kMarginPt, y + 2, width, kFooterPt - 6);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(
                   QString("Образец: %1 · %2").arg(Q(input.info.sample), Q(input.analysed_at)),
                   Qt::ElideMiddle, width * 0.7));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
               QString("стр. %1 из %2").arg(page + 1).arg(pages));
  };
  int page = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A footer is drawn before each newPage, so that every finished page gets one; Paginate
    // advances one page at a time.
    while (placed[i].page > page) {
      footer(page);
      device.newPage();
      ++page;
    }
    blocks[i].draw(p, QPointF(kMarginPt, placed[i].y), width);
  }
  // The last page's footer, which the loop never reaches.
  footer(page);
  p.end();
  return pages;
}

// Paints into memory first, so a failure before Commit leaves the file on disk untouched.
int WriteProtocolPdf(const std::string& path, const ProtocolInput& input) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Portrait);
    // Zero page margins, because PaintProtocol lays out its own kMarginPt margins over the whole
    // page.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(QString("Протокол анализа: %1").arg(Q(input.info.sample)));
    pdf.setCreator(Q(input.program));
    pages = PaintProtocol(pdf, input);
  }
  // No bytes means painting produced no document, and this is reported with the same error type a
  // failed write throws.
  if (bytes.isEmpty()) throw ExportError("Не удалось построить протокол \"" + path + "\".", path);
  AtomicFileStream file(path);
  file.WriteAll(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  file.Commit();
  return pages;
}

std::string ProtocolProgramName() {
  return std::string(kDefaultCaption) + ", версия " + VEMO_PROGRAM_VERSION;
}

// Day.month.year and 24-hour time, for example "13.12.2026 07:45".
std::string ProtocolTimestampNow() {
  return QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm").toStdString();
}

// Under the image's file name, so that a long scan name does not push the
// thresholds out of the page.
std::string ProtocolImageDetails(const AnalysedImage& image) {
  // Joins size, background RGB, segmentation mode, thresholds and the object count with semicolons
  // into one line.
  std::string line = SizeText(image) + "; фон R " + std::to_string(image.background.r) + ", G " +
                     std::to_string(image.background.g) + ", B " +
                     std::to_string(image.background.b) + "; выделение зёрен: " +
                     std::string(SegmentationModeText(image.segmentation)) + ", ";
  // A mask from a file, or either threshold missing, is shown as "mask from file" instead of
  // numbers.
  if (image.mask_from_file || !image.threshold1 || !image.threshold2) {
    line += "маска из файла";
  } else {
    // The robust mode's levels are not thresholds of the standard sequence.
    line += (image.segmentation == SegmentationMode::kRobust ? "уровни " : "пороги ") +
            std::to_string(*image.threshold1) + " и " + std::to_string(*image.threshold2);
  }
  return line + "; объектов добавлено: " + std::to_string(image.objects_added);
}

std::vector<std::string> ProtocolScaleDetails(const AnalysedImage& image) {
  std::vector<std::string> lines;
  // A scan brought to 300 dpi says so. A scan with another stated resolution that was not brought
  // to 300 dpi gets the note that sizes were computed for 300 dpi. A 300 dpi scan gets neither.
  if (!image.resampled.Identity()) {
    lines.push_back(ResampledText(image.stated_resolution));
  } else if (!FactorsTo300Dpi(image.stated_resolution).Identity()) {
    lines.push_back("Разрешение файла " + ResolutionText(image.stated_resolution) +
                    "; обработан без приведения, размеры рассчитаны для 300 dpi.");
  }
  if (image.reference) {
    std::string text = ReferenceCheckText(*image.reference);
    // The scale check's warning gets a line of its own. The split is made only when some text
    // comes before it, and the one character just before the warning is dropped from the first
    // line.
    const std::size_t warning = text.find(kReferenceWarningText);
    if (warning != std::string::npos && warning > 0) {
      lines.push_back(text.substr(0, warning - 1));
      lines.push_back(text.substr(warning));
    } else {
      lines.push_back(std::move(text));
    }
  }
  return lines;
}

}  // namespace vemo
