// Feeds arbitrary bytes to the mask file reader. Besides the sanitizers'
// checks: a refused file carries a message and no mask, and an accepted one
// keeps the mask's promises and survives writing and reading back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pipeline/side_files.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckResult(const vemo::MaskFileResult& result) {
  if (!result.ok) {
    Check(!result.error.empty() && result.problem != vemo::MaskFileProblem::kNone);
    Check(result.mask.Width() == 0 && result.mask.Height() == 0);
    return;
  }
  const vemo::SelectionMask& mask = result.mask;
  Check(mask.Width() > 0 && mask.Height() > 0);
  Check(result.selection_active == !mask.IsEmpty());
  // Every set pixel lies in the box, and no bit past the width is set.
  vemo::SelectionMask grown = mask;
  grown.GrowBoundsToSetPixels();
  Check(grown.X1() == mask.X1() && grown.Y1() == mask.Y1() && grown.X2() == mask.X2() &&
        grown.Y2() == mask.Y2());
  for (int y = 0; y < mask.Height(); ++y) {
    Check((mask.Row(y).back() & ~mask.LastWordMask()) == 0);
  }
  const std::vector<std::uint8_t> again = vemo::EncodeMaskFile(mask, result.selection_active);
  const vemo::MaskFileResult reread =
      vemo::ParseMaskFile(again, mask.Width(), mask.Height(), "again.mask");
  Check(reread.ok && reread.mask == mask);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Any stored size, and the size of a small image the file must match.
  CheckResult(vemo::ParseMaskFile(bytes, 0, 0, "fuzz.mask"));
  CheckResult(vemo::ParseMaskFile(bytes, 33, 5, "fuzz.mask"));
  return 0;
}
