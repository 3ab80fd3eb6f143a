#pragma once

#include <string>
#include <vector>

#include "album/album.h"
#include "album/analysis_info.h"
#include "album/analysis_result.h"
#include "journal/journal_records.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// The journal's record of an analysis: the result's images (without their
/// file facts) and album counts, the objects of both views of `album` in
/// number order, the fraction shares exactly as the `.xls` sheet has them
/// and each fraction's object count. Times, sample, operator and the filter
/// flag are the caller's.
AnalysisRecord DescribeAnalysis(const AnalysisResult& result, const Album& album,
                                const TTraces& traces);

/// The record both front ends put in the journal: `DescribeAnalysis` plus
/// who analysed what (an empty sample name becomes the first image's name),
/// whether the filter ran, and the run's start (now when empty) and end (now).
/// The images' file facts are still to be added (`AddImageFileFacts`).
AnalysisRecord DescribeAnalysis(const AnalysisResult& result, const Album& album,
                                const TTraces& traces, const AnalysisInfo& info,
                                bool filter_ran, const std::string& started_at);

/// Makes each image path absolute and reads the file for its size and
/// SHA-256; a file that cannot be read keeps size -1 and an empty checksum.
void AddImageFileFacts(AnalysisRecord& analysis);

}  // namespace vemo
