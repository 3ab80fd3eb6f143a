#include "report/protocol.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <filesystem>

#include "album/album_filter.h"
#include "album/sample_run.h"
#include "core/host.h"
#include "export/fraction_results.h"
#include "gui_environment.h"
#include "report/fraction_chart.h"
#include "support/memory_image_source.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;


class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vemo_protocol_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An album of `grains` grains on a small scan, filtered.
  void Build(int grains) {
    SyntheticScanOptions o;
    o.width_px = 900;
    o.height_px = 700;
    o.grain_count = grains;
    o.seed = 5;
    MemoryImageSource source("lot.png", MakeSyntheticScan(o).image);
    RecordingHost host;
    ScopedHost scoped(&host);
    SampleView view;
    SampleRunOptions options;
    options.use_side_files = false;
    report_ = SampleRun({"lot.png"}, source, view, album_, traces_, options);
    ASSERT_TRUE(report_.completed);
    FilterAlbum(album_, traces_, ',');
  }

  ProtocolInput Input() const {
    ProtocolInput in;
    in.info = {"Партия 12/7", "Иванова А. А."};
    in.analysed_at = "13.12.2026 08:30";
    in.program = ProtocolProgramName();
    in.result = AnalysisResultOf(report_, album_);
    in.album = &album_;
    in.traces = &traces_;
    return in;
  }

  // The PDF's text as pdftotext reads it (poppler-utils).
  static QString PdfText(const fs::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  fs::path dir_;
  Album album_;
  TTraces traces_;
  SampleRunReport report_;
};

TEST_F(ProtocolTest, TextHoldsTheSampleTheFractionsAndTheSharesAsPrinted) {
  Build(30);
  ASSERT_GT(album_.Thumbs.Count(), 10);
  const fs::path pdf = dir_ / "protocol.pdf";
  const int pages = WriteProtocolPdf(pdf.string(), Input());
  EXPECT_GE(pages, 2);
  const QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing or failed";
  for (const char* expected :
       {"Протокол анализа фракционного состава гречихи", "Партия 12/7", "Иванова А. А.",
        "13.12.2026 08:30", "1. lot.png", "900 × 700 пикс.; фон R",
        "выделение зёрен: стандартное, пороги", "Тоньше 3,3 мм", "Удалено фильтром"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  // Every label, and both shares of every fraction as the table prints them:
  // the sheet's values, percent with two decimals.
  const FractionTable table = ComputeFractionTable(FractionObjectsOf(album_.Thumbs, traces_));
  for (int f = 0; f < kFractionCount; ++f) {
    SCOPED_TRACE(f);
    const QString row = QString::fromStdString(FractionLabel(f)) + "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(FractionRangeText(f))) +
                        "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(
                            PercentText(table.shares.by_area[f]))) +
                        "\\s+" +
                        QRegularExpression::escape(QString::fromStdString(
                            PercentText(table.shares.by_count[f]))) +
                        "\\s+" + QString::number(table.counts[f]);
    EXPECT_TRUE(text.contains(QRegularExpression(row))) << row.toStdString();
  }
  EXPECT_TRUE(text.contains(QString("стр. 1 из %1").arg(pages)));
  EXPECT_TRUE(text.contains(QString("стр. %1 из %1").arg(pages)));
}

TEST_F(ProtocolTest, ObjectCountsAddUpWithTheObjectsDeletedByHand) {
  Build(30);
  ASSERT_GT(album_.fThumbs.Count(), 0);
  int added = 0;
  for (const SampleFileReport& f : report_.files) added += f.objects_added;
  // Two deleted by hand: one from the album, one from the filter's view.
  album_.Thumbs.Select(0);
  ASSERT_TRUE(DeleteObject(album_, AlbumViewId::kThumbs, traces_));
  album_.fThumbs.Select(0);
  ASSERT_TRUE(DeleteObject(album_, AlbumViewId::kFilter, traces_));
  const fs::path pdf = dir_ / "counts.pdf";
  WriteProtocolPdf(pdf.string(), Input());
  const QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing or failed";
  const auto count_of = [&](const char* key) {
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromUtf8(key) + ":\\s+(\\d+)").match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  EXPECT_EQ(count_of("В альбоме"), album_.Thumbs.Count());
  EXPECT_EQ(count_of("Удалено фильтром"), album_.fThumbs.Count());
  EXPECT_EQ(count_of("Удалено вручную"), 2);
  EXPECT_EQ(count_of("Всего добавлено"), added);
  EXPECT_EQ(album_.Thumbs.Count() + album_.fThumbs.Count() + 2, added);
}

