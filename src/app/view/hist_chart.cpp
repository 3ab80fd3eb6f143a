#include "app/view/hist_chart.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/view/floating_bar.h"
#include "pipeline/pre_chart.h"

namespace vemo {
namespace {

// The logarithmic value axis starts half a count below 1, so that a count of
// 1 still shows; the top leaves a quarter of the largest count free.
constexpr double kAxisBottomLog = -0.30103;  // log10(0.5)
constexpr double kAxisHeadroom = 1.25;

const std::array<std::uint32_t, 256>* LineSeries(const PreChartSeries& s, int i) {
  const std::array<std::uint32_t, 256>* lines[3] = {&s.red, &s.green, &s.blue};
  return lines[i];
}

QRectF PlotRect(QSize size) {
  return QRectF(QPointF(0, 0), QSizeF(size))
      .adjusted(kPreChartMarginPx, kPreChartMarginPx, -kPreChartMarginPx, -kPreChartMarginPx);
}

ColorRef ToColorRef(const QColor& c) { return MakeColorRef(c.red(), c.green(), c.blue()); }

}  // namespace

PreChartSeries SeriesFromCounts(const TvmPreChart& counts) {
  PreChartSeries s;
  s.empty = false;
  s.intensity = counts.brightness;
  s.red = counts.red;
  s.green = counts.green;
  s.blue = counts.blue;
  return s;
}

PreChartGeometry LayOutPreChart(const PreChartSeries& series, QSize size) {
  PreChartGeometry g;
  g.plot = PlotRect(size);
  if (series.empty || g.plot.isEmpty()) return g;
  std::uint32_t largest = 0;
  for (const auto* h : {&series.intensity, &series.red, &series.green, &series.blue})
    largest = std::max(largest, *std::max_element(h->begin(), h->end()));
  const double top_log = std::log10(std::max<double>(largest, 1) * kAxisHeadroom);
  const QRectF plot = g.plot;
  auto y_of = [&](std::uint32_t count) {
    if (count == 0) return plot.bottom();
    const double share =
        (std::log10(static_cast<double>(count)) - kAxisBottomLog) / (top_log - kAxisBottomLog);
    return plot.bottom() - share * plot.height();
  };
  // Bars on whole pixels, at least one wide; a later level may cover part
  // of an earlier one when there are more levels than pixels.
  auto edge = [&](int level) { return std::round(plot.left() + level * plot.width() / 256.0); };
  for (int j = 0; j < 256; ++j) {
    if (series.intensity[j] == 0) continue;
    const double left = edge(j);
    const double right = std::max(left + 1, edge(j + 1));
    g.bars.push_back(
        {QRectF(QPointF(left, y_of(series.intensity[j])), QPointF(right, plot.bottom())), j});
  }
  for (int i = 0; i < 3; ++i) {
    const auto& counts = *LineSeries(series, i);
    g.lines[i].reserve(256);
    for (int j = 0; j < 256; ++j)
      g.lines[i].append(QPointF(plot.left() + (j + 0.5) * plot.width() / 256.0, y_of(counts[j])));
  }
  return g;
}

void PaintPreChart(QPainter& painter, const PreChartSeries& series, QSize size, bool antialias) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, antialias);
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  const PreChartGeometry g = LayOutPreChart(series, size);
  painter.setPen(Qt::NoPen);
  for (const PreChartGeometry::Bar& bar : g.bars)
    painter.fillRect(bar.rect, QColor(bar.level, bar.level, bar.level));
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    painter.setPen(QPen(kPreLineColours[i], 1));
    painter.drawPolyline(g.lines[i]);
  }
  painter.restore();
}

MetaPicture PreChartMetaPicture(const PreChartSeries& series, QSize size) {
  constexpr int u = kMetafileUnitsPerPixel;
  MetaPicture m;
  m.width_px = size.width();
  m.height_px = size.height();
  m.units_per_pixel = u;
  auto unit = [](double px) { return static_cast<int>(std::lround(px * u)); };
  m.fills.push_back({0, 0, size.width() * u, size.height() * u, MakeColorRef(255, 255, 255)});
  const PreChartGeometry g = LayOutPreChart(series, size);
  for (const PreChartGeometry::Bar& bar : g.bars) {
    m.fills.push_back({unit(bar.rect.left()), unit(bar.rect.top()), unit(bar.rect.right()),
                       unit(bar.rect.bottom()), MakeColorRef(bar.level, bar.level, bar.level)});
  }
  for (int i = 0; i < 3; ++i) {
    if (g.lines[i].isEmpty()) continue;
    MetaPolyline line;
    line.colour = ToColorRef(kPreLineColours[i]);
    line.width = u;  // one screen pixel
    for (const QPointF& p : g.lines[i]) line.points.push_back({unit(p.x()), unit(p.y())});
    m.polylines.push_back(std::move(line));
  }
  return m;
}

