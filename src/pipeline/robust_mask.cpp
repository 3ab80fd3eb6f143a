#include "pipeline/robust_mask.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <utility>

#include "core/host.h"

namespace vemo {

RobustMaskResult BuildRobustMask(SampleView& view, const std::function<void()>& image_final) {
  if (image_final) image_final();
  SetStatusText(kStatusRobustMask);
  const int w = view.image.Width(), h = view.image.Height();
  cv::Mat grey(h, w, CV_8UC1);
  for (int y = 0; y < h; ++y) {
    const auto row = std::as_const(view.image).Row(y);
    std::uint8_t* out = grey.ptr<std::uint8_t>(y);
    for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
  }
  cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0);
  cv::Mat bin;
  const double level = cv::threshold(grey, bin, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  cv::morphologyEx(bin, bin, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));

  view.mask = SelectionMask(w, h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = bin.ptr<std::uint8_t>(y);
    for (int x = 0; x < w; ++x)
      if (row[x]) view.mask.Set(x, y);
  }
  view.selection_active = !view.mask.IsEmpty();
  const auto cut = static_cast<std::uint8_t>(level);
  return {cut, cut};
}

}  // namespace vemo
