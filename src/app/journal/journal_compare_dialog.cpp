#include "app/journal/journal_compare_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "export/fraction_scheme.h"
#include "report/fraction_chart.h"

namespace vemo {

QString LocalStartText(const std::string& started_at_utc) {
  const QDateTime t = QDateTime::fromString(QString::fromStdString(started_at_utc), Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime().toString("dd.MM.yyyy HH:mm")
                     : QString::fromStdString(started_at_utc);
}

QRect AvailableScreenArea(const QWidget* near) {
  QScreen* screen = near ? near->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
}

void FitIntoScreen(QWidget& dialog, QSize wanted, const QWidget* near) {
  const QRect area = AvailableScreenArea(near);
  // The window manager's frame and title bar come on top of the size.
  const QSize room(area.width() - 16, area.height() - 48);
  dialog.resize(wanted.boundedTo(room).expandedTo(dialog.minimumSize().boundedTo(room)));
  QRect frame(QPoint(0, 0), dialog.size() + QSize(8, 32));
  frame.moveCenter(near ? near->window()->geometry().center() : area.center());
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
  dialog.move(frame.topLeft());
}

QString SharePercentText(double share) {
  if (!std::isfinite(share)) return QString::fromUtf8("—");
  return QString::number(share * 100, 'f', 2).replace('.', ',');
}

QString AnalysisTitle(const AnalysisSummary& analysis) {
  return QString::fromStdString(analysis.sample) + "\n" + LocalStartText(analysis.started_at) +
         QString(" (№%1)").arg(analysis.id);
}

FractionBarsWidget::FractionBarsWidget(const AnalysisSummary& analysis, double axis_share,
                                       QWidget* parent)
    : QWidget(parent), analysis_(analysis), axis_share_(axis_share) {
  setMinimumSize(kChartMinWidth, 260);
}

void FractionBarsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QFontMetrics metrics(font());
  const QRect title(0, 4, width(), 2 * metrics.height());
  painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   AnalysisTitle(analysis_));
  // The journal keeps the shares and counts; the objects thinner than every
  // fraction are what the fractions leave of the album.
  FractionChartData data;
  data.scheme = analysis_.scheme;
  data.table.shares.by_area = analysis_.area_share;
  data.table.shares.by_count = analysis_.count_share;
  data.table.counts = analysis_.objects;
  data.table.total_count = analysis_.objects_album;
  data.share_axis_at_least = axis_share_;
  data.table.thinner_count = std::max(
      0, analysis_.objects_album - std::accumulate(analysis_.objects.begin(), analysis_.objects.end(), 0));
  DrawFractionChart(painter, QRectF(6, title.bottom() + 4, width() - 12, height() - title.bottom() - 10),
                    data);
}

JournalCompareDialog::JournalCompareDialog(const std::vector<AnalysisSummary>& analyses,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Сравнение анализов");
  setObjectName("JournalCompareDialog");
  double largest = 0;
  for (const AnalysisSummary& a : analyses) {
    for (int f = 0; f < kFractionCount; ++f) {
      if (std::isfinite(a.area_share[f])) largest = std::max(largest, a.area_share[f]);
      if (std::isfinite(a.count_share[f])) largest = std::max(largest, a.count_share[f]);
    }
  }
  // As many charts side by side as the screen holds, the rest on further
  // rows (six: three and three on a 1366-pixel screen); a scroll bar where
  // even that is too much.
  const QRect screen = AvailableScreenArea(parent);
  const int count = static_cast<int>(analyses.size());
  const int fit = std::max(1, (screen.width() - 60) / (kChartMinWidth + 12));
  const int columns = std::min(count <= 3 ? count : (count + 1) / 2, fit);
  const int chart_rows = (count + columns - 1) / std::max(columns, 1);
  auto* charts_box = new QWidget;
  auto* charts = new QGridLayout(charts_box);
  charts->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    auto* chart = new FractionBarsWidget(analyses[static_cast<std::size_t>(i)], largest);
    charts_.push_back(chart);
    charts->addWidget(chart, i / columns, i % columns);
  }
  charts_area_ = new QScrollArea;
  charts_area_->setWidgetResizable(true);
  charts_area_->setFrameShape(QFrame::NoFrame);
  charts_area_->setWidget(charts_box);

  table_ = new QTableWidget(kFractionCount, static_cast<int>(analyses.size()));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows are fractions by number. Where the analyses share their bounds the
  // row names the range; where they do not, each share names its own, so
  // that no one reads shares of different ranges as comparable.
  const bool one_scheme =
      std::all_of(analyses.begin(), analyses.end(),
                  [&](const AnalysisSummary& a) { return a.scheme == analyses.front().scheme; });
  QStringList rows;
  for (int f = 0; f < kFractionCount; ++f) {
    std::string row = FractionLabel(f);
    if (one_scheme && !analyses.empty()) row += " (" + analyses.front().scheme.RangeText(f) + " мм)";
    rows << QString::fromStdString(row + ", %");
  }
  table_->setVerticalHeaderLabels(rows);
  for (int c = 0; c < static_cast<int>(analyses.size()); ++c) {
    const AnalysisSummary& a = analyses[static_cast<std::size_t>(c)];
    table_->setHorizontalHeaderItem(
        c, new QTableWidgetItem(QString::fromStdString(a.sample) + QString(" (№%1)").arg(a.id)));
    for (int f = 0; f < kFractionCount; ++f) {
      QString text = SharePercentText(a.area_share[f]);
      if (!one_scheme) text += QString::fromStdString(" (" + a.scheme.RangeText(f) + " мм)");
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(f, c, item);
    }
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  close->button(QDialogButtonBox::Close)->setText("Закрыть");
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  // The table as high as its rows, no higher: the charts take the rest.
  table_->resizeRowsToContents();
  table_->setMaximumHeight(table_->horizontalHeader()->sizeHint().height() +
                           table_->verticalHeader()->length() + 2 * table_->frameWidth() +
                           table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  layout->addWidget(charts_area_, 1);
  layout->addWidget(table_, 0);
  layout->addWidget(close);
  table_->setMinimumHeight(120);
  FitIntoScreen(*this, QSize(columns * 320 + 40, chart_rows * 290 + table_->maximumHeight() + 80),
                parent);
}

}  // namespace vemo
