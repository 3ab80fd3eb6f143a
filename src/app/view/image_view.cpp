#include "app/view/image_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <cmath>

#include "app/cursors.h"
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

// Whole screen pixels an extent needs; a rounding error of a fitted zoom
// (796.0000001) must not ask for one more pixel and a scroll bar.
int CeilPixels(double extent) { return static_cast<int>(std::ceil(extent - 1e-6)); }

}  // namespace

QVector<QLine> MaskOutline(const SelectionMask& mask) {
  QVector<QLine> lines;
  if (mask.IsEmpty()) return lines;
  const int words = mask.RowWords();
  const int y1 = std::max(0, static_cast<int>(mask.Y1()));
  const int y2 = std::min(mask.Height() - 1, static_cast<int>(mask.Y2()));
  std::vector<std::uint64_t> diff(words);
  std::vector<std::uint64_t> zero(words, 0);
  // Vertical edges are joined down the rows into one segment per column run,
  // so that a dashed pen runs on along them instead of restarting every row.
  std::vector<int> run_start(mask.Width() + 1, -1);
  std::vector<int> run_last(mask.Width() + 1, -1);
  auto vertical_edge = [&](int x, int y) {
    if (run_start[x] >= 0 && run_last[x] == y - 1) {
      run_last[x] = y;
      return;
    }
    if (run_start[x] >= 0) lines.append(QLine(x, run_start[x], x, run_last[x] + 1));
    run_start[x] = y;
    run_last[x] = y;
  };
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
        vertical_edge(w * 64 + std::countr_zero(starts), y);
        starts &= starts - 1;
      }
      while (ends) {
        vertical_edge(w * 64 + std::countr_zero(ends) + 1, y);
        ends &= ends - 1;
      }
    }
  }
  for (std::size_t x = 0; x < run_start.size(); ++x) {
    if (run_start[x] >= 0) {
      lines.append(QLine(static_cast<int>(x), run_start[x], static_cast<int>(x), run_last[x] + 1));
    }
  }
  return lines;
}

ImageView::ImageView(QWidget* parent) : QAbstractScrollArea(parent) {
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::black);
  viewport()->setPalette(pal);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  h_scroll_ = new QVariantAnimation(this);
  v_scroll_ = new QVariantAnimation(this);
  for (QVariantAnimation* animation : {h_scroll_, v_scroll_}) {
    animation->setDuration(kSmoothScrollMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
  }
  connect(h_scroll_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { horizontalScrollBar()->setValue(v.toInt()); });
  connect(v_scroll_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
}

void ImageView::setImage(const QImage& image) {
  // Shared, not converted: painting reads only the pixels it shows, so a
  // scan costs nothing more when it is shown again and again during a run.
  image_ = image;
  outline_.clear();
  if (auto_fit_) {
    fitToWindow();
  }
  UpdateScrollBars();
  viewport()->update();
  emit imageChanged();
  emit selectionChanged();
  emit viewChanged();
}

void ImageView::shareImage(const ImageView& other) {
  image_ = other.image_;
  outline_.clear();
  if (auto_fit_) fitToWindow();
  UpdateScrollBars();
  viewport()->update();
  emit imageChanged();
  emit viewChanged();
}

void ImageView::clear() { setImage(QImage()); }

void ImageView::setBackgroundColor(const QColor& colour) {
  background_ = colour;
  viewport()->update();
}

void ImageView::setSelection(const SelectionMask& mask, bool active) {
  outline_ = active ? MaskOutline(mask) : QVector<QLine>();
  viewport()->update();
  emit selectionChanged();
}

void ImageView::clearSelection() {
  outline_.clear();
  viewport()->update();
  emit selectionChanged();
}

void ImageView::setZoom(double percent) {
  if (!(percent > 0)) return;
  if (std::clamp(percent, kMinZoomPercent, kMaxZoomPercent) == zoom_) return;
  // Keep the image point at the centre of the view where it is.
  zoomAt(percent, mapToImage(viewport()->rect().center()));
}

void ImageView::zoomAt(double percent, const QPointF& image_point) {
  if (!(percent > 0)) return;
  percent = std::clamp(percent, kMinZoomPercent, kMaxZoomPercent);
  const bool changed = percent != zoom_;
  zoom_ = percent;
  UpdateScrollBars();
  centreOn(image_point);
  viewport()->update();
  if (changed) emit zoomChanged(zoom_);
  emit viewChanged();
}

void ImageView::centreOn(const QPointF& image_point) {
  if (!hasImage()) return;
  // The viewport takes its size for this zoom only in the next layout pass:
  // centre in the size it is going to have.
  const QSize area = FillArea(zoom_);
  const QPointF scaled = image_point * (zoom_ / 100.0);
  h_scroll_->stop();
  v_scroll_->stop();
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(scaled.x() - area.width() / 2.0)));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(scaled.y() - area.height() / 2.0)));
}

