#pragma once

#include <string>

#include "album/album.h"
#include "album/sample_run.h"
#include "cli/batch_options.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// Records a finished run in the journal `options.journal`: sample and
/// operator from the options, the images with their sizes and checksums, the
/// album's objects and fractions. Throws `JournalError` with the user's text.
void RecordBatchRun(const BatchOptions& options, const SampleRunReport& report,
                    const Album& album, const TTraces& traces, bool filter_ran,
                    const std::string& started_at);

}  // namespace vemo
