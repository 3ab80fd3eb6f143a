/*
 * Checks the batch run's text writers on a small hand-built run: the per-object CSV, the run JSON,
 * the plain-text fraction table, and the escaping of file names that are not valid UTF-8. SmallRun
 * holds two traces whose values lose precision under default formatting, one album item and one
 * filter item, and two AnalysedImage records whose object ranges cover one trace each. The CSV and
 * JSON tests read the written values back and compare them exactly with the inputs. Any writer
 * that rounds a float or a double fails these tests.
 */
#include "cli/batch_output.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace vemo {
namespace {

// Splits one CSV line (RFC 4180 quoting, no embedded newlines here).
std::vector<std::string> SplitCsv(const std::string& line) {
  // Starts with one empty field, so an empty line yields one field and each unquoted comma opens
  // the next field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote, and the index skips the second quote.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back().push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty entry, so a header plus two rows gives three lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two objects with values that print badly at default precision: the first
// in the album, the second moved to the filter view.
struct SmallRun {
  SmallRun() {
    traces.resize(2);
    for (int i = 0; i < 2; ++i) {
      TTraceInfo& t = traces[i];
      for (int s = 0; s < kFeatureCount; ++s)
        t.Features[s].Value = std::nextafter(0.1f * (s + 1) * (i + 1), 1e9f);
      // The largest finite float and a tiny area exercise very large and very small magnitudes.
      t.Features[kSlotOrientation].Value = std::numeric_limits<float>::max();
      t.Features[kSlotArea].Value = 1e-8f;
      // The bounds differ per trace (left 0 or 10, third value 30 or 31), so the two rows can be
      // told apart.
      t.Bounds = {10 * i, 20, 30 + i, 40};
      t.CentroidX = 1.0f / 3.0f;
      t.CentroidY = 2.0f / 3.0f;
      t.ChordStart = {1, 2, 0};
      t.ChordEnd = {5, 7, 9};
      t.ContourCount = 33;
      t.ColorStat.MostFrequent.PackedColor = 0x123456;
      // A negative packed colour must be written signed, as -16.
      t.ColorStat.MinBlue.PackedColor = -16;
      t.ColorStat.PixelTotal = 777;
      t.IntensityStat.Mean = 1.0 / 3.0;
      t.BlueStat.Entropy = std::nextafter(2.0, 3.0);
      t.RedStat.Median = 200;
      t.ShapeLow3 = -200;
      t.ColorHigh1 = 12;
    }
    // Trace 0 goes to Thumbs and trace 1 to fThumbs. The writers report these as the views "album"
    // and "filter".
    AlbumItem item;
    item.identifier = 0;
    album.Thumbs.Append(item);
    item.identifier = 1;
    album.fThumbs.Append(item);
    AnalysedImage a, b;
    // The path holds a comma and quotes, so the CSV writer must quote the field and double the
    // quotes.
    a.path = "dir/a, \"quoted\".png";
    a.background = {1, 2, 3};
    a.threshold1 = 50;
    a.threshold2 = 60;
    a.objects_added = 1;
    b.path = "b.png";
    b.background = {4, 5, 6};
    // b reads its mask from a file, uses the robust mode and leaves its thresholds unset. The JSON
    // test expects null for those thresholds.
    b.mask_from_file = true;
    b.segmentation = SegmentationMode::kRobust;
    // first_object 1 with objects_added 1 assigns trace 1 to b.png, while a covers trace 0 from
    // its default start.
    b.first_object = 1;
    b.objects_added = 1;
    files = {a, b};
  }
  TTraces traces;
  Album album;
  std::vector<AnalysedImage> files;
};

TEST(ObjectsCsv, ReadsBackToTheSameValues) {
  const SmallRun run;
  const std::vector<std::string> lines = Lines(ObjectsCsv(run.files, run.album, run.traces));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = SplitCsv(lines[0]);
  // file, number, view, 4 bounds, 2 centroid, 27 features, 10 colours + total,
  // 4 x 17 statistics, 12 counters.
  EXPECT_EQ(header.size(), 9u + 27 + 11 + 68 + 12);
  // Feature columns start at index 9, after the nine fixed columns, and follow slot order.
  EXPECT_EQ(header[9 + kSlotThickness], "Толщина расчётная");
  // Finds a column by its header text. A missing name records a failure and returns 0, so the rest
  // of the test still runs.
  auto column = [&](const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string> row = SplitCsv(lines[1 + i]);
    ASSERT_EQ(row.size(), header.size());
    const TTraceInfo& t = run.traces[i];
    EXPECT_EQ(row[0], run.files[i].path);
    // Object numbers in the CSV count from 1.
    EXPECT_EQ(row[1], std::to_string(i + 1));
    EXPECT_EQ(row[2], i == 0 ? "album" : "filter");
    EXPECT_EQ(row[3], std::to_string(10 * i));
    // Column 7 is the centroid's x: it follows the file, number and view columns and the four
    // bound columns.
    EXPECT_EQ(std::strtof(row[7].c_str(), nullptr), t.CentroidX);
    for (int s = 0; s < kFeatureCount; ++s)
      EXPECT_EQ(std::strtof(row[9 + s].c_str(), nullptr), t.Features[s].Value) << s;
    // The packed colour is written in decimal: 0x123456 is 1193046.
    EXPECT_EQ(row[column("color MostFrequent")], "1193046");
    EXPECT_EQ(row[column("color MinBlue")], "-16");
    EXPECT_EQ(row[column("pixel_total")], "777");
    EXPECT_EQ(std::strtod(row[column("intensity Mean")].c_str(), nullptr), 1.0 / 3.0);
    EXPECT_EQ(std::strtod(row[column("blue Entropy")].c_str(), nullptr), t.BlueStat.Entropy);
    EXPECT_EQ(row[column("red Median")], "200");
    EXPECT_EQ(row[column("ShapeLow3")], "-200");
    // The last column is the last counter, which holds ColorHigh1's value of 12.
    EXPECT_EQ(row.back(), "12");
  }
}

TEST(RunJson, ParsesWithTheListedFields) {
  const SmallRun run;
  FractionShares shares;
  // Only fraction 3 is given shares; they are read back below as fractions[3].
  shares.by_area[3] = 0.8;
  shares.by_count[3] = 1.0 / 3.0;
  const std::string text = RunJson(run.files, run.album, run.traces, &shares);
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << text;
  const QJsonObject root = doc.object();

  const QJsonArray files = root["files"].toArray();
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0]["path"].toString().toStdString(), run.files[0].path);
  // Bgr {1, 2, 3} is blue 1, green 2, red 3; the file lists red, green, blue.
  EXPECT_EQ(files[0]["background"].toArray(), (QJsonArray{3, 2, 1}));
  EXPECT_EQ(files[0]["segmentation"].toString(), "standard");
  EXPECT_EQ(files[1]["segmentation"].toString(), "robust");
  EXPECT_EQ(files[0]["thresholds"].toArray(), (QJsonArray{50, 60}));
  // The robust image's unset thresholds come out as null rather than as an array.
  EXPECT_TRUE(files[1]["thresholds"].isNull());
  EXPECT_TRUE(files[1]["mask_from_file"].toBool());
  EXPECT_EQ(files[1]["objects_added"].toInt(), 1);

