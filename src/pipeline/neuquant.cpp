#include "pipeline/neuquant.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "pipeline/prefetch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo {
namespace {

// The two inner loops of NeuQuant learning as plain loops over arrays, built
// twice where the compiler can: for AVX2 (eight neurons per instruction, with
// the integer minimum and absolute value the older vector sets lack) and for
// the baseline, the one chosen when the program starts. Integer arithmetic
// gives the same palette either way.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define VEMO_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define VEMO_VECTOR_CLONES
#endif

// Positions of neurons are in 1/16 of a colour level; frequencies, biases
// and learning rates are fractions scaled by 2^16; beta = 1/1024 is the
// frequency learning rate and gamma = 1024 the bias weight.
constexpr int kNeuQuantPosShift = 4;
constexpr int kNeuQuantFracShift = 16;
constexpr int kNeuQuantBetaShift = 10;
constexpr int kNeuQuantGammaShift = 10;

struct ContestMinima {
  std::int32_t nearest;  // smallest distance
  std::int32_t winner;   // smallest biased distance
};

// Distances of the sample to every neuron, plain and biased, with their
// minima; every frequency decays by beta and its bias grows by the decay.
VEMO_VECTOR_CLONES
ContestMinima ContestDistances(int n, const std::int32_t* __restrict nb,
                               const std::int32_t* __restrict ng, const std::int32_t* __restrict nr,
                               std::int32_t* __restrict freq, std::int32_t* __restrict bias,
                               std::int32_t* __restrict dist, std::int32_t* __restrict biased,
                               std::int32_t b, std::int32_t g, std::int32_t r) {
  std::int32_t nearest_dist = INT32_MAX, winner_dist = INT32_MAX;
  for (int i = 0; i < n; ++i) {
    const std::int32_t d = std::abs(nb[i] - b) + std::abs(ng[i] - g) + std::abs(nr[i] - r);
    const std::int32_t e = d - (bias[i] >> (kNeuQuantFracShift - kNeuQuantPosShift));
    dist[i] = d;
    biased[i] = e;
    nearest_dist = std::min(nearest_dist, d);
    winner_dist = std::min(winner_dist, e);
    const std::int32_t decay = freq[i] >> kNeuQuantBetaShift;
    freq[i] -= decay;
    bias[i] += decay << kNeuQuantGammaShift;
  }
  return {nearest_dist, winner_dist};
}

// Moves the neurons of one channel from `first` on towards `v`, each by its
// rate / 2^16 of the way (the division truncates towards zero).
VEMO_VECTOR_CLONES
void MoveTowards(int count, std::int32_t* __restrict channel, const std::int32_t* __restrict rates,
                 std::int32_t v) {
  constexpr std::int32_t kOne = std::int32_t{1} << kNeuQuantFracShift;
  for (int i = 0; i < count; ++i) channel[i] += rates[i] * (v - channel[i]) / kOne;
}

#undef VEMO_VECTOR_CLONES

// Index of the first element equal to `value`, which the caller knows to be
// there (a minimum just taken over the same array).
int FirstIndexOf(const std::int32_t* values, std::int32_t value) {
#if defined(__SSE2__)
  // Sixteen elements per step, then the first match within them.
  const __m128i v = _mm_set1_epi32(value);
  for (int i = 0;; i += 16) {
    auto equal = [&](int at) {
      return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at)), v);
    };
    const __m128i any = _mm_or_si128(_mm_or_si128(equal(i), equal(i + 4)),
                                     _mm_or_si128(equal(i + 8), equal(i + 12)));
    if (_mm_movemask_epi8(any) == 0) continue;
    while (values[i] != value) ++i;
    return i;
  }
#else
  int i = 0;
  while (values[i] != value) ++i;
  return i;
#endif
}

// NeuQuant (A. Dekker, "Kohonen neural networks for optimal colour
// quantization", Network: Computation in Neural Systems 5, 1994): a chain of
// neurons in RGB space, started along the grey diagonal, learns from a
// sample of the pixels. For each sample the neuron nearest after a
// frequency bias wins and moves towards the sample by the learning rate
// alpha; its chain neighbours within a radius move by alpha scaled down
// quadratically with their distance. The bias lets neurons that seldom win
// catch up, so sparse but distinct colours still get neurons. Alpha and the
// radius shrink after each of 100 learning cycles.
//
// Everything is in integers so that the palette is the same on every build.
class NeuQuantNetwork {
 public:
  static constexpr int kPosShift = kNeuQuantPosShift;
  static constexpr int kFracShift = kNeuQuantFracShift;
  static constexpr std::int32_t kOne = std::int32_t{1} << kFracShift;
  static constexpr int kBetaShift = kNeuQuantBetaShift;
  static constexpr int kGammaShift = kNeuQuantGammaShift;
  static constexpr int kCycles = 100;
  static constexpr int kRadiusShift = 6;      // the radius keeps 6 fraction bits
  static constexpr int kRadiusDecrease = 30;  // radius -= radius / 30 per cycle

  explicit NeuQuantNetwork(int neurons)
      : n_(neurons),
        b_(n_),
        g_(n_),
        r_(n_),
        freq_(n_, kOne / n_),
        bias_(n_, 0),
        // Whole groups of 16 for FirstIndexOf; the tail is never the
        // first match.
        dist_((n_ + 15) / 16 * 16),
        biased_((n_ + 15) / 16 * 16) {
    for (int i = 0; i < n_; ++i) {
      const std::int32_t level = (i << (kPosShift + 8)) / n_;
      b_[i] = g_[i] = r_[i] = level;
    }
  }

