/*
 * Turns measured objects into two charts and paints them with QPainter. The first shows paired
 * bars of each fraction's share by area and by count; the second is a thickness histogram with the
 * fraction bounds marked. FractionChartDataOf gathers the numbers once. LayoutChart places the
 * plot, bars, bar labels and tick texts, and DrawChart paints from that layout, so the public
 * Layout and Draw calls agree only when given the same area and text size. Every size scales with
 * one text size t taken from the area. RenderFractionCharts and SaveFractionCharts stack both
 * charts on white and give a PNG or SVG.
 */
#include "report/fraction_chart.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "export/byte_stream.h"

namespace vemo {
namespace {

const QColor kAreaColor(0x2E, 0x5E, 0x8C);   // dark blue: share by area
const QColor kCountColor(0xF0, 0xA2, 0x3B);  // amber: share by count
const QColor kHistColor(0x6F, 0x8F, 0xAF);
const QColor kBoundColor(0xC0, 0x39, 0x2B);
const QColor kGridColor(0xDD, 0xDD, 0xDD);
const QColor kInk(0x22, 0x22, 0x22);
const QColor kMutedInk(0x66, 0x66, 0x66);

QFont ChartFont(double px, bool bold = false) {
  QFont font("DejaVu Sans");
  // The pixel size is rounded and kept at least 1, since QFont takes only a positive pixel size.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  font.setBold(bold);
  return font;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Text size of a chart drawn into `area`: readable in a narrow panel, not
// shouting on a page or a large picture.
double TextPx(const QRectF& area) {
  // Example: an 876 × 736 area gives min(20.9, 33.5), held to 13 pixels; a 300 × 200 panel gives
  // 7.1, raised to 8.
  return std::clamp(std::min(area.width() / 42.0, area.height() / 22.0), 8.0, 13.0);
}

// NaN or infinite shares count as 0 wherever a length or a comparison is derived from them.
double Finite(double share) { return std::isfinite(share) ? share : 0.0; }

// Step of the share axis and its top: 5, 10 or 20 percent steps up to the
// first step at or above the largest share.
std::pair<double, double> ShareAxis(double largest) {
  // Example: a largest share of 0.37 gives step 0.1 and top 0.4, and 0.15 gives 0.05 and 0.2. A
  // share of 0.95 gives 0.2 and a top of 1.0 after the cap, and 0 gives 0.05 for both. The 1e-9
  // keeps an exact multiple from being pushed up a step by rounding.
  const double step = largest > 0.5 ? 0.2 : largest > 0.2 ? 0.1 : 0.05;
  const double top = std::max(step, std::ceil(largest / step - 1e-9) * step);
  return {step, std::min(top, 1.0)};
}

// Takes the first step that leaves at most five whole steps under largest: 37 gives 10. Past the
// list it rounds up to thousands, so 9000 gives 2000.
int NiceCountStep(int largest) {
  for (int step : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000}) {
    if (largest / step <= 5) return step;
  }
  return (largest / 5 / 1000 + 1) * 1000;
}

std::string DecimalComma(double value, int decimals) { return DecimalText(value, decimals); }

// The swatch is a square of side t, set 0.2 t below the line top; the text's baseline sits 1.1 t
// down and 1.4 t to the right.
void DrawLegendItem(QPainter& p, QPointF at, double t, const QColor& color, const QString& text) {
  p.fillRect(QRectF(at.x(), at.y() + 0.2 * t, t, t), color);
  p.setPen(kInk);
  p.drawText(QPointF(at.x() + 1.4 * t, at.y() + 1.1 * t), text);
}

}  // namespace

FractionChartData FractionChartDataOf(std::span<const FractionObject> objects) {
  FractionChartData data;
  data.table = ComputeFractionTable(objects);
  for (const FractionObject& o : objects) {
    // A bin below 0, or at kThicknessBins or above, counts only in below_range or above_range. The
    // histogram plus both counts therefore equals the number of objects.
    const int bin = ThicknessBin(ThicknessMillimetres(o.thickness_px));
    if (bin < 0) {
      ++data.below_range;
    } else if (bin >= kThicknessBins) {
      ++data.above_range;
    } else {
      ++data.histogram[bin];
    }
  }
  return data;
}

FractionChartData FractionChartDataOf(const Album& album, const TTraces& traces) {
  return FractionChartDataOf(FractionObjectsOf(album.Thumbs, traces));
}

std::string PercentText(double share) {
  // Example: 0.1234 becomes 12.34 followed by " %"; NaN or infinity gives a dash.
  if (!std::isfinite(share)) return "—";
  return DecimalComma(100.0 * share, 2) + " %";
}

namespace {

// The smallest text the chart writes: below it a label goes rather than
// becomes unreadable.
constexpr double kMinTextPx = 7.0;

// Font sizes to try for a text of nominal size `px`, largest first.
std::vector<double> ShrinkingSizes(double px) {
  // Example: px 10.4 gives sizes 10, 9 and 8. Px 6.4 gives 7 alone, because every factor falls to
  // the 7-pixel floor and repeats are skipped.
  std::vector<double> sizes;
  for (double factor : {1.0, 0.875, 0.75}) {
    const double size = std::max(kMinTextPx, std::round(px * factor));
    if (sizes.empty() || size < sizes.back()) sizes.push_back(size);
  }
  return sizes;
}

// The shares' labels: the largest bar first, each label in the first place
// that is free (over the bar, then in it; level, then turned upright; at
// full size, then smaller). Bars that find no room go without.
void LayoutBarLabels(FractionChartLayout& layout, const FractionChartData& data,
                     const QRectF& area, double t) {
  // With no objects, no bar gets a label, not even the largest.
  if (data.table.total_count == 0) return;
  // Labels stay under the legend line and inside the picture.
  const QRectF room(QPointF(area.left(), area.top() + 3.1 * t),
                    QPointF(area.right(), layout.plot.bottom()));
  const double gap = std::max(1.0, 0.12 * t);
  struct Bar {
    int fraction;
    bool by_count;
    double share;
    QRectF rect;
  };
  std::vector<Bar> bars;
  for (int f = 0; f < kFractionCount; ++f) {
    bars.push_back({f, false, Finite(data.table.shares.by_area[f]), layout.area_bars[f]});
    bars.push_back({f, true, Finite(data.table.shares.by_count[f]), layout.count_bars[f]});
  }
  // The sort is stable, so among equal shares lower fractions come first, and within a fraction
  // the area bar comes before the count bar. That order also decides which of several equal bars
  // is always labelled.
  std::stable_sort(bars.begin(), bars.end(),
                   [](const Bar& a, const Bar& b) { return a.share > b.share; });

  // A box is free when it lies within room and, if placed inside, within its own bar. It must also
  // miss every other bar with height and stay at least gap away from each label placed so far.
  // Bars of zero height block nothing, and they are still labelled where a place is free.
  const auto is_free = [&](const QRectF& box, const Bar& own, bool inside) {
    if (!room.contains(box)) return false;
    if (inside && !own.rect.contains(box)) return false;
    for (const Bar& other : bars) {
      if (&other != &own && other.rect.height() > 0 && other.rect.intersects(box)) return false;
    }
    for (const BarLabel& placed : layout.labels) {
      if (placed.box.adjusted(-gap, -gap, gap, gap).intersects(box)) return false;
    }
    return true;
  };

  // The label sizes and their metrics, made once for all bars (the panel
  // draws the chart again as a run fills the album).
  const std::vector<double> sizes = ShrinkingSizes(0.8 * t);
  std::vector<QFontMetricsF> metrics_of;
  for (double px : sizes) metrics_of.emplace_back(ChartFont(px));
  for (const Bar& bar : bars) {
    const QString text = Q(DecimalComma(100.0 * bar.share, 1));
    const double x = bar.rect.center().x();
    std::optional<BarLabel> found;
    for (bool upright : {false, true}) {
      for (std::size_t k = 0; k < sizes.size(); ++k) {
        const double px = sizes[k];
        const QFontMetricsF& metrics = metrics_of[k];
        // The measured advance gets one pixel of slack; an upright label swaps it with the line
        // height for its box.
        const double along = metrics.horizontalAdvance(text) + 1, across = metrics.height();
        const QSizeF size = upright ? QSizeF(across, along) : QSizeF(along, across);
        for (bool inside : {false, true}) {
          // Over the bar, the box ends gap above the bar's top; inside, it begins gap below it.
          const double top = inside ? bar.rect.top() + gap : bar.rect.top() - gap - size.height();
          const QRectF box(x - size.width() / 2, top, size.width(), size.height());
          if (is_free(box, bar, inside)) {
            found = BarLabel{bar.fraction, bar.by_count, text, box, px, upright, inside};
            break;
          }
        }
        if (found) break;
      }
      if (found) break;
    }
    // The largest bar is never left unnamed: where nothing fits, its label
    // stands level over it at the smallest size and may reach over a
    // neighbour.
    if (!found && layout.labels.empty()) {
      const QFontMetricsF metrics(ChartFont(kMinTextPx));
      const QSizeF size(metrics.horizontalAdvance(text) + 1, metrics.height());
      // The clamp keeps the box within the area's width, and the max keeps the clamp's range valid
      // when the text is wider than the area.
      const double left = std::clamp(x - size.width() / 2, area.left(),
                                     std::max(area.left(), area.right() - size.width()));
      // The box is never raised above the room's top, so near the top it may cover the bar's own
      // upper end.
      const double top = std::max(room.top(), bar.rect.top() - gap - size.height());
      found = BarLabel{bar.fraction, bar.by_count, text, QRectF(QPointF(left, top), size),
                       kMinTextPx, false, false};
    }
    if (found) layout.labels.push_back(*found);
  }
}

// The fraction names and ranges under the pairs, one size for all, as large
// as the narrowest pair allows.
void LayoutTicks(FractionChartLayout& layout, const FractionScheme& scheme, double t) {
  // Each tick text may take the pair's group width less max(2, 0.3 t).
  const double width = layout.plot.width() / kFractionCount - std::max(2.0, 0.3 * t);
  // Returns the first size from ShrinkingSizes at which every text in the list fits that width, or
  // 0 when none does, so all ticks share one size.
  const auto fitting = [&](const std::vector<QString>& texts, double px, bool bold) {
    for (double size : ShrinkingSizes(px)) {
      const QFontMetricsF metrics(ChartFont(size, bold));
      bool fits = true;
      for (const QString& text : texts) fits = fits && metrics.horizontalAdvance(text) <= width;
      if (fits) return size;
    }
    return 0.0;
  };
  std::vector<QString> names, numbers, ranges;
  for (int f = 0; f < kFractionCount; ++f) {
    names.push_back(Q(FractionScheme::ShortLabel(f)));
    numbers.push_back(QString::number(f));
    ranges.push_back(Q(scheme.RangeText(f)));
  }
  double name_px = fitting(names, 0.95 * t, true);
  const bool short_names = name_px == 0;
  // When even the smallest size is too wide for the names, the fraction numbers 0, 1, ... replace
  // them at the nominal size.
  if (short_names) name_px = std::max(kMinTextPx, std::round(0.95 * t));
  const double range_px = fitting(ranges, 0.8 * t, false);
  for (int f = 0; f < kFractionCount; ++f) {
    FractionTick& tick = layout.ticks[f];
    tick.name = short_names ? numbers[f] : names[f];
    tick.range = range_px > 0 ? ranges[f] : QString();
    tick.name_px = name_px;
    // Once the ranges are dropped, range_px takes name_px; DrawChart skips empty range texts, so
    // the value goes unused.
    tick.range_px = range_px > 0 ? range_px : name_px;
  }
}

FractionChartLayout LayoutChart(const QRectF& area, const FractionChartData& data, double t) {
  FractionChartLayout layout;
  layout.text_px = t;
  // The axis reaches at least share_axis_at_least, even when every share is smaller.
  double largest = Finite(data.share_axis_at_least);
  for (int f = 0; f < kFractionCount; ++f) {
    largest = std::max({largest, Finite(data.table.shares.by_area[f]),
                        Finite(data.table.shares.by_count[f])});
  }
  layout.axis_max = ShareAxis(largest).second;
  // Title and legend above, the share axis on the left, two lines of labels
  // and the axis caption under the bars.
  const double left = area.left() + 3.6 * t;
  const double top = area.top() + 4.4 * t;
  const double bottom = area.bottom() - 3.9 * t;
  const double right = area.right() - 0.6 * t;
  // The plot keeps at least t of height when the area is too short for its margins.
  layout.plot = QRectF(QPointF(left, top), QPointF(right, std::max(top + t, bottom)));
  const double group = layout.plot.width() / kFractionCount;
  const double bar = group * 0.34;
  for (int f = 0; f < kFractionCount; ++f) {
    // Each pair fills 68 % of its group, the area bar left of the count bar, with 16 % of the
    // group free on each side.
    const double x = layout.plot.left() + f * group + (group - 2 * bar) / 2;
    const auto height = [&](double share) {
      // A bar's height is share / axis_max of the plot's height, cut to 0..1.
      return layout.plot.height() * std::clamp(Finite(share) / layout.axis_max, 0.0, 1.0);
    };
    const double ha = height(data.table.shares.by_area[f]);
    const double hc = height(data.table.shares.by_count[f]);
    layout.area_bars[f] = QRectF(x, layout.plot.bottom() - ha, bar, ha);
    layout.count_bars[f] = QRectF(x + bar, layout.plot.bottom() - hc, bar, hc);
  }
  LayoutBarLabels(layout, data, area, t);
  LayoutTicks(layout, data.scheme, t);
  return layout;
}

// A picture's bold title on the first line of `area`, in a painter saved for
// the picture.
void BeginPicture(QPainter& p, const QRectF& area, double t, const char* title) {
  // This save is undone by the single restore at the end of DrawChart and of DrawHistogram, so
  // every caller must end with exactly one restore.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(ChartFont(1.1 * t, true));
  p.setPen(kInk);
  p.drawText(QRectF(area.left(), area.top(), area.width(), 1.6 * t),
             Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(title));
}

void DrawChart(QPainter& p, const QRectF& area, const FractionChartData& data, double t_px) {
  const FractionChartLayout layout = LayoutChart(area, data, t_px);
  const double t = layout.text_px;
  const QRectF& plot = layout.plot;
  // Title, then the legend on a line of its own so a narrow panel keeps both.
  BeginPicture(p, area, t, "Фракционный состав");
  p.setFont(ChartFont(t));
  const double legend_y = area.top() + 1.7 * t;
  DrawLegendItem(p, QPointF(area.left() + 3.6 * t, legend_y), t, kAreaColor,
                 QString::fromUtf8("по площади"));
  DrawLegendItem(p, QPointF(area.left() + 3.6 * t + 9.5 * t, legend_y), t, kCountColor,
                 QString::fromUtf8("по количеству"));

  // Share axis with grid lines.
  const double step = ShareAxis(layout.axis_max).first;
  p.setFont(ChartFont(0.9 * t));
  // ShareAxis on axis_max yields the same step as on the largest share, because the top stays in
  // the same band. The 1e-9 lets the top grid line survive rounding in i × step.
  for (int i = 0; i * step <= layout.axis_max + 1e-9; ++i) {
    const double share = i * step;
    const double y = plot.bottom() - plot.height() * share / layout.axis_max;
    p.setPen(QPen(kGridColor, 0));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(kMutedInk);
    p.drawText(QRectF(area.left(), y - t, plot.left() - area.left() - 0.4 * t, 2 * t),
               Qt::AlignRight | Qt::AlignVCenter,
               QString::number(static_cast<int>(std::lround(share * 100))) + " %");
  }

  const bool empty = data.table.total_count == 0;
  const double group = plot.width() / kFractionCount;
  int dominant = -1;
  for (int f = 0; f < kFractionCount && !empty; ++f) {
    // This picks the first fraction with the largest finite share by area, and ties keep the lower
    // index. An empty table leaves -1, so no name is bold.
    if (dominant < 0 ||
        Finite(data.table.shares.by_area[f]) > Finite(data.table.shares.by_area[dominant]))
      dominant = f;
  }
  for (int f = 0; f < kFractionCount; ++f) {
    p.fillRect(layout.area_bars[f], kAreaColor);
    p.fillRect(layout.count_bars[f], kCountColor);
    // Fraction and thickness range under the pair; the fraction with the
    // largest share by area in bold, so the dominant one stands out.
    const FractionTick& tick = layout.ticks[f];
    const QRectF label(plot.left() + f * group, plot.bottom() + 0.3 * t, group, 1.2 * t);
    p.setPen(kInk);
    p.setFont(ChartFont(tick.name_px, f == dominant));
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, tick.name);
    if (!tick.range.isEmpty()) {
      p.setPen(kMutedInk);
      p.setFont(ChartFont(tick.range_px));
      p.drawText(label.translated(0, 1.2 * t), Qt::AlignHCenter | Qt::AlignVCenter, tick.range);
    }
  }
  for (const BarLabel& label : layout.labels) {
    p.setFont(ChartFont(label.px));
    // Labels inside a dark-blue area bar are white; all others, including those inside amber count
    // bars, use the dark ink.
    p.setPen(label.inside && !label.by_count ? QColor(Qt::white) : kInk);
    if (!label.upright) {
      p.drawText(label.box, Qt::AlignCenter, label.text);
      continue;
    }
    p.save();
    // An upright label is turned 90° anticlockwise about the box centre and drawn in a rectangle
    // with the box's sides swapped, so it lands back on the box.
    p.translate(label.box.center());
    p.rotate(-90);
    p.drawText(QRectF(-label.box.height() / 2, -label.box.width() / 2, label.box.height(),
                      label.box.width()),
               Qt::AlignCenter, label.text);
    p.restore();
  }
  p.setPen(QPen(kInk, 0));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.setPen(kMutedInk);
  p.setFont(ChartFont(0.85 * t));
  p.drawText(QRectF(plot.left(), plot.bottom() + 2.6 * t, plot.width(), 1.2 * t),
             Qt::AlignHCenter | Qt::AlignVCenter,
             empty ? QString::fromUtf8("Альбом пуст")
                   : QString::fromUtf8("толщина, мм; %1: %2 из %3 объектов")
                         .arg(Q(data.scheme.ThinnerLabel(false)))
                         .arg(data.table.thinner_count)
                         .arg(data.table.total_count));
  p.restore();
}

void DrawHistogram(QPainter& p, const QRectF& area, const FractionChartData& data, double t) {
  BeginPicture(p, area, t, "Толщина объектов, мм");
  p.setFont(ChartFont(0.85 * t));
  p.setPen(kMutedInk);
  const HistogramSpan& span = kThicknessHistogram;
  // The subtitle gives the bin step, plus the counts below and above the span only where they are
  // nonzero.
  QString outside = Q(span.StepText());
  if (data.below_range) outside += QString("; %1: %2").arg(Q(span.BelowText())).arg(data.below_range);
  if (data.above_range) outside += QString("; %1: %2").arg(Q(span.AboveText())).arg(data.above_range);
  p.drawText(QRectF(area.left(), area.top() + 1.5 * t, area.width(), 1.3 * t),
             Qt::AlignLeft | Qt::AlignVCenter, outside);

  const QRectF plot(QPointF(area.left() + 3.6 * t, area.top() + 4.3 * t),
                    QPointF(area.right() - 1.3 * t, std::max(area.top() + 5.3 * t,
                                                             area.bottom() - 2.0 * t)));
  // An empty histogram still gets an axis: a largest count of 0 is taken as 1, giving step 1 and
  // top 1.
  const int largest = *std::max_element(data.histogram.begin(), data.histogram.end());
  const int step = NiceCountStep(std::max(largest, 1));
  // The top is rounded up to a whole step: 37 with step 10 gives 40.
  const int top = std::max(step, (largest + step - 1) / step * step);
  // Millimetres map linearly, from span.FromMm() at the plot's left to span.ToMm() at its right.
  const auto x_of = [&](double mm) {
    return plot.left() +
           plot.width() * (mm - span.FromMm()) / (span.ToMm() - span.FromMm());
  };
  const auto y_of = [&](double count) { return plot.bottom() - plot.height() * count / top; };

  p.setFont(ChartFont(0.9 * t));
  for (int c = 0; c <= top; c += step) {
    p.setPen(QPen(kGridColor, 0));
    p.drawLine(QPointF(plot.left(), y_of(c)), QPointF(plot.right(), y_of(c)));
    p.setPen(kMutedInk);
    p.drawText(QRectF(area.left(), y_of(c) - t, plot.left() - area.left() - 0.4 * t, 2 * t),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(c));
  }
  const double bin_width = plot.width() / kThicknessBins;
  for (int b = 0; b < kThicknessBins; ++b) {
    if (!data.histogram[b]) continue;
    const double y = y_of(data.histogram[b]);
    // Empty bins are skipped, and each bar is inset half a pixel on both sides so neighbours stay
    // apart.
    p.fillRect(QRectF(plot.left() + b * bin_width + 0.5, y, bin_width - 1.0, plot.bottom() - y),
               kHistColor);
  }
  // Fraction bounds, and each fraction's number centred between its bounds.
  p.setFont(ChartFont(0.85 * t, true));
  for (int f = 0; f < kFractionCount; ++f) {
    const double low = data.scheme.LowerBoundMm(f);
    // For fraction 0, the number is centred between its lower bound and the span's end rather than
    // UpperBoundMm.
    const double high = f == 0 ? span.ToMm() : data.scheme.UpperBoundMm(f);
    p.setPen(QPen(kBoundColor, std::max(1.0, t / 9.0), Qt::DashLine));
    p.drawLine(QPointF(x_of(low), plot.top() - 1.2 * t), QPointF(x_of(low), plot.bottom()));
    p.setPen(kBoundColor);
    p.drawText(QRectF(x_of(low), plot.top() - 1.3 * t, x_of(high) - x_of(low), 1.2 * t),
               Qt::AlignHCenter | Qt::AlignVCenter, QString::number(f));
  }
  p.setPen(QPen(kInk, 0));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.setFont(ChartFont(0.9 * t));
  p.setPen(kMutedInk);
  // The marks step in integer hundredths of a millimetre and are divided by 100 only for placing.
  for (int mark = span.from_hundredths; mark <= span.to_hundredths; mark += span.tick_hundredths) {
    const double x = x_of(mark / 100.0);
    p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 0.3 * t));
    p.drawText(QRectF(x - 2 * t, plot.bottom() + 0.3 * t, 4 * t, 1.3 * t),
               Qt::AlignHCenter | Qt::AlignVCenter, Q(HistogramSpan::EdgeText(mark)));
  }
  p.restore();
}

}  // namespace

