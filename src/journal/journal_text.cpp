#include "journal/journal_text.h"

#include <charconv>

namespace vemo {
namespace {

std::string FloatText(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, end};
}

void Add(std::string& row, const std::string& field) {
  if (!row.empty()) row += ',';
  row += field;
}

}  // namespace

std::string ShareText(double share) {
  char buffer[40];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, share, std::chars_format::general, 17).ptr;
  return {buffer, end};
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string AnalysisListCsv(const std::vector<AnalysisSummary>& list) {
  std::string out = "id,started_at,sample,operator,objects_album,objects_filter";
  for (const char* kind : {"area_", "count_"}) {
    for (int f = 0; f < kFractionCount; ++f) {
      out += ',';
      out += kind;
      out += std::to_string(f);
    }
  }
  out += "\n";
  for (const AnalysisSummary& a : list) {
    std::string row;
    Add(row, std::to_string(a.id));
    Add(row, CsvField(a.started_at));
    Add(row, CsvField(a.sample));
    Add(row, CsvField(a.operator_name.value_or("")));
    Add(row, std::to_string(a.objects_album));
    Add(row, std::to_string(a.objects_filter));
    for (double s : a.area_share) Add(row, ShareText(s));
    for (double s : a.count_share) Add(row, ShareText(s));
    out += row + "\n";
  }
  return out;
}

std::string AnalysisObjectsCsv(const std::vector<AnalysisRecord>& analyses) {
  std::string out =
      "analysis_id,sample,image,number,view,left,top,right,bottom,centroid_x,centroid_y,"
      "thickness,height,pixel_count,area\n";
  for (const AnalysisRecord& a : analyses) {
    for (const JournalObject& o : a.objects) {
      std::string image;
      if (o.image_position >= 0 && static_cast<std::size_t>(o.image_position) < a.images.size())
        image = a.images[static_cast<std::size_t>(o.image_position)].path;
      std::string row;
      Add(row, std::to_string(a.id));
      Add(row, CsvField(a.sample));
      Add(row, CsvField(image));
      Add(row, std::to_string(o.number));
      Add(row, o.view == AlbumViewId::kThumbs ? "album" : "filter");
      for (std::int32_t v : {o.bounds.Left, o.bounds.Top, o.bounds.Right, o.bounds.Bottom})
        Add(row, std::to_string(v));
      for (float v : {o.centroid_x, o.centroid_y, o.thickness_px, o.height_px, o.pixel_count,
                      o.area_px})
        Add(row, FloatText(v));
      out += row + "\n";
    }
  }
  return out;
}

}  // namespace vemo
