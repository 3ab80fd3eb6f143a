#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "album/album.h"
#include "objects/vemo_trace.h"

namespace vemo {

/// One line of the object properties text ("Свойства") with its style.
struct ReportLine {
  std::string text;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

/// Number of lines of a properties report: title, "Размеры и форма" and its
/// 26 features, "Цвет" and its 10 colours, four channel headings with 17
/// statistics each.
inline constexpr int kPropertiesReportLines = 111;

/// The properties report of `object`, shown as object number identifier + 1:
/// the title "Объект <n>" bold and underlined, the headings bold, the values
/// plain. Features print as "<name>: <value> <units>", colours as
/// "<name>: <red> <green> <blue>", channel statistics as "<name>: <value>",
/// numbers in the album number format with `decimal_separator`.
std::vector<ReportLine> ObjectPropertiesReport(const TTraceInfo& object, std::int32_t identifier,
                                               char decimal_separator);

/// `ShowObjectProperties`: the report of the selected item of `view`; empty
/// when the view has no selected item or its identifier names no object.
std::vector<ReportLine> ShowObjectProperties(const AlbumView& view, const TTraces& traces,
                                             char decimal_separator);

}  // namespace vemo
