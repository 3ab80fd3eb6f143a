#include "report/fraction_chart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>

#include "album/album_filter.h"
#include "core/units.h"
#include "gui_environment.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

float PixelsFor(float mm) { return mm / MillimetresPerPixel(kDefaultDpi); }

// An album of six objects: three in fraction 0, two in fraction 3, one
// thinner than 3.3 mm; areas 100 .. 600 in Traces order.
struct KnownAlbum {
  KnownAlbum() {
    const float mm[] = {5.5f, 5.2f, 5.8f, 4.1f, 4.15f, 3.1f};
    traces.resize(6);
    for (int i = 0; i < 6; ++i) {
      traces[i].Features[kSlotThickness].Value = PixelsFor(mm[i]);
      traces[i].Features[kSlotArea].Value = 100.0f * (i + 1);
      AlbumItem item;
      item.identifier = i;
      album.Thumbs.Append(item);
    }
  }
  FractionChartData Data() const {
    return FractionChartDataOf(FractionObjectsOf(album.Thumbs, traces));
  }
  Album album;
  TTraces traces;
};

TEST(FractionChart, BarsAreTheFractionResultsShares) {
  KnownAlbum known;
  const QRectF area(0, 0, 600, 400);
  const auto check = [&](const FractionChartData& data) {
    const FractionShares sheet = ComputeFractionShares(FractionObjectsOf(known.album.Thumbs, known.traces));
    const FractionChartLayout layout = LayoutFractionChart(area, data);
    ASSERT_GT(layout.axis_max, 0.0);
    for (int f = 0; f < kFractionCount; ++f) {
      SCOPED_TRACE(f);
      EXPECT_NEAR(layout.area_bars[f].height(),
                  layout.plot.height() * sheet.by_area[f] / layout.axis_max, 1e-9);
      EXPECT_NEAR(layout.count_bars[f].height(),
                  layout.plot.height() * sheet.by_count[f] / layout.axis_max, 1e-9);
      EXPECT_DOUBLE_EQ(layout.area_bars[f].bottom(), layout.plot.bottom());
      // Each pair stands inside its own seventh of the plot, area bar first.
      EXPECT_LT(layout.area_bars[f].left(), layout.count_bars[f].left());
      EXPECT_GE(layout.area_bars[f].left(), layout.plot.left() + f * layout.plot.width() / 7);
      EXPECT_LE(layout.count_bars[f].right(),
                layout.plot.left() + (f + 1) * layout.plot.width() / 7);
    }
    // The tallest bar reaches at most the top of the axis.
    EXPECT_GE(layout.axis_max, *std::max_element(sheet.by_area.begin(), sheet.by_area.end()));
  };

  FractionChartData data = known.Data();
  EXPECT_EQ(data.table.counts, (std::array<int, kFractionCount>{3, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(data.table.thinner_count, 1);
  EXPECT_DOUBLE_EQ(data.table.shares.by_count[0], 0.5);
  check(data);
  const double fraction0_before = LayoutFractionChart(area, data).area_bars[0].height();
  const double fraction3_before = LayoutFractionChart(area, data).count_bars[3].height();

  // Deleting object 3 (fraction 0, area 300) lowers fraction 0 and raises
  // fraction 3's share by count.
  known.album.Thumbs.Select(2);
  ASSERT_TRUE(DeleteObject(known.album, AlbumViewId::kThumbs, known.traces));
  data = known.Data();
  EXPECT_EQ(data.table.counts[0], 2);
  check(data);
  const FractionChartLayout after = LayoutFractionChart(area, data);
  EXPECT_DOUBLE_EQ(data.table.shares.by_count[3], 0.4);
  EXPECT_NE(after.area_bars[0].height(), fraction0_before);
  EXPECT_NE(after.count_bars[3].height(), fraction3_before);
}

TEST(FractionChart, HistogramBinsFollowTheDecimalEdges) {
  struct Case {
    float mm;
    int bin;
  };
  const Case cases[] = {{3.0f, -1},  {std::nextafter(3.0f, 9.0f), 0}, {3.05f, 0}, {3.3f, 5},
                        {std::nextafter(3.3f, 9.0f), 6}, {4.5f, 29}, {5.0f, 39},
                        {6.0f, 59},  {std::nextafter(6.0f, 9.0f), kThicknessBins}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm);
    EXPECT_EQ(ThicknessBin(c.mm), c.bin);
  }
  // Every fraction bound is a bin edge: a grain of a fraction never shares a
  // bin with a grain of the next.
  for (int f = 0; f < kFractionCount; ++f) {
    const auto bound = static_cast<float>(FractionLowerBoundMm(f));
    EXPECT_NE(ThicknessBin(bound), ThicknessBin(std::nextafter(bound, 9.0f))) << f;
  }
  KnownAlbum known;
  const FractionChartData data = known.Data();
  EXPECT_EQ(data.below_range, 0);
  EXPECT_EQ(data.histogram[ThicknessBin(3.1f)], 1);
  int total = data.below_range + data.above_range;
  for (int n : data.histogram) total += n;
  EXPECT_EQ(total, 6);
}

TEST(FractionChart, TextsOfRangesAndShares) {
  EXPECT_EQ(FractionRangeText(0), "> 5,0");
  EXPECT_EQ(FractionRangeText(1), "4,5–5,0");
  EXPECT_EQ(FractionRangeText(6), "3,3–3,6");
  EXPECT_EQ(PercentText(0.123456), "12,35 %");
  EXPECT_EQ(PercentText(1.0), "100,00 %");
  EXPECT_EQ(PercentText(std::nan("")), "—");
}

TEST(FractionChart, DrawsTheBarsInTheirColours) {
  KnownAlbum known;
  const FractionChartData data = known.Data();
  const QImage image = RenderFractionCharts(data, QSize(900, 760));
  // Find fraction 0's bars in the picture's layout and read their middle pixels.
  const FractionChartLayout layout = LayoutFractionCharts(QRectF(12, 12, 900 - 24, 760 - 24), data);
  const QPointF area_mid = layout.area_bars[0].center();
  const QPointF count_mid = layout.count_bars[0].center();
  EXPECT_EQ(image.pixelColor(area_mid.toPoint()), QColor(0x2E, 0x5E, 0x8C));
  EXPECT_EQ(image.pixelColor(count_mid.toPoint()), QColor(0xF0, 0xA2, 0x3B));
  // An empty fraction has no bar: white above its baseline.
  const QPointF empty = layout.area_bars[1].bottomLeft() + QPointF(2, -5);
  EXPECT_EQ(image.pixelColor(empty.toPoint()), QColor(Qt::white));
}

TEST(FractionChart, ChartsSideBySideShareOneScale) {
  FractionChartData small, large;
  small.table.shares.by_area = {0.2, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2};
  large.table.shares.by_area = {0.7, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
  const QRectF area(0, 0, 400, 300);
  // On its own the smaller album fills its chart; beside the larger one its
  // 20 % bar is as tall as a 20 % bar there would be.
  EXPECT_LT(LayoutFractionChart(area, small).axis_max, LayoutFractionChart(area, large).axis_max);
  small.share_axis_at_least = large.share_axis_at_least = 0.7;
  const FractionChartLayout a = LayoutFractionChart(area, small);
  const FractionChartLayout b = LayoutFractionChart(area, large);
  EXPECT_EQ(a.axis_max, b.axis_max);
  EXPECT_NEAR(a.area_bars[0].height() * 3.5, b.area_bars[0].height(), 1e-9);
}

// Shares as the real scans give them: neighbours of nearly equal height,
// one fraction dominating, everything in one fraction.
FractionChartData SharesData(const FractionShares& shares) {
  FractionChartData data;
  data.table.shares = shares;
  data.table.total_count = 500;
  return data;
}

TEST(FractionChart, ShareLabelsNeverMeetAndTheLargestBarKeepsItsLabel) {
  const std::vector<FractionChartData> albums = {
      SharesData({{0.246, 0.218, 0.117, 0.143, 0.149, 0.093, 0.025},
                  {0.154, 0.160, 0.121, 0.166, 0.192, 0.129, 0.040}}),
      SharesData({{0.677, 0.127, 0.128, 0.03, 0.02, 0.01, 0.008},
                  {0.55, 0.2, 0.15, 0.05, 0.03, 0.01, 0.01}}),
      SharesData({{1.0, 0, 0, 0, 0, 0, 0}, {1.0, 0, 0, 0, 0, 0, 0}}),
      SharesData({{0.142, 0.143, 0.143, 0.143, 0.143, 0.143, 0.143},
                  {0.142, 0.143, 0.143, 0.143, 0.143, 0.143, 0.143}}),
  };
  // From a narrow panel to a page; low charts too (the comparison's).
  for (const QSizeF size : {QSizeF(180, 240), QSizeF(240, 300), QSizeF(330, 420), QSizeF(420, 250),
                            QSizeF(600, 400), QSizeF(900, 440)}) {
    for (std::size_t a = 0; a < albums.size(); ++a) {
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " album " << a);
      const QRectF area(QPointF(6, 6), size);
      const FractionChartLayout layout = LayoutFractionChart(area, albums[a]);
      ASSERT_FALSE(layout.labels.empty());
      // Labelled first: the tallest bar.
      const BarLabel& first = layout.labels.front();
      const QRectF tallest = first.by_count ? layout.count_bars[first.fraction]
                                            : layout.area_bars[first.fraction];
      for (int f = 0; f < kFractionCount; ++f) {
        EXPECT_GE(tallest.height(), layout.area_bars[f].height());
        EXPECT_GE(tallest.height(), layout.count_bars[f].height());
      }
      for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const BarLabel& label = layout.labels[i];
        EXPECT_GE(label.px, 7.0);
        EXPECT_TRUE(area.contains(label.box)) << label.text.toStdString();
        for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
          EXPECT_FALSE(label.box.intersects(layout.labels[j].box))
              << label.text.toStdString() << " / " << layout.labels[j].text.toStdString();
        }
        for (int f = 0; f < kFractionCount; ++f) {
          for (const auto& [bar, by_count] :
               {std::pair{layout.area_bars[f], false}, std::pair{layout.count_bars[f], true}}) {
            if (f == label.fraction && by_count == label.by_count) {
              EXPECT_EQ(label.inside, bar.contains(label.box));
            } else {
              EXPECT_FALSE(bar.intersects(label.box)) << label.text.toStdString() << " on " << f;
            }
          }
        }
      }
      // The names under the pairs fit their pair.
      const double group = layout.plot.width() / kFractionCount;
      for (const FractionTick& tick : layout.ticks) {
        QFont font("DejaVu Sans");
        font.setPixelSize(static_cast<int>(tick.name_px));
        font.setBold(true);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(tick.name), group);
      }
    }
  }
}

