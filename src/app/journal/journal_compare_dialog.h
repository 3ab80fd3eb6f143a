#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <vector>

#include "journal/journal_records.h"

class QPainter;
class QTableWidget;

namespace vemo {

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

 private:
  std::vector<FractionBarsWidget*> charts_;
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
