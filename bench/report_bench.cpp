// The protocol of an A4 300-dpi scan of 400 grains, contact sheet included,
// written as a PDF; and the fraction panel's drawing after an album change
// (table from the fraction results, chart and histogram painted).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "album/sample_run.h"
#include "core/host.h"
#include "core/image_source.h"
#include "export/fraction_results.h"
#include "report/fraction_chart.h"
#include "report/protocol.h"
#include "support/memory_image_source.h"
#include "support/recording_host.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

void EnsureGuiApplication() {
  static std::unique_ptr<QGuiApplication> app;
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vemo_bench";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QGuiApplication>(argc, argv);
}

// The album of the A4 page, built once.
struct A4Album {
  A4Album() {
    RecordingHost host;
    ScopedHost scoped(&host);
    MemoryImageSource source("a4.tif", MakeSyntheticScan().image);
    SampleView view;
    SampleRunOptions options;
    options.use_side_files = false;
    report = SampleRun({"a4.tif"}, source, view, album, traces, options);
  }
  Album album;
  TTraces traces;
  SampleRunReport report;
};

const A4Album& TheA4Album() {
  static const A4Album a4;
  return a4;
}

void BM_Report_A4(benchmark::State& state) {
  EnsureGuiApplication();
  const A4Album& a4 = TheA4Album();
  ProtocolInput in;
  in.info = {"A4", "bench"};
  in.analysed_at = ProtocolTimestampNow();
  in.program = ProtocolProgramName();
  AnalysedImage image;
  image.path = "a4.tif";
  image.width_px = 2480;
  image.height_px = 3508;
  image.objects_added = static_cast<int>(a4.traces.size());
  in.result = AnalysisResultOf({image}, a4.album);
  in.album = &a4.album;
  in.traces = &a4.traces;
  const fs::path pdf = fs::temp_directory_path() / ("vemo_bench_" + std::to_string(::getpid()) + ".pdf");
  int pages = 0;
  for (auto _ : state) pages = WriteProtocolPdf(pdf.string(), in);
  state.counters["objects"] = static_cast<double>(a4.traces.size());
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(fs::file_size(pdf));
  fs::remove(pdf);
}
BENCHMARK(BM_Report_A4)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the panel does after an album change, at the panel's usual size.
void BM_FractionPanel_Redraw(benchmark::State& state) {
  EnsureGuiApplication();
  const A4Album& a4 = TheA4Album();
  QImage canvas(460, 480, QImage::Format_RGB32);
  for (auto _ : state) {
    const FractionChartData data = FractionChartDataOf(FractionObjectsOf(a4.album.Thumbs, a4.traces));
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    DrawFractionCharts(p, QRectF(6, 6, 448, 468), data);
  }
}
BENCHMARK(BM_FractionPanel_Redraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo
