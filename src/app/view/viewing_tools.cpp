#include "app/view/viewing_tools.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <cmath>

#include "app/commands.h"
#include "app/shell.h"
#include "app/view/floating_bar.h"
#include "app/view/glass_image.h"
#include "app/view/hist_chart.h"
#include "app/view/image_view.h"
#include "app/view/nav_image.h"
#include "app/view/picker_panel.h"
#include "core/sample_view.h"
#include "pipeline/pre_chart.h"

namespace vemo {
namespace {

// The zoom field has no limits of its own: the view ignores what it cannot show.
constexpr double kZoomFieldRange = 1e6;
constexpr int kZoomFieldDecimals = 2;

void CopyPixmap(const QPixmap& pixmap) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(pixmap.toImage());
}

}  // namespace

ViewingTools::ViewingTools(QWidget* window, const Commands& commands, ImageView* main_image,
                           const SampleView& view, Shell& shell)
    : QObject(window),
      window_(window),
      commands_(commands),
      main_(main_image),
      view_(view),
      shell_(shell) {
  color_dialog_ = [this](const QColor& colour) {
    QColorDialog dialog(colour, window_);
    dialog.exec();  // what the user picks there is not used
  };
  BuildZoomField();
  BuildBars();
  BuildMenus();
  ConnectCommands();
}

void ViewingTools::BuildZoomField() {
  const Commands& c = commands_;
  zoom_value_ = new QDoubleSpinBox;
  zoom_value_->setObjectName("BtnZoomValue");
  zoom_value_->setToolTip("Масштаб");
  zoom_value_->setPrefix("%");
  zoom_value_->setDecimals(kZoomFieldDecimals);
  zoom_value_->setRange(-kZoomFieldRange, kZoomFieldRange);
  zoom_value_->setValue(main_->zoom());
  zoom_value_->setKeyboardTracking(false);  // a typed number counts on Enter
  zoom_value_->setAccelerated(true);
  if (c.ImageCommandBar) c.ImageCommandBar->insertWidget(c.BtnFit, zoom_value_);
}

void ViewingTools::BuildBars() {
  glass_ = new GlassImage;
  nav_ = new NavImage;
  picker_ = new PickerPanel;
  chart_ = new PreChart;
  glass_bar_ = new FloatingBar("Увеличение", "GlassBar", glass_, window_);
  nav_bar_ = new FloatingBar("Навигатор", "NavBar", nav_, window_);
  picker_bar_ = new FloatingBar("Цвет пикселя", "PickerBar", picker_, window_);
  hist_bar_ = new FloatingBar("Гистограмма", "HistBar", chart_, window_);
  PlaceBars();
  nav_->setLinkedView(main_);
  glass_->shareImage(*main_);
}

void ViewingTools::PlaceBars() {
  // The panels open in fixed places of one cascade along the right edge of
  // the image view, so whichever of them are open, none covers another, the
  // toolbars or the status line. The cascade is worked out when a panel first
  // opens, from the window's size at that moment.
  const QVector<FloatingBar*> order{hist_bar_, nav_bar_, glass_bar_, picker_bar_};
  for (int i = 0; i < order.size(); ++i) {
    order[i]->setPlacer([this, order, i] {
      // The window manager's frame around a panel is taken to be the one
      // around the main window.
      const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
      QVector<QSize> frames;
      for (const FloatingBar* b : order) frames.append(b->sizeHint() + frame);
      const QRect area(main_->viewport()->mapToGlobal(QPoint(0, 0)), main_->viewport()->size());
      QScreen* screen = window_->screen();
      const QRect available = screen ? screen->availableGeometry() : QRect();
      return CascadePlaces(area, available, frames).value(i);
    });
  }
}