  void Learn(const Image24& image, int sampling_factor) {
    const std::int64_t pixels = std::int64_t{image.Width()} * image.Height();
    const std::int64_t samples = pixels / sampling_factor;
    const std::int64_t per_cycle = std::max<std::int64_t>(1, samples / kCycles);
    const int alpha_decay = 30 + (sampling_factor - 1) / 3;
    const std::int64_t step = PrimeStep(pixels);

    std::int32_t alpha = kOne;
    std::int32_t radius = (std::max(n_ / 8, 1)) << kRadiusShift;
    int rad = 0;
    // The rates of the neurons winner - rad + 1 .. winner + rad - 1, so
    // that one pass moves the winner (by alpha) and its neighbours alike.
    std::vector<std::int32_t> rates;
    auto set_radius = [&] {
      rad = radius >> kRadiusShift;
      if (rad <= 1) rad = 0;
      if (rad == 0) {
        rates.assign(1, alpha);
        return;
      }
      rates.assign(static_cast<std::size_t>(2 * rad - 1), 0);
      const std::int64_t rad2 = std::int64_t{rad} * rad;
      for (int j = 0; j < rad; ++j) {
        const auto rate =
            static_cast<std::int32_t>(std::int64_t{alpha} * (rad2 - std::int64_t{j} * j) / rad2);
        rates[static_cast<std::size_t>(rad - 1 - j)] = rate;
        rates[static_cast<std::size_t>(rad - 1 + j)] = rate;
      }
    };
    set_radius();

    // The walk keeps its column and row as it goes, without a division per
    // sample. Samples lie about 500 pixels apart, each in a cache line of its
    // own: the pixel a few samples ahead is asked for while this one learns.
    struct Walk {
      std::int64_t pos = 0;
      int x = 0;
      int y = 0;
    };
    const int width = image.Width();
    const int step_x = static_cast<int>(step % width);
    const int step_y = static_cast<int>(step / width);
    auto advance = [&](Walk& w) {
      w.pos += step;
      w.x += step_x;
      w.y += step_y;
      if (w.x >= width) {
        w.x -= width;
        ++w.y;
      }
      if (w.pos >= pixels) {
        w.pos -= pixels;
        w.y -= image.Height();
      }
    };
    constexpr int kPrefetchAhead = 8;
    Walk ahead;
    for (int k = 0; k < kPrefetchAhead; ++k) advance(ahead);

    Walk walk;
    for (std::int64_t i = 0; i < samples; ++i) {
      Prefetch(image.Row(ahead.y).data() + 3 * ahead.x);
      advance(ahead);
      const int x = walk.x;
      const int y = walk.y;
      const Bgr c = image.At(x, y);
      const std::int32_t b = std::int32_t{c.b} << kPosShift;
      const std::int32_t g = std::int32_t{c.g} << kPosShift;
      const std::int32_t r = std::int32_t{c.r} << kPosShift;
      const int winner = Contest(b, g, r);
      // rates[0] is alpha itself (alpha * rad^2 / rad^2).
      const int reach = std::max(rad - 1, 0);
      const int first = std::max(winner - reach, 0);
      const int last = std::min(winner + reach, n_ - 1);
      const std::int32_t* rate = rates.data() + (first - (winner - reach));
      MoveTowards(last - first + 1, b_.data() + first, rate, b);
      MoveTowards(last - first + 1, g_.data() + first, rate, g);
      MoveTowards(last - first + 1, r_.data() + first, rate, r);
      advance(walk);
      if ((i + 1) % per_cycle == 0) {
        alpha -= alpha / alpha_decay;
        radius -= radius / kRadiusDecrease;
        set_radius();
      }
    }
  }

  std::vector<Bgr> Palette() const {
    auto level = [](std::int32_t v) {
      return static_cast<std::uint8_t>(
          std::clamp((v + (1 << (kPosShift - 1))) >> kPosShift, 0, 255));
    };
    std::vector<Bgr> palette(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i) palette[i] = {level(b_[i]), level(g_[i]), level(r_[i])};
    return palette;
  }

 private:
  // Sampling walks the pixels with a prime step that does not divide their
  // number, so it visits distinct pixels spread over the whole image instead
  // of a band of rows. Tiny images are simply read in order.
  static std::int64_t PrimeStep(std::int64_t pixels) {
    constexpr std::int64_t kPrimes[] = {499, 491, 487, 503};
    if (pixels < 503) return 1;
    for (std::int64_t p : kPrimes) {
      if (pixels % p != 0) return p;
    }
    return 1;
  }

  // Returns the neuron nearest to the sample after the bias, and trains the
  // frequencies: each decays by beta and the truly nearest one gains beta.
  int Contest(std::int32_t b, std::int32_t g, std::int32_t r) {
    // The distances and both minima in one vectorised pass, then the first
    // neuron at each minimum.
    const auto [nearest_dist, winner_dist] =
        ContestDistances(n_, b_.data(), g_.data(), r_.data(), freq_.data(), bias_.data(),
                         dist_.data(), biased_.data(), b, g, r);
    const int nearest = FirstIndexOf(dist_.data(), nearest_dist);
    const int winner = FirstIndexOf(biased_.data(), winner_dist);
    freq_[nearest] += kOne >> kBetaShift;
    bias_[nearest] -= (kOne >> kBetaShift) << kGammaShift;
    return winner;
  }

  int n_;
  std::vector<std::int32_t> b_, g_, r_;
  std::vector<std::int32_t> freq_, bias_;
  std::vector<std::int32_t> dist_, biased_;
};

}  // namespace

std::vector<Bgr> NeuQuantPalette(const Image24& image, int colour_count, int sampling_factor) {
  NeuQuantNetwork network(colour_count);
  network.Learn(image, sampling_factor);
  return network.Palette();
}

}  // namespace vemo
