#pragma once

#include <string>
#include <variant>
#include <vector>

#include "album/analysis_info.h"
#include "pipeline/mask_recipe.h"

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
  std::string chart_path;          ///< empty: no fraction chart (.svg or .png)
  std::string report_path;         ///< empty: no protocol (.pdf)
  /// The sample's name for the protocol and the journal; empty: the first
  /// image's base name (see `AnalysisInfoOf`).
  std::string sample_name;
  std::string operator_name;  ///< empty: no operator named
  /// The journal of analyses to record the run in (file or PostgreSQL URL);
  /// empty: none.
  std::string journal;
  bool run_filter = false;
  bool use_side_files = true;
  /// How the masks are built (--segmentation standard|robust).
  SegmentationMode segmentation = SegmentationMode::kStandard;
  /// Process the pixels as they are, whatever resolution a file states.
  bool keep_resolution = false;
  /// Length of the reference bar to measure in each image, millimetres; 0:
  /// no scale check.
  double reference_mm = 0;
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

/// One file the run will write, and the option that names it.
struct ResultFile {
  std::string option;  ///< "--xls", "--objects", ...
  std::string path;    ///< resolved by `OutputPath`
};

/// Every result file the options ask for, the fraction sheet first. A new
/// result option adds its line here, and the checks before the run (two
/// results under one name, a result named like an input) cover it.
std::vector<ResultFile> ResultFiles(const BatchOptions& options);

/// The first two results that name the same file (after resolving "..",
/// "." and symbolic links), as a Russian refusal; empty when all differ.
std::string SameResultFileMessage(const std::vector<ResultFile>& results);

/// True when `a` and `b` name the same file, existing or not.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vemo
