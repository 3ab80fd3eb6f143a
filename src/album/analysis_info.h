#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo {

/// Who analysed what: the sample's name and the operator, as the protocol and
/// the journal record them (UTF-8; the operator may be empty).
struct AnalysisInfo {
  std::string sample;
  std::string operator_name;
};

/// The sample name a run gets when none is given: the first image's file
/// name without folder and extension ("lot7.tif" -> "lot7"); empty without
/// images.
std::string DefaultSampleName(const std::vector<std::string>& images);

}  // namespace vemo
