#include "album/captions.h"

#include "stats/color_summary.h"

namespace vemo {
namespace {

constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kWhite = 0xFFFFFF;

const TTraceInfo* ObjectOf(const AlbumItem& item, const TTraces& traces) {
  if (item.identifier < 0 || static_cast<std::size_t>(item.identifier) >= traces.size())
    return nullptr;
  return &traces[static_cast<std::size_t>(item.identifier)];
}

std::int32_t InfoColor(const TvmColorSummary& summary, InfoColorMode mode) {
  switch (mode) {
    case InfoColorMode::kMean:
      return summary.MeanColor.PackedColor;
    case InfoColorMode::kDarkest:
      return summary.Darkest.PackedColor;
    case InfoColorMode::kLightest:
      return summary.Lightest.PackedColor;
    case InfoColorMode::kMostFrequent:
    default:
      return summary.MostFrequent.PackedColor;
  }
}

struct CounterLevels {
  std::int32_t low3, high3, low2, high2, low1, high1;
};

void WriteClassCaption(CaptionLine& line, const char* font, int size_pt, const CounterLevels& c) {
  line.font_name = font;
  line.font_size_pt = size_pt;
  line.font_style = kFontBold;
  if (c.low3 < 0 || c.high3 > 0) {
    line.font_color = kLevel3CaptionColor;
    line.text = ClassCaption(c.low3, c.high3);
  } else if (c.low2 < 0 || c.high2 > 0) {
    line.font_color = kLevel2CaptionColor;
    line.text = ClassCaption(c.low2, c.high2);
  } else if (c.low1 < 0 || c.high1 > 0) {
    line.font_color = kLevel1CaptionColor;
    line.text = ClassCaption(c.low1, c.high1);
  } else {
    line.text.clear();
  }
}

}  // namespace

std::string ClassCaption(std::int32_t low, std::int32_t high) {
  return std::to_string(low) + " +" + std::to_string(high);
}

void CaptionObjectNumbers(AlbumView& view, const TTraces& traces, InfoColorMode mode) {
  for (int i = 0; i < view.Count(); ++i) {
    AlbumItem& item = view.Item(i);
    const TTraceInfo* t = ObjectOf(item, traces);
    if (t == nullptr) continue;
    CaptionLine& line = item.bottom_text;
    line.font_name = "Tahoma";
    line.font_size_pt = 7;
    const std::int32_t background = InfoColor(t->ColorStat, mode);
    line.background_color = background;
    const Bgr rgb = UnpackColor(background);
    const int brightness = (rgb.r + rgb.g + rgb.b) / 3;
    line.font_color = brightness >= 128 ? kBlack : kWhite;
    line.text = std::to_string(static_cast<std::int64_t>(item.identifier) + 1);
  }
}

void CaptionShapeClasses(AlbumView& view, const TTraces& traces) {
  for (int i = 0; i < view.Count(); ++i) {
    AlbumItem& item = view.Item(i);
    const TTraceInfo* t = ObjectOf(item, traces);
    if (t == nullptr) continue;
    WriteClassCaption(
        item.info_text, "arial", 5,
        {t->ShapeLow3, t->ShapeHigh3, t->ShapeLow2, t->ShapeHigh2, t->ShapeLow1, t->ShapeHigh1});
  }
}

void CaptionColorClasses(AlbumView& view, const TTraces& traces) {
  for (int i = 0; i < view.Count(); ++i) {
    AlbumItem& item = view.Item(i);
    const TTraceInfo* t = ObjectOf(item, traces);
    if (t == nullptr) continue;
    WriteClassCaption(
        item.top_text, "arial", 6,
        {t->ColorLow3, t->ColorHigh3, t->ColorLow2, t->ColorHigh2, t->ColorLow1, t->ColorHigh1});
  }
}

void CaptionAll(AlbumView& view, const TTraces& traces, InfoColorMode mode) {
  CaptionObjectNumbers(view, traces, mode);
  CaptionShapeClasses(view, traces);
  CaptionColorClasses(view, traces);
}

}  // namespace vemo
