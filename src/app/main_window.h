#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "album/album.h"
#include "app/commands.h"
#include "app/dialogs.h"
#include "app/dialogs/message_box.h"
#include "app/shell.h"
#include "core/sample_view.h"
#include "pipeline/mask_recipe.h"

class QLabel;
class QProgressBar;
class QTabWidget;
class QTimer;

namespace vemo {

class AlbumController;
struct AlbumPanels;
class AlbumPage;

class ElidedLabel;
class FileController;
class ImageView;
class InfoPanel;
class ProtocolController;
class SampleController;
class TSplashScreen;
class ViewingTools;

/// The status line's note of the segmentation mode: the open sample's mode
/// ("Выделение зёрен: устойчивое"), followed by the mode chosen for the next
/// run when that differs; the chosen mode alone while no sample was run.
QString SegmentationStatusText(std::optional<SegmentationMode> sample, SegmentationMode chosen);

/// The main window `TImageForm`: builds the bars, pages and status line,
/// implements the busy bracket, status and messages (and through them the
/// `Host` of processing), and forwards every command to its controller.
class TImageForm : public QMainWindow, public Shell {
  Q_OBJECT
 public:
  /// `dialogs` answers the window's questions; null means the real dialogs.
  explicit TImageForm(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~TImageForm() override;

  // Shell.
  void BeginBusy(const QString& text, bool hourglass) override;
  void EndBusy() override;
  bool IsBusy() const override { return !busy_.empty(); }
  void SetStatusText(const QString& text) override;
  void LoaderProgress(int percent) override;
  int ShowMessageDialog(const QString& text, const QString& caption, MessageType type,
                        MessageButtons buttons) override;
  void SetPage(int index) override;

  /// "Открыть образец..." on `files` without the dialog (start-up with files).
  void OpenSampleFiles(const QStringList& files);

  /// Enables every command by the current state (the one place that does).
  void UpdateCommandStates();

  /// The splash to close on the first activation.
  void setSplash(TSplashScreen* splash);
  /// Replaces the message box (tests answer without a dialog) and the beep.
  void setMessagePresenter(std::function<int(const MessageRequest&)> presenter);
  void setBeeper(std::function<void()> beeper);

  /// The parts other code builds on.
  const Commands& commands() const { return commands_; }
  SampleView& sampleView() { return sample_view_; }
  Album& album() { return album_; }
  FileController& fileController() const { return *file_controller_; }
  SampleController& sampleController() const { return *sample_controller_; }
  ProtocolController& protocolController() const { return *protocol_controller_; }
  AlbumController& albumController() const { return *album_controller_; }
  ViewingTools* viewingTools() const { return viewing_tools_; }
  ImageView* mainImage() const { return main_image_; }
  InfoPanel* mainImageInfo() const { return main_image_info_; }
  AlbumPage* albumPage() const { return album_page_; }
  QTabWidget* pages() const { return pages_; }
  QString statusText() const;
  int progress() const;

 signals:
  /// The outermost busy bracket ended (the histogram refreshes here).
  void busyEnded();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct BusyLevel {
    bool hourglass = false;
    QString outer_status;  // the status line to restore when this level ends
  };

  void BuildPages();
  void ConnectCommands();
  /// "Эталон длины, мм..." names the length set, if any.
  void ShowReferenceLength();
  void ScheduleCommandStates();
  void ShowMainImage();
  void ShowFileName();
  void ImageClosed();
  void ApplyAlbumPanels(const AlbumPanels& panels);
  void ShowSegmentation();
  std::optional<AlbumViewId> FocusedAlbumView() const;
  /// Runs a command; a failure that ends it is shown in an error box.
  void RunCommand(const std::function<void()>& command);
  void LetEventsRun();
  void LetEventsRunSometimes();

  SampleView sample_view_;
  Album album_;
  std::unique_ptr<Dialogs> dialogs_;
  Commands commands_;
  QTabWidget* pages_ = nullptr;
  ImageView* main_image_ = nullptr;
  InfoPanel* main_image_info_ = nullptr;
  AlbumPage* album_page_ = nullptr;
  ElidedLabel* status_text_ = nullptr;
  QLabel* segmentation_text_ = nullptr;  // the open sample's mode
  QProgressBar* progress_bar_ = nullptr;
  QTimer* state_timer_ = nullptr;
  FileController* file_controller_ = nullptr;
  AlbumController* album_controller_ = nullptr;
  SampleController* sample_controller_ = nullptr;
  ProtocolController* protocol_controller_ = nullptr;
  ViewingTools* viewing_tools_ = nullptr;
  std::vector<BusyLevel> busy_;
  QElapsedTimer events_clock_;  // since events last ran
  QPointer<TSplashScreen> splash_;
  bool first_activation_ = true;
  QImage screen_image_;  // the pixels the image views show, refilled per stage
  // The album view whose selection preview and properties show.
  AlbumViewId active_album_view_ = AlbumViewId::kThumbs;
  std::function<int(const MessageRequest&)> presenter_;
  std::function<void()> beeper_;
};

}  // namespace vemo
