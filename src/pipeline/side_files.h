#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/image24.h"
#include "core/selection_mask.h"
#include "pipeline/mask_recipe.h"

namespace vemo {

/// A side file could not be read or written. Carries the file's path.
/// `Refused()`: what lies under the name was left as it is because it may
/// not be read or replaced (not a regular file, no permission, read-only);
/// the run then goes on as if there were no side file.
class SideFileError : public std::runtime_error {
 public:
  SideFileError(const std::string& message, std::filesystem::path path, bool refused = false)
      : std::runtime_error(message), path_(std::move(path)), refused_(refused) {}
  const std::filesystem::path& Path() const { return path_; }
  bool Refused() const { return refused_; }

 private:
  std::filesystem::path path_;
  bool refused_;
};

/// The colour file of an image: its full name (UTF-8) followed by ".color".
std::filesystem::path ColorFilePath(std::string_view image_file_utf8);
/// The mask file of an image: its full name (UTF-8) followed by ".mask".
std::filesystem::path MaskFilePath(std::string_view image_file_utf8);
/// The mask file of an image in a segmentation mode: ".mask" for the
/// standard mode, ".robust.mask" for the robust one, so that a stored mask
/// keeps the meaning it was made with.
std::filesystem::path MaskFilePath(std::string_view image_file_utf8, SegmentationMode mode);

/// True when `path` names an existing file that is not a directory (a side
/// file counts only then).
bool SideFileExists(const std::filesystem::path& path);

/// The path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

/// Reads the background colour from a colour file: byte 0 red, byte 1 green,
/// byte 2 blue. A shorter file leaves the missing channels of `colour` as
/// they were (the caller passes the previous image's colour, or black).
/// Returns false, leaving `colour` alone, when the file does not exist or is
/// a directory. Throws `SideFileError` (refused) when something else is
/// under the name that cannot be read: a named pipe or device (never waited
/// for), or a file without read permission; the message says why.
bool ReadColorFile(const std::filesystem::path& path, Bgr& colour);

/// Writes the 3 bytes red, green, blue. The file appears complete or not at
/// all (`AtomicFile`). Throws `SideFileError` with the system's reason (the
/// temporary removed) on failure; refused when an existing file under the
/// name is read-only or not a regular file, which is then left as it is.
void WriteColorFile(const std::filesystem::path& path, Bgr colour);

/// Why a mask file was not taken.
enum class MaskFileProblem {
  kNone,
  kCannotOpen,       ///< missing, a directory, not a regular file, or not readable
  kTruncated,        ///< ends before its header or pixel rows do
  kBadSize,          ///< width or height not positive
  kSizeMismatch,     ///< a size other than the image's
  kBadPointCount,    ///< outline point count negative or past the end of the file
  kUnsupportedBits,  ///< bits per pixel other than 1 or 8
  kBadBounds,        ///< bounding box outside the mask
};

/// What `ReadMaskFile` found. On failure `mask` is empty, `problem` says why
/// and `error` holds the Russian message for the user, naming the file.
struct MaskFileResult {
  bool ok = false;
  SelectionMask mask;
  /// True when the stored mask is not empty: the view then shows it.
  bool selection_active = false;
  MaskFileProblem problem = MaskFileProblem::kNone;
  std::string error;
};

/// Reads a mask file (layout at `WriteMaskFile`).
/// The mask takes the stored bounding box, grown over any set pixel outside
/// it. A 1-bit mask is read bit for bit; an 8-bit (graded) mask is read as set
/// wherever its byte is not zero. When `expected_width_px` and
/// `expected_height_px` are positive the stored size must equal them. The
/// file is untrusted: nothing is allocated before the file is known to hold
/// the data, and any damage gives a failure result, never an exception.
MaskFileResult ReadMaskFile(const std::filesystem::path& path, int expected_width_px,
                            int expected_height_px);

/// `ReadMaskFile` on the bytes of a file already in memory; `name_for_messages`
/// stands for the file's name in the error text.
MaskFileResult ParseMaskFile(std::span<const std::uint8_t> bytes, int expected_width_px,
                             int expected_height_px, const std::string& name_for_messages);

/// Writes `mask` as a 1-bit mask file with no outline (point count 0, frame
/// 0, 0, 0, 0) and the image layer offset 0, 0. Same all-or-nothing writing and
/// failure as `WriteColorFile`.
///
/// Layout, every integer 32-bit little-endian: width, height; outline point
/// count N, then N points (x, y); outline frame left, top, right, bottom;
/// one byte selection active (0/1); layer offset x, y; bits per pixel (1, or
/// 8 for a graded mask); bounding box X1, Y1, X2, Y2; one byte 1 when the
/// mask is two-level; then `height` rows of ((width * bits + 31) div 32) * 4
/// bytes, the bottom row first, in a 1-bit row the most significant bit the
/// leftmost pixel.
void WriteMaskFile(const std::filesystem::path& path, const SelectionMask& mask,
                   bool selection_active);

/// The bytes `WriteMaskFile` writes.
std::vector<std::uint8_t> EncodeMaskFile(const SelectionMask& mask, bool selection_active);

}  // namespace vemo
