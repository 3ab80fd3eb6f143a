#include "album/vemo_thumbs.h"

#include <algorithm>
#include <numbers>

#include "album/picture_transform.h"
#include "core/polygon_region.h"
#include "objects/trace_geometry.h"

namespace vemo {
namespace {

int BoxWidth(const TTraceBounds& b) { return b.Right - b.Left + 1; }
int BoxHeight(const TTraceBounds& b) { return b.Bottom - b.Top + 1; }

}  // namespace

SelectionMask SelectObjectInterior(const TTraceInfo& object, const SelectionMask& sample_mask) {
  const TTraceBounds& b = object.Bounds;
  SelectionMask box(BoxWidth(b), BoxHeight(b));
  if (box.Width() == 0 || box.Height() == 0) return box;
  const std::size_t points =
      std::min(object.Contour.size(), static_cast<std::size_t>(std::max(0, object.ContourCount)));
  const PolygonRegion region(std::span<const TPoint>(object.Contour.data(), points));
  for (std::int32_t y = b.Top; y <= b.Bottom; ++y) {
    for (const RegionSpan& span : region.RowSpans(y)) {
      const std::int32_t from = std::max(span.left, b.Left);
      const std::int32_t to = std::min(span.right - 1, b.Right);
      for (std::int32_t x = from; x <= to; ++x) {
        if (sample_mask.GetOr0(x, y)) box.Set(x - b.Left, y - b.Top);
      }
    }
  }
  return box;
}

void AddObjectContour(SelectionMask& box_selection, const TTraceInfo& object) {
  const TTraceBounds& b = object.Bounds;
  const int n = std::min(object.ContourCount, static_cast<std::int32_t>(object.Contour.size()));
  for (int i = 0; i + 1 < n; ++i) {
    const TPoint p = object.Contour[static_cast<std::size_t>(i)];
    const int x = p.X - b.Left;
    const int y = p.Y - b.Top;
    if (x >= 0 && y >= 0 && x < box_selection.Width() && y < box_selection.Height())
      box_selection.Set(x, y);
  }
}

Image24 CutOutObject(const Image24& image, const SelectionMask& box_selection,
                     const TTraceInfo& object, Bgr background) {
  const TTraceBounds& b = object.Bounds;
  Image24 picture(BoxWidth(b), BoxHeight(b), background);
  const int w = std::min(picture.Width(), box_selection.Width());
  const int h = std::min(picture.Height(), box_selection.Height());
  for (int y = 0; y < h; ++y) {
    const int iy = y + b.Top;
    if (iy < 0 || iy >= image.Height()) continue;
    for (int x = 0; x < w; ++x) {
      const int ix = x + b.Left;
      if (ix >= 0 && ix < image.Width() && box_selection.Get(x, y))
        picture.Set(x, y, image.At(ix, iy));
    }
  }
  return picture;
}

float UprightRotationDegrees(const TTraceInfo& object) {
  const TvmContourPoint& p1 = object.ChordStart;
  const TvmContourPoint& p2 = object.ChordEnd;
  const double a =
      p2.Y > p1.Y ? DirectionAngle(p1.X, p1.Y, p2.X, p2.Y) : DirectionAngle(p2.X, p2.Y, p1.X, p1.Y);
  return static_cast<float>(270.0L - a * 180.0L / std::numbers::pi_v<long double>);
}

Image24 TurnUpright(const Image24& cut_out, const TTraceInfo& object, Bgr background) {
  Image24 picture = RotateBicubic(cut_out, UprightRotationDegrees(object), background);
  if (object.Features[kSlotOrientation].Value < 1.0f) FlipUpsideDown(picture);
  return picture;
}

Image24 ObjectPictureFromInterior(const Image24& image, SelectionMask interior,
                                  const TTraceInfo& object, Bgr background,
                                  const LevelTable& brighten) {
  AddObjectContour(interior, object);
  Image24 picture =
      TurnUpright(CutOutObject(image, interior, object, background), object, background);
  ApplyLevelTable(picture, brighten);
  return picture;
}

Image24 MakeObjectPicture(const Image24& image, const SelectionMask& sample_mask,
                          const TTraceInfo& object, Bgr background) {
  return ObjectPictureFromInterior(image, SelectObjectInterior(object, sample_mask), object,
                                   background, GammaTable(kThumbGamma));
}

}  // namespace vemo
