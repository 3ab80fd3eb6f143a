#pragma once

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPolygonF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "app/view/metafile_writer.h"

class QMimeData;
class QPainter;

namespace vemo {

class TvmPreChart;

/// The chart's initial size, its margins and the window of "Фильтрация".
inline constexpr QSize kPreChartSize(200, 150);
inline constexpr int kPreChartMarginPx = 2;
inline constexpr std::uint8_t kPreChartSmoothWindow = 9;
/// Metafile copies use this many logical units per screen pixel, so that
/// lines between levels keep their shape when the picture is enlarged.
inline constexpr int kMetafileUnitsPerPixel = 10;

/// The points of the four series: `preIntensity` (a bar per level in that
/// level's grey), `preRed`, `preGreen`, `preBlue` (lines). Empty means the
/// series have no points at all.
struct PreChartSeries {
  bool empty = true;
  std::array<std::uint32_t, 256> intensity{};
  std::array<std::uint32_t, 256> red{};
  std::array<std::uint32_t, 256> green{};
  std::array<std::uint32_t, 256> blue{};
};

/// The series of a refresh: level j of every histogram is point (j, count).
PreChartSeries SeriesFromCounts(const TvmPreChart& counts);

/// Line colours of the series, in drawing order red, green (the dark green
/// 0, 128, 0), blue.
inline const QColor kPreLineColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};

/// The chart laid out in a size: bars of non-zero levels and the three
/// lines, on a logarithmic value axis. A zero count has no bar; its line
/// point lies on the bottom of the plot.
struct PreChartGeometry {
  struct Bar {
    QRectF rect;
    int level = 0;
  };
  QRectF plot;
  std::vector<Bar> bars;
  QPolygonF lines[3];
};
PreChartGeometry LayOutPreChart(const PreChartSeries& series, QSize size);

/// Draws the chart (white background, bars, lines) into `size` at the
/// painter's origin.
void PaintPreChart(QPainter& painter, const PreChartSeries& series, QSize size, bool antialias);

/// The same chart as filled rectangles and polylines for the metafile writers.
MetaPicture PreChartMetaPicture(const PreChartSeries& series, QSize size);

/// The level under x in a chart of `size`, or -1 outside the plot.
int PreChartLevelAt(QSize size, double x);

/// The clipboard contents of a chart copy: the Windows Metafile (image/x-wmf)
/// or, `enhanced`, the Enhanced Metafile (image/x-emf), with an SVG and a PNG
/// of the same chart for programs that read neither.
QMimeData* PreChartMimeData(const PreChartSeries& series, QSize size, bool antialias,
                            bool enhanced);

/// The chart `QChart` of the floating bar "Гистограмма" with its context menu
/// `QChartPopup`; a tip shows the level under the mouse.
class PreChart : public QWidget {
  Q_OBJECT
 public:
  explicit PreChart(QWidget* parent = nullptr);

  void setSeries(const PreChartSeries& series);
  /// Removes every point of every series.
  void clearSeries();
  const PreChartSeries& series() const { return series_; }
  bool antialias() const { return antialias_; }
  void setAntialias(bool on);
  /// The text of the tip at x (the level), empty outside the plot or without points.
  QString tipAt(double x) const;

  QMenu* popup() const { return popup_; }
  /// Sets the enabled states of the size commands, as when the menu opens.
  void updateMenuStates();
  QAction* BtnPreSmooth = nullptr;        ///< "Фильтрация"
  QAction* BtnPreZoomIn = nullptr;        ///< "Увеличить размер окна"
  QAction* BtnPreZoomOut = nullptr;       ///< "Уменьшить размер окна"
  QAction* BtnPreCopyWMF = nullptr;       ///< "Копировать как WMF"
  QAction* BtnPreCopyEMF = nullptr;       ///< "Копировать как EMF"
  QAction* BtnQChartAntiAlias = nullptr;  ///< "Сглаживание"

  /// Puts the chart on the clipboard as a metafile (enhanced or not), SVG and PNG.
  void copyToClipboard(bool enhanced) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PreChartSeries series_;
  bool antialias_ = false;
  QMenu* popup_ = nullptr;
  int tip_level_ = -1;
};

}  // namespace vemo