void ViewingTools::BuildMenus() {
  const Commands& c = commands_;
  image_popup_ = new QMenu(window_);
  image_popup_->setObjectName("ImagePopup");
  image_popup_->addActions({c.BtnFit, c.BtnZoomToSel, c.BtnFitHeight, c.BtnFitWidth});
  image_popup_->addSeparator();
  image_popup_->addAction(c.BtnCopy);
  image_popup_->addSeparator();
  image_popup_->addAction(c.BtnImageInfo);

  // The magnifier's factor field "Увеличение", shown as "1x5".
  glass_zoom_ = new QSpinBox;
  glass_zoom_->setObjectName("BtnGlassZoom");
  glass_zoom_->setRange(kGlassFactorMin, kGlassFactorMax);
  glass_zoom_->setValue(kGlassFactorDefault);
  glass_zoom_->setPrefix("1x");
  auto* factor_box = new QWidget;
  auto* factor_layout = new QHBoxLayout(factor_box);
  factor_layout->setContentsMargins(8, 2, 8, 2);
  factor_layout->addWidget(new QLabel("Увеличение"));
  factor_layout->addWidget(glass_zoom_);
  // Enter takes the typed factor and closes the menu, as it would in a dialog.
  glass_zoom_->installEventFilter(this);
  if (auto* edit = glass_zoom_->findChild<QLineEdit*>()) edit->installEventFilter(this);
  auto* factor_action = new QWidgetAction(window_);
  factor_action->setDefaultWidget(factor_box);

  struct PanelMenu {
    QMenu*& menu;
    const char* name;
    FloatingBar* bar;
    QWidget* view;
    std::function<QPixmap()> snapshot;
  };
  PanelMenu menus[] = {
      {glass_popup_, "GlassPopup", glass_bar_, glass_, [this] { return glass_->snapshot(); }},
      {nav_popup_, "NavPopup", nav_bar_, nav_, [this] { return nav_->snapshot(); }},
  };
  for (PanelMenu& m : menus) {
    m.menu = new QMenu(window_);
    m.menu->setObjectName(m.name);
    auto* grow = new QAction("Увеличить размер окна", m.menu);
    auto* shrink = new QAction("Уменьшить размер окна", m.menu);
    auto* copy = new QAction("Копировать в буфер", m.menu);
    FloatingBar* bar = m.bar;
    QWidget* view = m.view;
    connect(grow, &QAction::triggered, bar, [bar, view] { bar->growView(view); });
    connect(shrink, &QAction::triggered, bar, [bar, view] { bar->shrinkView(view); });
    connect(copy, &QAction::triggered, this, [snapshot = m.snapshot] { CopyPixmap(snapshot()); });
    connect(m.menu, &QMenu::aboutToShow, bar, [grow, shrink, view] {
      grow->setEnabled(FloatingBar::CanGrow(view));
      shrink->setEnabled(FloatingBar::CanShrink(view));
    });
    if (m.menu == glass_popup_) {
      m.menu->addActions({grow, shrink});
      m.menu->addSeparator();
      m.menu->addAction(copy);
      m.menu->addAction(factor_action);
    } else {
      m.menu->addAction(copy);
      m.menu->addSeparator();
      m.menu->addActions({grow, shrink});
    }
  }
  connect(glass_, &ImageView::contextMenuRequested, glass_popup_,
          [this](const QPoint& at) { glass_popup_->popup(at); });
  connect(nav_, &NavImage::contextMenuRequested, nav_popup_,
          [this](const QPoint& at) { nav_popup_->popup(at); });

  connect(chart_->BtnPreZoomIn, &QAction::triggered, hist_bar_,
          [this] { hist_bar_->growView(chart_); });
  connect(chart_->BtnPreZoomOut, &QAction::triggered, hist_bar_,
          [this] { hist_bar_->shrinkView(chart_); });
  connect(chart_->BtnPreSmooth, &QAction::toggled, this, [this] { RefreshPreHistogram(); });
}

