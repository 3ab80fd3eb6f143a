#pragma once

#include <string>
#include <vector>

#include "album/album.h"
#include "album/analysis_info.h"
#include "album/analysis_result.h"
#include "album/sample_run.h"
#include "core/image24.h"
#include "objects/vemo_trace.h"

class QPagedPaintDevice;

namespace vemo {

/// What the run found in one image, as the line under its file name says:
/// size, background, the segmentation mode with its thresholds or levels
/// (or the stored mask), objects added.
std::string ProtocolImageDetails(const AnalysedImage& image);
/// The lines under it about the scale: how the scan was brought to 300 dpi
/// (or kept at its own resolution), what the scale check found, and its
/// warning, each on a line of its own so that none is cut; none for a
/// 300-dpi scan without the check.
std::vector<std::string> ProtocolScaleDetails(const AnalysedImage& image);

/// Everything a protocol shows besides the album itself.
struct ProtocolInput {
  AnalysisInfo info;
  /// Date and time of the analysis as people read it ("13.12.2026 07:45").
  std::string analysed_at;
  /// The program's name and version.
  std::string program;
  /// The images and the object counts (the count lines add up to what the
  /// images added).
  AnalysisResult result;
  const Album* album = nullptr;
  const TTraces* traces = nullptr;
};

/// The protocol of `result` as both front ends print it: the program's name,
/// and `analysed_at` or, when empty, now. `album` and `traces` must outlive it.
ProtocolInput ProtocolInputOf(const AnalysisInfo& info, AnalysisResult result, const Album& album,
                              const TTraces& traces, const std::string& analysed_at = {});

/// The protocol's pages on `device` (A4 portrait is the caller's setting;
/// any page size works): title, sample, operator, date, program, one line
/// per image, object counts, the fraction table, the fraction chart and
/// thickness histogram, then the album and the filtered objects as a contact
/// sheet with the object numbers; every page with a footer "стр. k из n".
/// Returns the number of pages. Needs a QGuiApplication (fonts).
int PaintProtocol(QPagedPaintDevice& device, const ProtocolInput& input);

/// The protocol as an A4 PDF file with embedded fonts, written complete or
/// not at all (an older file of that name stays on failure). Throws
/// `ExportError` with a Russian message. Returns the number of pages.
int WriteProtocolPdf(const std::string& path, const ProtocolInput& input);

/// The program's name and version as the protocol names it.
std::string ProtocolProgramName();

/// The date and time of now as `ProtocolInput::analysed_at` wants it.
std::string ProtocolTimestampNow();

}  // namespace vemo