void ImageView::fitToWindow() {
  if (!hasImage()) return;
  setZoom(FitZoom());
}

void ImageView::fitToWidth() {
  if (!hasImage()) return;
  double z = 100.0 * maximumViewportSize().width() / image_.width();
  z = 100.0 * FillArea(z).width() / image_.width();
  zoomAt(z, QPointF(image_.width() / 2.0, mapToImage(viewport()->rect().center()).y()));
}

void ImageView::fitToHeight() {
  if (!hasImage()) return;
  double z = 100.0 * maximumViewportSize().height() / image_.height();
  z = 100.0 * FillArea(z).height() / image_.height();
  zoomAt(z, QPointF(mapToImage(viewport()->rect().center()).x(), image_.height() / 2.0));
}

void ImageView::zoomToRect(const QRectF& image_rect) {
  if (!hasImage() || image_rect.isEmpty()) return;
  auto fill = [&](QSize area) {
    return 100.0 * std::min(area.width() / image_rect.width(), area.height() / image_rect.height());
  };
  // The part usually leaves the rest of the image around it: scroll bars.
  zoomAt(fill(FillArea(fill(maximumViewportSize()))), image_rect.center());
}

void ImageView::setAutoFit(bool on) {
  auto_fit_ = on;
  if (on) fitToWindow();
}

double ImageView::FitZoom() const {
  // The whole image fits, so no scroll bar takes room from it.
  const QSize area = maximumViewportSize();
  if (image_.isNull() || area.isEmpty()) return zoom_;
  return 100.0 * std::min(static_cast<double>(area.width()) / image_.width(),
                          static_cast<double>(area.height()) / image_.height());
}

