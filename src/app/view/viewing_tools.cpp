#include "app/view/viewing_tools.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <cmath>

#include "app/commands.h"
#include "app/controllers/file_controller.h"
#include "app/main_window.h"
#include "app/view/floating_bar.h"
#include "app/view/glass_image.h"
#include "app/view/hist_chart.h"
#include "app/view/image_view.h"
#include "app/view/nav_image.h"
#include "app/view/picker_panel.h"
#include "pipeline/pre_chart.h"

namespace vemo {
namespace {

// Where each floating bar first opens, from the window's top left corner.
constexpr QPoint kPickerBarHome(50, 100);
constexpr QPoint kHistBarHome(150, 100);
constexpr QPoint kNavBarHome(150, 100);
constexpr QPoint kGlassBarHome(200, 150);

// The zoom field has no limits of its own: the view ignores what it cannot show.
constexpr double kZoomFieldRange = 1e6;
constexpr int kZoomFieldDecimals = 2;

void CopyPixmap(const QPixmap& pixmap) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(pixmap.toImage());
}

}  // namespace

ViewingTools::ViewingTools(TImageForm& window) : QObject(&window), window_(window) {
  color_dialog_ = [this](const QColor& colour) {
    QColorDialog dialog(colour, &window_);
    dialog.exec();  // what the user picks there is not used
  };
  BuildZoomField();
  BuildBars();
  BuildMenus();
  ConnectCommands();
  // The bars' own list of toolbars and panels never opens on a right click.
  window_.setContextMenuPolicy(Qt::PreventContextMenu);
}

void ViewingTools::BuildZoomField() {
  const Commands& c = window_.commands();
  zoom_value_ = new QDoubleSpinBox;
  zoom_value_->setObjectName("BtnZoomValue");
  zoom_value_->setToolTip("Масштаб");
  zoom_value_->setPrefix("%");
  zoom_value_->setDecimals(kZoomFieldDecimals);
  zoom_value_->setRange(-kZoomFieldRange, kZoomFieldRange);
  zoom_value_->setValue(window_.mainImage()->zoom());
  zoom_value_->setKeyboardTracking(false);  // a typed number counts on Enter
  zoom_value_->setAccelerated(true);
  if (c.ImageCommandBar) c.ImageCommandBar->insertWidget(c.BtnFit, zoom_value_);
}

void ViewingTools::BuildBars() {
  glass_ = new GlassImage;
  nav_ = new NavImage;
  picker_ = new PickerPanel;
  chart_ = new PreChart;
  glass_bar_ = new FloatingBar("Увеличение", "GlassBar", glass_, kGlassBarHome, &window_);
  nav_bar_ = new FloatingBar("Навигатор", "NavBar", nav_, kNavBarHome, &window_);
  picker_bar_ = new FloatingBar("Цвет пикселя", "PickerBar", picker_, kPickerBarHome, &window_);
  hist_bar_ = new FloatingBar("Гистограмма", "HistBar", chart_, kHistBarHome, &window_);
  FloatingBars& bars = window_.floatingBars();
  bars.GlassBar = glass_bar_;
  bars.NavBar = nav_bar_;
  bars.PickerBar = picker_bar_;
  bars.HistBar = hist_bar_;
  nav_->setLinkedView(window_.mainImage());
  glass_->shareImage(*window_.mainImage());
}

