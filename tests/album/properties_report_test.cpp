#include "album/properties_report.h"

#include <gtest/gtest.h>

#include "album_fixtures.h"

namespace vemo {
namespace {

using testing_album::MakeTraces;
using testing_album::ViewOf;

TEST(PropertiesReport, LinesStylesAndNumberFormat) {
  TTraces traces = MakeTraces(12);
  TTraceInfo& t = traces[11];
  t.Features[kSlotHeight].Value = 12.5f;
  t.Features[kSlotPixelCount].Value = 44.0f;
  t.Features[6].Value = 3.14159f;
  t.Features[25].Value = 0.125f;              // half a hundredth: to even
  t.Features[kSlotOrientation].Value = 0.5f;  // not reported
  t.ColorStat.MostFrequent.Color = MakeRGB(12, 200, 3);
  t.IntensityStat.Range = 10;
  t.IntensityStat.Mean = 15.0 + 1.0 / 3.0;
  t.IntensityStat.Mode = 10;
  t.IntensityStat.Max = 20;
  t.BlueStat.Max = 255;

  AlbumView view = ViewOf({0, 1, 2, 3, 4, 11});
  view.Select(5);
  const std::vector<ReportLine> lines = ShowObjectProperties(view, traces, ',');
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPropertiesReportLines));

  struct Expected {
    int line;  // 1-based, as a reader counts them
    const char* text;
    bool bold, underline;
  };
  const Expected expected[] = {
      {1, "Объект 12", true, true},
      {2, "Размеры и форма", true, false},
      {3, "Высота расчётная: 12,5 пкс.", false, false},
      {5, "Количество пикселей: 44 шт.", false, false},
      {9, "Отношение длины и ширины: 3,14 ", false, false},
      {28, "Отношение среднего радиуса и габарита: 0,12 ", false, false},
      {29, "Цвет", true, false},
      {30, "Наиболее частый цвет: 12 200 3", false, false},
      {31, "Средний цвет: 0 0 0", false, false},
      {39, "Минимум синего: 0 0 0", false, false},
      {40, "Канал яркости", true, false},
      {41, "Разброс значений: 10", false, false},
      {51, "Среднее отклонение: 0", false, false},
      {52, "Среднее: 15,33", false, false},
      {53, "Мода: 10", false, false},
      {57, "Максимум: 20", false, false},
      {58, "Красный канал", true, false},
      {76, "Зелёный канал", true, false},
      {94, "Синий канал", true, false},
      {111, "Максимум: 255", false, false},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.line);
    const ReportLine& line = lines[static_cast<std::size_t>(e.line - 1)];
    EXPECT_EQ(line.text, e.text);
    EXPECT_EQ(line.bold, e.bold);
    EXPECT_EQ(line.underline, e.underline);
  }
  int bold = 0;
  for (const ReportLine& line : lines) bold += line.bold;
  EXPECT_EQ(bold, 7);  // title and six headings
}

TEST(PropertiesReport, EmptyWithoutASelectedObject) {
  const TTraces traces = MakeTraces(2);
  AlbumView view = ViewOf({0, 7});
  EXPECT_TRUE(ShowObjectProperties(view, traces, ',').empty());  // nothing selected
  view.Select(1);
  EXPECT_TRUE(ShowObjectProperties(view, traces, ',').empty());  // no such object
  EXPECT_TRUE(ShowObjectProperties(AlbumView{}, traces, ',').empty());
}

}  // namespace
}  // namespace vemo
