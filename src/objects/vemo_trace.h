#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/points.h"
#include "stats/channel_stat.h"
#include "stats/color_summary.h"

namespace vemo {

/// A contour point together with its position in the object's `Contour`.
struct TvmContourPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Index = 0;
  friend bool operator==(const TvmContourPoint&, const TvmContourPoint&) = default;
};

/// Longest display name and unit text of a feature, in characters; the stored
/// files and reports keep them as counted Windows-1251 strings of this size.
inline constexpr std::size_t kMaxFeatureNameChars = 255;
inline constexpr std::size_t kMaxFeatureUnitsChars = 11;

/// One measured feature. `Name` and `Units` are UTF-8 in memory.
struct TvmShapeFeature {
  std::string Name;
  std::string Units;
  float Value = 0;
};

/// Inclusive bounding box of a contour.
struct TTraceBounds {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TTraceBounds&, const TTraceBounds&) = default;
};

/// Number of feature slots of an object.
inline constexpr int kFeatureCount = 27;

/// Slots with names of their own elsewhere in the program.
inline constexpr int kSlotHeight = 0;
inline constexpr int kSlotThickness = 1;
inline constexpr int kSlotPixelCount = 2;
inline constexpr int kSlotPerimeter = 3;
inline constexpr int kSlotContourLength = 4;
inline constexpr int kSlotArea = 5;
inline constexpr int kSlotOrientation = 26;

/// Display name and unit text of one feature slot.
struct ShapeSlot {
  const char* name;
  const char* units;
};

/// The fixed names and units of the 27 feature slots, in slot order; this order
/// is also the order of the properties report and of classification.
inline constexpr std::array<ShapeSlot, kFeatureCount> kShapeSlots{{
    {"Высота расчётная", "пкс."},
    {"Толщина расчётная", "пкс."},
    {"Количество пикселей", "шт."},
    {"Периметр", "пкс."},
    {"Длина контура расчётная", "пкс."},
    {"Площадь расчётная", "пкс."},
    {"Отношение длины и ширины", ""},
    {"Компактность", ""},
    {"Горизонтальное положение центра масс", ""},
    {"Общий фактор формы", ""},
    {"Фактор формы круга", ""},
    {"Фактор формы эллипса", ""},
    {"Длина линии", ""},
    {"Ширина линии", ""},
    {"Средний габарит", "пкс."},
    {"Диаметр эквивалентного круга", "пкс."},
    {"Длина ленты", ""},
    {"Ширина ленты", ""},
    {"Отношение площади к площади описанной окружности", ""},
    {"Отношение площади к площади вписаной окружности", ""},
    {"Отношение площади к площади ромба", ""},
    {"Минимальный радиус", "пкс."},
    {"Максимальный радиус", "пкс."},
    {"Отношение радиусов", ""},
    {"Отношение минимального радиуса и толщины", ""},
    {"Отношение среднего радиуса и габарита", ""},
    {"Ориентация", ""},
}};

/// One object (grain): outline, features, centroid, statistics and the class
/// counters classification writes. A plain value: copies own their contour
/// and texts. Fields are in record order.
struct TTraceInfo {
  std::array<TvmShapeFeature, kFeatureCount> Features{};
  std::int32_t ContourCount = 0;
  /// Outer contour, clockwise on screen, 8-connected, closed by repeating its
  /// first point (the object's first pixel in raster order).
  TPoints Contour;
  /// Ends of the largest chord, `ChordStart.Index` < `ChordEnd.Index`.
  TvmContourPoint ChordStart;
  TvmContourPoint ChordEnd;
  /// Contour points nearest to the centroid on the arc ChordStart..ChordEnd
  /// and on the other arc.
  TvmContourPoint NearSideA;
  TvmContourPoint NearSideB;
  TTraceBounds Bounds;
  float CentroidX = 0;
  float CentroidY = 0;
  std::int32_t ShapeLow3 = 0;
  std::int32_t ShapeHigh3 = 0;
  std::int32_t ShapeLow2 = 0;
  std::int32_t ShapeHigh2 = 0;
  std::int32_t ShapeLow1 = 0;
  std::int32_t ShapeHigh1 = 0;
  TvmColorSummary ColorStat;
  std::int32_t ColorLow3 = 0;
  std::int32_t ColorHigh3 = 0;
  std::int32_t ColorLow2 = 0;
  std::int32_t ColorHigh2 = 0;
  std::int32_t ColorLow1 = 0;
  std::int32_t ColorHigh1 = 0;
  TvmChannelStat IntensityStat;
  TvmChannelStat RedStat;
  TvmChannelStat GreenStat;
  TvmChannelStat BlueStat;
};

/// The stored features that other parts of the program name.
inline float Height(const TTraceInfo& t) { return t.Features[kSlotHeight].Value; }
inline float Thickness(const TTraceInfo& t) { return t.Features[kSlotThickness].Value; }
inline float Perimeter(const TTraceInfo& t) { return t.Features[kSlotPerimeter].Value; }
inline float Area(const TTraceInfo& t) { return t.Features[kSlotArea].Value; }

/// Statistics of one channel by its number in the stored files and counters:
/// 0 intensity, 1 red, 2 green, 3 blue (any other number gives blue).
inline const TvmChannelStat& ChannelStatOf(const TTraceInfo& t, int channel) {
  switch (channel) {
    case 0:
      return t.IntensityStat;
    case 1:
      return t.RedStat;
    case 2:
      return t.GreenStat;
    default:
      return t.BlueStat;
  }
}

/// An object list; index = album item identifier (shown to the user as index + 1).
using TTraces = std::vector<TTraceInfo>;

/// The album's object list. Empty at start; changed only through the functions
/// below. User-interface thread only.
extern TTraces Traces;

/// Appends a record with every field zero or empty and returns it.
TTraceInfo& AppendTrace(TTraces& traces);
/// Removes the last record; does nothing on an empty list.
void RemoveLastTrace(TTraces& traces);
/// Deletes record `b`: the last record is copied over it, then the list shrinks
/// by one, so only the former last record changes its index (to `b`).
/// Requires b < traces.size().
void DeleteTraceAt(TTraces& traces, std::size_t b);
/// Empties the list.
void ClearTraces(TTraces& traces);

}  // namespace vemo
