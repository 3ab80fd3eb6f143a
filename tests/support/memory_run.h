#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "album/sample_run.h"
#include "core/host.h"
#include "support/memory_image_source.h"
#include "support/recording_host.h"

namespace vemo {

/// What a test looks at after one run on images held in memory: the album,
/// the objects, the run's report and what the run told the user.
struct MemoryRun {
  RecordingHost host;
  SampleView view;
  Album album;
  TTraces traces;
  SampleRunReport report;
};

/// `SampleRun` of `files` from `source` with `options`, without side files
/// and with a recording host of its own.
inline std::unique_ptr<MemoryRun> RunInMemory(ImageSource& source,
                                              const std::vector<std::string>& files,
                                              SampleRunOptions options = {}) {
  auto run = std::make_unique<MemoryRun>();
  ScopedHost scoped(&run->host);
  options.use_side_files = false;
  run->report = SampleRun(files, source, run->view, run->album, run->traces, options);
  return run;
}

}  // namespace vemo