FractionChartLayout LayoutFractionChart(const QRectF& area, const FractionChartData& data) {
  return LayoutChart(area, data, TextPx(area));
}

void DrawFractionChart(QPainter& p, const QRectF& area, const FractionChartData& data) {
  DrawChart(p, area, data, TextPx(area));
}

void DrawThicknessHistogram(QPainter& p, const QRectF& area, const FractionChartData& data) {
  DrawHistogram(p, area, data, TextPx(area));
}

QRectF FractionChartPart(const QRectF& area) {
  const double gap = TextPx(area);
  return QRectF(area.left(), area.top(), area.width(), (area.height() - gap) * 0.58);
}

FractionChartLayout LayoutFractionCharts(const QRectF& area, const FractionChartData& data) {
  // This uses the whole area's text size, as DrawFractionCharts does, so the layout matches the
  // chart it draws in the upper part.
  return LayoutChart(FractionChartPart(area), data, TextPx(area));
}

void DrawFractionCharts(QPainter& p, const QRectF& area, const FractionChartData& data) {
  // One text size for both, taken from the whole picture.
  const double t = TextPx(area);
  const QRectF chart = FractionChartPart(area);
  DrawChart(p, chart, data, t);
  // Example: an 876 × 736 area with t of 13 gives a chart 419.3 pixels tall; the histogram starts
  // 13 pixels below it and takes the remaining 303.7.
  DrawHistogram(p,
                QRectF(area.left(), chart.bottom() + t, area.width(),
                       area.bottom() - chart.bottom() - t),
                data, t);
}

QImage RenderFractionCharts(const FractionChartData& data, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  const double margin = 12;
  DrawFractionCharts(p, QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin),
                     data);
  return image;
}

void SaveFractionCharts(const std::string& path, const FractionChartData& data) {
  const QSize size(900, 760);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format follows the extension, compared case-insensitively: ".SVG" also gives SVG, and any
  // other name gives PNG.
  const bool svg = path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                               .compare(".svg", Qt::CaseInsensitive) == 0;
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QString::fromUtf8("Фракционный состав"));
    // The painter ends when this block closes, so the generator has finished writing into bytes
    // before they go to the file.
    QPainter p(&generator);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    DrawFractionCharts(p, QRectF(12, 12, size.width() - 24, size.height() - 24), data);
  } else if (!RenderFractionCharts(data, size).save(&buffer, "PNG")) {
    throw ExportError("Не удалось записать файл \"" + path + "\".", path);
  }
  // The file is written only once the whole picture is in memory, with Commit after WriteAll.
  AtomicFileStream file(path);
  file.WriteAll(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  file.Commit();
}

}  // namespace vemo
