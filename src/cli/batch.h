#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/console_host.h"

namespace vemo {

/// Exit codes of vemo-batch.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  ///< a file failed or a result could not be written
inline constexpr int kExitUsage = 2;

/// Runs the images of `options` as one "Открыть образец..." and writes the
/// requested results: the fraction sheet (always), the object table, the run
/// description and the contact sheet; prints the fraction table on `out`.
/// Messages go through `host`. Returns the exit code.
int RunBatch(const BatchOptions& options, std::FILE* out, ConsoleHost& host);

/// The whole program: parses `args` (without the program name), prints help
/// or usage errors, runs. Standard output and standard error.
int RunBatchCommand(const std::vector<std::string>& args);

}  // namespace vemo
