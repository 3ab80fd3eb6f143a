#include "app/controllers/sample_controller.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include "album/robust_mode_hint.h"
#include "app/app_settings.h"
#include "core/units.h"
#include "export/fraction_scheme.h"
#include "app/controllers/album_controller.h"
#include "app/dialogs.h"
#include "app/shell.h"
#include "app/texts.h"
#include "core/sample_view.h"
#include "export/fraction_results.h"
#include "io/image_check.h"
#include "io/image_load.h"
#include "journal/journal.h"

namespace vemo {
namespace {

// The run's images: the format check in its own busy bracket, as the window's
// open command has it; the loader of io.
class WindowImageSource : public ImageSource {
 public:
  WindowImageSource(Shell& shell, SampleController& controller)
      : shell_(shell), controller_(controller) {}
  bool CheckImageFormat(const std::string& path) override {
    // The run has just closed the previous image: the window closes its views
    // too (zoom back to 100 %, "Изображение не открыто") before the check.
    emit controller_.imageClosed();
    BusyGuard busy(shell_, texts::kCheckingFormat);
    return vemo::CheckImageFormat(path);
  }
  Image24 LoadImage(const std::string& path) override { return LoadImage24(path); }
  std::string ResolutionWarning(const std::string& path) override {
    return vemo::ResolutionWarning(path);
  }
  StatedResolution Resolution(const std::string& path) override {
    return StatedFileResolution(path);
  }

 private:
  Shell& shell_;
  SampleController& controller_;
};

// Stands between the run and the window while the run reports: it passes
// every report on and follows the run's stages, so that the image page shows
// each file as it is prepared and the album page shows the objects as they
// are added. The picture is converted for the screen only when a stage
// begins after its pixels changed (loading, levelling, darkening), the
// outline of the mask when the mask changed; new album items are shown a few
// times a second rather than one by one.
class StageFollower : public Host {
 public:
  StageFollower(Shell& shell, SampleController& controller, const SampleView& view)
      : shell_(shell), controller_(controller), view_(view) {}

  void Stage(RunStage stage) {
    const RunStage previous = stage_;
    stage_ = stage;
    switch (stage) {
      case RunStage::kOpeningFile:
        shell_.SetPage(kImagePage);
        break;
      case RunStage::kBackground:  // the image is loaded
      case RunStage::kMask:        // the background is levelled
      case RunStage::kSizeFilter:  // thresholds darkened the image and built the mask
        emit controller_.imageChanged();
        break;
      case RunStage::kLevelling:  // a mask may have come from its file
        emit controller_.selectionChanged();
        break;
      case RunStage::kAlbum:
        // A stored mask goes from levelling straight to the album: the
        // levelled image is new; otherwise only the size filter's mask is.
        if (previous == RunStage::kLevelling) {
          emit controller_.imageChanged();
        } else {
          emit controller_.selectionChanged();
        }
        // Album building refuses an empty mask before it touches the preview.
        if (!view_.mask.IsEmpty()) emit controller_.previewReset();
        shell_.SetPage(kAlbumPage);
        album_clock_.start();
        break;
      case RunStage::kDone:
        break;
    }
    if (previous == RunStage::kAlbum) emit controller_.albumGrew();
  }

  void Status(const std::string& text) override {
    if (stage_ == RunStage::kAlbum && album_clock_.elapsed() >= kAlbumIntervalMs) {
      emit controller_.albumGrew();
      album_clock_.start();
    }
    shell_.SetStatusText(QString::fromStdString(text));
  }
  void Progress(int percent) override { shell_.LoaderProgress(percent); }
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons buttons) override {
    // Of several files, the message names the one it is about.
    if (!file_.empty() && text.find(file_) == std::string::npos) {
      return shell_.Message(text + "\n" + texts::kMessageFilePrefix + file_ + "\"", caption, type,
                            buttons);
    }
    return shell_.Message(text, caption, type, buttons);
  }
  /// The file the run works on now, when it has more than one.
  void SetFile(std::string file) { file_ = std::move(file); }

 private:
  // How often the album page takes the items added since it last looked.
  static constexpr int kAlbumIntervalMs = 150;

  Shell& shell_;
  SampleController& controller_;
  const SampleView& view_;
  RunStage stage_ = RunStage::kOpeningFile;
  QElapsedTimer album_clock_;
  std::string file_;
};

}  // namespace

SampleController::SampleController(Shell& shell, Dialogs& dialogs, SampleView& view, Album& album,
                                   TTraces& traces, AlbumController& album_controller,
                                   QObject* parent)
    : QObject(parent),
      shell_(shell),
      dialogs_(dialogs),
      view_(view),
      album_(album),
      traces_(traces),
      album_controller_(album_controller),
      segmentation_(StoredSegmentationMode()),
      keep_resolution_(StoredKeepResolution()),
      reference_mm_(StoredReferenceMm()) {}

void SampleController::setSegmentationMode(SegmentationMode mode) {
  if (mode == segmentation_) return;
  segmentation_ = mode;
  StoreSegmentationMode(mode);
  emit segmentationChanged();
}

void SampleController::setKeepResolution(bool keep) {
  keep_resolution_ = keep;
  StoreKeepResolution(keep);
}

void SampleController::setReferenceMm(double mm) {
  reference_mm_ = mm;
  StoreReferenceMm(mm);
}

