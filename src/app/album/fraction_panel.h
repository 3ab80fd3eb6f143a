#pragma once

#include <QWidget>

#include "album/album.h"
#include "objects/vemo_trace.h"
#include "report/fraction_chart.h"

class QTableWidget;

namespace vemo {

class InfoPanel;

/// The panel "Фракции" of the page "Образец": the fraction chart and the
/// thickness histogram of the album `Thumbs`, drawn by the same routine as
/// the batch tool's picture and the protocol, and a table of the shares and
/// object counts per fraction. `refresh()` reads the album again.
class FractionPanel : public QWidget {
  Q_OBJECT
 public:
  FractionPanel(const Album* album, const TTraces* traces, QWidget* parent = nullptr);

  /// Recomputes the table from the fraction results and redraws.
  void refresh();

  const FractionChartData& data() const { return data_; }
  /// Rows 0..6 the fractions, row 7 the objects thinner than every fraction, row 8
  /// the album's total; columns fraction, range, share by area, share by
  /// count, objects. Share cells keep the exact value as Qt::UserRole.
  QTableWidget* table() const { return table_; }
  QWidget* chart() const { return chart_; }

 private:
  const Album* album_;
  const TTraces* traces_;
  FractionChartData data_;
  InfoPanel* info_;
  QWidget* chart_;
  QTableWidget* table_;
};

}  // namespace vemo
