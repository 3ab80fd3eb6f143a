#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace vemo {

/// One bit per pixel of an image, packed in 64-bit words.
///
/// Bit pattern: pixel x of row y is bit (x % 64) of word x / 64 of that row,
/// so bit 0 (the least significant) is the leftmost pixel of its word. Bits
/// past the width in a row's last word are always clear.
///
/// The bounding box X1..Y2 is inclusive. Setting a pixel grows it; clearing
/// one never shrinks it. The empty state is X1 = Y1 = 2147483647, X2 = Y2 = 0.
class SelectionMask {
 public:
  static constexpr std::int32_t kEmptyLow = 2147483647;

  SelectionMask() = default;
  /// A clear mask of the given size (sizes <= 0 give a 0 x 0 mask).
  SelectionMask(int width_px, int height_px);

  /// Size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// 64-bit words per row.
  int RowWords() const { return row_words_; }

  /// The inclusive bounding box (see the class comment for its empty state).
  std::int32_t X1() const { return x1_; }
  std::int32_t Y1() const { return y1_; }
  std::int32_t X2() const { return x2_; }
  std::int32_t Y2() const { return y2_; }

  /// True while the bounding box is in its empty state (nothing was ever set
  /// since the last `ClearAll`/construction). Pixels cleared later do not
  /// make a mask empty again: the box never shrinks.
  bool IsEmpty() const { return x1_ > x2_ || y1_ > y2_; }
  /// True when at least one pixel is set (scans the words).
  bool AnySet() const;
  /// Number of set pixels.
  std::int64_t CountSet() const;

  /// Pixel (x, y), which must lie inside (asserted in debug builds).
  bool Get(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return (words_[Index(y) + (x >> 6)] >> (x & 63)) & 1u;
  }
  /// Get() that answers false outside the mask.
  bool GetOr0(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && Get(x, y);
  }
  /// Sets pixel (x, y) and grows the box to hold it; Clear leaves the box as it
  /// is. Both require (x, y) inside the mask (asserted in debug builds).
  void Set(int x, int y) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    words_[Index(y) + (x >> 6)] |= std::uint64_t{1} << (x & 63);
    GrowBounds(x, y, x, y);
  }
  void Clear(int x, int y) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    words_[Index(y) + (x >> 6)] &= ~(std::uint64_t{1} << (x & 63));
  }

  /// Calls fn(x) for every set pixel x of row y with from <= x <= to, left to
  /// right; the range is clipped to the row. Walks the set bits word by word,
  /// so sparse rows cost little.
  template <typename Fn>
  void ForEachSetInRow(int y, int from, int to, Fn&& fn) const {
    assert(y >= 0 && y < height_);
    from = std::max(from, 0);
    to = std::min(to, width_ - 1);
    if (from > to) return;
    const std::uint64_t* row = words_.data() + Index(y);
    const int first_word = from >> 6, last_word = to >> 6;
    for (int w = first_word; w <= last_word; ++w) {
      std::uint64_t bits = row[w];
      if (w == first_word) bits &= ~std::uint64_t{0} << (from & 63);
      if (w == last_word && (to & 63) != 63) bits &= (std::uint64_t{1} << ((to & 63) + 1)) - 1;
      while (bits != 0) {
        fn(w * 64 + std::countr_zero(bits));
        bits &= bits - 1;
      }
    }
  }

  /// Clears every pixel and puts the box in its empty state.
  void ClearAll();

  /// The words of row y. Code that sets bits through these must grow the
  /// box itself (`GrowBounds`) and keep the bits past the width clear.
  std::span<std::uint64_t> Row(int y) {
    assert(y >= 0 && y < height_);
    return {words_.data() + Index(y), static_cast<std::size_t>(row_words_)};
  }
  std::span<const std::uint64_t> Row(int y) const {
    assert(y >= 0 && y < height_);
    return {words_.data() + Index(y), static_cast<std::size_t>(row_words_)};
  }
  /// Mask of the valid bits in a row's last word.
  std::uint64_t LastWordMask() const {
    const int rem = width_ & 63;
    return rem == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << rem) - 1;
  }

  /// Unites the box with x1..x2, y1..y2 (inclusive).
  void GrowBounds(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (x1 < x1_) x1_ = x1;
    if (y1 < y1_) y1_ = y1;
    if (x2 > x2_) x2_ = x2;
    if (y2 > y2_) y2_ = y2;
  }
  /// Grows the box over every set pixel (after word-level writes).
  void GrowBoundsToSetPixels();
  /// Replaces the box as stored, e.g. by a mask file.
  void SetBounds(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
  }

  friend bool operator==(const SelectionMask&, const SelectionMask&) = default;

 private:
  std::size_t Index(int y) const { return static_cast<std::size_t>(y) * row_words_; }

  int width_ = 0;
  int height_ = 0;
  int row_words_ = 0;
  std::vector<std::uint64_t> words_;
  std::int32_t x1_ = kEmptyLow;
  std::int32_t y1_ = kEmptyLow;
  std::int32_t x2_ = 0;
  std::int32_t y2_ = 0;
};

}  // namespace vemo