SampleRunReport SampleController::RunSample() {
  const QStringList files = dialogs_.OpenImageFiles();
  if (files.isEmpty()) return {};
  return RunSampleFiles(files);
}

SampleRunReport SampleController::RunSampleFiles(const QStringList& files) {
  SampleRunReport report = RunSampleFilesIn(files, segmentation_);
  if (!report.completed) return report;
  // A standard run that plainly took in a worn backing says so once and
  // offers the robust mode for this sample; the chosen mode stays.
  const std::string hint = RobustModeHintText(ImagesLikelyBacking(
      report.files, traces_,
      PixelsFromMillimetres(kDefaultDpi, FractionLowerBoundMm(kFractionCount - 1))));
  if (hint.empty()) return report;
  if (shell_.ShowMessageDialog(QString::fromStdString(hint) + texts::kRunAgainRobustQuestion,
                               QString(), MessageType::kConfirmation,
                               MessageButtons::kYesNo) != kResultYes)
    return report;
  return RunSampleFilesIn(files, SegmentationMode::kRobust);
}

SampleRunReport SampleController::RunSampleFilesIn(const QStringList& files,
                                                   SegmentationMode mode) {
  // The album reset is the command "Удалить всё" with its own bracket and
  // panel texts. Like any toolbar command it does nothing while disabled, that
  // is while both views are empty: the panels keep their texts then.
  if (!album_.Thumbs.IsEmpty() || !album_.fThumbs.IsEmpty()) album_controller_.DeleteAlbum();
  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(file.toStdString());

  SampleRunReport report;
  const std::string started_at = JournalTimestampNow();
  {
    BusyGuard busy(shell_, QString(), true);
    StageFollower follower(shell_, *this, view_);
    ScopedHost host(&follower);
    WindowImageSource source(shell_, *this);
    SampleRunOptions options;
    options.on_stage = [&follower, &paths](RunStage stage, int index) {
      if (paths.size() > 1 && index >= 0 && index < static_cast<int>(paths.size())) {
        follower.SetFile(paths[static_cast<std::size_t>(index)]);
      }
      follower.Stage(stage);
    };
    options.mask_recipe.mode = mode;
    options.keep_resolution = keep_resolution_;
    options.reference_mm = reference_mm_;
    report = SampleRun(paths, source, view_, album_, traces_, options);
  }
  sample_segmentation_.reset();
  if (!report.files.empty()) sample_segmentation_ = report.files.front().segmentation;
  emit segmentationChanged();
  journal_.SampleOpened(report, started_at);
  analysis_info_ = AnalysisInfo{};
  // A completed run has shown its last image at its album stage; a run that
  // stopped shows what it left.
  if (!report.completed) emit imageChanged();
  emit albumChanged();
  if (!report.completed && !report.stopped_at.empty()) {
    // No image is open, yet the album keeps the objects of the files before
    // the one that stopped the run: both pages say so.
    QStringList done;
    for (const SampleFileReport& f : report.files) {
      done << QFileInfo(QString::fromStdString(f.path)).fileName();
    }
    const QString stopped = QFileInfo(QString::fromStdString(report.stopped_at)).fileName();
    const QString held = done.isEmpty() ? QString(texts::kAlbumHoldsNothing)
                                        : texts::kAlbumHoldsPrefix + done.join("\", \"") + "\"";
    emit runStopped(texts::kRunStoppedPrefix + stopped + "\"; " + held,
                    texts::kTotalObjectsPrefix + QString::number(traces_.size()) + " (" +
                        texts::kRunStoppedPrefix + stopped + "\")");
  }
  if (report.panels) {
    emit panelsSet(QString::fromStdString(report.panels->thumbs_info),
                   QString::fromStdString(report.panels->fthumbs_info),
                   QString::fromStdString(report.panels->preview_info));
  }
  return report;
}

bool SampleController::SaveResults() {
  const std::vector<FractionObject> objects = FractionObjectsOf(album_.Thumbs, traces_);
  // Nothing to write: said before the user picks a name, not after.
  if (objects.empty()) {
    shell_.ShowMessageDialog(kEmptyAlbumMessage, QString(), MessageType::kError,
                             MessageButtons::kOk);
    return false;
  }
  const QString file = dialogs_.SaveResultsFile();
  if (file.isEmpty()) return false;
  // A failed write throws with the user's text; the command runner shows it.
  SaveFractionResults(file.toStdString(), objects);
  RecordInJournal(file);
  // Where the sheet went, also when no program opens it.
  shell_.SetStatusText(texts::kResultsSavedPrefix + file + "\"");
  dialogs_.OpenDocument(file);
  return true;
}

void SampleController::RecordInJournal(const QString& saved_file) {
  try {
    BusyGuard busy(shell_, texts::kRecordingInJournal);
    // The recording runs on the journal's thread; while it waits for a
    // locked file or a slow server the status line counts the seconds.
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [this, &waited] {
      shell_.SetStatusText(QString("%1 %2 с").arg(texts::kRecordingInJournal).arg(waited.elapsed() / 1000));
    });
    tick.start();
    journal_.Record(album_, traces_, analysis_info_);
  } catch (const JournalError& e) {
    // The file is written; only the journal is behind.
    shell_.ShowMessageDialog(texts::kResultsSavedPrefix + saved_file +
                                 "\", но анализ не внесён в журнал.\n" +
                                 QString::fromStdString(e.what()),
                             QString(), MessageType::kWarning, MessageButtons::kOk);
  }
}

}  // namespace vemo
