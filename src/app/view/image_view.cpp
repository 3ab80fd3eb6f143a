#include "app/view/image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/selection_mask.h"

namespace vemo {
namespace {

// Appends one segment per run of set bits in `words` (a row of bits, bit x%64
// of word x/64 = column x) at the horizontal line `y`.
void AppendRuns(const std::uint64_t* words, int word_count, int y, QVector<QLine>& out) {
  int run_start = -1;
  for (int w = 0; w <= word_count; ++w) {
    std::uint64_t bits = w < word_count ? words[w] : 0;
    if (bits == 0 && run_start < 0) continue;
    if (bits == ~std::uint64_t{0} && run_start >= 0) continue;
    for (int b = 0; b < 64; ++b) {
      const bool set = (bits >> b) & 1u;
      const int x = w * 64 + b;
      if (set && run_start < 0) run_start = x;
      if (!set && run_start >= 0) {
        out.append(QLine(run_start, y, x, y));
        run_start = -1;
      }
      if (w == word_count) break;
    }
  }
}

}  // namespace

QVector<QLine> MaskOutline(const SelectionMask& mask) {
  QVector<QLine> lines;
  if (mask.IsEmpty()) return lines;
  const int words = mask.RowWords();
  const int y1 = std::max(0, static_cast<int>(mask.Y1()));
  const int y2 = std::min(mask.Height() - 1, static_cast<int>(mask.Y2()));
  std::vector<std::uint64_t> diff(words);
  std::vector<std::uint64_t> zero(words, 0);
  for (int y = y1; y <= y2 + 1 && y <= mask.Height(); ++y) {
    // Horizontal edges at line y: where row y-1 and row y differ.
    const std::uint64_t* above = y > y1 ? mask.Row(y - 1).data() : zero.data();
    const std::uint64_t* here = y < mask.Height() && y <= y2 ? mask.Row(y).data() : zero.data();
    for (int w = 0; w < words; ++w) diff[w] = above[w] ^ here[w];
    AppendRuns(diff.data(), words, y, lines);
    if (here == zero.data()) continue;
    // Vertical edges in row y: at the start and end of every run.
    for (int w = 0; w < words; ++w) {
      const std::uint64_t bits = here[w];
      const std::uint64_t prev_carry = w > 0 ? here[w - 1] >> 63 : 0;
      const std::uint64_t next_carry = w + 1 < words ? here[w + 1] & 1u : 0;
      std::uint64_t starts = bits & ~((bits << 1) | prev_carry);
      std::uint64_t ends = bits & ~((bits >> 1) | (next_carry << 63));
      while (starts) {
        const int x = w * 64 + std::countr_zero(starts);
        lines.append(QLine(x, y, x, y + 1));
        starts &= starts - 1;
      }
      while (ends) {
        const int x = w * 64 + std::countr_zero(ends) + 1;
        lines.append(QLine(x, y, x, y + 1));
        ends &= ends - 1;
      }
    }
  }
  return lines;
}

ImageView::ImageView(QWidget* parent) : QAbstractScrollArea(parent) {
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::black);
  viewport()->setPalette(pal);
  viewport()->setAutoFillBackground(false);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
}

void ImageView::setImage(const QImage& image) {
  image_ = image;
  pixmap_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
  outline_.clear();
  if (auto_fit_) {
    fitToWindow();
  }
  UpdateScrollBars();
  viewport()->update();
  emit imageChanged();
}

void ImageView::clear() { setImage(QImage()); }

void ImageView::setSelection(const SelectionMask& mask, bool active) {
  outline_ = active ? MaskOutline(mask) : QVector<QLine>();
  viewport()->update();
}

void ImageView::clearSelection() {
  outline_.clear();
  viewport()->update();
}

void ImageView::setZoom(double percent) {
  if (!(percent > 0)) return;
  percent = std::clamp(percent, kMinZoomPercent, kMaxZoomPercent);
  if (percent == zoom_) return;
  // Keep the image point at the centre of the view where it is.
  const QPointF centre = mapToImage(viewport()->rect().center());
  zoom_ = percent;
  UpdateScrollBars();
  if (hasImage()) {
    const QPointF scaled = centre * (zoom_ / 100.0);
    horizontalScrollBar()->setValue(static_cast<int>(scaled.x() - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(static_cast<int>(scaled.y() - viewport()->height() / 2.0));
  }
  viewport()->update();
  emit zoomChanged(zoom_);
}

void ImageView::fitToWindow() {
  if (!hasImage()) return;
  setZoom(FitZoom());
}

void ImageView::setAutoFit(bool on) {
  auto_fit_ = on;
  if (on) fitToWindow();
}

double ImageView::FitZoom() const {
  const QSize area = viewport()->size();
  if (image_.isNull() || area.isEmpty()) return zoom_;
  return 100.0 * std::min(static_cast<double>(area.width()) / image_.width(),
                          static_cast<double>(area.height()) / image_.height());
}

QSizeF ImageView::ScaledSize() const { return QSizeF(image_.size()) * (zoom_ / 100.0); }

QPointF ImageView::Origin() const {
  // Centred while smaller than the view, scrolled otherwise.
  const QSizeF scaled = ScaledSize();
  const qreal x = scaled.width() < viewport()->width() ? (viewport()->width() - scaled.width()) / 2
                                                       : -horizontalScrollBar()->value();
  const qreal y = scaled.height() < viewport()->height()
                      ? (viewport()->height() - scaled.height()) / 2
                      : -verticalScrollBar()->value();
  return {x, y};
}

QPointF ImageView::mapToImage(const QPoint& viewport_point) const {
  return (QPointF(viewport_point) - Origin()) / (zoom_ / 100.0);
}

QPointF ImageView::mapFromImage(const QPointF& image_point) const {
  return image_point * (zoom_ / 100.0) + Origin();
}

void ImageView::UpdateScrollBars() {
  const QSizeF scaled = ScaledSize();
  const QSize area = viewport()->size();
  horizontalScrollBar()->setPageStep(area.width());
  verticalScrollBar()->setPageStep(area.height());
  horizontalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(std::ceil(scaled.width())) - area.width()));
  verticalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(std::ceil(scaled.height())) - area.height()));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

void ImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), Qt::black);
  if (pixmap_.isNull()) return;
  const double scale = zoom_ / 100.0;
  const QPointF origin = Origin();
  // Draw only the part of the image under the exposed area.
  const QRectF exposed_image((QPointF(event->rect().topLeft()) - origin) / scale,
                             QSizeF(event->rect().size()) / scale);
  const QRect source = exposed_image.toAlignedRect().intersected(pixmap_.rect());
  if (source.isEmpty()) return;
  const QRectF target(origin + QPointF(source.topLeft()) * scale, QSizeF(source.size()) * scale);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100.0);
  painter.drawPixmap(target, pixmap_, source);

  if (!outline_.isEmpty()) {
    painter.translate(origin);
    painter.scale(scale, scale);
    QPen light(QColor(255, 255, 255), 0);  // cosmetic: one screen pixel at any zoom
    QPen dark(QColor(0, 0, 0), 0, Qt::DashLine);
    painter.setPen(light);
    painter.drawLines(outline_);
    painter.setPen(dark);
    painter.drawLines(outline_);
  }
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (auto_fit_) fitToWindow();
  UpdateScrollBars();
}

void ImageView::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace vemo