void ViewingTools::BuildMenus() {
  const Commands& c = window_.commands();
  image_popup_ = new QMenu(&window_);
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
  auto* factor_action = new QWidgetAction(&window_);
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
    m.menu = new QMenu(&window_);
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
  const Commands& c = window_.commands();
  ImageView* main = window_.mainImage();

  // Zoom and fit.
  connect(c.BtnZoomIn, &QAction::triggered, main, [main] { main->setZoom(main->zoom() + 10); });
  connect(c.BtnZoomOut, &QAction::triggered, main, [main] { main->setZoom(main->zoom() - 10); });
  auto on_image_page = [this](void (ImageView::*fit)()) {
    return [this, fit] {
      window_.SetPage(kImagePage);
      (window_.mainImage()->*fit)();
    };
  };
  connect(c.BtnFit, &QAction::triggered, main, on_image_page(&ImageView::fitToWindow));
  connect(c.BtnFitWidth, &QAction::triggered, main, on_image_page(&ImageView::fitToWidth));
  connect(c.BtnFitHeight, &QAction::triggered, main, on_image_page(&ImageView::fitToHeight));
  connect(c.BtnZoomToSel, &QAction::triggered, this, &ViewingTools::ZoomToSelection);
  connect(zoom_value_, &QDoubleSpinBox::valueChanged, main, [main](double value) {
    if (value != main->zoom()) main->setZoom(value);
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
      window_.SetPage(kImagePage);
      window_.mainImage()->setMouseTool(tool);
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
    glass_->shareImage(*window_.mainImage());
    last_position_ = QPoint(-1, -1);
  });
  connect(main, &ImageView::selectionChanged, this, [this] {
    if (window_.commands().BtnQChart->isChecked()) ScheduleRefresh();
  });

  // Floating bars: their buttons and their close buttons.
  connect(c.BtnQChart, &QAction::toggled, this, [this](bool down) {
    window_.SetPage(kImagePage);
    hist_bar_->setVisible(down);
    if (down) RefreshPreHistogram();
  });
  connect(c.BtnGlass, &QAction::toggled, glass_bar_, [this](bool down) {
    glass_bar_->setVisible(down && window_.pages()->currentIndex() == kImagePage);
  });
  connect(c.BtnNav, &QAction::toggled, nav_bar_, [this](bool down) {
    nav_bar_->setVisible(down && window_.pages()->currentIndex() == kImagePage);
  });
  connect(c.BtnPicker, &QAction::toggled, picker_bar_, [this](bool down) {
    picker_bar_->setVisible(down && window_.pages()->currentIndex() == kImagePage);
  });
  connect(hist_bar_, &FloatingBar::closedByUser, c.BtnQChart,
          [q = c.BtnQChart] { q->setChecked(false); });
  connect(glass_bar_, &FloatingBar::closedByUser, c.BtnGlass,
          [g = c.BtnGlass] { g->setChecked(false); });
  connect(nav_bar_, &FloatingBar::closedByUser, c.BtnNav, [n = c.BtnNav] { n->setChecked(false); });
  connect(picker_bar_, &FloatingBar::closedByUser, c.BtnPointer, [c] {
    if (c.BtnPicker->isChecked()) c.BtnPointer->trigger();
  });

  // The other moments the histogram is drawn again.
  connect(window_.pages(), &QTabWidget::currentChanged, this, [this](int page) {
    if (page != kImagePage || !window_.commands().BtnQChart->isChecked()) return;
    hist_bar_->show();
    RefreshPreHistogram();
  });
  connect(&window_, &TImageForm::busyEnded, this, [this] {
    if (window_.commands().BtnQChart->isChecked()) RefreshPreHistogram();
  });
  connect(&window_.fileController(), &FileController::imageClosed, this,
          &ViewingTools::RefreshPreHistogram);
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
  const SampleView& view = window_.sampleView();
  if (view.current_file_name.empty() || !view.IsOpen() || hist_bar_->isHidden()) return;
  TvmPreChart counts = CountPreChart(view.image, view.selection_active ? &view.mask : nullptr);
  if (chart_->BtnPreSmooth->isChecked()) counts.SmoothAll(kPreChartSmoothWindow);
  chart_->setSeries(SeriesFromCounts(counts));
}

bool ViewingTools::IsInsideImage(int x, int y) const {
  const QImage& image = window_.mainImage()->image();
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
  const Commands& c = window_.commands();
  ImageView* main = window_.mainImage();

  // Ctrl holds the magnifier on the part it shows.
  if (c.BtnGlass->isChecked() && !(modifiers & Qt::ControlModifier)) {
    const double z = glass_zoom_->value() * main->zoom();
    if (!glass_->hasImage() || !std::isfinite(z) || !(z > 0)) {
      window_.ShowMessageDialog(kGlassErrorText, kGlassErrorCaption, MessageType::kError,
                                MessageButtons::kOk);
    } else {
      glass_->zoomAt(z, QPointF(x + 0.5, y + 0.5));
    }
  }
  if (c.BtnPicker->isChecked()) {
    const QRgb pixel = main->image().pixel(x, y);
    picker_->showPixel(x, y, qRed(pixel), qGreen(pixel), qBlue(pixel));
  }
}

void ViewingTools::MainImageDoubleClick(const QPointF& image_point, Qt::MouseButton button) {
  if (button != Qt::LeftButton || !window_.commands().BtnPicker->isChecked()) return;
  const int x = static_cast<int>(std::floor(image_point.x()));
  const int y = static_cast<int>(std::floor(image_point.y()));
  if (!IsInsideImage(x, y)) return;
  color_dialog_(QColor(window_.mainImage()->image().pixel(x, y)));
}

void ViewingTools::ZoomToSelection() {
  const SampleView& view = window_.sampleView();
  if (!view.selection_active || view.mask.IsEmpty()) return;
  const SelectionMask& m = view.mask;
  window_.mainImage()->zoomToRect(
      QRectF(m.X1(), m.Y1(), m.X2() - m.X1() + 1.0, m.Y2() - m.Y1() + 1.0));
}

}  // namespace vemo
