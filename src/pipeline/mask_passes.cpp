#include "pipeline/mask_passes.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/host.h"

namespace vemo {
namespace {

// Each 64-bit word holds 64 pixels (bit j = pixel 64 * word + j, as in the
// mask), and every count below is kept bit-sliced: one word per binary digit
// of the count, so a handful of word operations counts 64 windows at once.

// The 3 x 1 horizontal sums of one row: value = s + 2 * k, 0..3.
struct RowSums {
  std::vector<std::uint64_t> s, k;
};

void SumRow(const std::uint64_t* row, int n, RowSums& out) {
  for (int i = 0; i < n; ++i) {
    const std::uint64_t m = row[i];
    const std::uint64_t l = (m << 1) | (i > 0 ? row[i - 1] >> 63 : 0);
    const std::uint64_t r = (m >> 1) | (i + 1 < n ? row[i + 1] << 63 : 0);
    const std::uint64_t lm = l ^ m;
    out.s[i] = lm ^ r;
    out.k[i] = (l & m) | (r & lm);
  }
}

// Bit-sliced test total <= K, with total given by its digits b0..b3 and K a
// constant 0..9: compared from the highest digit down.
template <int K>
std::uint64_t AtMost(std::uint64_t b0, std::uint64_t b1, std::uint64_t b2, std::uint64_t b3) {
  const std::uint64_t b[4] = {b0, b1, b2, b3};
  std::uint64_t less = 0, equal = ~std::uint64_t{0};
  for (int i = 3; i >= 0; --i) {
    if ((K >> i) & 1) {
      less |= equal & ~b[i];
      equal &= b[i];
    } else {
      equal &= ~b[i];
    }
  }
  return less | equal;
}

// A one-bit raster of whole words per row: the mask plus a frame of unset
// pixels at least `margin` wide, so that a pass can run over every word
// without edge cases.
class BitRaster {
 public:
  BitRaster(const SelectionMask& mask, int margin)
      : left_words_((margin + 63) / 64),
        top_(margin),
        row_words_(left_words_ + (mask.Width() + margin + 63) / 64),
        rows_(mask.Height() + 2 * margin),
        bits_(static_cast<std::size_t>(row_words_) * rows_, 0) {
    const std::uint64_t last_mask = mask.LastWordMask();
    for (int y = 0; y < mask.Height(); ++y) {
      const auto src = mask.Row(y);
      std::uint64_t* dst = Row(top_ + y) + left_words_;
      std::copy(src.begin(), src.end(), dst);
      dst[mask.RowWords() - 1] &= last_mask;
    }
  }

  std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * row_words_; }
  int RowWords() const { return row_words_; }
  int Rows() const { return rows_; }

  // Row y of the original mask, in the mask's own words.
  const std::uint64_t* MaskRow(int y) { return Row(top_ + y) + left_words_; }

