#pragma once

#include <string>
#include <variant>
#include <vector>

#include "album/analysis_info.h"

namespace vemo {

/// What one `vemo-batch` command line asks for.
struct BatchOptions {
  std::vector<std::string> images;
  /// Output folder for every relative output name; created when missing.
  std::string out_dir = ".";
  /// The fraction sheet; empty means "fractions.xls" in `out_dir`.
  std::string xls_path;
  std::string objects_csv_path;    ///< empty: no object table
  std::string json_path;           ///< empty: no run description
  std::string contact_sheet_path;  ///< empty: no picture of the album
  /// The sample's name for the protocol and the journal; empty: the first
  /// image's base name (see `AnalysisInfoOf`).
  std::string sample_name;
  std::string operator_name;  ///< empty: no operator named
  bool run_filter = false;
  bool use_side_files = true;
};

/// `--help` was given: print the usage text and stop.
struct HelpRequest {};
/// The command line cannot be used; `message` is the Russian reason.
struct UsageError {
  std::string message;
};

using ParsedArguments = std::variant<BatchOptions, HelpRequest, UsageError>;

/// Parses the arguments after the program name. Options may come anywhere
/// among the images, with their value as the next argument or after '='
/// (`--xls=a.xls`); "--" ends the options.
ParsedArguments ParseBatchArguments(const std::vector<std::string>& args);

/// The `--help` text (UTF-8, ends with a newline).
std::string BatchUsage();

/// The sample and operator of the run, the sample name defaulted.
AnalysisInfo AnalysisInfoOf(const BatchOptions& options);

/// `name` resolved against `options.out_dir` when it is relative.
std::string OutputPath(const BatchOptions& options, const std::string& name);

}  // namespace vemo
