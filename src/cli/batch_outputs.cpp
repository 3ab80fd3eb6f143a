#include "cli/batch_outputs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <stdexcept>

#include "cli/batch_journal.h"
#include "cli/batch_output.h"
#include "core/files.h"
#include "journal/journal_location.h"
#include "report/contact_sheet.h"
#include "report/fraction_chart.h"
#include "report/protocol.h"

namespace vemo {
namespace {

void WriteSheet(BatchResults& run, const std::string& path) {
  run.shares = SaveFractionResults(path, run.objects);
  run.host.EndProgressLine();
  const std::string table = FormatFractionTable(*run.shares, static_cast<int>(run.objects.size()));
  std::fputs(table.c_str(), run.out);
  std::fflush(run.out);
}

void WriteObjects(BatchResults& run, const std::string& path) {
  WriteTextFileRows(path, [&](const TextSink& sink) {
    WriteObjectsCsv(sink, run.result.images, run.album, run.traces);
  });
}

void WriteJson(BatchResults& run, const std::string& path) {
  WriteTextFileRows(path, [&](const TextSink& sink) {
    WriteRunJson(sink, run.result.images, run.album, run.traces,
                 run.shares ? &*run.shares : nullptr);
  });
}

void WriteContactSheet(BatchResults& run, const std::string& path) {
  // Page by page, so that a very large album never stands whole in memory
  // and no page passes the PNG writer's limits; each page complete or not
  // there, like the other results.
  const int pages = ContactSheetPageCount(run.album);
  for (int page = 0; page < pages; ++page) {
    const std::string page_path = ContactSheetPagePath(path, page);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!MakeContactSheetPage(run.album, page).save(&buffer, "PNG"))
      throw std::runtime_error("Не удалось записать файл \"" + page_path +
                               "\": изображение не удалось закодировать.");
    WriteWholeFile(page_path, png.constData(), static_cast<std::size_t>(png.size()));
  }
}

void WriteChart(BatchResults& run, const std::string& path) {
  SaveFractionCharts(path, FractionChartDataOf(run.album, run.traces));
}

void WriteReport(BatchResults& run, const std::string& path) {
  WriteProtocolPdf(path,
                   ProtocolInputOf(AnalysisInfoOf(run.options), run.result, run.album, run.traces));
}

// Last, once the files are there: a journal that cannot be written (server
// down, wrong password, locked, read-only) costs the user no result file.
void WriteJournal(BatchResults& run, const std::string&) {
  if (!run.shares) throw std::runtime_error("Анализ не внесён в журнал: результатов нет.");
  try {
    RecordBatchRun(run.options, run.report, run.album, run.traces, run.filter_ran,
                   run.started_at);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string(run.failed ? "Анализ" : "Файлы результатов записаны, но анализ") +
                             " не внесён в журнал. " + e.what());
  }
}

constexpr ResultOutput kOutputs[] = {
    {"--xls", &BatchOptions::xls_path, "fractions.xls", false, false,
     "  --xls ФАЙЛ             таблица фракций (по умолчанию fractions.xls в папке --out)\n",
     WriteSheet},
    {"--objects", &BatchOptions::objects_csv_path, nullptr, false, false,
     "  --objects ФАЙЛ.csv     таблица объектов альбома (UTF-8)\n", WriteObjects},
    {"--json", &BatchOptions::json_path, nullptr, false, false,
     "  --json ФАЙЛ            описание прогона для программ\n", WriteJson},
    {"--contact-sheet", &BatchOptions::contact_sheet_path, nullptr, true, false,
     "  --contact-sheet ФАЙЛ.png  альбом одной картинкой с подписями\n", WriteContactSheet},
    {"--chart", &BatchOptions::chart_path, nullptr, true, false,
     "  --chart ФАЙЛ.svg|.png  диаграмма фракций и гистограмма толщины\n", WriteChart},
    {"--report", &BatchOptions::report_path, nullptr, true, false,
     "  --report ФАЙЛ.pdf      протокол анализа (A4) для печати и архива\n", WriteReport},
    {"--journal", &BatchOptions::journal, nullptr, false, true,
     "  --journal ЖУРНАЛ       записать анализ в журнал (файл SQLite или\n"
     "                         postgresql://пользователь@сервер:порт/база; пароль\n"
     "                         из ~/.pgpass или PGPASSWORD)\n",
     WriteJournal},
};

}  // namespace

std::span<const ResultOutput> ResultOutputs() { return kOutputs; }

std::string ResultPath(const BatchOptions& options, const ResultOutput& output) {
  const std::string& value = options.*(output.field);
  if (value.empty()) return output.default_name ? OutputPath(options, output.default_name) : "";
  return output.may_be_address ? value : OutputPath(options, value);
}

}  // namespace vemo
