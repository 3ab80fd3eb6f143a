#include "stats/color_summary.h"

#include <array>
#include <limits>

namespace vemo {
namespace {

constexpr std::int32_t Rgb(int red, int green, int blue) {
  return red | (green << 8) | (blue << 16);
}

// GetSysColor values of the "Windows Standard" scheme that the classic theme
// of Windows 2000 to 7 uses, indexed by COLOR_SCROLLBAR (0) .. COLOR_MENUBAR
// (30). Stored summaries name system colours only this way, and the program
// has no desktop of its own to ask; index 25 is undocumented and holds the
// registry's ButtonAlternateFace.
constexpr std::array<std::int32_t, 31> kClassicSystemColors{
    Rgb(212, 208, 200),  //  0 COLOR_SCROLLBAR
    Rgb(58, 110, 165),   //  1 COLOR_BACKGROUND
    Rgb(10, 36, 106),    //  2 COLOR_ACTIVECAPTION
    Rgb(128, 128, 128),  //  3 COLOR_INACTIVECAPTION
    Rgb(212, 208, 200),  //  4 COLOR_MENU
    Rgb(255, 255, 255),  //  5 COLOR_WINDOW
    Rgb(0, 0, 0),        //  6 COLOR_WINDOWFRAME
    Rgb(0, 0, 0),        //  7 COLOR_MENUTEXT
    Rgb(0, 0, 0),        //  8 COLOR_WINDOWTEXT
    Rgb(255, 255, 255),  //  9 COLOR_CAPTIONTEXT
    Rgb(212, 208, 200),  // 10 COLOR_ACTIVEBORDER
    Rgb(212, 208, 200),  // 11 COLOR_INACTIVEBORDER
    Rgb(128, 128, 128),  // 12 COLOR_APPWORKSPACE
    Rgb(10, 36, 106),    // 13 COLOR_HIGHLIGHT
    Rgb(255, 255, 255),  // 14 COLOR_HIGHLIGHTTEXT
    Rgb(212, 208, 200),  // 15 COLOR_BTNFACE
    Rgb(128, 128, 128),  // 16 COLOR_BTNSHADOW
    Rgb(128, 128, 128),  // 17 COLOR_GRAYTEXT
    Rgb(0, 0, 0),        // 18 COLOR_BTNTEXT
    Rgb(212, 208, 200),  // 19 COLOR_INACTIVECAPTIONTEXT
    Rgb(255, 255, 255),  // 20 COLOR_BTNHIGHLIGHT
    Rgb(64, 64, 64),     // 21 COLOR_3DDKSHADOW
    Rgb(212, 208, 200),  // 22 COLOR_3DLIGHT
    Rgb(0, 0, 0),        // 23 COLOR_INFOTEXT
    Rgb(255, 255, 225),  // 24 COLOR_INFOBK
    Rgb(181, 181, 181),  // 25 (ButtonAlternateFace)
    Rgb(0, 0, 128),      // 26 COLOR_HOTLIGHT
    Rgb(166, 202, 240),  // 27 COLOR_GRADIENTACTIVECAPTION
    Rgb(192, 192, 192),  // 28 COLOR_GRADIENTINACTIVECAPTION
    Rgb(10, 36, 106),    // 29 COLOR_MENUHILIGHT
    Rgb(212, 208, 200),  // 30 COLOR_MENUBAR
};

constexpr std::int32_t kPackedLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kPackedHigh = std::numeric_limits<std::int32_t>::max();

constexpr std::array<const char*, kColorStatCount> kColorStatNames{
    "Наиболее частый цвет", "Средний цвет",     "Самый тёмный оттенок", "Самый светлый оттенок",
    "Максимум красного",    "Минимум красного", "Максимум зелёного",    "Минимум зелёного",
    "Максимум синего",      "Минимум синего",
};

}  // namespace

Bgr MakeRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Bgr{.b = blue, .g = green, .r = red};
}

std::int32_t PackRGB(Bgr color) { return color.r + 256 * color.g + 65536 * color.b; }

std::int32_t PackColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Unsigned shifts keep spilled bits well defined.
  const std::uint32_t packed = static_cast<std::uint32_t>(red) |
                               (static_cast<std::uint32_t>(green) << 8) |
                               (static_cast<std::uint32_t>(blue) << 16);
  return static_cast<std::int32_t>(packed);
}

std::int32_t SystemColor(int index) {
  if (index < 0 || index >= static_cast<int>(kClassicSystemColors.size())) return 0;
  return kClassicSystemColors[static_cast<std::size_t>(index)];
}

Bgr UnpackColor(std::int32_t packed) {
  if (packed < 0) packed = SystemColor(packed & 255);
  const auto bits = static_cast<std::uint32_t>(packed);
  return MakeRGB(static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                 static_cast<std::uint8_t>(bits >> 16));
}

TvmColorSummary InitialColorSummary() {
  const Bgr black{};
  const Bgr white = MakeRGB(255, 255, 255);
  const TvmColorItem low{
      .ChannelValue = 0, .Color = black, .PackedColor = kPackedLow, .ListIndex = -1};
  const TvmColorItem high{
      .ChannelValue = 0, .Color = white, .PackedColor = kPackedHigh, .ListIndex = -1};
  TvmColorItem min_channel = low;
  min_channel.ChannelValue = 255;
  TvmColorSummary s;
  s.Lightest = low;
  s.Darkest = high;
  s.MeanColor = low;
  s.MostFrequent = low;
  s.MaxRed = s.MaxGreen = s.MaxBlue = high;
  s.MinRed = s.MinGreen = s.MinBlue = min_channel;
  s.PixelTotal = 0;
  return s;
}

const TvmColorItem* ColorStatItem(const TvmColorSummary& summary, int number) {
  switch (number) {
    case 0:
      return &summary.MostFrequent;
    case 1:
      return &summary.MeanColor;
    case 2:
      return &summary.Darkest;
    case 3:
      return &summary.Lightest;
    case 4:
      return &summary.MaxRed;
    case 5:
      return &summary.MinRed;
    case 6:
      return &summary.MaxGreen;
    case 7:
      return &summary.MinGreen;
    case 8:
      return &summary.MaxBlue;
    case 9:
      return &summary.MinBlue;
    default:
      return nullptr;
  }
}

std::string ColorStatName(int number) {
  if (number < 0 || number >= kColorStatCount) return {};
  return kColorStatNames[static_cast<std::size_t>(number)];
}

std::string ColorStatText(const TvmColorSummary& summary, int number) {
  const TvmColorItem* item = ColorStatItem(summary, number);
  if (!item) return {};
  return std::to_string(item->Color.r) + ' ' + std::to_string(item->Color.g) + ' ' +
         std::to_string(item->Color.b);
}

std::int32_t ColorStatValue(const TvmColorSummary& summary, int number) {
  const TvmColorItem* item = ColorStatItem(summary, number);
  return item ? item->PackedColor : kPackedLow;
}

}  // namespace vemo