int PreChartLevelAt(QSize size, double x) {
  const QRectF plot = PlotRect(size);
  if (plot.isEmpty() || x < plot.left() || x >= plot.right()) return -1;
  return std::clamp(static_cast<int>((x - plot.left()) * 256.0 / plot.width()), 0, 255);
}

QMimeData* PreChartMimeData(const PreChartSeries& series, QSize size, bool antialias,
                            bool enhanced) {
  auto* mime = new QMimeData;
  const MetaPicture picture = PreChartMetaPicture(series, size);
  const std::vector<std::uint8_t> meta = enhanced ? WriteEmf(picture) : WriteWmf(picture);
  mime->setData(
      enhanced ? "image/x-emf" : "image/x-wmf",
      QByteArray(reinterpret_cast<const char*>(meta.data()), static_cast<qsizetype>(meta.size())));

  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&svg);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle("Гистограмма");
  {
    QPainter painter(&generator);
    PaintPreChart(painter, series, size, antialias);
  }
  mime->setData("image/svg+xml", svg.data());

  QImage png(size, QImage::Format_RGB32);
  {
    QPainter painter(&png);
    PaintPreChart(painter, series, size, antialias);
  }
  mime->setImageData(png);
  return mime;
}

PreChart::PreChart(QWidget* parent) : QWidget(parent) {
  setObjectName("QChart");
  setFixedSize(kPreChartSize);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);

  popup_ = new QMenu(this);
  popup_->setObjectName("QChartPopup");
  BtnPreSmooth = popup_->addAction("Фильтрация");
  BtnPreSmooth->setObjectName("BtnPreSmooth");
  BtnPreSmooth->setCheckable(true);
  popup_->addSeparator();
  BtnPreZoomIn = popup_->addAction("Увеличить размер окна");
  BtnPreZoomIn->setObjectName("BtnPreZoomIn");
  BtnPreZoomOut = popup_->addAction("Уменьшить размер окна");
  BtnPreZoomOut->setObjectName("BtnPreZoomOut");
  BtnPreCopyWMF = popup_->addAction("Копировать как WMF");
  BtnPreCopyWMF->setObjectName("BtnPreCopyWMF");
  BtnPreCopyEMF = popup_->addAction("Копировать как EMF");
  BtnPreCopyEMF->setObjectName("BtnPreCopyEMF");
  popup_->addSeparator();
  BtnQChartAntiAlias = popup_->addAction("Сглаживание");
  BtnQChartAntiAlias->setObjectName("BtnQChartAntiAlias");
  BtnQChartAntiAlias->setCheckable(true);

  connect(BtnQChartAntiAlias, &QAction::toggled, this, &PreChart::setAntialias);
  connect(BtnPreCopyWMF, &QAction::triggered, this, [this] { copyToClipboard(false); });
  connect(BtnPreCopyEMF, &QAction::triggered, this, [this] { copyToClipboard(true); });
}

void PreChart::setSeries(const PreChartSeries& series) {
  series_ = series;
  update();
}

void PreChart::clearSeries() { setSeries(PreChartSeries{}); }

void PreChart::setAntialias(bool on) {
  antialias_ = on;
  update();
}

QString PreChart::tipAt(double x) const {
  if (series_.empty) return {};
  const int level = PreChartLevelAt(size(), x);
  return level < 0 ? QString() : QString::number(level);
}

void PreChart::updateMenuStates() {
  BtnPreZoomIn->setEnabled(FloatingBar::CanGrow(this));
  BtnPreZoomOut->setEnabled(FloatingBar::CanShrink(this));
}

void PreChart::copyToClipboard(bool enhanced) const {
  // A clipboard held by another program keeps its old contents.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setMimeData(PreChartMimeData(series_, size(), antialias_, enhanced));
}

void PreChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPreChart(painter, series_, size(), antialias_);
}

void PreChart::mouseMoveEvent(QMouseEvent* event) {
  const int level = series_.empty ? -1 : PreChartLevelAt(size(), event->position().x());
  if (level == tip_level_) return;
  tip_level_ = level;
  if (level < 0) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPosition().toPoint(), QString::number(level), this);
  }
}

void PreChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return;
  updateMenuStates();
  popup_->popup(event->globalPosition().toPoint());
}

void PreChart::leaveEvent(QEvent*) {
  tip_level_ = -1;
  QToolTip::hideText();
}

}  // namespace vemo
