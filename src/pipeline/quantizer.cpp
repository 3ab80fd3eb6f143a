#include "pipeline/quantizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>

#include "pipeline/neuquant.h"
#include "pipeline/prefetch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo {
namespace {

std::int32_t KeyOf(Bgr c) { return (std::int32_t{c.r} << 16) | (std::int32_t{c.g} << 8) | c.b; }

bool AllGrey(const Image24& image) {
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.Row(y).data();
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      if (p[0] != p[1] || p[1] != p[2]) return false;
    }
  }
  return true;
}

// The image's distinct colours in order of first appearance, or nothing when
// there are more than `limit` of them. Stops reading at the first colour past
// the limit, so a photograph costs a few rows at most.
std::optional<std::vector<Bgr>> DistinctColours(const Image24& image, int limit) {
  // Open addressing over a table at least twice the limit keeps chains short.
  constexpr int kSlots = 1024;
  static_assert(kSlots >= 2 * (kQuantizerColours + 1));
  std::array<std::int32_t, kSlots> slots;
  slots.fill(-1);
  std::vector<Bgr> colours;
  std::int32_t previous = -1;
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.Row(y).data();
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      const Bgr c{p[0], p[1], p[2]};
      const std::int32_t key = KeyOf(c);
      if (key == previous) continue;
      previous = key;
      std::uint32_t slot = (static_cast<std::uint32_t>(key) * 0x9E3779B1u) >> 22;
      while (slots[slot] != -1 && slots[slot] != key) slot = (slot + 1) & (kSlots - 1);
      if (slots[slot] == key) continue;
      if (static_cast<int>(colours.size()) == limit) return std::nullopt;
      slots[slot] = key;
      colours.push_back(c);
    }
  }
  return colours;
}

constexpr std::size_t kColourKeys = std::size_t{1} << 24;

template <typename T>
T* AllocateZeroed(std::size_t count) {
  void* p = std::calloc(count, sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<T*>(p);
}

}  // namespace

int NeuQuantSamplingFactor(std::int64_t pixel_count) {
  if (pixel_count < 2000) return 1;
  constexpr std::int64_t kDivisor = 148000;
  const std::int64_t numerator = (pixel_count - 2000) * 13;
  std::int64_t q = numerator / kDivisor;
  const std::int64_t twice_rem = 2 * (numerator % kDivisor);
  if (twice_rem > kDivisor || (twice_rem == kDivisor && (q & 1) != 0)) ++q;
  return static_cast<int>(std::clamp<std::int64_t>(q + 2, 1, 30));
}

ColorQuantizer::ColorQuantizer(const Image24& image, int colour_count) {
  colour_count = std::clamp(colour_count, 1, kQuantizerColours);
  if (image.IsEmpty() || (colour_count == kQuantizerColours && AllGrey(image))) {
    method_ = QuantizerMethod::kGrey;
    palette_.resize(256);
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      palette_[i] = {v, v, v};
    }
    return;
  }
  if (auto colours = DistinctColours(image, colour_count)) {
    method_ = QuantizerMethod::kExact;
    palette_ = std::move(*colours);
  } else {
    method_ = QuantizerMethod::kNeuQuant;
    palette_ = NeuQuantPalette(
        image, colour_count, NeuQuantSamplingFactor(std::int64_t{image.Width()} * image.Height()));
  }
  BuildSearchIndex();
}

// The palette in three channel arrays padded to 256 entries with a colour far
// outside the cube, so that the search is one fixed-length loop the compiler
// turns into vector code.
void ColorQuantizer::BuildSearchIndex() {
  constexpr std::int16_t kFar = 2000;  // 3 * (2000 - 255) > 765, never nearest
  search_r_.fill(kFar);
  search_g_.fill(kFar);
  search_b_.fill(kFar);
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    search_r_[i] = palette_[i].r;
    search_g_[i] = palette_[i].g;
    search_b_[i] = palette_[i].b;
  }
  answers_.reset(AllocateZeroed<std::uint8_t>(kColourKeys));
  known_.reset(AllocateZeroed<std::uint64_t>(kColourKeys / 64));
}

int ColorQuantizer::SearchIndex(Bgr colour) const {
  if (method_ == QuantizerMethod::kGrey) {
    // The grey level nearest in the sum of channel differences is the
    // median of the three channels.
    return std::max(std::min(colour.r, colour.g), std::min(std::max(colour.r, colour.g), colour.b));
  }
  return SearchNearest(colour);
}

