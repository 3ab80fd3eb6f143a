#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "album/analysis_result.h"
#include "album/sample_run.h"
#include "cli/batch_options.h"
#include "cli/console_host.h"
#include "export/fraction_results.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// What the writers of `vemo-batch` read once the run is done.
struct BatchResults {
  const BatchOptions& options;
  const SampleRunReport& report;
  const AnalysisResult& result;
  const Album& album;
  const TTraces& traces;
  /// The album's objects as the fraction results read them.
  const std::vector<FractionObject>& objects;
  std::FILE* out;  ///< the fraction table goes here
  ConsoleHost& host;  ///< its progress line ends before the table is printed
  std::string started_at;
  bool filter_ran = false;
  /// Set by the sheet's writer; empty when the sheet could not be written.
  std::optional<FractionShares> shares;
  /// An earlier result failed (the journal says whether the files are there).
  bool failed = false;
};

/// One result option of `vemo-batch`. Parsing, `--help`, the check that no
/// two results (nor a result and an input) share a file, and the run all
/// read the table of these; a new result is one more line there (and its
/// paragraph in the manual page).
struct ResultOutput {
  const char* option;  ///< "--objects"
  std::string BatchOptions::*field;
  /// Written under this name in the results folder when not asked for;
  /// nullptr: only when asked for.
  const char* default_name;
  /// Draws with Qt's fonts: the output phase then has a QGuiApplication.
  bool needs_gui;
  /// The value may be a server address rather than a file (the journal).
  bool may_be_address;
  /// Its lines of `--help`.
  const char* help;
  /// Writes the result to `path` (resolved); throws with the user's text.
  void (*write)(BatchResults& run, const std::string& path);
};

/// The result options in the order they are written: the sheet first, the
/// journal last, once the files are there.
std::span<const ResultOutput> ResultOutputs();

/// Where `output` goes for `options`: empty when it is not asked for (nor
/// written by default); its value as given when it may be an address.
std::string ResultPath(const BatchOptions& options, const ResultOutput& output);

}  // namespace vemo