  const QJsonArray objects = root["objects"].toArray();
  ASSERT_EQ(objects.size(), 2);
  const QJsonObject o = objects[1].toObject();
  const TTraceInfo& t = run.traces[1];
  EXPECT_EQ(o["index"].toInt(), 1);
  EXPECT_EQ(o["file"].toString(), "b.png");
  EXPECT_EQ(o["view"].toString(), "filter");
  EXPECT_EQ(o["bounds"].toArray(), (QJsonArray{10, 20, 31, 40}));
  // The centroid is narrowed back to float before comparing, so the double in the JSON must
  // round-trip to the same float.
  EXPECT_EQ(static_cast<float>(o["centroid"][0].toDouble()), t.CentroidX);
  EXPECT_EQ(o["chord"].toArray(), (QJsonArray{QJsonArray{1, 2, 0}, QJsonArray{5, 7, 9}}));
  EXPECT_EQ(o["contour_count"].toInt(), 33);
  const QJsonArray features = o["features"].toArray();
  ASSERT_EQ(features.size(), kFeatureCount);
  for (int s = 0; s < kFeatureCount; ++s)
    EXPECT_EQ(static_cast<float>(features[s].toDouble()), t.Features[s].Value) << s;
  const QJsonArray color = o["color"].toArray();
  // Ten colours are followed by the pixel total, so index 9 holds MinBlue's -16 and index 10 holds
  // 777.
  ASSERT_EQ(color.size(), 11);
  EXPECT_EQ(color[0].toInt(), 0x123456);
  EXPECT_EQ(color[9].toInt(), -16);
  EXPECT_EQ(color[10].toInt(), 777);
  const QJsonObject channels = o["channels"].toObject();
  for (const char* name : {"intensity", "red", "green", "blue"})
    EXPECT_EQ(channels[name].toArray().size(), 17) << name;
  // Index 11 of a channel's 17 statistics carries Mean, and index 3 of red carries Median,
  // matching the values set in SmallRun.
  EXPECT_EQ(channels["intensity"][11].toDouble(), 1.0 / 3.0);
  EXPECT_EQ(channels["red"][3].toInt(), 200);
  const QJsonArray counters = o["counters"].toArray();
  ASSERT_EQ(counters.size(), 12);
  // The counters run from ShapeLow3 at index 0 to ColorHigh1 at index 11.
  EXPECT_EQ(counters[0].toInt(), -200);
  EXPECT_EQ(counters[11].toInt(), 12);