 private:
  int left_words_;
  int top_;
  int row_words_;
  int rows_;
  std::vector<std::uint64_t> bits_;
};

// One pass, every count taken from the raster as it was before the pass.
// The window total includes the pixel itself. Removal clears set pixels whose
// total is at most K (= limit). Fill sets unset pixels whose total of set
// pixels is at least 9 - limit, i.e. not at most K = 8 - limit.
template <bool kRemoval, int K>
void Pass(BitRaster& raster, RowSums (&sums)[3]) {
  const int n = raster.RowWords();
  RowSums* above = &sums[0];
  RowSums* here = &sums[1];
  RowSums* below = &sums[2];
  std::fill(above->s.begin(), above->s.end(), 0);
  std::fill(above->k.begin(), above->k.end(), 0);
  SumRow(raster.Row(0), n, *here);
  for (int y = 0; y < raster.Rows(); ++y) {
    if (y + 1 < raster.Rows()) {
      SumRow(raster.Row(y + 1), n, *below);
    } else {
      std::fill(below->s.begin(), below->s.end(), 0);
      std::fill(below->k.begin(), below->k.end(), 0);
    }
    std::uint64_t* row = raster.Row(y);
    const std::uint64_t* as = above->s.data();
    const std::uint64_t* ak = above->k.data();
    const std::uint64_t* hs = here->s.data();
    const std::uint64_t* hk = here->k.data();
    const std::uint64_t* bs = below->s.data();
    const std::uint64_t* bk = below->k.data();
    for (int i = 0; i < n; ++i) {
      // Ones: the three s digits; twos: the three k digits and the carry.
      const std::uint64_t s_ab = as[i] ^ hs[i];
      const std::uint64_t b0 = s_ab ^ bs[i];
      const std::uint64_t carry = (as[i] & hs[i]) | (bs[i] & s_ab);
      const std::uint64_t k_ab = ak[i] ^ hk[i];
      const std::uint64_t twos = k_ab ^ bk[i];
      const std::uint64_t fours = (ak[i] & hk[i]) | (bk[i] & k_ab);
      const std::uint64_t b1 = twos ^ carry;
      const std::uint64_t fours2 = twos & carry;
      const std::uint64_t b2 = fours ^ fours2;
      const std::uint64_t b3 = fours & fours2;
      if constexpr (kRemoval) {
        row[i] &= ~AtMost<K>(b0, b1, b2, b3);
      } else {
        row[i] |= ~AtMost<K>(b0, b1, b2, b3);
      }
    }
    RowSums* t = above;
    above = here;
    here = below;
    below = t;
  }
}

template <bool kRemoval, int... Ks>
void PassFor(int k, BitRaster& raster, RowSums (&sums)[3], std::integer_sequence<int, Ks...>) {
  ((k == Ks ? Pass<kRemoval, Ks>(raster, sums) : void()), ...);
}

void RemovalPass(int limit, BitRaster& raster, RowSums (&sums)[3]) {
  // Totals never exceed 9, so every limit from 9 on clears all set pixels.
  PassFor<true>(std::min(limit, 9), raster, sums, std::make_integer_sequence<int, 10>{});
}

void FillPass(int limit, BitRaster& raster, RowSums (&sums)[3]) {
  // From limit 9 on every unset pixel is set.
  if (limit >= 9) {
    for (int y = 0; y < raster.Rows(); ++y)
      std::fill_n(raster.Row(y), raster.RowWords(), ~std::uint64_t{0});
    return;
  }
  PassFor<false>(8 - limit, raster, sums, std::make_integer_sequence<int, 9>{});
}

template <typename Read>
void Segment(const Image24& image, SelectionMask& mask, std::uint8_t level, Read read) {
  const int width = std::min(image.Width(), mask.Width());
  const int height = std::min(image.Height(), mask.Height());
  // A double factor, multiplied in extended precision (see MaskPasses).
  const double step = height > 1 ? 100.0 / (height - 1) : 0.0;
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* p = image.Row(y).data();
    std::uint64_t* row = mask.Row(y).data();
    int first = -1, last = -1;
    for (int x0 = 0, i = 0; x0 < width; x0 += 64, ++i) {
      const int count = std::min(64, width - x0);
      std::uint64_t bits = 0;
      for (int j = 0; j < count; ++j, p += 3)
        bits |= static_cast<std::uint64_t>(read(p) > level) << j;
      if (bits == 0) continue;
      row[i] |= bits;
      if (first < 0) first = x0 + std::countr_zero(bits);
      last = x0 + 63 - std::countl_zero(bits);
    }
    if (first >= 0) mask.GrowBounds(first, y, last, y);
    ReportProgress(height > 1 ? 100 - static_cast<int>(y * static_cast<long double>(step)) : 100);
  }
}

}  // namespace

void SegmentToMask(const Image24& image, SelectionMask& mask, std::uint8_t level, Channel channel) {
  switch (channel) {
    case Channel::kRed:
      return Segment(image, mask, level, [](const std::uint8_t* p) { return p[2]; });
    case Channel::kGreen:
      return Segment(image, mask, level, [](const std::uint8_t* p) { return p[1]; });
    case Channel::kBlue:
      return Segment(image, mask, level, [](const std::uint8_t* p) { return p[0]; });
    default:
      return Segment(image, mask, level,
                     [](const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; });
  }
}

void MaskPasses(SelectionMask& mask, const MaskPassOptions& options) {
  const int width = mask.Width(), height = mask.Height();
  if (width == 0 || height == 0) return;
  const int limit = options.limit;
  const int count = std::max(options.passes, 0);
  BitRaster raster(mask, count);
  RowSums sums[3];
  for (RowSums& s : sums) {
    s.s.resize(raster.RowWords());
    s.k.resize(raster.RowWords());
  }
  // Percentages are taken in extended precision and truncated; a double
  // would land on the other side of a whole number now and then (21 of 35
  // passes: 29.999... is 29, not 30).
  const long double pass_step = count > 0 ? 50.0L / count : 0.0L;
  if (options.remove)
    for (int i = 1; i <= count; ++i) {
      if (limit > 0) RemovalPass(limit, raster, sums);
      ReportProgress(static_cast<int>(i * pass_step));
    }
  if (options.fill)
    for (int i = 1; i <= count; ++i) {
      if (limit > 0) FillPass(limit, raster, sums);
      ReportProgress(50 + static_cast<int>(i * pass_step));
    }

  mask.ClearAll();
  const std::uint64_t last_mask = mask.LastWordMask();
  const int words = mask.RowWords();
  const long double row_step = height > 1 ? 100.0L / (height - 1) : 0.0L;
  for (int y = 0; y < height; ++y) {
    const std::uint64_t* src = raster.MaskRow(y);
    std::uint64_t* dst = mask.Row(y).data();
    std::copy(src, src + words, dst);
    dst[words - 1] &= last_mask;
    int first = -1, last = -1;
    for (int i = 0; i < words; ++i) {
      if (dst[i] == 0) continue;
      if (first < 0) first = i * 64 + std::countr_zero(dst[i]);
      last = i * 64 + 63 - std::countl_zero(dst[i]);
    }
    if (first >= 0) mask.GrowBounds(first, y, last, y);
    ReportProgress(height > 1 ? static_cast<int>(y * row_step) : 100);
  }
}

}  // namespace vemo