QSize ImageView::FillArea(double zoom) const {
  // A bar shows while the image overflows across it, and a bar narrows the
  // area so that the other may be needed too: two passes settle it.
  const QSize full = maximumViewportSize();
  const QSizeF scaled = QSizeF(image_.size()) * (zoom / 100.0);
  const int v_bar = verticalScrollBar()->sizeHint().width();
  const int h_bar = horizontalScrollBar()->sizeHint().height();
  auto shown = [](Qt::ScrollBarPolicy policy, double extent, int room) {
    return policy == Qt::ScrollBarAlwaysOn ||
           (policy == Qt::ScrollBarAsNeeded && CeilPixels(extent) > room);
  };
  QSize area = full;
  for (int pass = 0; pass < 2; ++pass) {
    const bool v = shown(verticalScrollBarPolicy(), scaled.height(), area.height());
    const bool h = shown(horizontalScrollBarPolicy(), scaled.width(), area.width());
    area = full - QSize(v ? v_bar : 0, h ? h_bar : 0);
  }
  return area;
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

QRectF ImageView::visibleImageRect() const {
  if (!hasImage()) return {};
  const QRectF shown(mapToImage(QPoint(0, 0)), QSizeF(viewport()->size()) / (zoom_ / 100.0));
  return shown.intersected(QRectF(QPointF(0, 0), QSizeF(image_.size())));
}

QPointF ImageView::mapToImage(const QPoint& viewport_point) const {
  return (QPointF(viewport_point) - Origin()) / (zoom_ / 100.0);
}

QPointF ImageView::mapFromImage(const QPointF& image_point) const {
  return image_point * (zoom_ / 100.0) + Origin();
}

void ImageView::UpdateScrollBars() {
  const QSizeF scaled = ScaledSize();
  const QSize area = FillArea(zoom_);
  horizontalScrollBar()->setPageStep(area.width());
  verticalScrollBar()->setPageStep(area.height());
  horizontalScrollBar()->setRange(0, std::max(0, CeilPixels(scaled.width()) - area.width()));
  verticalScrollBar()->setRange(0, std::max(0, CeilPixels(scaled.height()) - area.height()));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

void ImageView::setMouseTool(MouseTool tool) {
  tool_ = tool;
  pressed_ = Qt::NoButton;
  zoom_band_ = QRect();
  switch (tool) {
    case MouseTool::kNone:
      viewport()->unsetCursor();
      break;
    case MouseTool::kPicker:
      SetToolCursor(kCrDrop1);
      break;
    case MouseTool::kScroll:
      SetToolCursor(kCrHand0);
      break;
    case MouseTool::kZoom:
      SetToolCursor(kCrZoom0);
      break;
  }
  viewport()->update();
}

void ImageView::SetToolCursor(int number) { viewport()->setCursor(CursorByNumber(number)); }

void ImageView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton && tool_ != MouseTool::kZoom) {
    emit contextMenuRequested(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (pressed_ != Qt::NoButton) return;  // one drag at a time
  pressed_ = event->button();
  press_pos_ = last_pos_ = pos;
  if (tool_ == MouseTool::kZoom) {
    SetToolCursor(pressed_ == Qt::RightButton ? kCrZoom2 : kCrZoom1);
  } else if (tool_ == MouseTool::kScroll && pressed_ == Qt::LeftButton) {
    SetToolCursor(kCrHand2);
    h_scroll_->stop();
    v_scroll_->stop();
  }
  event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (tool_ == MouseTool::kScroll && pressed_ == Qt::LeftButton) {
    const QPoint delta = pos - last_pos_;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
  } else if (tool_ == MouseTool::kZoom && pressed_ == Qt::LeftButton) {
    const QRect band = QRect(press_pos_, pos).normalized();
    if (band.width() > kZoomToolDragPx || band.height() > kZoomToolDragPx) {
      zoom_band_ = band;
      viewport()->update();
    }
  }
  last_pos_ = pos;
  emit imageMouseMoved(mapToImage(pos), event->modifiers());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != pressed_) return;
  const QPoint pos = event->position().toPoint();
  pressed_ = Qt::NoButton;
  if (tool_ == MouseTool::kZoom) {
    SetToolCursor(kCrZoom0);
    const QRect band = zoom_band_;
    zoom_band_ = QRect();
    if (event->button() == Qt::LeftButton && band.isValid()) {
      zoomToRect(QRectF(mapToImage(band.topLeft()), mapToImage(band.bottomRight())));
    } else if (event->button() == Qt::LeftButton) {
      zoomAt(zoom_ * kZoomToolFactor, mapToImage(pos));
    } else if (event->button() == Qt::RightButton) {
      zoomAt(zoom_ / kZoomToolFactor, mapToImage(pos));
    }
    viewport()->update();
  } else if (tool_ == MouseTool::kScroll) {
    SetToolCursor(kCrHand0);
  }
  event->accept();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  emit imageDoubleClicked(mapToImage(event->position().toPoint()), event->button());
  // A double click is also a press: the tools see both clicks.
  mousePressEvent(event);
}

void ImageView::wheelEvent(QWheelEvent* event) {
  if (!smooth_scrolling_ || !event->pixelDelta().isNull()) {
    // Touchpads send pixel steps that are smooth already.
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One notch (120 eighths of a degree) scrolls three single steps.
  const QPoint steps = event->angleDelta() * 3 / 120;
  const bool sideways = event->modifiers() & Qt::ShiftModifier;
  const int along = sideways ? steps.y() : steps.x();
  const int down = sideways ? steps.x() : steps.y();
  if (along) SmoothScroll(horizontalScrollBar(), h_scroll_, -along);
  if (down) SmoothScroll(verticalScrollBar(), v_scroll_, -down);
  event->accept();
}

void ImageView::SmoothScroll(QScrollBar* bar, QVariantAnimation* animation, int steps) {
  // A step during a running animation adds to where that one was going.
  const int from = bar->value();
  const int base =
      animation->state() == QAbstractAnimation::Running ? animation->endValue().toInt() : from;
  const int to = std::clamp(base + steps * bar->singleStep(), bar->minimum(), bar->maximum());
  animation->stop();
  if (to == from) return;
  animation->setStartValue(from);
  animation->setEndValue(to);
  animation->start();
}

void ImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), background_);
  if (image_.isNull()) return;
  const double scale = zoom_ / 100.0;
  const QPointF origin = Origin();
  // Draw only the part of the image under the exposed area.
  const QRectF exposed_image((QPointF(event->rect().topLeft()) - origin) / scale,
                             QSizeF(event->rect().size()) / scale);
  const QRect source = exposed_image.toAlignedRect().intersected(image_.rect());
  if (source.isEmpty()) return;
  const QRectF target(origin + QPointF(source.topLeft()) * scale, QSizeF(source.size()) * scale);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100.0);
  painter.drawImage(target, image_, source);

  if (!outline_.isEmpty()) {
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    QPen light(QColor(255, 255, 255), 0);  // cosmetic: one screen pixel at any zoom
    QPen dark(QColor(0, 0, 0), 0, Qt::DashLine);
    painter.setPen(light);
    painter.drawLines(outline_);
    painter.setPen(dark);
    painter.drawLines(outline_);
    painter.restore();
  }
  if (zoom_band_.isValid()) {
    painter.setPen(QPen(Qt::white, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(zoom_band_);
  }
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (auto_fit_) fitToWindow();
  UpdateScrollBars();
  emit viewChanged();
}

void ImageView::scrollContentsBy(int, int) {
  viewport()->update();
  emit viewChanged();
}

}  // namespace vemo
