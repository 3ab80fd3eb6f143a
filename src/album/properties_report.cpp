#include "album/properties_report.h"

#include "album/number_format.h"
#include "stats/channel_stat.h"
#include "stats/color_summary.h"

namespace vemo {
namespace {

// Slots 0..25 are reported; "Ориентация" (26) is not.
constexpr int kReportedSlots = 26;
constexpr int kChannelStatistics = 17;

struct ChannelSection {
  const char* heading;
  const TvmChannelStat TTraceInfo::*stat;
};

constexpr ChannelSection kChannelSections[] = {
    {"Канал яркости", &TTraceInfo::IntensityStat},
    {"Красный канал", &TTraceInfo::RedStat},
    {"Зелёный канал", &TTraceInfo::GreenStat},
    {"Синий канал", &TTraceInfo::BlueStat},
};

ReportLine Heading(std::string text) { return {std::move(text), true, false}; }
ReportLine Plain(std::string text) { return {std::move(text), false, false}; }

}  // namespace

std::vector<ReportLine> ObjectPropertiesReport(const TTraceInfo& object, std::int32_t identifier,
                                               char decimal_separator) {
  std::vector<ReportLine> lines;
  lines.reserve(kPropertiesReportLines);
  lines.push_back(
      {"Объект " + std::to_string(static_cast<std::int64_t>(identifier) + 1), true, true});

  lines.push_back(Heading("Размеры и форма"));
  for (int slot = 0; slot < kReportedSlots; ++slot) {
    const TvmShapeFeature& f = object.Features[slot];
    lines.push_back(
        Plain(f.Name + ": " + FormatHundredths(f.Value, decimal_separator) + " " + f.Units));
  }

  lines.push_back(Heading("Цвет"));
  for (int i = 0; i < kColorStatCount; ++i)
    lines.push_back(Plain(ColorStatName(i) + ": " + ColorStatText(object.ColorStat, i)));

  for (const ChannelSection& section : kChannelSections) {
    lines.push_back(Heading(section.heading));
    const TvmChannelStat& stat = object.*section.stat;
    for (int j = 0; j < kChannelStatistics; ++j) {
      lines.push_back(Plain(ChannelStatName(j) + ": " +
                            FormatHundredths(ChannelStatValue(stat, j), decimal_separator)));
    }
  }
  return lines;
}

std::vector<ReportLine> ShowObjectProperties(const AlbumView& view, const TTraces& traces,
                                             char decimal_separator) {
  if (!view.HasSelection()) return {};
  const std::int32_t id = view.Item(view.Selected()).identifier;
  if (id < 0 || static_cast<std::size_t>(id) >= traces.size()) return {};
  return ObjectPropertiesReport(traces[static_cast<std::size_t>(id)], id, decimal_separator);
}

}  // namespace vemo
