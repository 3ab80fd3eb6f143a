#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vemo {

/// One pixel of an `Image24` in memory order: blue, green, red.
struct Bgr {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  friend bool operator==(const Bgr&, const Bgr&) = default;
};

/// A 24-bit colour raster: rows from the top, each a run of blue-green-red
/// byte triples. Rows are padded to a multiple of 4 bytes so that a QImage of
/// format BGR888 can wrap the buffer without a copy.
class Image24 {
 public:
  Image24() = default;
  /// A width_px x height_px image filled with `fill`. Sizes <= 0 give an empty image.
  Image24(int width_px, int height_px, Bgr fill = {});

  /// Size in pixels; an image without pixels is empty.
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  /// Bytes from the start of one row to the start of the next.
  std::ptrdiff_t Stride() const { return stride_; }

  /// First byte of row 0: pixels as B, G, R bytes, rows Stride() apart.
  std::uint8_t* Data() { return data_.data(); }
  const std::uint8_t* Data() const { return data_.data(); }

  /// Row y as bytes (3 * Width() of them, without the padding).
  std::span<std::uint8_t> Row(int y) {
    assert(y >= 0 && y < height_);
    return {data_.data() + y * stride_, static_cast<std::size_t>(width_) * 3};
  }
  std::span<const std::uint8_t> Row(int y) const {
    assert(y >= 0 && y < height_);
    return {data_.data() + y * stride_, static_cast<std::size_t>(width_) * 3};
  }

  /// Reads and writes pixel (x, y); it must lie inside (asserted in debug builds).
  Bgr At(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    const std::uint8_t* p = data_.data() + y * stride_ + x * 3;
    return {p[0], p[1], p[2]};
  }
  void Set(int x, int y, Bgr c) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    std::uint8_t* p = data_.data() + y * stride_ + x * 3;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }

  /// Sets every pixel to `c`; the row padding keeps its bytes.
  void Fill(Bgr c);

  friend bool operator==(const Image24& a, const Image24& b);

 private:
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> data_;
};

}  // namespace vemo