// The mode stands beside its levels, so that the robust mode's are not read
// as thresholds of the standard sequence.
TEST(ProtocolImageDetails, NameTheModeWithItsLevels) {
  struct Case {
    SegmentationMode mode;
    bool mask_from_file;
    const char* expected;
  };
  const Case cases[] = {
      {SegmentationMode::kStandard, false, "выделение зёрен: стандартное, пороги 11 и 3; "},
      {SegmentationMode::kRobust, false, "выделение зёрен: устойчивое, уровни 40 и 90; "},
      {SegmentationMode::kRobust, true, "выделение зёрен: устойчивое, маска из файла; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    AnalysedImage image;
    image.width_px = 20;
    image.height_px = 10;
    image.background = {1, 2, 3};
    image.segmentation = c.mode;
    image.mask_from_file = c.mask_from_file;
    if (!c.mask_from_file) {
      image.threshold1 = c.mode == SegmentationMode::kRobust ? 40 : 11;
      image.threshold2 = c.mode == SegmentationMode::kRobust ? 90 : 3;
    }
    image.objects_added = 7;
    EXPECT_EQ(ProtocolImageDetails(image), std::string("20 × 10 пикс.; фон R 3, G 2, B 1; ") +
                                               c.expected + "объектов добавлено: 7");
  }
}

// The scale lines say what was done to the resolution and what the check
// found, the warning on a line of its own; none for a 300-dpi scan without
// the check.
TEST(ProtocolScaleDetails, ResolutionAndReference) {
  auto strip = [](double length_px) {
    ReferenceStrip s;
    s.length_px = length_px;
    s.dpi = length_px * 25.4 / 100;
    s.deviation_percent = (s.dpi / 300 - 1) * 100;
    return s;
  };
  ReferenceCheck found;
  found.reference_mm = 100;
  found.strips = {strip(1183.4)};
  ReferenceCheck off = found;
  off.strips.push_back(strip(1120));
  ReferenceCheck missing;
  missing.reference_mm = 100;
  using Lines = std::vector<std::string>;
  struct Case {
    StatedResolution stated;
    ResampleFactors resampled;
    std::optional<ReferenceCheck> reference;
    Lines expected;
  };
  const Case cases[] = {
      {{}, {}, std::nullopt, {}},
      {{300, 300}, {}, std::nullopt, {}},
      {{600, 600}, {0.5, 0.5}, std::nullopt, {"Снимок приведён к 300 dpi (в файле 600 dpi)."}},
      {{600, 300}, {}, std::nullopt,
       {"Разрешение файла 600 × 300 dpi; обработан без приведения, размеры рассчитаны для "
        "300 dpi."}},
      {{}, {}, found, {"Эталон 100 мм: 1183,4 пкс, 300,6 dpi (+0,2 %)."}},
      {{}, {}, off,
       {"Эталон 100 мм: 1183,4 пкс, 300,6 dpi (+0,2 %); 1120,0 пкс, 284,5 dpi (-5,2 %).",
        "Отклонение от 300 dpi больше 1 %; размеры не пересчитаны."}},
      {{600, 600}, {0.5, 0.5}, missing,
       {"Снимок приведён к 300 dpi (в файле 600 dpi).", "Эталон 100 мм не найден."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    AnalysedImage image;
    image.stated_resolution = c.stated;
    image.resampled = c.resampled;
    image.reference = c.reference;
    EXPECT_EQ(ProtocolScaleDetails(image), c.expected);
  }
}

TEST_F(ProtocolTest, PageCountGrowsWithTheAlbum) {
  Build(12);
  const int small = WriteProtocolPdf((dir_ / "small.pdf").string(), Input());
  album_ = Album{};
  traces_.clear();
  Build(160);
  const int large = WriteProtocolPdf((dir_ / "large.pdf").string(), Input());
  EXPECT_GT(large, small);
  // A file that cannot be written: a Russian reason, nothing left behind.
  EXPECT_THROW(WriteProtocolPdf((dir_ / "missing" / "p.pdf").string(), Input()), ExportError);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace vemo
