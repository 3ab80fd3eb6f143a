#pragma once
// Whether an image file stops before its pixel data do. Qt's decoders fill
// what is missing of a cut JPEG, GIF or BMP with grey or black and report
// success; a scan measured so gives wrong fractions (and side files made from
// it) without a word, so the loader refuses such a file instead. No Qt here.

#include <cstdint>
#include <span>
#include <string>

namespace vemo {

/// True when `bytes`, the whole file, is clearly cut short: a JPEG whose
/// scan data have no end marker after them, a GIF that ends inside its
/// first image or whose first image's data decode to fewer pixels than the
/// image has (closed early, block terminator and trailer kept), a BMP
/// shorter than its rows or whose run-length codes stop before its last row.
/// Other formats and anything that is not clearly cut give false: the
/// decoder judges those.
bool ImageBytesCutShort(std::span<const std::uint8_t> bytes);

/// `ImageBytesCutShort` for the file at `path_utf8`; reads only the header
/// of an uncompressed BMP. A file that cannot be read gives false (the loader reports it).
bool ImageFileCutShort(const std::string& path_utf8);

}  // namespace vemo
