#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vemo {

/// `vemo-journal`: lists, shows and exports the analyses of a journal.
/// `args` without the program name; output on `out`, messages on `err`.
/// Returns 0, 1 (the journal failed) or 2 (wrong arguments).
int RunJournalCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

/// The `--help` text of vemo-journal.
std::string JournalUsage();

}  // namespace vemo
