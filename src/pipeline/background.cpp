#include "pipeline/background.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "core/host.h"
#include "pipeline/quantizer.h"

namespace vemo {
namespace {

std::uint32_t KeyOf(Bgr c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

using LevelTable = std::array<std::uint8_t, 256>;

// Applies `table` to every channel of the affected pixels (see
// LevelLightBackground). The box is clipped to the image and the mask so that
// a mask of another size cannot lead outside either raster.
void ApplyTable(Image24& image, const SelectionMask& mask, const LevelTable& table) {
  if (mask.IsEmpty()) {
    for (int y = 0; y < image.Height(); ++y) {
      for (std::uint8_t& v : image.Row(y)) v = table[v];
    }
    return;
  }
  const int x1 = std::max(mask.X1(), 0);
  const int y1 = std::max(mask.Y1(), 0);
  const int x2 = std::min({mask.X2(), image.Width() - 1, mask.Width() - 1});
  const int y2 = std::min({mask.Y2(), image.Height() - 1, mask.Height() - 1});
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = image.Row(y).data();
    mask.ForEachSetInRow(y, x1, x2, [&](int x) {
      std::uint8_t* p = row + x * 3;
      p[0] = table[p[0]];
      p[1] = table[p[1]];
      p[2] = table[p[2]];
    });
  }
}

// c + delta clamped to 0..255; the sum is taken in 64 bits so that no value
// of `delta` can overflow.
LevelTable ShiftTable(long long delta) {
  LevelTable table;
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<std::uint8_t>(std::clamp<long long>(c + delta, 0, 255));
  }
  return table;
}

}  // namespace

TVmBackgroundCalculator::TVmBackgroundCalculator() {
  first_.fill(-1);
  last_.fill(-1);
}

void TVmBackgroundCalculator::CountColor(Bgr colour, std::uint32_t occurrences) {
  const std::uint32_t key = KeyOf(colour);
  const std::uint32_t bucket = key & (kBuckets - 1);
  for (std::int32_t i = first_[bucket]; i >= 0; i = next_[i]) {
    if (keys_[i] == key) {
      counts_[i] += occurrences;
      return;
    }
  }
  const auto index = static_cast<std::int32_t>(keys_.size());
  keys_.push_back(key);
  counts_.push_back(occurrences);
  next_.push_back(-1);
  if (last_[bucket] >= 0) {
    next_[last_[bucket]] = index;
  } else {
    first_[bucket] = index;
  }
  last_[bucket] = index;
}

Bgr TVmBackgroundCalculator::MostFrequentColor() const {
  if (keys_.empty()) return {};
  std::uint32_t best_count = 0;
  std::int32_t best = 0;
  for (int bucket = 0; bucket < kBuckets; ++bucket) {
    for (std::int32_t i = first_[bucket]; i >= 0; i = next_[i]) {
      if (counts_[i] > best_count) {
        best_count = counts_[i];
        best = i;
      }
    }
  }
  const std::uint32_t key = keys_[best];
  return {static_cast<std::uint8_t>(key & 255), static_cast<std::uint8_t>((key >> 8) & 255),
          static_cast<std::uint8_t>(key >> 16)};
}

int MeanOfThree(std::uint32_t packed_colour) {
  return static_cast<int>(
      ((packed_colour & 255) + ((packed_colour >> 8) & 255) + ((packed_colour >> 16) & 255)) / 3);
}

Bgr EstimateBackground(const Image24& image, int colour_count) {
  ColorQuantizer quantizer(image, colour_count);
  TVmBackgroundCalculator calculator;
  // The sequence only passes images of 10 rows or more; a single row would
  // divide by zero here, so it reports 100 at its end instead. The factor is
  // held as a double and multiplied in extended precision, so a factor
  // rounded down ends below 100 (99 for 10 rows).
  const int height = image.Height();
  const double percent_per_row = height > 1 ? 100.0 / (height - 1) : 0.0;

  // Count palette indices first and hand them to the calculator at the end,
  // in order of their first appearance: the same counts and the same
  // insertion order (so the same tie winner) as counting pixel by pixel,
  // also when two indices share a colour. A large image is counted in two
  // bands of rows, the lower one on a second thread; the bands' orders of
  // first appearance joined (upper, then what only the lower one met) are
  // the order of the whole image.
  struct Band {
    std::array<std::uint32_t, 256> counts{};
    std::array<bool, 256> seen{};
    std::vector<int> first_seen;
  };
  auto count_rows = [&](int from, int to, Band& band, auto after_row) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(image.Width()));
    for (int y = from; y < to; ++y) {
      quantizer.IndexRow(image.Row(y), indices);
      for (const std::uint8_t index : indices) {
        ++band.counts[index];
        if (!band.seen[index]) {
          band.seen[index] = true;
          band.first_seen.push_back(index);
        }
      }
      after_row(y);
    }
  };
  auto report_row = [&](int y) {
    ReportProgress(height > 1 ? static_cast<int>(static_cast<long double>(percent_per_row) * y)
                              : 100);
  };

  constexpr std::int64_t kPixelsForTwoThreads = 1 << 18;
  const bool two_threads = std::int64_t{image.Width()} * height >= kPixelsForTwoThreads;
  const int split = two_threads ? height / 2 : height;
  Band lower;
  std::exception_ptr lower_failed;
  std::jthread helper;
  if (two_threads) {
    helper = std::jthread([&] {
      try {
        count_rows(split, height, lower, [](int) {});
      } catch (...) {
        lower_failed = std::current_exception();
      }
    });
  }
  Band band;
  count_rows(0, split, band, report_row);
  if (helper.joinable()) helper.join();
  if (lower_failed) std::rethrow_exception(lower_failed);
  for (int y = split; y < height; ++y) report_row(y);

  for (int index = 0; index < 256; ++index) band.counts[index] += lower.counts[index];
  for (const int index : lower.first_seen) {
    if (!band.seen[index]) band.first_seen.push_back(index);
  }
  for (int index : band.first_seen)
    calculator.CountColor(quantizer.Palette()[index], band.counts[index]);
  return calculator.MostFrequentColor();
}

void LevelBackground(Image24& image, const SelectionMask& mask, Bgr background) {
  const int c0 = background.r, c1 = background.g, c2 = background.b;
  if ((c0 + c1 + c2) / 3 >= 128) {
    LevelLightBackground(image, mask, 255 - std::min({c0, c1, c2}));
  } else {
    LevelDarkBackground(image, mask, std::max({c0, c1, c2}));
  }
}

void LevelLightBackground(Image24& image, const SelectionMask& mask, int value) {
  ApplyTable(image, mask, ShiftTable(value));
}

void LevelDarkBackground(Image24& image, const SelectionMask& mask, int value) {
  ApplyTable(image, mask, ShiftTable(-static_cast<long long>(value)));
}

}  // namespace vemo
