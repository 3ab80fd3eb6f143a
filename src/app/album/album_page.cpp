#include "app/album/album_page.h"

#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/album/album_model.h"
#include "app/album/fraction_panel.h"
#include "app/album/thumb_delegate.h"
#include "app/album/thumbs_view.h"
#include "app/app_settings.h"
#include "app/texts.h"
#include "app/view/image_view.h"
#include "app/widgets/info_panel.h"
#include "objects/vemo_trace.h"

namespace vemo {
namespace {

// Three panes since the fractions came; a two-pane state would close them.
constexpr char kSplitterKey[] = "AlbumPage/SplitterWithFractions";
// The report lists the first 26 feature slots, the longest lines it has.
constexpr int kReportFeatures = 26;

QWidget* WithPanel(InfoPanel* panel, QWidget* body) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel);
  layout->addWidget(body, 1);
  return box;
}

}  // namespace

AlbumPage::AlbumPage(const Album* album, const TTraces* traces, QWidget* parent)
    : QWidget(parent),
      album_(album),
      thumbs_model_(new AlbumModel(&album->Thumbs, this)),
      fthumbs_model_(new AlbumModel(&album->fThumbs, this)),
      delegate_(new ThumbDelegate(this)),
      thumbs_(new ThumbsView),
      fthumbs_(new ThumbsView),
      pre_image_(new ImageView),
      info_memo_(new QTextEdit),
      thumbs_info_(new InfoPanel(texts::kThumbsInfoCaption, texts::kThumbsInfoStart)),
      fthumbs_info_(new InfoPanel(texts::kFilterInfoCaption, texts::kFilterInfoText)),
      preview_info_(new InfoPanel(texts::kPreviewInfoCaption, texts::kPreviewInfoText)),
      stat_info_(new InfoPanel(texts::kStatInfoCaption, texts::kStatInfoStart)),
      fractions_(new FractionPanel(album, traces)) {
  thumbs_->setObjectName("Thumbs");
  fthumbs_->setObjectName("fThumbs");
  pre_image_->setObjectName("PreImage");
  info_memo_->setObjectName("InfoMemo");
  thumbs_->setModel(thumbs_model_);
  fthumbs_->setModel(fthumbs_model_);
  thumbs_->setItemDelegate(delegate_);
  fthumbs_->setItemDelegate(delegate_);
  pre_image_->setAutoFit(true);
  info_memo_->setReadOnly(true);
  info_memo_->setLineWrapMode(QTextEdit::NoWrap);

  // Album above the filter view on the left, preview above the properties on
  // the right; the album gets most of the room.
  auto* left = new QSplitter(Qt::Vertical);
  left->addWidget(WithPanel(thumbs_info_, thumbs_));
  left->addWidget(WithPanel(fthumbs_info_, fthumbs_));
  left->setStretchFactor(0, 3);
  left->setStretchFactor(1, 1);
  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(WithPanel(preview_info_, pre_image_));
  right->addWidget(WithPanel(stat_info_, info_memo_));
  right->setStretchFactor(0, 1);
  right->setStretchFactor(1, 2);
  split_ = new QSplitter(Qt::Horizontal);
  split_->addWidget(left);
  split_->addWidget(right);
  // The fractions beside the album, in a pane of their own that never lays
  // over the album; it is the one pane the user may close.
  split_->addWidget(fractions_);
  split_->setStretchFactor(0, 3);
  split_->setStretchFactor(1, 1);
  split_->setStretchFactor(2, 2);
  split_->setChildrenCollapsible(false);
  split_->setCollapsible(2, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split_);
  // Where the user leaves the splitter, it stays in later runs.
  connect(split_, &QSplitter::splitterMoved, this, [this] {
    QSettings(kSettingsOrganization, kSettingsApplication)
        .setValue(kSplitterKey, split_->saveState());
  });

  connect(thumbs_info_, &InfoPanel::clicked, thumbs_, [this] { thumbs_->setFocus(); });
  connect(fthumbs_info_, &InfoPanel::clicked, fthumbs_, [this] { fthumbs_->setFocus(); });
  connect(preview_info_, &InfoPanel::clicked, pre_image_, [this] { pre_image_->setFocus(); });
}

