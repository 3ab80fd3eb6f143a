#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <functional>

class QDoubleSpinBox;
class QMenu;
class QSpinBox;

namespace vemo {

class FloatingBar;
class GlassImage;
class NavImage;
class ImageView;
class PickerPanel;
class PreChart;
class Shell;
struct Commands;
struct SampleView;

/// Texts of the viewing tools that are not command captions.
inline constexpr char kGlassErrorText[] = "Ошибка при определении координат.";
inline constexpr char kGlassErrorCaption[] = "Увеличение";

/// The viewing tools of the page "Изображение": zoom and fit commands, the
/// zoom field `BtnZoomValue`, the four mouse tools, the context menu
/// `ImagePopup`, the floating bars with the magnifier, navigator, picker panel
/// and preliminary histogram, and `RefreshPreHistogram`. Built once by the
/// main window on its commands, its main view and the shown image; `window`
/// owns the panels and menus, `shell` switches pages and shows messages.
class ViewingTools : public QObject {
  Q_OBJECT
 public:
  ViewingTools(QWidget* window, const Commands& commands, ImageView* main_image,
               const SampleView& view, Shell& shell);

  /// Shows each floating panel while its button (the picker panel: its tool)
  /// is down and `image_page` is shown, and hides it otherwise; the one place
  /// that does. The histogram is drawn again when its panel comes back.
  void ShowBars(bool image_page);
  /// A command ended: the histogram is drawn again while it is shown.
  void CommandEnded();

  /// Rebuilds the chart: empty without an image or while "Гистограмма" is
  /// hidden; otherwise the counts of the selection (its box only) or of the
  /// whole image, smoothed with window 9 while "Фильтрация" is down.
  void RefreshPreHistogram();

  /// True when 0 <= x < image width and 0 <= y < image height.
  bool IsInsideImage(int x, int y) const;
  /// True, remembering (x, y), when it differs from the last position seen.
  bool PositionChanged(int x, int y);

  /// Replaces the colour dialog of the picker's double click (tests record
  /// the colour instead of showing a dialog).
  void setColorDialog(std::function<void(const QColor&)> dialog) {
    color_dialog_ = std::move(dialog);
  }

  GlassImage* glassImage() const { return glass_; }
  NavImage* navImage() const { return nav_; }
  PickerPanel* pickerPanel() const { return picker_; }
  PreChart* chart() const { return chart_; }
  QDoubleSpinBox* zoomValue() const { return zoom_value_; }  ///< `BtnZoomValue`
  QSpinBox* glassZoom() const { return glass_zoom_; }        ///< `BtnGlassZoom`
  QMenu* imagePopup() const { return image_popup_; }
  QMenu* glassPopup() const { return glass_popup_; }
  QMenu* navPopup() const { return nav_popup_; }
  FloatingBar* glassBar() const { return glass_bar_; }
  FloatingBar* navBar() const { return nav_bar_; }
  FloatingBar* pickerBar() const { return picker_bar_; }
  FloatingBar* histBar() const { return hist_bar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildZoomField();
  void BuildBars();
  void BuildMenus();
  void ConnectCommands();
  void MainImageMouseMove(const QPointF& image_point, Qt::KeyboardModifiers modifiers);
  void MainImageDoubleClick(const QPointF& image_point, Qt::MouseButton button);
  void ZoomToSelection();
  void ScheduleRefresh();
  void PlaceBars();

  QWidget* window_;
  const Commands& commands_;
  ImageView* main_;
  const SampleView& view_;
  Shell& shell_;
  bool image_page_ = true;
  GlassImage* glass_ = nullptr;
  NavImage* nav_ = nullptr;
  PickerPanel* picker_ = nullptr;
  PreChart* chart_ = nullptr;
  FloatingBar* glass_bar_ = nullptr;
  FloatingBar* nav_bar_ = nullptr;
  FloatingBar* picker_bar_ = nullptr;
  FloatingBar* hist_bar_ = nullptr;
  QDoubleSpinBox* zoom_value_ = nullptr;
  QSpinBox* glass_zoom_ = nullptr;
  QMenu* image_popup_ = nullptr;
  QMenu* glass_popup_ = nullptr;
  QMenu* nav_popup_ = nullptr;
  QPoint last_position_{-1, -1};
  bool refresh_pending_ = false;
  std::function<void(const QColor&)> color_dialog_;
};

}  // namespace vemo