void ViewingTools::ConnectCommands() {
  const Commands& c = commands_;
  ImageView* main = main_;

  // Zoom and fit.
  connect(c.BtnZoomIn, &QAction::triggered, main, [main] { main->setZoom(main->zoom() + 10); });
  connect(c.BtnZoomOut, &QAction::triggered, main, [main] { main->setZoom(main->zoom() - 10); });
  auto on_image_page = [this](void (ImageView::*fit)()) {
    return [this, fit] {
      shell_.SetPage(kImagePage);
      (main_->*fit)();
    };
  };
  connect(c.BtnFit, &QAction::triggered, main, on_image_page(&ImageView::fitToWindow));
  connect(c.BtnFitWidth, &QAction::triggered, main, on_image_page(&ImageView::fitToWidth));
  connect(c.BtnFitHeight, &QAction::triggered, main, on_image_page(&ImageView::fitToHeight));
  connect(c.BtnZoomToSel, &QAction::triggered, this, &ViewingTools::ZoomToSelection);
  connect(zoom_value_, &QDoubleSpinBox::valueChanged, main, [this, main](double value) {
    if (value != main->zoom()) main->setZoom(value);
    // A value the view ignores (0 or less) or holds to its limits leaves the
    // field at the zoom in force.
    if (zoom_value_->value() != main->zoom()) {
      const QSignalBlocker quiet(zoom_value_);
      zoom_value_->setValue(main->zoom());
    }
  });
  connect(main, &ImageView::zoomChanged, zoom_value_, [this](double zoom) {
    // The field shows the view's zoom without setting it back rounded.
    const QSignalBlocker quiet(zoom_value_);
    zoom_value_->setValue(zoom);
  });
  // The field is a command of the image bar: busy brackets disable it too.
  connect(c.BtnZoomIn, &QAction::changed, zoom_value_,
          [this, in = c.BtnZoomIn] { zoom_value_->setEnabled(in->isEnabled()); });

  // Mouse tools.
  const struct {
    QAction* action;
    MouseTool tool;
  } tools[] = {{c.BtnPointer, MouseTool::kNone},
               {c.BtnPicker, MouseTool::kPicker},
               {c.BtnHand, MouseTool::kScroll},
               {c.BtnZoom, MouseTool::kZoom}};
  for (const auto& t : tools) {
    connect(t.action, &QAction::triggered, main, [this, tool = t.tool] {
      shell_.SetPage(kImagePage);
      main_->setMouseTool(tool);
    });
    // Chosen without a click (at start, by a closed bar): the view follows too.
    connect(t.action, &QAction::toggled, main, [main, tool = t.tool](bool on) {
      if (on) main->setMouseTool(tool);
    });
  }
  connect(main, &ImageView::imageMouseMoved, this, &ViewingTools::MainImageMouseMove);
  connect(main, &ImageView::imageDoubleClicked, this, &ViewingTools::MainImageDoubleClick);
  connect(main, &ImageView::contextMenuRequested, image_popup_,
          [this](const QPoint& at) { image_popup_->popup(at); });
  connect(main, &ImageView::imageChanged, this, [this] {
    glass_->shareImage(*main_);
    last_position_ = QPoint(-1, -1);
  });
  connect(main, &ImageView::selectionChanged, this, [this] {
    if (commands_.BtnQChart->isChecked()) ScheduleRefresh();
  });

  // Floating bars: their buttons and their close buttons.
  connect(c.BtnQChart, &QAction::toggled, this, [this] {
    shell_.SetPage(kImagePage);
    ShowBars(true);
  });
  for (QAction* button : {c.BtnGlass, c.BtnNav, c.BtnPicker}) {
    connect(button, &QAction::toggled, this, [this] { ShowBars(image_page_); });
  }
  connect(hist_bar_, &FloatingBar::closedByUser, c.BtnQChart,
          [q = c.BtnQChart] { q->setChecked(false); });
  connect(glass_bar_, &FloatingBar::closedByUser, c.BtnGlass,
          [g = c.BtnGlass] { g->setChecked(false); });
  connect(nav_bar_, &FloatingBar::closedByUser, c.BtnNav, [n = c.BtnNav] { n->setChecked(false); });
  connect(picker_bar_, &FloatingBar::closedByUser, c.BtnPointer, [c] {
    if (c.BtnPicker->isChecked()) c.BtnPointer->trigger();
  });
}