int AlbumPage::propertiesWidthPx() const {
  const QFontMetrics memo(info_memo_->font());
  int widest = 0;
  for (int slot = 0; slot < kReportFeatures; ++slot) {
    const ShapeSlot& s = kShapeSlots[slot];
    widest = std::max(widest, memo.horizontalAdvance(QString::fromUtf8(s.name) + ": 0000.00 " +
                                                     QString::fromUtf8(s.units)));
  }
  widest += 2 * (info_memo_->frameWidth() +
                 static_cast<int>(std::ceil(info_memo_->document()->documentMargin()))) +
            info_memo_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The header: bold caption, spacing, and the longest of its texts.
  QFont bold = stat_info_->font();
  bold.setBold(true);
  const int header =
      QFontMetrics(bold).horizontalAdvance(stat_info_->caption()) + 12 + 12 +
      QFontMetrics(stat_info_->font()).horizontalAdvance(texts::kStatInfoAfterDelete);
  return std::max(widest, header);
}

void AlbumPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (split_placed_) return;
  split_placed_ = true;
  const QVariant saved = QSettings(kSettingsOrganization, kSettingsApplication).value(kSplitterKey);
  if (saved.isValid() && split_->restoreState(saved.toByteArray())) return;
  // First run: two cells of the album and the properties pane as wide as its
  // names need (a quarter of the rest at least) come first; the fractions
  // take a third of the page (at most 480 px) of what is left.
  const int album_min = 2 * (kDefaultThumbSize + kThumbBorderPx) +
                        thumbs_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int all = split_->width() - 2 * split_->handleWidth();
  const int fractions =
      std::clamp(all - album_min - propertiesWidthPx(), 0, std::min(all / 3, 480));
  const int total = all - fractions;
  const int right =
      std::clamp(propertiesWidthPx(), total / 4, std::max(total / 4, total - album_min));
  split_->setSizes({total - right, right, fractions});
}

AlbumModel* AlbumPage::model(AlbumViewId id) const {
  return id == AlbumViewId::kThumbs ? thumbs_model_ : fthumbs_model_;
}

void AlbumPage::reload() {
  thumbs_model_->reload();
  fthumbs_model_->reload();
  thumbs_->selectRow(album_->Thumbs.Selected());
  fthumbs_->selectRow(album_->fThumbs.Selected());
  fractions_->refresh();
}

void AlbumPage::sync() {
  // Pictures already shown do not change while a run appends, so only the
  // rows past the known ones are read.
  for (AlbumViewId id : {AlbumViewId::kThumbs, AlbumViewId::kFilter}) {
    AlbumModel* m = model(id);
    if (m->rowCount() != m->view().Count()) {
      m->sync();
      view(id)->selectRow(m->view().Selected());
    }
  }
  fractions_->refresh();
}

void AlbumPage::captionsChanged() {
  thumbs_model_->captionsChanged();
  fthumbs_model_->captionsChanged();
}

void AlbumPage::setCellSize(int width_px, int height_px) {
  thumbs_model_->setCellSize({width_px, height_px});
  fthumbs_model_->setCellSize({width_px, height_px});
  thumbs_->doItemsLayout();
  fthumbs_->doItemsLayout();
}

void AlbumPage::showPreview(const QImage& picture) { pre_image_->setImage(picture); }

void AlbumPage::clearPreview() { pre_image_->clear(); }

void AlbumPage::resetPreview() {
  pre_image_->setBackgroundColor(PackedToColor(album_->settings.background_color));
  pre_image_->clear();
}

void AlbumPage::showReport(const std::vector<ReportLine>& lines) {
  info_memo_->clear();
  QTextCursor cursor(info_memo_->document());
  bool first = true;
  for (const ReportLine& line : lines) {
    QTextCharFormat format;
    format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(line.underline);
    if (!first) cursor.insertBlock();
    cursor.insertText(QString::fromStdString(line.text), format);
    first = false;
  }
  info_memo_->moveCursor(QTextCursor::Start);
}

}  // namespace vemo