  const QJsonArray fractions = root["fractions"].toArray();
  ASSERT_EQ(fractions.size(), kFractionCount);
  // Each fraction entry is a pair: the area share, then the count share.
  EXPECT_EQ(fractions[3][0].toDouble(), 0.8);
  EXPECT_EQ(fractions[3][1].toDouble(), 1.0 / 3.0);
}

TEST(FormatFractionTable, RowsAndTotal) {
  FractionShares shares;
  shares.by_area[0] = 0.125;
  shares.by_count[6] = 1.0;
  // The second argument is the album total. The nine lines are a header, seven fraction rows and
  // the total line. Shares print with four decimals, so 0.125 appears as 0.1250.
  const std::vector<std::string> lines = Lines(FormatFractionTable(shares, 8));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1].rfind("Фракция 0", 0), 0u);
  EXPECT_NE(lines[1].find("> 5.0"), std::string::npos);
  EXPECT_NE(lines[1].find("0.1250"), std::string::npos);
  EXPECT_NE(lines[7].find("3.3 - 3.6"), std::string::npos);
  EXPECT_NE(lines[7].find("1.0000"), std::string::npos);
  EXPECT_EQ(lines[8], "Всего объектов в альбоме: 8");
}

TEST(FileNameText, ValidUtf8StaysOtherBytesAreEscapedReversibly) {
  // Valid UTF-8 passes through unchanged, including four-byte sequences. Every other byte becomes
  // \x followed by two upper-case hex digits. A literal backslash is doubled, so the escaped form
  // can be turned back into the original bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/Образец 1.png", "/data/Образец 1.png"},
      {"/data/\xCE\xE1\xF0.png", "/data/\\xCE\\xE1\\xF0.png"},  // Windows-1251
      {"a\\b.png", "a\\\\b.png"},                              // the escape's own sign
      {"\xC0\xAF", "\\xC0\\xAF"},                              // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                    // a surrogate
      {"\xD0", "\\xD0"},                                        // cut sequence
      {"\xF0\x9F\x8C\xBE", "\xF0\x9F\x8C\xBE"},                // four bytes, valid
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FileNameText(bytes), text);
  }
}

}  // namespace
}  // namespace vemo
