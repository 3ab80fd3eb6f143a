#include "pipeline/histogram.h"

#include <algorithm>

namespace vemo {
namespace {

// Counts one row into four interleaved histograms: consecutive pixels of one
// colour would otherwise stall on the same counter.
template <typename Read>
void CountRow(const std::uint8_t* p, int width, std::uint32_t (*parts)[256], Read read) {
  int x = 0;
  for (; x + 4 <= width; x += 4, p += 12) {
    ++parts[0][read(p)];
    ++parts[1][read(p + 3)];
    ++parts[2][read(p + 6)];
    ++parts[3][read(p + 9)];
  }
  for (; x < width; ++x, p += 3) ++parts[0][read(p)];
}

template <typename Read>
TvmHistogram CountImage(const Image24& image, Read read) {
  std::uint32_t parts[4][256] = {};
  // Rows from the bottom up; the order does not change the counts.
  for (int y = image.Height() - 1; y >= 0; --y)
    CountRow(image.Row(y).data(), image.Width(), parts, read);
  TvmHistogram h;
  for (int i = 0; i < 256; ++i) h[i] = parts[0][i] + parts[1][i] + parts[2][i] + parts[3][i];
  return h;
}

}  // namespace

void ClearHistogram(TvmHistogram& h) { h.fill(0); }

TvmHistogram ImageHistogram(const Image24& image, Channel channel) {
  switch (channel) {
    case Channel::kRed:
      return CountImage(image, [](const std::uint8_t* p) { return p[2]; });
    case Channel::kGreen:
      return CountImage(image, [](const std::uint8_t* p) { return p[1]; });
    case Channel::kBlue:
      return CountImage(image, [](const std::uint8_t* p) { return p[0]; });
    default:
      return CountImage(image, [](const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; });
  }
}

TvmHistogram MaskHistogram(const Image24& image, const SelectionMask& mask, bool outside,
                           Channel channel) {
  TvmHistogram h;
  ClearHistogram(h);
  const int width = std::min(image.Width(), mask.Width());
  const int height = std::min(image.Height(), mask.Height());
  if (outside) {
    for (int y = 0; y < image.Height(); ++y) {
      const std::uint8_t* p = image.Row(y).data();
      for (int x = 0; x < image.Width(); ++x, p += 3)
        if (x >= width || y >= height || !mask.Get(x, y)) ++h[ChannelValue(p, channel)];
    }
    return h;
  }
  // The box of a mask read from a file need not lie inside the image.
  const int x1 = std::max(0, mask.X1()), y1 = std::max(0, mask.Y1());
  const int x2 = std::min(width - 1, mask.X2()), y2 = std::min(height - 1, mask.Y2());
  for (int y = y1; y <= y2; ++y) {
    const std::uint8_t* row = image.Row(y).data();
    mask.ForEachSetInRow(y, x1, x2, [&](int x) { ++h[ChannelValue(row + 3 * x, channel)]; });
  }
  return h;
}

void SmoothHistogram(TvmHistogram& h, std::uint8_t window) {
  if (window <= 1) return;
  const std::uint32_t w = window;
  const int k = window / 2;
  TvmHistogram out = h;
  std::uint32_t head = 0, tail = 0;
  for (int i = 0; i < window; ++i) {
    head += h[i];
    tail += h[255 - i];
  }
  for (int i = 0; i < k; ++i) {
    out[i] = head / w;
    out[255 - i] = tail / w;
  }
  for (int i = k; i <= 255 - k; ++i) {
    std::uint32_t sum = 0;
    for (int j = i - k; j <= i + k; ++j) sum += h[j];
    out[i] = sum / w;
  }
  h = out;
}

std::uint32_t HistogramTotal(const TvmHistogram& h) {
  std::uint32_t sum = 0;
  for (std::uint32_t c : h) sum += c;
  return sum;
}

std::uint8_t LowestLevel(const TvmHistogram& h) {
  for (int i = 0; i < 256; ++i)
    if (h[i] != 0) return static_cast<std::uint8_t>(i);
  return 255;
}

std::uint8_t HighestLevel(const TvmHistogram& h) {
  for (int i = 255; i >= 0; --i)
    if (h[i] != 0) return static_cast<std::uint8_t>(i);
  return 0;
}

std::uint8_t PeakLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to) {
  std::uint8_t best = from;
  std::uint32_t most = 0;
  for (int i = from; i <= to; ++i)
    if (h[i] > most) {
      most = h[i];
      best = static_cast<std::uint8_t>(i);
    }
  return best;
}

std::uint8_t ValleyLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to) {
  if (to < from) return to;
  std::uint8_t best = from;
  for (int i = from + 1; i <= to; ++i)
    if (h[i] < h[best]) best = static_cast<std::uint8_t>(i);
  return best;
}

std::uint32_t MeanLevel(const TvmHistogram& h, std::uint8_t from, std::uint8_t to) {
  std::uint32_t count = 0, weighted = 0;
  for (int i = from; i <= to; ++i) {
    count += h[i];
    weighted += h[i] * static_cast<std::uint32_t>(i + 1);
  }
  return count == 0 ? 0 : weighted / count;
}

}  // namespace vemo
