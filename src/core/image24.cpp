#include "core/image24.h"

#include <algorithm>
#include <cstring>

namespace vemo {

Image24::Image24(int width_px, int height_px, Bgr fill) {
  if (width_px <= 0 || height_px <= 0) return;
  width_ = width_px;
  height_ = height_px;
  stride_ = (static_cast<std::ptrdiff_t>(width_px) * 3 + 3) & ~std::ptrdiff_t{3};
  data_.assign(static_cast<std::size_t>(stride_) * height_px, 0);
  Fill(fill);
}

void Image24::Fill(Bgr c) {
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* p = data_.data() + y * stride_;
    for (int x = 0; x < width_; ++x, p += 3) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

bool operator==(const Image24& a, const Image24& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  for (int y = 0; y < a.height_; ++y) {
    auto ra = a.Row(y);
    auto rb = b.Row(y);
    if (!std::equal(ra.begin(), ra.end(), rb.begin())) return false;
  }
  return true;
}

}  // namespace vemo
