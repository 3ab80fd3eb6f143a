#pragma once

#include "album/picture_transform.h"
#include "core/image24.h"
#include "core/selection_mask.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Gamma with which every album picture is brightened.
inline constexpr double kThumbGamma = 1.2;

/// The pixels of an object on a mask of the size of its `Bounds` box: bit
/// (x - Left, y - Top) stands for image pixel (x, y).
///
/// Sets the box pixels that lie inside the polygon of the object's `Contour`
/// (winding rule; points on left and top edges in, on right and bottom edges
/// out) and are set in `sample_mask`, the whole sample's selection. Holes of
/// the grain therefore stay clear. These are the pixels whose colours the
/// object's statistics count. An empty box gives an empty mask.
SelectionMask SelectObjectInterior(const TTraceInfo& object, const SelectionMask& sample_mask);

/// Adds the contour points 0 .. n - 2 (the last one repeats the first) to a
/// box mask made by `SelectObjectInterior`, so the right and bottom rim that
/// the polygon test leaves out belongs to the picture.
void AddObjectContour(SelectionMask& box_selection, const TTraceInfo& object);

/// The object's `Bounds` box of `image` on `background`: pixels set in
/// `box_selection` are copied, the others keep the background.
Image24 CutOutObject(const Image24& image, const SelectionMask& box_selection,
                     const TTraceInfo& object, Bgr background);

/// Degrees by which a picture is turned (counter-clockwise) so that the
/// largest chord runs vertically: 270 - a * 180 / pi, a being the direction of
/// the chord from its upper end to its lower end (from ChordStart when
/// ChordEnd lies lower in the image, else from ChordEnd).
float UprightRotationDegrees(const TTraceInfo& object);

/// Turns a cut-out upright: rotated by `UprightRotationDegrees` on
/// `background` (bicubic, enlarged), then flipped upside down when the
/// "Ориентация" value is below 1, so that the centroid lies nearer the
/// bottom.
Image24 TurnUpright(const Image24& cut_out, const TTraceInfo& object, Bgr background);

/// `MakeObjectPicture`: the album picture of `object` from the sample image
/// and its selection mask: cut out on `background`, turned upright, brightened
/// with `kThumbGamma`.
Image24 MakeObjectPicture(const Image24& image, const SelectionMask& sample_mask,
                          const TTraceInfo& object, Bgr background);

/// The same picture from an interior already selected (`SelectObjectInterior`),
/// for album building, which also counts colours over that interior;
/// `brighten` is `GammaTable(kThumbGamma)`, built once for many objects.
Image24 ObjectPictureFromInterior(const Image24& image, SelectionMask interior,
                                  const TTraceInfo& object, Bgr background,
                                  const LevelTable& brighten);

}  // namespace vemo
