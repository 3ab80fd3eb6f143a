#pragma once

#include <string>
#include <vector>

#include "journal/journal_records.h"

namespace vemo {

/// A share with 17 significant digits ("%.17g" in the C locale, whatever the
/// user's locale says): it reads back as the same double.
std::string ShareText(double share);

/// The list as CSV: a header row `id,started_at,sample,operator,objects_album,
/// objects_filter,area_0..area_6,count_0..count_6`, then one row per analysis.
/// UTF-8, fields quoted where needed.
std::string AnalysisListCsv(const std::vector<AnalysisSummary>& list);

/// The objects of the given analyses as CSV, one row per object: analysis,
/// sample, image path, number, view, bounds, centroid, thickness, height,
/// pixel count, area.
std::string AnalysisObjectsCsv(const std::vector<AnalysisRecord>& analyses);

/// One CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace vemo
