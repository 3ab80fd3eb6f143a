#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "album/album.h"
#include "album/analysis_info.h"
#include "album/sample_run.h"
#include "app/controllers/journal_recorder.h"
#include "objects/vemo_trace.h"

namespace vemo {

class AlbumController;
class Dialogs;
class Shell;
struct SampleView;

/// The sample command "Открыть образец..." and the results command
/// "Сохранить результаты...".
class SampleController : public QObject {
  Q_OBJECT
 public:
  SampleController(Shell& shell, Dialogs& dialogs, SampleView& view, Album& album, TTraces& traces,
                   AlbumController& album_controller, QObject* parent = nullptr);

  /// "Открыть образец..." (`dxBarLargeButton1Click`): the chosen images one
  /// after another into the album. Nothing happens when the dialog is
  /// cancelled. Returns the run's report (empty when cancelled).
  SampleRunReport RunSample();
  /// The same run on given files, without the dialog. When a standard run
  /// plainly took in a worn backing (`ImagesLikelyBacking`), asks once
  /// whether to run the sample again in the robust mode, and does on "Да".
  SampleRunReport RunSampleFiles(const QStringList& files);

  /// "Масштаб": process scans at another resolution as they are (with a
  /// warning) instead of bringing them to 300 dpi, and the reference length
  /// to check each image's scale against (0: none). Both remembered between
  /// sessions; they apply from the next run.
  bool keepResolution() const { return keep_resolution_; }
  void setKeepResolution(bool keep);
  double referenceMm() const { return reference_mm_; }
  void setReferenceMm(double mm);
  /// "Сохранить результаты..." (`dxBarButton1Click`): the fraction sheet of
  /// `Thumbs` to the chosen file, then opened with its program. Returns true
  /// when a file was written.
  bool SaveResults();
  /// Sample name and operator as given for the protocol: they name the
  /// analysis in the journal until the next sample is opened.
  void SetAnalysisInfo(const AnalysisInfo& info) { analysis_info_ = info; }
  /// Records the saved album (results or protocol in `saved_file`) in the
  /// journal; a failure is a warning, the saved file stays.
  void RecordInJournal(const QString& saved_file);
  /// "Выделение зёрен": the mode the next run builds masks with, remembered
  /// between sessions. Changing it asks nothing and leaves the open sample
  /// as it is.
  SegmentationMode segmentationMode() const { return segmentation_; }
  void setSegmentationMode(SegmentationMode mode);
  /// The mode the open sample was run with; nothing before the first run
  /// that opened a file.
  std::optional<SegmentationMode> sampleSegmentation() const { return sample_segmentation_; }

 signals:
  /// The view's image or mask changed during or after a run.
  void imageChanged();
  /// Only the view's mask changed.
  void selectionChanged();
  /// The run closed the shown image before opening the next file.
  void imageClosed();
  /// Album building starts on a non-empty mask: the preview is reset.
  void previewReset();
  /// Items were appended while the run goes on.
  void albumGrew();
  /// The run ended: the whole album is read again.
  void albumChanged();
  /// After the last file: the album page's panels.
  void panelsSet(const QString& thumbs, const QString& filter, const QString& preview);
  /// A file stopped the run: what the image page and the album panel say.
  void runStopped(const QString& image_info, const QString& thumbs_info);
  /// The chosen mode or the open sample's mode changed.
  void segmentationChanged();

 private:
  SampleRunReport RunSampleFilesIn(const QStringList& files, SegmentationMode mode);

  Shell& shell_;
  Dialogs& dialogs_;
  SampleView& view_;
  Album& album_;
  TTraces& traces_;
  AlbumController& album_controller_;
  JournalRecorder journal_;
  AnalysisInfo analysis_info_;  // empty sample name: the first image's name
  SegmentationMode segmentation_;
  std::optional<SegmentationMode> sample_segmentation_;
  bool keep_resolution_;
  double reference_mm_;
};

}  // namespace vemo
