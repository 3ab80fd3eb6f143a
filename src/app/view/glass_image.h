#pragma once

#include <QPixmap>

#include "app/view/image_view.h"

namespace vemo {

/// Initial view sizes of the magnifier and the navigator, in pixels.
inline constexpr QSize kGlassSize(200, 200);
inline constexpr QSize kNavSize(180, 200);
/// The magnifier's factor: "1x" followed by 1..50, 5 at start.
inline constexpr int kGlassFactorMin = 1;
inline constexpr int kGlassFactorMax = 50;
inline constexpr int kGlassFactorDefault = 5;

/// The magnifier `GlassImage`: a view of the main view's own bitmap with no
/// scroll bars and no mouse tools, placed by the window at a zoom and a point.
/// The wheel over it neither scrolls nor zooms.
class GlassImage : public ImageView {
  Q_OBJECT
 public:
  explicit GlassImage(QWidget* parent = nullptr);

  /// What the magnifier shows at this moment, background included.
  QPixmap snapshot();

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace vemo
