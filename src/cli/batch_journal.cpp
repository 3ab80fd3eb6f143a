#include "cli/batch_journal.h"

#include <QCoreApplication>
#include <memory>

#include "journal/analysis_record.h"
#include "journal/journal.h"

namespace vemo {

void RecordBatchRun(const BatchOptions& options, const SampleRunReport& report,
                    const Album& album, const TTraces& traces, bool filter_ran,
                    const std::string& started_at) {
  // Qt finds the SQL drivers, which are plugins, through the application.
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "vemo-batch";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  AnalysisRecord analysis = DescribeAnalysis(AnalysisResultOf(report, album), album, traces,
                                             AnalysisInfoOf(options), filter_ran, started_at);
  AddImageFileFacts(analysis);
  Journal journal(options.journal);
  journal.Record(analysis);
}

}  // namespace vemo
