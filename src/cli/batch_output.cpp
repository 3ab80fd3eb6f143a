#include "cli/batch_output.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "core/cp1251.h"
#include "export/byte_stream.h"

namespace vemo {
namespace {

constexpr std::array<const char*, 4> kChannelNames = {"intensity", "red", "green", "blue"};

// Field names of the 17 statistic numbers (the order of the properties report).
constexpr std::array<const char*, 17> kChannelStatFields = {
    "Range",      "Skewness",     "Asymmetry",     "Median",
    "Variation",  "Min",          "Excess",        "Entropy",
    "Redundancy", "StdDev",       "MeanDeviation", "Mean",
    "Mode",       "LocalMinimum", "OptimalLevel",  "MaxEntropyLevel",
    "Max"};

// Statistic number -> field, at the field's own precision (doubles stay doubles).
std::string ChannelStatText(const TvmChannelStat& s, int number) {
  switch (number) {
    case 0:
      return std::to_string(s.Range);
    case 1:
      return DoubleText(s.Skewness);
    case 2:
      return DoubleText(s.Asymmetry);
    case 3:
      return std::to_string(s.Median);
    case 4:
      return DoubleText(s.Variation);
    case 5:
      return std::to_string(s.Min);
    case 6:
      return DoubleText(s.Excess);
    case 7:
      return DoubleText(s.Entropy);
    case 8:
      return DoubleText(s.Redundancy);
    case 9:
      return DoubleText(s.StdDev);
    case 10:
      return DoubleText(s.MeanDeviation);
    case 11:
      return DoubleText(s.Mean);
    case 12:
      return std::to_string(s.Mode);
    case 13:
      return std::to_string(s.LocalMinimum);
    case 14:
      return std::to_string(s.OptimalLevel);
    case 15:
      return std::to_string(s.MaxEntropyLevel);
    default:
      return std::to_string(s.Max);
  }
}

// Colour statistic numbers 0..9 -> item names of the record.
constexpr std::array<const char*, 10> kColorItemNames = {
    "MostFrequent", "MeanColor", "Darkest",  "Lightest", "MaxRed",
    "MinRed",       "MaxGreen",  "MinGreen", "MaxBlue",  "MinBlue"};

std::int32_t PackedColorOf(const TvmColorSummary& c, int number) {
  const TvmColorItem* items[10] = {&c.MostFrequent, &c.MeanColor, &c.Darkest,  &c.Lightest,
                                   &c.MaxRed,       &c.MinRed,    &c.MaxGreen, &c.MinGreen,
                                   &c.MaxBlue,      &c.MinBlue};
  return items[number]->PackedColor;
}

constexpr std::array<const char*, 12> kCounterNames = {
    "ShapeLow3", "ShapeHigh3", "ShapeLow2", "ShapeHigh2", "ShapeLow1", "ShapeHigh1",
    "ColorLow3", "ColorHigh3", "ColorLow2", "ColorHigh2", "ColorLow1", "ColorHigh1"};

std::array<std::int32_t, 12> CountersOf(const TTraceInfo& t) {
  return {t.ShapeLow3, t.ShapeHigh3, t.ShapeLow2, t.ShapeHigh2, t.ShapeLow1, t.ShapeHigh1,
          t.ColorLow3, t.ColorHigh3, t.ColorLow2, t.ColorHigh2, t.ColorLow1, t.ColorHigh1};
}

// Which view holds each object: "album", "filter", or "" for none.
std::vector<const char*> ViewsOf(const Album& album, std::size_t count) {
  std::vector<const char*> views(count, "");
  auto mark = [&](const AlbumView& v, const char* name) {
    for (const AlbumItem& item : v.Items()) {
      if (item.identifier >= 0 && static_cast<std::size_t>(item.identifier) < count)
        views[static_cast<std::size_t>(item.identifier)] = name;
    }
  };
  mark(album.Thumbs, "album");
  mark(album.fThumbs, "filter");
  return views;
}

// The file of each object, as text for the outputs (see `FileNameText`);
// one text per file, shared by its objects.
struct ObjectFiles {
  std::vector<std::string> texts;  // per file, then "" for objects of none
  std::vector<std::uint32_t> of_object;
  const std::string& operator[](std::size_t i) const { return texts[of_object[i]]; }
};

ObjectFiles FilesOf(const std::vector<AnalysedImage>& files, std::size_t count) {
  ObjectFiles names;
  for (const AnalysedImage& f : files) names.texts.push_back(FileNameText(f.path));
  names.texts.emplace_back();
  names.of_object.assign(count, static_cast<std::uint32_t>(files.size()));
  for (std::size_t k = 0; k < files.size(); ++k) {
    const AnalysedImage& f = files[k];
    for (int i = f.first_object; i < f.first_object + f.objects_added; ++i) {
      if (i >= 0 && static_cast<std::size_t>(i) < count)
        names.of_object[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(k);
    }
  }
  return names;
}

// Length of the valid UTF-8 sequence at `s[i]` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return n;
}

// Appends "," and the field. (Built by appending: GCC 12 warns falsely about
// the "," + std::string form.)
void AddField(std::string& out, std::string_view text) {
  out.push_back(',');
  out.append(text);
}

// "[a, b, c]".
std::string IntList(std::initializer_list<long long> values) {
  std::string out = "[";
  for (const long long v : values) {
    if (out.size() > 1) out += ", ";
    out += std::to_string(v);
  }
  out += "]";
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// JSON has no NaN or infinity: they are written as null.
std::string JsonNumber(const std::string& text) {
  return (text == "nan" || text == "inf" || text == "-inf") ? "null" : text;
}

template <class T, class F>
std::string JsonArray(const T& values, F text) {
  std::string out = "[";
  bool first = true;
  for (const auto& v : values) {
    if (!first) out += ", ";
    first = false;
    out += text(v);
  }
  return out + "]";
}

std::string PadRight(const std::string& utf8, std::size_t chars) {
  const std::size_t n = Utf8Length(utf8);
  return n >= chars ? utf8 : utf8 + std::string(chars - n, ' ');
}

}  // namespace

std::string FileNameText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = Utf8SequenceAt(bytes, i);
    if (n == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[i]));
      out += escaped;
      ++i;
    } else if (bytes[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  return buf;
}

std::string DoubleText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

std::string FormatFractionTable(const FractionShares& shares, int object_count) {
  std::string out = PadRight("Фракция", 12) + PadRight("Толщина, мм", 14) +
                    PadRight("Доля по площади", 18) + "Доля по количеству\n";
  for (int i = 0; i < kFractionCount; ++i) {
    char area[32], count[32];
    std::snprintf(area, sizeof area, "%.4f", shares.by_area[i]);
    std::snprintf(count, sizeof count, "%.4f", shares.by_count[i]);
    out += PadRight(FractionLabel(i), 12) + PadRight(FractionRangeText(i, DecimalMark::kPoint), 14) + PadRight(area, 18) +
           count + "\n";
  }
  out += "Всего объектов в альбоме: " + std::to_string(object_count) + "\n";
  return out;
}

std::string ObjectsCsv(const std::vector<AnalysedImage>& files, const Album& album,
                       const TTraces& traces) {
  std::string text;
  WriteObjectsCsv([&](std::string_view part) { text.append(part); }, files, album, traces);
  return text;
}

void WriteObjectsCsv(const TextSink& sink, const std::vector<AnalysedImage>& files,
                     const Album& album, const TTraces& traces) {
  std::string out = "file,number,view,left,top,right,bottom,centroid_x,centroid_y";
  for (const ShapeSlot& slot : kShapeSlots) AddField(out, CsvField(slot.name));
  for (const char* name : kColorItemNames) out += std::string(",color ") + name;
  out += ",pixel_total";
  for (const char* channel : kChannelNames) {
    for (const char* field : kChannelStatFields) out += std::string(",") + channel + " " + field;
  }
  for (const char* name : kCounterNames) out += std::string(",") + name;
  out += "\n";

  sink(out);
  const std::vector<const char*> views = ViewsOf(album, traces.size());
  const ObjectFiles names = FilesOf(files, traces.size());
  for (std::size_t i = 0; i < traces.size(); ++i) {
    const TTraceInfo& t = traces[i];
    out.clear();
    out += CsvField(names[i]);
    AddField(out, std::to_string(i + 1));
    AddField(out, views[i]);
    for (std::int32_t v : {t.Bounds.Left, t.Bounds.Top, t.Bounds.Right, t.Bounds.Bottom})
      AddField(out, std::to_string(v));
    AddField(out, FloatText(t.CentroidX));
    AddField(out, FloatText(t.CentroidY));
    for (const TvmShapeFeature& f : t.Features) AddField(out, FloatText(f.Value));
    for (int c = 0; c < 10; ++c) AddField(out, std::to_string(PackedColorOf(t.ColorStat, c)));
    AddField(out, std::to_string(t.ColorStat.PixelTotal));
    for (int ch = 0; ch < 4; ++ch) {
      for (int s = 0; s < 17; ++s) AddField(out, ChannelStatText(ChannelStatOf(t, ch), s));
    }
    for (std::int32_t v : CountersOf(t)) AddField(out, std::to_string(v));
    out += "\n";
    sink(out);
  }
}

std::string RunJson(const std::vector<AnalysedImage>& files, const Album& album,
                    const TTraces& traces, const FractionShares* shares) {
  std::string text;
  WriteRunJson([&](std::string_view part) { text.append(part); }, files, album, traces, shares);
  return text;
}

namespace {

// The scale check for programs: each bar found, in reading order, with its
// length in pixels, the resolution it gives and its deviation from 300 dpi in
// per cent; an empty list when none was found.
std::string ReferenceJson(const ReferenceCheck& check) {
  return "{\"mm\": " + JsonNumber(DoubleText(check.reference_mm)) +
         ", \"found\": " + (check.Found() ? "true" : "false") + ", \"strips\": " +
         JsonArray(check.strips, [](const ReferenceStrip& s) {
           return "{\"length_px\": " + JsonNumber(DoubleText(s.length_px)) +
                  ", \"dpi\": " + JsonNumber(DoubleText(s.dpi)) +
                  ", \"deviation_percent\": " + JsonNumber(DoubleText(s.deviation_percent)) +
                  ", \"centre\": [" + JsonNumber(DoubleText(s.centre_x)) + ", " +
                  JsonNumber(DoubleText(s.centre_y)) + "], \"angle_deg\": " +
                  JsonNumber(DoubleText(s.angle_deg)) + "}";
         }) +
         "}";
}

}  // namespace

void WriteRunJson(const TextSink& sink, const std::vector<AnalysedImage>& files,
                  const Album& album, const TTraces& traces, const FractionShares* shares) {
  std::string out = "{\n  \"files\": [";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const AnalysedImage& f = files[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"path\": " + JsonString(FileNameText(f.path)) + ", \"background\": ";
    out += IntList({f.background.r, f.background.g, f.background.b});
    out += ", \"segmentation\": " + JsonString(std::string(SegmentationModeName(f.segmentation)));
    out += ", \"thresholds\": ";
    out += f.mask_from_file || !f.threshold1 || !f.threshold2
               ? std::string("null")
               : "[" + std::to_string(*f.threshold1) + ", " + std::to_string(*f.threshold2) + "]";
    out += ", \"mask_from_file\": " + std::string(f.mask_from_file ? "true" : "false") +
           ", \"objects_added\": " + std::to_string(f.objects_added);
    // Only for a file at another resolution, and only when the check was
    // asked for: the description of a 300-dpi run stays as it was.
    if (!FactorsTo300Dpi(f.stated_resolution).Identity()) {
      out += ", \"resolution\": {\"stated_dpi\": [" +
             JsonNumber(DoubleText(f.stated_resolution.x)) + ", " +
             JsonNumber(DoubleText(f.stated_resolution.y)) + "], \"factor\": [" +
             JsonNumber(DoubleText(f.resampled.x)) + ", " +
             JsonNumber(DoubleText(f.resampled.y)) + "]}";
    }
    if (f.reference) out += ", \"reference\": " + ReferenceJson(*f.reference);
    out += "}";
  }
  out += files.empty() ? "],\n" : "\n  ],\n";

  const std::vector<const char*> views = ViewsOf(album, traces.size());
  const ObjectFiles names = FilesOf(files, traces.size());
  out += "  \"objects\": [";
  for (std::size_t i = 0; i < traces.size(); ++i) {
    sink(out);
    out.clear();
    const TTraceInfo& t = traces[i];
    auto point = [](const TvmContourPoint& p) { return IntList({p.X, p.Y, p.Index}); };
    auto float_number = [](const TvmShapeFeature& f) { return JsonNumber(FloatText(f.Value)); };
    out += i ? ",\n    {" : "\n    {";
    out += "\"index\": " + std::to_string(i) + ", \"file\": " + JsonString(names[i]) +
           ", \"view\": " + JsonString(views[i]);
    out +=
        ", \"bounds\": " + IntList({t.Bounds.Left, t.Bounds.Top, t.Bounds.Right, t.Bounds.Bottom});
    out += ", \"centroid\": [" + JsonNumber(FloatText(t.CentroidX)) + ", " +
           JsonNumber(FloatText(t.CentroidY)) + "]";
    out += ", \"chord\": [" + point(t.ChordStart) + ", " + point(t.ChordEnd) + "]";
    out += ", \"contour_count\": " + std::to_string(t.ContourCount);
    out += ", \"features\": " + JsonArray(t.Features, float_number);
    out += ", \"color\": [";
    for (int c = 0; c < 10; ++c) out += std::to_string(PackedColorOf(t.ColorStat, c)) + ", ";
    out += std::to_string(t.ColorStat.PixelTotal) + "]";
    out += ", \"channels\": {";
    for (int ch = 0; ch < 4; ++ch) {
      out += ch ? ", \"" : "\"";
      out += std::string(kChannelNames[ch]) + "\": [";
      for (int s = 0; s < 17; ++s) {
        out += (s ? ", " : "") + JsonNumber(ChannelStatText(ChannelStatOf(t, ch), s));
      }
      out += "]";
    }
    out += "}, \"counters\": " +
           JsonArray(CountersOf(t), [](std::int32_t v) { return std::to_string(v); }) + "}";
  }
  out += traces.empty() ? "],\n" : "\n  ],\n";

  out += "  \"fractions\": ";
  if (shares) {
    out += "[";
    for (int f = 0; f < kFractionCount; ++f) {
      out += (f ? ", [" : "[") + JsonNumber(DoubleText(shares->by_area[f])) + ", " +
             JsonNumber(DoubleText(shares->by_count[f])) + "]";
    }
    out += "]\n";
  } else {
    out += "null\n";
  }
  sink(out + "}\n");
}

void WriteTextFile(const std::string& path, const std::string& text) {
  WriteTextFileRows(path, [&](const TextSink& sink) { sink(text); });
}

void WriteTextFileRows(const std::string& path,
                       const std::function<void(const TextSink&)>& write) {
  AtomicFileStream file(path);
  write([&](std::string_view part) { file.WriteAll(part.data(), part.size()); });
  file.Commit();
}

}  // namespace vemo
