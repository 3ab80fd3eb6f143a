#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "album/album.h"
#include "album/analysis_result.h"
#include "export/fraction_results.h"
#include "objects/vemo_trace.h"
#include "pipeline/mask_recipe.h"
#include "pipeline/reference_strip.h"
#include "pipeline/resample.h"

namespace vemo {

/// Shortest decimal forms that read back to the same value: 9 significant
/// digits for a float, 17 for a double. Not-a-number and infinities give
/// "nan", "inf", "-inf".
std::string FloatText(float value);
std::string DoubleText(double value);

/// The fraction table printed on standard output: one row per fraction with
/// its thickness range and both shares, then the object count (UTF-8).
std::string FormatFractionTable(const FractionShares& shares, int object_count);

/// Receives the text of a table piece by piece (a row at a time).
using TextSink = std::function<void(std::string_view)>;

/// A file name (bytes) as text of the outputs, always valid UTF-8: each byte
/// that is not part of a valid UTF-8 sequence is written "\xHH" (two
/// upper-case hex digits) and a backslash "\\"; everything else as it is.
/// Reversible: a reader turns "\xHH" back into the byte and "\\" into "\".
std::string FileNameText(std::string_view bytes);

/// One CSV row per object of `traces`, in index order: file, number, view
/// ("album" / "filter"), bounds, centroid, the 27 features, the 10 packed
/// colours and the pixel total, 17 statistics of each channel, the 12 class
/// counters. UTF-8 with a header row, fields quoted where needed.
std::string ObjectsCsv(const std::vector<AnalysedImage>& files, const Album& album,
                       const TTraces& traces);
/// `ObjectsCsv` handed to `sink` row by row, so that a large album's table
/// never stands whole in memory.
void WriteObjectsCsv(const TextSink& sink, const std::vector<AnalysedImage>& files,
                     const Album& album, const TTraces& traces);

/// The machine-readable description of a run (files, objects, fractions).
std::string RunJson(const std::vector<AnalysedImage>& files, const Album& album,
                    const TTraces& traces, const FractionShares* shares);
/// `RunJson` handed to `sink` object by object.
void WriteRunJson(const TextSink& sink, const std::vector<AnalysedImage>& files,
                  const Album& album, const TTraces& traces, const FractionShares* shares);

/// Writes `text` to `path` through a temporary file; throws `ExportError`.
void WriteTextFile(const std::string& path, const std::string& text);
/// Writes what `write` hands its sink to `path` through a temporary file,
/// piece by piece; throws `ExportError`.
void WriteTextFileRows(const std::string& path,
                       const std::function<void(const TextSink&)>& write);

}  // namespace vemo
