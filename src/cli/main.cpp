#include <string>
#include <vector>

#include "cli/batch.h"
#include "core/files.h"

int main(int argc, char** argv) {
  // Ctrl+C ends the run without leaving half-written files beside the scans.
  vemo::RemoveTemporariesOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  return vemo::RunBatchCommand(args);
}