TEST(FractionChart, ANarrowPanelStillLabelsTheDominantFraction) {
  // 67,7 % and 12,7 % / 12,8 % side by side in a panel a third as wide as a
  // page: the large bar is labelled, the neighbours' labels do not run
  // together into "12,712,8".
  const FractionChartData data = SharesData({{0.677, 0.127, 0.128, 0.03, 0.02, 0.01, 0.008},
                                             {0.60, 0.1, 0.12, 0.08, 0.05, 0.03, 0.02}});
  const FractionChartLayout layout = LayoutFractionCharts(QRectF(0, 0, 260, 520), data);
  ASSERT_FALSE(layout.labels.empty());
  EXPECT_EQ(layout.labels.front().fraction, 0);
  EXPECT_FALSE(layout.labels.front().by_count);
  EXPECT_EQ(layout.labels.front().text, QString::fromUtf8("67,7"));
  const QImage image = RenderFractionCharts(data, QSize(260, 520));
  EXPECT_FALSE(image.isNull());
}

TEST(FractionChart, EmptyAlbumDrawsWithoutBars) {
  const FractionChartData data = FractionChartDataOf({});
  const FractionChartLayout layout = LayoutFractionChart(QRectF(0, 0, 400, 300), data);
  for (int f = 0; f < kFractionCount; ++f) {
    EXPECT_EQ(layout.area_bars[f].height(), 0.0);
    EXPECT_EQ(layout.count_bars[f].height(), 0.0);
  }
  EXPECT_FALSE(RenderFractionCharts(data, QSize(200, 150)).isNull());
}

TEST(FractionChart, SavesSvgAndPng) {
  const fs::path dir = fs::temp_directory_path() / ("vemo_chart_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  KnownAlbum known;
  const FractionChartData data = known.Data();
  SaveFractionCharts((dir / "chart.svg").string(), data);
  SaveFractionCharts((dir / "chart.png").string(), data);
  QFile svg(QString::fromStdString((dir / "chart.svg").string()));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains("Фракционный состав"));
  const QImage png(QString::fromStdString((dir / "chart.png").string()));
  EXPECT_EQ(png.size(), QSize(900, 760));
  // A folder that does not exist: a Russian reason, no file.
  EXPECT_THROW(SaveFractionCharts((dir / "missing" / "c.png").string(), data), ExportError);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vemo
