#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "album/album.h"
#include "export/fraction_results.h"
#include "objects/vemo_trace.h"

class QPainter;

namespace vemo {

/// What the fraction chart and the thickness histogram show of one album.
struct FractionChartData {
  FractionTable table;                           ///< from the fraction results
  /// The bounds the table was computed with: the program's, or those an
  /// analysis of the journal was made with.
  FractionScheme scheme = Fractions();
  std::array<int, kThicknessBins> histogram{};   ///< objects per bin of kThicknessHistogram
  int below_range = 0;                           ///< at or below the histogram's span
  int above_range = 0;                           ///< above the histogram's span
  /// The share axis reaches at least this share: charts set side by side
  /// then share one scale, and equal bars mean equal shares.
  double share_axis_at_least = 0;
};

/// The album objects' table (the fraction results' own) and histogram.
FractionChartData FractionChartDataOf(std::span<const FractionObject> objects);
/// The same of the album's objects (the view `Thumbs`): what the panel, the
/// protocol and the chart file all show of an analysis.
FractionChartData FractionChartDataOf(const Album& album, const TTraces& traces);

/// A share as a percentage with two decimals and a decimal comma: 0.12345 ->
/// "12,35 %"; not a number (empty album) -> "—".
std::string PercentText(double share);

/// A bar's share written beside it. `box` is the room the text takes on the
/// page (turned labels included); `px` its font size; `upright` text reads
/// bottom to top; `inside` sits in the bar's top end, light on the bar colour.
struct BarLabel {
  int fraction = 0;
  bool by_count = false;
  QString text;
  QRectF box;
  double px = 0;
  bool upright = false;
  bool inside = false;
};

/// Text of a fraction under its pair of bars, fitted to the pair's width.
struct FractionTick {
  QString name;         ///< "Фр. 2", or "2" where that does not fit
  QString range;        ///< "4,2–4,5", empty where it does not fit
  double name_px = 0;   ///< font sizes, the same for every fraction
  double range_px = 0;
};

/// Where the bar chart puts its bars inside `area`, for drawing and for tests.
struct FractionChartLayout {
  QRectF plot;                                   ///< the bars' frame; 0 % at its bottom
  double axis_max = 0;                           ///< share at the top of `plot`
  std::array<QRectF, kFractionCount> area_bars;  ///< share by area
  std::array<QRectF, kFractionCount> count_bars; ///< share by count
  double text_px = 0;                            ///< size of the chart's text
  /// The shares over (or in) the bars. Larger bars are labelled first and
  /// keep theirs; no two boxes meet, and no box lies on another bar. A bar
  /// without room for a readable label has none.
  std::vector<BarLabel> labels;
  std::array<FractionTick, kFractionCount> ticks;
};

FractionChartLayout LayoutFractionChart(const QRectF& area, const FractionChartData& data);
/// Where `DrawFractionCharts` puts the bar chart inside `area` (the layout
/// of its bars is `LayoutFractionChart` of this, with the text size of `area`).
QRectF FractionChartPart(const QRectF& area);
/// The bar chart's layout as `DrawFractionCharts` draws it into `area`.
FractionChartLayout LayoutFractionCharts(const QRectF& area, const FractionChartData& data);

/// The bar chart: two bars per fraction (share by area, share by count) with
/// a legend, the share over each bar where it fits and the fraction with its
/// thickness range under each pair.
void DrawFractionChart(QPainter& p, const QRectF& area, const FractionChartData& data);
/// The histogram of the album's thickness values with the fraction bounds as
/// vertical lines and the fraction numbers between them.
void DrawThicknessHistogram(QPainter& p, const QRectF& area, const FractionChartData& data);
/// Both, the chart above the histogram: the one picture the window's panel,
/// the batch tool's file and the protocol show.
void DrawFractionCharts(QPainter& p, const QRectF& area, const FractionChartData& data);

/// Both pictures on a white image of `size` pixels.
QImage RenderFractionCharts(const FractionChartData& data, QSize size = QSize(900, 760));

/// Writes both pictures to `path`: SVG when it ends in ".svg", else PNG.
/// Throws `ExportError` when the file cannot be written; a failed write
/// leaves no partial file. Needs a QGuiApplication (fonts).
void SaveFractionCharts(const std::string& path, const FractionChartData& data);

}  // namespace vemo
