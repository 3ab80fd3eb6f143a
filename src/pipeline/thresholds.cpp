#include "pipeline/thresholds.h"

#include <cmath>
#include <vector>

#include "core/host.h"

namespace vemo {

std::uint8_t LocalMinimumThreshold(const TvmHistogram& h) {
  const std::uint8_t lo = LowestLevel(h);
  const std::uint8_t hi = HighestLevel(h);
  const std::uint8_t c = WrapLevel(MeanLevel(h, lo, hi));
  const std::uint8_t dark_peak = PeakLevel(h, lo, c);
  const std::uint8_t bright_peak = PeakLevel(h, WrapLevel(c + 1u), hi);
  return ValleyLevel(h, dark_peak, bright_peak);
}

std::uint8_t IterativeThreshold(const TvmHistogram& h) {
  const std::uint8_t lo = LowestLevel(h);
  const std::uint8_t hi = HighestLevel(h);
  std::uint8_t t = WrapLevel(MeanLevel(h, lo, hi));
  if (t == 0) return 0;
  // The step depends on T alone, so a level seen twice means a cycle that
  // would never end; every sequence that settles does so before that.
  std::vector<std::uint8_t> seen{t};
  for (;;) {
    const std::uint32_t below = WrapLevel(MeanLevel(h, lo, t));
    const std::uint32_t above = WrapLevel(MeanLevel(h, WrapLevel(t + 1u), hi));
    const auto next = static_cast<std::uint8_t>((below + above) / 2);
    if (next == t) return t;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] != next) continue;
      std::uint32_t sum = 0;
      for (std::size_t j = i; j < seen.size(); ++j) sum += seen[j];
      return static_cast<std::uint8_t>(sum / (seen.size() - i));
    }
    seen.push_back(next);
    t = next;
  }
}

std::uint8_t MaxEntropyThreshold(const TvmHistogram& h) {
  const std::uint32_t total = HistogramTotal(h);
  if (total == 0) return 0;
  // Probabilities and entropy terms are stored as 32-bit floats after each
  // step, as the rule defines them; the arithmetic itself is extended.
  float p[256];
  for (int i = 0; i < 256; ++i)
    p[i] = static_cast<float>(static_cast<long double>(h[i]) / static_cast<long double>(total));
  float ht = 0;
  for (int i = 0; i < 256; ++i)
    if (p[i] != 0) ht = static_cast<float>(ht - std::log(static_cast<long double>(p[i])) * p[i]);

  float best = 0, score = 0;
  std::uint8_t result = 0;
  // The class sums for t extend those for t - 1 by one level in the same
  // rounding steps, so they are carried over instead of recomputed.
  float cum_p = 0, hb = 0;
  for (int t = 1; t <= 255; ++t) {
    const int i = t - 1;
    cum_p = static_cast<float>(static_cast<long double>(cum_p) + p[i]);
    if (p[i] > 0) hb = static_cast<float>(hb - std::log(static_cast<long double>(p[i])) * p[i]);
    if (cum_p > 0 && cum_p < 1) {
      const long double pl = cum_p;
      score = static_cast<float>(std::log(pl - pl * pl) + hb / pl +
                                 (static_cast<long double>(ht) - hb) / (1 - pl));
    }
    if (score > best) {
      best = score;
      result = static_cast<std::uint8_t>(t);
    }
  }
  return result;
}

bool IsAllowedSmoothingWindow(std::uint8_t window) {
  return window >= 3 && window <= 25 && window % 2 == 1;
}

std::uint8_t SelectThreshold(const Image24& image, ThresholdRule rule, const SelectionMask& mask,
                             std::uint8_t window, bool smooth, Channel channel, bool outside) {
  TvmHistogram h = mask.IsEmpty() ? ImageHistogram(image, channel)
                                  : MaskHistogram(image, mask, outside, channel);
  if (smooth) {
    if (!IsAllowedSmoothingWindow(window))
      ShowMessageDialog(kBadWindowMessage, kBadWindowCaption, MessageType::kWarning,
                        MessageButtons::kOk);
    SmoothHistogram(h, window);
  }
  switch (rule) {
    case ThresholdRule::kLocalMinimum:
      return LocalMinimumThreshold(h);
    case ThresholdRule::kIterativeMeans:
      return IterativeThreshold(h);
    case ThresholdRule::kMaxEntropy:
      return MaxEntropyThreshold(h);
  }
  return 0;
}

}  // namespace vemo
