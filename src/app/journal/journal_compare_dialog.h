#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <vector>

#include "journal/journal_records.h"

class QPainter;
class QScrollArea;
class QTableWidget;

namespace vemo {

/// The narrowest a compared chart gets before its row wraps.
inline constexpr int kChartMinWidth = 260;

/// The part of the screen near `near` (the primary one without it) that
/// windows may take: without task bars and docks.
QRect AvailableScreenArea(const QWidget* near);
/// Gives `dialog` the size it `wanted`, but never more than the available
/// screen area, and places it over `near`'s window, wholly on the screen.
void FitIntoScreen(QWidget& dialog, QSize wanted, const QWidget* near);

/// One analysis's fraction chart (the window's and the protocol's own
/// drawing) under its title.
class FractionBarsWidget : public QWidget {
  Q_OBJECT
 public:
  /// `axis_share`: the largest share of all analyses compared, so that every
  /// chart has the same scale.
  explicit FractionBarsWidget(const AnalysisSummary& analysis, double axis_share = 0,
                              QWidget* parent = nullptr);
  const AnalysisSummary& analysis() const { return analysis_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AnalysisSummary analysis_;
  double axis_share_ = 0;
};

/// "Сравнение анализов": the fraction charts of two to six analyses side by
/// side, and their shares as a table.
class JournalCompareDialog : public QDialog {
  Q_OBJECT
 public:
  JournalCompareDialog(const std::vector<AnalysisSummary>& analyses, QWidget* parent = nullptr);
  const std::vector<FractionBarsWidget*>& charts() const { return charts_; }
  QTableWidget* table() const { return table_; }
  QScrollArea* chartsArea() const { return charts_area_; }

 private:
  std::vector<FractionBarsWidget*> charts_;
  QScrollArea* charts_area_ = nullptr;
  QTableWidget* table_ = nullptr;
};

/// The title of an analysis in charts and lists: sample and local start time.
QString AnalysisTitle(const AnalysisSummary& analysis);
/// A share as the tables write it for a reader: percent, two decimals after
/// a comma ("67,73"); "—" where there is none.
QString SharePercentText(double share);
/// The start time of an analysis in local time.
QString LocalStartText(const std::string& started_at_utc);

}  // namespace vemo