// Threads share the memo: an answer is stored before its known bit is set
// (release), and a reader that sees the bit (acquire) reads the answer again,
// so it never takes the 0 of an answer not yet stored. Two threads that miss
// the same colour both search and store the same answer.
int ColorQuantizer::IndexOf(Bgr colour) const {
  if (method_ == QuantizerMethod::kGrey) return SearchIndex(colour);
  const auto key = static_cast<std::uint32_t>(KeyOf(colour));
  std::atomic_ref<std::uint8_t> answer(answers_[key]);
  const std::uint8_t stored = answer.load(std::memory_order_relaxed);
  if (stored != 0) return stored;
  std::atomic_ref<std::uint64_t> known(known_[key >> 6]);
  const std::uint64_t bit = std::uint64_t{1} << (key & 63);
  if ((known.load(std::memory_order_acquire) & bit) != 0)
    return answer.load(std::memory_order_relaxed);
  const int index = SearchNearest(colour);
  answer.store(static_cast<std::uint8_t>(index), std::memory_order_relaxed);
  known.fetch_or(bit, std::memory_order_release);
  return index;
}

void ColorQuantizer::IndexRow(std::span<const std::uint8_t> bgr,
                              std::span<std::uint8_t> out) const {
  const std::size_t n = std::min(bgr.size() / 3, out.size());
  const std::uint8_t* p = bgr.data();
  if (method_ == QuantizerMethod::kGrey) {
    for (std::size_t i = 0; i < n; ++i, p += 3)
      out[i] = static_cast<std::uint8_t>(SearchIndex({p[0], p[1], p[2]}));
    return;
  }
  // The memo is far larger than the caches and a scan's colours fall all
  // over it: ask for the answers a few pixels ahead.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i, p += 3) {
    if (i + kAhead < n) {
      const std::uint8_t* q = p + 3 * kAhead;
      const auto key = static_cast<std::uint32_t>(KeyOf({q[0], q[1], q[2]}));
      Prefetch(&answers_[key]);
      Prefetch(&known_[key >> 6]);  // read when the answer is index 0
    }
    out[i] = static_cast<std::uint8_t>(IndexOf({p[0], p[1], p[2]}));
  }
}

void ColorQuantizer::IndexColours(std::span<const Bgr> colours, std::span<std::uint8_t> out) const {
  const std::size_t n = std::min(colours.size(), out.size());
  if (method_ == QuantizerMethod::kGrey) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(SearchIndex(colours[i]));
    return;
  }
  constexpr std::size_t kAhead = 16;  // as in IndexRow
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const auto key = static_cast<std::uint32_t>(KeyOf(colours[i + kAhead]));
      Prefetch(&answers_[key]);
      Prefetch(&known_[key >> 6]);
    }
    out[i] = static_cast<std::uint8_t>(IndexOf(colours[i]));
  }
}

// Compares the colour with every entry: with 256 entries a vectorised full
// scan beats any pruning, and the smallest index on a tie falls out of it.
int ColorQuantizer::SearchNearest(Bgr colour) const {
#if defined(__SSE2__)
  // Eight entries at a time: distances and their running minimum, then the
  // minimum in every lane, then the first group that holds it.
  const __m128i r = _mm_set1_epi16(colour.r);
  const __m128i g = _mm_set1_epi16(colour.g);
  const __m128i b = _mm_set1_epi16(colour.b);
  const __m128i zero = _mm_setzero_si128();
  auto abs_diff = [&](const std::int16_t* entries, __m128i v) {
    const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)), v);
    return _mm_max_epi16(d, _mm_sub_epi16(zero, d));
  };
  constexpr int kGroups = 256 / 8;
  __m128i distance[kGroups];
  __m128i best = _mm_set1_epi16(INT16_MAX);
  for (int i = 0; i < kGroups; ++i) {
    const __m128i d =
        _mm_add_epi16(_mm_add_epi16(abs_diff(&search_r_[i * 8], r), abs_diff(&search_g_[i * 8], g)),
                      abs_diff(&search_b_[i * 8], b));
    distance[i] = d;
    best = _mm_min_epi16(best, d);
  }
  best = _mm_min_epi16(best, _mm_shuffle_epi32(best, 0x4E));
  best = _mm_min_epi16(best, _mm_shuffle_epi32(best, 0xB1));
  best = _mm_min_epi16(best, _mm_shufflehi_epi16(_mm_shufflelo_epi16(best, 0xB1), 0xB1));
  for (int i = 0;; ++i) {
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(distance[i], best));
    if (hits != 0) return i * 8 + std::countr_zero(static_cast<unsigned>(hits)) / 2;
  }
#else
  const std::int16_t r = colour.r, g = colour.g, b = colour.b;
  std::array<std::int16_t, 256> distance;
  for (int i = 0; i < 256; ++i) {
    distance[i] = static_cast<std::int16_t>(
        std::abs(search_r_[i] - r) + std::abs(search_g_[i] - g) + std::abs(search_b_[i] - b));
  }
  std::int16_t best = distance[0];
  for (int i = 1; i < 256; ++i) best = std::min(best, distance[i]);
  int index = 0;
  while (distance[index] != best) ++index;
  return index;
#endif
}

}  // namespace vemo
