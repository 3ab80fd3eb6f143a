// "Открыть образец..." in the real main window, on the same generated A4 scan
// as BM_SampleRun_A4 (the batch tool's run): the window's part of the time is
// what the figures differ by. The window is shown on Qt's offscreen platform
// at a usual screen size, so status, progress and both pages are painted as
// the run goes. Arg 0: first run (no side files); arg 1: a repeated run that
// finds the .color and .mask files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "a4_scan.h"
#include "app/main_window.h"
#include "objects/vemo_trace.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

void SampleCommand(benchmark::State& state, std::string (*write_scan)(const fs::path&)) {
  const bool side_files_present = state.range(0) != 0;
  const fs::path dir =
      fs::temp_directory_path() / ("vemo_window_bench_" + std::to_string(::getpid()));
  const std::string scan = write_scan(dir);
  const QStringList files{QString::fromStdString(scan)};
  RemoveSideFiles(scan);

  TImageForm window;
  // A message box would wait for a click; none is expected, any is answered.
  window.setMessagePresenter([](const MessageRequest&) { return kResultOk; });
  window.resize(1600, 1000);
  window.show();
  QCoreApplication::processEvents();
  if (side_files_present) window.OpenSampleFiles(files);

  for (auto _ : state) {
    if (!side_files_present) {
      state.PauseTiming();
      RemoveSideFiles(scan);
      state.ResumeTiming();
    }
    window.OpenSampleFiles(files);
    QCoreApplication::processEvents();  // the album page painted at the end
  }
  state.counters["objects"] = static_cast<double>(Traces.size());
  fs::remove_all(dir);
}

void BM_SampleCommand_A4(benchmark::State& state) { SampleCommand(state, WriteA4Scan); }
BENCHMARK(BM_SampleCommand_A4)->Apply(A4RunArgs);

// A JPEG of the real scans' size (3600 x 5100), beside BM_SampleRun_Large.
void BM_SampleCommand_Large(benchmark::State& state) { SampleCommand(state, WriteLargeJpegScan); }
BENCHMARK(BM_SampleCommand_Large)->Apply(A4RunArgs);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  // No display is needed: the window paints into memory.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