bool ViewingTools::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && glass_zoom_ &&
      (watched == glass_zoom_ || watched->parent() == glass_zoom_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      glass_zoom_->interpretText();
      glass_popup_->hide();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ViewingTools::ShowBars(bool image_page) {
  image_page_ = image_page;
  const Commands& c = commands_;
  const struct {
    FloatingBar* bar;
    QAction* button;
  } bars[] = {{glass_bar_, c.BtnGlass},
              {picker_bar_, c.BtnPicker},
              {nav_bar_, c.BtnNav},
              {hist_bar_, c.BtnQChart}};
  for (const auto& entry : bars) {
    const bool show = entry.button->isChecked() && image_page;
    if (show == entry.bar->isVisible()) continue;
    entry.bar->setVisible(show);
    if (show && entry.bar == hist_bar_) RefreshPreHistogram();
  }
}

void ViewingTools::CommandEnded() {
  if (commands_.BtnQChart->isChecked()) RefreshPreHistogram();
}

void ViewingTools::ScheduleRefresh() {
  // Several selection changes in one pass of the event loop make one refresh.
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!refresh_pending_) return;
    RefreshPreHistogram();
  });
}

void ViewingTools::RefreshPreHistogram() {
  refresh_pending_ = false;
  chart_->clearSeries();
  if (view_.current_file_name.empty() || !view_.IsOpen() || hist_bar_->isHidden()) return;
  TvmPreChart counts = CountPreChart(view_.image, view_.selection_active ? &view_.mask : nullptr);
  if (chart_->BtnPreSmooth->isChecked()) counts.SmoothAll(kPreChartSmoothWindow);
  chart_->setSeries(SeriesFromCounts(counts));
}

bool ViewingTools::IsInsideImage(int x, int y) const {
  const QImage& image = main_->image();
  return x >= 0 && y >= 0 && x <= image.width() - 1 && y <= image.height() - 1;
}

bool ViewingTools::PositionChanged(int x, int y) {
  if (last_position_ == QPoint(x, y)) return false;
  last_position_ = QPoint(x, y);
  return true;
}

void ViewingTools::MainImageMouseMove(const QPointF& image_point, Qt::KeyboardModifiers modifiers) {
  const int x = static_cast<int>(std::floor(image_point.x()));
  const int y = static_cast<int>(std::floor(image_point.y()));
  if (!IsInsideImage(x, y) || !PositionChanged(x, y)) return;
  const Commands& c = commands_;

  // Ctrl holds the magnifier on the part it shows.
  if (c.BtnGlass->isChecked() && !(modifiers & Qt::ControlModifier)) {
    const double z = glass_zoom_->value() * main_->zoom();
    if (!glass_->hasImage() || !std::isfinite(z) || !(z > 0)) {
      shell_.ShowMessageDialog(kGlassErrorText, kGlassErrorCaption, MessageType::kError,
                               MessageButtons::kOk);
    } else {
      glass_->zoomAt(z, QPointF(x + 0.5, y + 0.5));
    }
  }
  if (c.BtnPicker->isChecked()) {
    const QRgb pixel = main_->image().pixel(x, y);
    picker_->showPixel(x, y, qRed(pixel), qGreen(pixel), qBlue(pixel));
  }
}

void ViewingTools::MainImageDoubleClick(const QPointF& image_point, Qt::MouseButton button) {
  if (button != Qt::LeftButton || !commands_.BtnPicker->isChecked()) return;
  const int x = static_cast<int>(std::floor(image_point.x()));
  const int y = static_cast<int>(std::floor(image_point.y()));
  if (!IsInsideImage(x, y)) return;
  color_dialog_(QColor(main_->image().pixel(x, y)));
}

void ViewingTools::ZoomToSelection() {
  if (!view_.selection_active || view_.mask.IsEmpty()) return;
  const SelectionMask& m = view_.mask;
  main_->zoomToRect(QRectF(m.X1(), m.Y1(), m.X2() - m.X1() + 1.0, m.Y2() - m.Y1() + 1.0));
}

}  // namespace vemo
