#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <vector>

#include "journal/journal_records.h"

class QPainter;
class QTableWidget;

namespace vemo {

/// Draws the seven area shares of one analysis as bars in `rect`, with its
/// title above and the scale 0 .. `scale_max` (a share, 0..1) shared by the
/// charts beside it.
void DrawFractionBars(QPainter& painter, const QRectF& rect, const QString& title,
                      const std::array<double, kFractionCount>& shares, double scale_max);

/// One analysis's fraction chart.
class FractionBarsWidget : public QWidget {
  Q_OBJECT
 public:
  FractionBarsWidget(const AnalysisSummary& analysis, double scale_max, QWidget* parent = nullptr);
  const AnalysisSummary& analysis() const { return analysis_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AnalysisSummary analysis_;
  double scale_max_;
};

/// "Сравнение анализов": the fraction charts of two to six analyses side by
/// side on one scale, and their shares as a table.
class JournalCompareDialog : public QDialog {
  Q_OBJECT
 public:
  JournalCompareDialog(const std::vector<AnalysisSummary>& analyses, QWidget* parent = nullptr);
  const std::vector<FractionBarsWidget*>& charts() const { return charts_; }
  QTableWidget* table() const { return table_; }

 private:
  std::vector<FractionBarsWidget*> charts_;
  QTableWidget* table_ = nullptr;
};

/// The title of an analysis in charts and lists: sample and local start time.
QString AnalysisTitle(const AnalysisSummary& analysis);
/// The start time of an analysis in local time.
QString LocalStartText(const std::string& started_at_utc);

}  // namespace vemo
