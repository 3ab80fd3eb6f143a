#include "app/journal/journal_compare_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vemo {

QString LocalStartText(const std::string& started_at_utc) {
  const QDateTime t = QDateTime::fromString(QString::fromStdString(started_at_utc), Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime().toString("dd.MM.yyyy HH:mm")
                     : QString::fromStdString(started_at_utc);
}

QString AnalysisTitle(const AnalysisSummary& analysis) {
  return QString::fromStdString(analysis.sample) + "\n" + LocalStartText(analysis.started_at) +
         QString(" (№%1)").arg(analysis.id);
}

void DrawFractionBars(QPainter& painter, const QRectF& rect, const QString& title,
                      const std::array<double, kFractionCount>& shares, double scale_max) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect, Qt::white);
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const QRectF title_box(rect.left(), rect.top() + 4, rect.width(), 2 * line);
  painter.setPen(Qt::black);
  painter.drawText(title_box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);

  // Plot area: room for the title above, fraction numbers and shares below.
  const QRectF plot(rect.left() + 8, title_box.bottom() + line + 4, rect.width() - 16,
                    rect.height() - 2 * line - 3 * line - 16);
  if (plot.height() <= 4 || plot.width() <= 4) {
    painter.restore();
    return;
  }
  painter.setPen(QPen(Qt::gray, 1));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  const double slot = plot.width() / kFractionCount;
  const double top = scale_max > 0 ? scale_max : 1.0;
  for (int f = 0; f < kFractionCount; ++f) {
    const double share = std::isfinite(shares[f]) ? std::clamp(shares[f], 0.0, top) : 0.0;
    const double h = plot.height() * share / top;
    const QRectF bar(plot.left() + f * slot + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
    painter.fillRect(bar, QColor::fromHsv(30 + f * 20, 160, 200));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(plot.left() + f * slot, bar.top() - line, slot, line),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QString::number(shares[f] * 100, 'f', 1));
    painter.drawText(QRectF(plot.left() + f * slot, plot.bottom() + 2, slot, line),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(f));
  }
  painter.drawText(QRectF(rect.left(), plot.bottom() + line + 4, rect.width(), line),
                   Qt::AlignHCenter, "фракция (доля по площади, %)");
  painter.restore();
}

FractionBarsWidget::FractionBarsWidget(const AnalysisSummary& analysis, double scale_max,
                                       QWidget* parent)
    : QWidget(parent), analysis_(analysis), scale_max_(scale_max) {
  setMinimumSize(220, 260);
}

void FractionBarsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFractionBars(painter, QRectF(rect()), AnalysisTitle(analysis_), analysis_.area_share,
                   scale_max_);
}

JournalCompareDialog::JournalCompareDialog(const std::vector<AnalysisSummary>& analyses,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Сравнение анализов");
  setObjectName("JournalCompareDialog");
  // One scale for all charts, so that equal bars mean equal shares.
  double scale_max = 0;
  for (const AnalysisSummary& a : analyses) {
    for (double s : a.area_share) {
      if (std::isfinite(s)) scale_max = std::max(scale_max, s);
    }
  }
  scale_max = scale_max > 0 ? std::min(1.0, std::ceil(scale_max * 10) / 10) : 1.0;

  auto* charts = new QHBoxLayout;
  for (const AnalysisSummary& a : analyses) {
    auto* chart = new FractionBarsWidget(a, scale_max);
    charts_.push_back(chart);
    charts->addWidget(chart);
  }

  table_ = new QTableWidget(kFractionCount, static_cast<int>(analyses.size()));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList rows;
  for (int f = 0; f < kFractionCount; ++f) rows << QString("Фракция %1, %").arg(f);
  table_->setVerticalHeaderLabels(rows);
  for (int c = 0; c < static_cast<int>(analyses.size()); ++c) {
    const AnalysisSummary& a = analyses[static_cast<std::size_t>(c)];
    table_->setHorizontalHeaderItem(
        c, new QTableWidgetItem(QString::fromStdString(a.sample) + QString(" (№%1)").arg(a.id)));
    for (int f = 0; f < kFractionCount; ++f) {
      auto* item = new QTableWidgetItem(QString::number(a.area_share[f] * 100, 'f', 2));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(f, c, item);
    }
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  close->button(QDialogButtonBox::Close)->setText("Закрыть");
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(charts, 3);
  layout->addWidget(table_, 2);
  layout->addWidget(close);
  resize(240 * static_cast<int>(std::max<std::size_t>(analyses.size(), 2)), 560);
}

}  // namespace vemo
