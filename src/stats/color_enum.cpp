#include "stats/color_enum.h"

#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

std::uint8_t ClampedRound(long double value) {
  const long double rounded = std::nearbyint(value);
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0L, 255.0L));
}

}  // namespace

TColorEnum::TColorEnum() : head_(kBucketCount, -1), tail_(kBucketCount, -1) {}

std::int32_t TColorEnum::Find(std::int32_t packed, std::int32_t bucket) const {
  for (std::int32_t i = head_[static_cast<std::size_t>(bucket)]; i >= 0;
       i = next_[static_cast<std::size_t>(i)]) {
    if (colours_[static_cast<std::size_t>(i)] == packed) return i;
  }
  return -1;
}

void TColorEnum::AddColor(Bgr color) {
  const std::int32_t packed = PackRGB(color);
  if (packed == last_packed_) {
    ++counts_[static_cast<std::size_t>(last_index_)];
    return;
  }
  const std::int32_t bucket = packed & (kBucketCount - 1);
  std::int32_t index = Find(packed, bucket);
  if (index < 0) {
    index = static_cast<std::int32_t>(colours_.size());
    colours_.push_back(packed);
    counts_.push_back(1);
    next_.push_back(-1);
    auto& tail = tail_[static_cast<std::size_t>(bucket)];
    if (tail < 0) {
      head_[static_cast<std::size_t>(bucket)] = index;
    } else {
      next_[static_cast<std::size_t>(tail)] = index;
    }
    tail = index;
  } else {
    ++counts_[static_cast<std::size_t>(index)];
  }
  last_packed_ = packed;
  last_index_ = index;
}

void TColorEnum::ClearColors() {
  colours_.clear();
  counts_.clear();
  next_.clear();
  std::fill(head_.begin(), head_.end(), -1);
  std::fill(tail_.begin(), tail_.end(), -1);
  last_packed_ = -1;
  last_index_ = -1;
}

TvmColorSummary TColorEnum::ComputeColorSummary(bool percent, float threshold) const {
  TvmColorSummary s = InitialColorSummary();
  const auto distinct = static_cast<long double>(colours_.size());
  if (colours_.size() < 2) return s;

  // Kept as a rounded long double so that no threshold can overflow an integer.
  const long double min_count =
      std::nearbyint(percent ? distinct * threshold / 100.0L : static_cast<long double>(threshold));

  std::int32_t taken = 0;
  std::int32_t best_count = 0;
  std::int32_t best_index = 0;
  std::int64_t sum_r = 0, sum_g = 0, sum_b = 0;
  const auto track_max = [](TvmColorItem& item, std::uint8_t v, std::int32_t i) {
    if (v > item.ChannelValue) {
      item.ChannelValue = v;
      item.ListIndex = i;
    }
  };
  const auto track_min = [](TvmColorItem& item, std::uint8_t v, std::int32_t i) {
    if (v < item.ChannelValue) {
      item.ChannelValue = v;
      item.ListIndex = i;
    }
  };

  for (std::int32_t bucket = 0; bucket < kBucketCount; ++bucket) {
    for (std::int32_t i = head_[static_cast<std::size_t>(bucket)]; i >= 0;
         i = next_[static_cast<std::size_t>(i)]) {
      const std::int32_t c = counts_[static_cast<std::size_t>(i)];
      const std::int32_t p = colours_[static_cast<std::size_t>(i)];
      if (static_cast<long double>(c) < min_count) continue;
      ++taken;
      s.PixelTotal += c;
      if (c > best_count) {
        best_count = c;
        best_index = i;
      }
      const Bgr rgb = UnpackColor(p);
      sum_r += rgb.r;
      sum_g += rgb.g;
      sum_b += rgb.b;
      if (p > s.Lightest.PackedColor) {
        s.Lightest.PackedColor = p;
        s.Lightest.ListIndex = i;
      }
      if (p < s.Darkest.PackedColor) {
        s.Darkest.PackedColor = p;
        s.Darkest.ListIndex = i;
      }
      track_max(s.MaxRed, rgb.r, i);
      track_min(s.MinRed, rgb.r, i);
      track_max(s.MaxGreen, rgb.g, i);
      track_min(s.MinGreen, rgb.g, i);
      track_max(s.MaxBlue, rgb.b, i);
      track_min(s.MinBlue, rgb.b, i);
    }
  }
  if (taken == 0) return s;

  s.Lightest.Color = UnpackColor(s.Lightest.PackedColor);
  s.Darkest.Color = UnpackColor(s.Darkest.PackedColor);
  // An extreme that no colour beat keeps its initial packed value, which
  // unpacks to white (maxima) or to system colour 0 (minima).
  for (TvmColorItem* item :
       {&s.MaxRed, &s.MinRed, &s.MaxGreen, &s.MinGreen, &s.MaxBlue, &s.MinBlue}) {
    if (item->ListIndex >= 0)
      item->PackedColor = colours_[static_cast<std::size_t>(item->ListIndex)];
    item->Color = UnpackColor(item->PackedColor);
  }
  s.MostFrequent.ListIndex = best_index;
  s.MostFrequent.PackedColor = colours_[static_cast<std::size_t>(best_index)];
  s.MostFrequent.Color = UnpackColor(s.MostFrequent.PackedColor);

  const auto k = static_cast<long double>(taken);
  s.MeanColor.Color =
      MakeRGB(ClampedRound(sum_r / k), ClampedRound(sum_g / k), ClampedRound(sum_b / k));
  s.MeanColor.ListIndex = 0;
  s.MeanColor.PackedColor = PackRGB(s.MeanColor.Color);
  return s;
}

}  // namespace vemo
