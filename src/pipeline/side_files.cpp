/*
 * Reads and writes the two side files kept next to an image: a 3-byte colour file and a mask file
 * whose name is the image's full name plus a suffix. Mask reading goes through a ByteSource, a
 * file or a memory span, so ParseMask can check every count against the bytes still left before it
 * allocates anything; both sources stop without moving on a short read, which the parser reports
 * as truncation. EncodeMaskFile and ParseMask share the little-endian integer helpers and the
 * bit-reversal table. Every write goes through WriteWhole, which turns a write failure into a
 * SideFileError carrying the path.
 */
#include "pipeline/side_files.h"

#include "core/files.h"

#include <array>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace vemo {
namespace {

namespace fs = std::filesystem;

// The UTF-8 bytes are taken as char8_t so that fs::path reads them as UTF-8 and not in the
// platform's narrow encoding; "a.bmp" with ".mask" gives "a.bmp.mask".
std::filesystem::path WithSuffix(std::string_view image_file_utf8, std::u8string_view suffix) {
  std::u8string name(reinterpret_cast<const char8_t*>(image_file_utf8.data()),
                     image_file_utf8.size());
  name += suffix;
  return fs::path(name);
}

// Byte b with its bit order reversed: file rows keep the leftmost pixel in the
// most significant bit, our mask words in the least significant one.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
  // Built at compile time; for example 0x01 becomes 0x80 and 0x03 becomes 0xC0.
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int i = 0; i < 8; ++i) {
      if (b & (1 << i)) r |= 0x80 >> i;
    }
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
  // The unsigned cast keeps a negative value's two's-complement bits; the least significant byte
  // goes first, so 0x01020304 is written as 04 03 02 01.
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::int32_t GetI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                   (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

// Where the mask reader takes its bytes from: a file or memory. Both know how
// many bytes are left, so every count can be checked before it is used.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Remaining() const = 0;
  /// Reads exactly n bytes; false (and nothing consumed) when fewer are left.
  virtual bool Read(std::uint8_t* out, std::size_t n) = 0;
  // Moves past n bytes without reading them; like Read, it fails and moves nothing when fewer than
  // n are left.
  virtual bool Skip(std::uint64_t n) = 0;

  bool ReadI32(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (!Read(bytes, 4)) return false;
    value = GetI32(bytes);
    return true;
  }
  bool ReadU8(std::uint8_t& value) { return Read(&value, 1); }
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // pos_ never passes the span's size, because Read and Skip check against Remaining before they
  // advance.
  std::uint64_t Remaining() const override { return bytes_.size() - pos_; }
  bool Read(std::uint8_t* out, std::size_t n) override {
    if (n > Remaining()) return false;
    // With n zero the span may be empty and its data() null, which memcpy must not be given.
    if (n != 0) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(std::uint64_t n) override {
    if (n > Remaining()) return false;
    pos_ += static_cast<std::size_t>(n);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Reads through a non-blocking, regular-files-only handle: a named pipe
// under the mask's name must not stop the run.
class FileSource final : public ByteSource {
 public:
  // The size is taken once, here; Remaining and every later check rely on it.
  explicit FileSource(ReadableFile& file) : file_(file), size_(file.Size()) {}
  std::uint64_t Remaining() const override { return size_ - pos_; }
  bool Read(std::uint8_t* out, std::size_t n) override {
    if (n > Remaining()) return false;
    // A short or failed read leaves pos_ where it was; the parser reports this as truncation, and
    // ReadMaskFile then tells it apart through the file's Reason.
    if (file_.ReadAt(pos_, out, n) != static_cast<long long>(n)) return false;
    pos_ += n;
    return true;
  }
  bool Skip(std::uint64_t n) override {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }

 private:
  ReadableFile& file_;
  std::uint64_t size_ = 0;
  std::uint64_t pos_ = 0;
};

// Gives text such as "640 × 480" for the messages.
std::string SizeText(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + " × " + std::to_string(h);
}

MaskFileResult Failure(MaskFileProblem problem, std::string message) {
  MaskFileResult result;
  result.problem = problem;
  result.error = std::move(message);
  return result;
}

// Checks run in the order the fields are stored: size, expected size, point count, the fixed
// header, bits per pixel, the bytes the rows need, then the box. The mask is allocated only after
// all of these have passed.
MaskFileResult ParseMask(ByteSource& in, int expected_width, int expected_height,
                         const std::string& name) {
  const std::string file = "Файл маски \"" + name + "\"";
  const auto truncated = [&] {
    return Failure(MaskFileProblem::kTruncated,
                   file + " повреждён: данные обрываются раньше конца маски.");
  };

  std::int32_t width = 0, height = 0, point_count = 0;
  if (!in.ReadI32(width) || !in.ReadI32(height)) return truncated();
  if (width <= 0 || height <= 0) {
    return Failure(MaskFileProblem::kBadSize,
                   file + " повреждён: недопустимый размер маски " + SizeText(width, height) + ".");
  }
  // When either expected dimension is zero or negative, any positive stored size is taken.
  if (expected_width > 0 && expected_height > 0 &&
      (width != expected_width || height != expected_height)) {
    return Failure(MaskFileProblem::kSizeMismatch,
                   "Размер маски в файле \"" + name + "\" (" + SizeText(width, height) +
                       ") не совпадает с размером изображения (" +
                       SizeText(expected_width, expected_height) + ").");
  }

  // The outline of a hand-drawn selection is not used here; skip its points
  // once the file is known to hold them.
  if (!in.ReadI32(point_count)) return truncated();
  // Each point is two 32-bit integers, so 8 bytes. point_count is below 2^31, so the product in 64
  // bits cannot overflow.
  if (point_count < 0 || static_cast<std::uint64_t>(point_count) * 8 > in.Remaining()) {
    return Failure(MaskFileProblem::kBadPointCount,
                   file + " повреждён: недопустимое число точек контура (" +
                       std::to_string(point_count) + ").");
  }
  // This cannot fail, because the check above proved the bytes are there.
  in.Skip(static_cast<std::uint64_t>(point_count) * 8);

  std::int32_t frame[4], offset[2], bits = 0, box[4];
  std::uint8_t active = 0, two_level = 0;
  for (std::int32_t& v : frame) {
    if (!in.ReadI32(v)) return truncated();
  }
  if (!in.ReadU8(active)) return truncated();
  for (std::int32_t& v : offset) {
    if (!in.ReadI32(v)) return truncated();
  }
  if (!in.ReadI32(bits)) return truncated();
  for (std::int32_t& v : box) {
    if (!in.ReadI32(v)) return truncated();
  }
  if (!in.ReadU8(two_level)) return truncated();
  // This is checked only once the whole header has been read, so a header that ends early is
  // reported as truncated first.
  if (bits != 1 && bits != 8) {
    return Failure(MaskFileProblem::kUnsupportedBits,
                   file + " не поддерживается: " + std::to_string(bits) +
                       " бит на пиксель (допускается 1 или 8).");
  }

  // Rows are padded to whole 4-byte words. A width of 10 needs 4 bytes at 1 bit per pixel and (80
  // + 31) / 32 * 4 = 12 bytes at 8 bits.
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // width * bits is at most about 2^34, so row_bytes times height stays well inside 64 bits.
  if (row_bytes * static_cast<std::uint64_t>(height) > in.Remaining()) return truncated();

  // A box with X1 > X2 or Y1 > Y2 counts as empty. Its coordinates are then neither checked nor
  // stored, and the bounds come only from the set pixels.
  const bool box_is_empty = box[0] > box[2] || box[1] > box[3];
  if (!box_is_empty && (box[0] < 0 || box[1] < 0 || box[2] >= width || box[3] >= height)) {
    return Failure(MaskFileProblem::kBadBounds,
                   file + " повреждён: рамка маски выходит за её пределы.");
  }

  // Only now is the size known to be backed by the file's bytes.
  SelectionMask mask(width, height);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
  for (int stored = 0; stored < height; ++stored) {
    if (!in.Read(row.data(), row.size())) return truncated();
    // The file stores the bottom row first, so stored row 0 fills mask row height - 1.
    auto words = mask.Row(height - 1 - stored);
    if (bits == 1) {
      const int used_bytes = (width + 7) / 8;
      for (int i = 0; i < used_bytes; ++i) {
        // Byte i lands in word i / 8 at bit (i % 8) * 8. After the reversal, its bit k from the
        // least significant end is pixel 8 * i + k; for example, byte 9 fills bits 8 to 15 of word
        // 1, which are pixels 72 to 79.
        words[i >> 3] |= std::uint64_t{kReversedBits[row[i]]} << ((i & 7) * 8);
      }
      // Clears the padding bits past the width in the last byte, so no pixel outside the mask is
      // set.
      words[words.size() - 1] &= mask.LastWordMask();
    } else {
      for (int x = 0; x < width; ++x) {
        if (row[x] != 0) words[x >> 6] |= std::uint64_t{1} << (x & 63);
      }
    }
  }
  if (!box_is_empty) mask.SetBounds(box[0], box[1], box[2], box[3]);
  // Keep the mask's promise that every set pixel lies inside the box, also
  // for a file whose box is smaller than its pixels.
  mask.GrowBoundsToSetPixels();

  MaskFileResult result;
  result.ok = true;
  // This comes from the pixels and not from the stored active byte, which is read but not used.
  result.selection_active = !mask.IsEmpty();
  result.mask = std::move(mask);
  return result;
}

// All or nothing: a crash or a full disk never leaves a half-written side
// file that a later run would trust.
void WriteWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  try {
    WriteWholeFile(path, bytes.data(), bytes.size());
  } catch (const FileWriteError& e) {
    // Only a target the system refused becomes a refused SideFileError; any other failure is an
    // ordinary error.
    throw SideFileError(e.what(), path, e.GetKind() == FileWriteError::Kind::kTargetRefused);
  }
}

}  // namespace

std::filesystem::path ColorFilePath(std::string_view image_file_utf8) {
  return WithSuffix(image_file_utf8, u8".color");
}

std::filesystem::path MaskFilePath(std::string_view image_file_utf8) {
  return WithSuffix(image_file_utf8, u8".mask");
}

std::filesystem::path MaskFilePath(std::string_view image_file_utf8, SegmentationMode mode) {
  return mode == SegmentationMode::kRobust ? WithSuffix(image_file_utf8, u8".robust.mask")
                                           : MaskFilePath(image_file_utf8);
}

// A failed status query counts as no side file, and so does a directory.
bool SideFileExists(const std::filesystem::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

std::string PathText(const std::filesystem::path& path) { return PathBytes(path); }

bool ReadColorFile(const std::filesystem::path& path, Bgr& colour) {
  if (!SideFileExists(path)) return false;
  ReadableFile file(path);
  std::uint8_t bytes[3] = {};
  // -1 stands for a file that could not be opened, so that one branch below reports both cases.
  const long long n = file.IsOpen() ? file.ReadAt(0, bytes, 3) : -1;
  if (n < 0) {
    throw SideFileError("Не удалось прочитать файл \"" + PathText(path) + "\": " + file.Reason() + ".",
                        path, true);
  }
  // The file order is red, green, blue, whatever the Bgr layout in memory. A channel is
  // overwritten only when its byte exists.
  if (n > 0) colour.r = bytes[0];
  if (n > 1) colour.g = bytes[1];
  if (n > 2) colour.b = bytes[2];
  return true;
}

void WriteColorFile(const std::filesystem::path& path, Bgr colour) {
  WriteWhole(path, {colour.r, colour.g, colour.b});
}

MaskFileResult ParseMaskFile(std::span<const std::uint8_t> bytes, int expected_width_px,
                             int expected_height_px, const std::string& name_for_messages) {
  SpanSource in(bytes);
  return ParseMask(in, expected_width_px, expected_height_px, name_for_messages);
}

MaskFileResult ReadMaskFile(const std::filesystem::path& path, int expected_width_px,
                            int expected_height_px) {
  const std::string name = PathText(path);
  ReadableFile file(path);
  if (!file.IsOpen()) {
    return Failure(MaskFileProblem::kCannotOpen,
                   "Не удалось открыть файл маски \"" + name + "\": " + file.Reason() + ".");
  }
  FileSource in(file);
  MaskFileResult result = ParseMask(in, expected_width_px, expected_height_px, name);
  // A read error half-way looks like a short file to the parser; name it.
  if (result.problem == MaskFileProblem::kTruncated && !file.Reason().empty()) {
    result.problem = MaskFileProblem::kCannotOpen;
    result.error = "Не удалось прочитать файл маски \"" + name + "\": " + file.Reason() + ".";
  }
  return result;
}

std::vector<std::uint8_t> EncodeMaskFile(const SelectionMask& mask, bool selection_active) {
  const int width = mask.Width();
  const int height = mask.Height();
  // This is the same padded row width as the reader's formula, with bits fixed at 1.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  // The header with no outline points is 58 bytes, so 64 bytes cover it.
  out.reserve(64 + row_bytes * static_cast<std::size_t>(height));
  PutI32(out, width);
  PutI32(out, height);
  PutI32(out, 0);                              // no outline points
  for (int i = 0; i < 4; ++i) PutI32(out, 0);  // outline frame
  out.push_back(selection_active ? 1 : 0);
  PutI32(out, 0);  // layer offset x
  PutI32(out, 0);  // layer offset y
  PutI32(out, 1);  // bits per pixel
  PutI32(out, mask.X1());
  PutI32(out, mask.Y1());
  PutI32(out, mask.X2());
  PutI32(out, mask.Y2());
  out.push_back(1);  // two-level
  for (int stored = 0; stored < height; ++stored) {
    const auto words = mask.Row(height - 1 - stored);
    const std::size_t start = out.size();
    // The new bytes are zero, so the padding past the used bytes is written as zeros.
    out.resize(start + row_bytes, 0);
    const int used_bytes = (width + 7) / 8;
    for (int i = 0; i < used_bytes; ++i) {
      const auto byte = static_cast<std::uint8_t>(words[i >> 3] >> ((i & 7) * 8));
      out[start + static_cast<std::size_t>(i)] = kReversedBits[byte];
    }
  }
  return out;
}

void WriteMaskFile(const std::filesystem::path& path, const SelectionMask& mask,
                   bool selection_active) {
  WriteWhole(path, EncodeMaskFile(mask, selection_active));
}

}  // namespace vemo
