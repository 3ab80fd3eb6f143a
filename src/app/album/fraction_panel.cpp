#include "app/album/fraction_panel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/texts.h"
#include "app/widgets/info_panel.h"
#include "export/fraction_results.h"

namespace vemo {
namespace {

class ChartCanvas : public QWidget {
 public:
  explicit ChartCanvas(const FractionChartData* data) : data_(data) {
    setMinimumSize(100, 180);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DrawFractionCharts(p, QRectF(rect()).adjusted(6, 6, -6, -6), *data_);
  }

 private:
  const FractionChartData* data_;
};

// The table wants room for every row (and the scroll bar under them when
// its columns are wider than the pane); where the pane is lower it shrinks
// to a few rows and scrolls, never cut.
class ShareTable : public QTableWidget {
 public:
  ShareTable() : QTableWidget(kFractionCount + 2, 5) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  }
  QSize sizeHint() const override {
    int height = horizontalHeader()->sizeHint().height() + verticalHeader()->length() +
                 2 * frameWidth();
    if (horizontalHeader()->length() > viewport()->width()) {
      height += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    return {QTableWidget::sizeHint().width(), height};
  }
  QSize minimumSizeHint() const override {
    return {60, horizontalHeader()->sizeHint().height() +
                    3 * verticalHeader()->defaultSectionSize() + 2 * frameWidth()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTableWidget::resizeEvent(event);
    // A narrower pane may need the horizontal scroll bar's room.
    updateGeometry();
  }
};

QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignRight) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QTableWidgetItem* ShareCell(double share) {
  QTableWidgetItem* item = Cell(QString::fromStdString(PercentText(share)));
  item->setData(Qt::UserRole, share);
  return item;
}

}  // namespace

FractionPanel::FractionPanel(const Album* album, const TTraces* traces, QWidget* parent)
    : QWidget(parent),
      album_(album),
      traces_(traces),
      info_(new InfoPanel(texts::kFractionsInfoCaption, texts::kFractionsInfoText)),
      chart_(new ChartCanvas(&data_)),
      table_(new ShareTable) {
  setObjectName("FractionPanel");
  chart_->setObjectName("FractionChart");
  table_->setObjectName("FractionTable");
  table_->setHorizontalHeaderLabels({QString::fromUtf8("Фракция"), QString::fromUtf8("мм"),
                                     QString::fromUtf8("по площади"),
                                     QString::fromUtf8("по кол-ву"),
                                     QString::fromUtf8("объектов")});
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  // Widths follow the texts once per refresh (`resizeColumnsToContents`),
  // not at every cell written: a run refreshes the panel as the album grows.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setWordWrap(false);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(info_);
  layout->addWidget(chart_, 1);
  layout->addWidget(table_);
  refresh();
}

void FractionPanel::refresh() {
  data_ = FractionChartDataOf(*album_, *traces_);
  // Cells are written only where their text changed.
  const auto set = [this](int row, int column, QTableWidgetItem* fresh) {
    const QTableWidgetItem* old = table_->item(row, column);
    if (old && old->text() == fresh->text() && old->data(Qt::UserRole) == fresh->data(Qt::UserRole)) {
      delete fresh;
      return;
    }
    table_->setItem(row, column, fresh);
  };
  const FractionTable& t = data_.table;
  for (int f = 0; f < kFractionCount; ++f) {
    set(f, 0, Cell(QString::fromStdString(FractionLabel(f)), Qt::AlignLeft));
    set(f, 1, Cell(QString::fromStdString(FractionRangeText(f)), Qt::AlignLeft));
    set(f, 2, ShareCell(t.shares.by_area[f]));
    set(f, 3, ShareCell(t.shares.by_count[f]));
    set(f, 4, Cell(QString::number(t.counts[f])));
  }
  const int thinner = kFractionCount, total = kFractionCount + 1;
  set(thinner, 0, Cell(QString::fromUtf8("тоньше"), Qt::AlignLeft));
  set(thinner, 1, Cell(QString::fromStdString(Fractions().ThinnerRangeText()), Qt::AlignLeft));
  set(thinner, 2, ShareCell(t.thinner_by_area));
  set(thinner, 3, ShareCell(t.thinner_by_count));
  set(thinner, 4, Cell(QString::number(t.thinner_count)));
  set(total, 0, Cell(QString::fromUtf8("Всего"), Qt::AlignLeft));
  set(total, 1, Cell(QString()));
  set(total, 2, Cell(QString()));
  set(total, 3, Cell(QString()));
  set(total, 4, Cell(QString::number(t.total_count)));
  info_->setText(t.total_count ? QString::fromUtf8("Объектов в альбоме: %1").arg(t.total_count)
                               : QString(texts::kFractionsInfoText));
  table_->resizeColumnsToContents();
  chart_->update();
}

}  // namespace vemo
