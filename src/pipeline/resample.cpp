#include "pipeline/resample.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <stdexcept>

namespace vemo {
namespace {

double AxisFactor(double dpi) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return 1;
  if (std::abs(dpi / 300.0 - 1.0) <= kResolutionTolerance) return 1;
  return 300.0 / dpi;
}

long long RoundedDpi(double dpi) { return std::llround(std::min(dpi, 1e9)); }

// OpenCV's view of an image's pixels, without a copy.
cv::Mat MatOf(const Image24& image) {
  return cv::Mat(image.Height(), image.Width(), CV_8UC3, const_cast<std::uint8_t*>(image.Data()),
                 static_cast<std::size_t>(image.Stride()));
}

// One resize along both axes with the filter their direction asks for.
void Resize(const cv::Mat& from, cv::Mat& to, int width, int height) {
  const bool grows = width > from.cols || height > from.rows;
  cv::resize(from, to, cv::Size(width, height), 0, 0, grows ? cv::INTER_LINEAR : cv::INTER_AREA);
}

}  // namespace

ResampleFactors FactorsTo300Dpi(StatedResolution stated) {
  if (!stated.Stated()) return {};
  return {AxisFactor(stated.x), AxisFactor(stated.y)};
}

std::string ResolutionText(StatedResolution stated) {
  const long long x = RoundedDpi(stated.x), y = RoundedDpi(stated.y);
  return (x == y ? std::to_string(x) : std::to_string(x) + " × " + std::to_string(y)) + " dpi";
}

int ResampledSide(int side, double factor) {
  if (factor == 1) return side;
  const double scaled = std::nearbyint(side * factor);
  if (!(scaled < 1e9)) return 1'000'000'000;
  return std::max(1, static_cast<int>(scaled));
}

Image24 ResampleImage(const Image24& image, ResampleFactors factors) {
  if (factors.Identity() || image.IsEmpty()) return image;
  const int width = ResampledSide(image.Width(), factors.x);
  const int height = ResampledSide(image.Height(), factors.y);
  if (width > kMaxResampledSidePx || height > kMaxResampledSidePx ||
      static_cast<long long>(width) * height > kMaxResampledPixels) {
    throw std::runtime_error("Снимок при приведении к 300 dpi стал бы слишком большим (" +
                             std::to_string(width) + " × " + std::to_string(height) +
                             " пикс.). Проверьте разрешение, указанное в файле, или "
                             "обработайте снимок без приведения к 300 dpi.");
  }
  Image24 out(width, height);
  cv::Mat to = MatOf(out);
  const cv::Mat from = MatOf(image);
  // An axis that shrinks and one that grows need different filters: one
  // pass each. Area averaging first, so that the interpolation works on the
  // smaller picture.
  const bool x_grows = width > image.Width(), y_grows = height > image.Height();
  if ((x_grows && height < image.Height()) || (y_grows && width < image.Width())) {
    cv::Mat between;
    if (x_grows) {
      Resize(from, between, image.Width(), height);
    } else {
      Resize(from, between, width, image.Height());
    }
    Resize(between, to, width, height);
  } else {
    Resize(from, to, width, height);
  }
  return out;
}

}  // namespace vemo
