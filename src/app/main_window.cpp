#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <new>

#include "app/album/album_page.h"
#include "app/album/thumbs_view.h"
#include "app/controllers/album_controller.h"
#include "app/controllers/file_controller.h"
#include "app/controllers/protocol_controller.h"
#include "app/controllers/sample_controller.h"
#include "app/cursors.h"
#include "app/dialogs/widget_dialogs.h"
#include "app/icons.h"
#include "app/journal/journal_dialog.h"
#include "app/splash.h"
#include "app/texts.h"
#include "app/view/image_view.h"
#include "app/view/viewing_tools.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/info_panel.h"
#include "io/qimage_convert.h"
#include "objects/vemo_trace.h"

namespace vemo {
namespace {

constexpr int kProgressWidthPx = 150;
// How often status and progress reports let the window draw itself.
constexpr int kEventIntervalMs = 80;

// A status text without the count at its end: what the message says.
QStringView TextStem(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isDigit()) --end;
  return QStringView(text).left(end);
}

constexpr QSize kClientSize(733, 551);

// The scan as the views show it. A run shows each file three or four times
// (loaded, levelled, thresholded), its pixels changing but not its size: the
// shown buffer is refilled in place then, rather than an 18-megapixel copy
// allocated (and its pages faulted in) each time. The buffer goes with the
// last image that shows it.
QImage RefillScreenImage(QImage& screen, const Image24& image) {
  const QSize size(image.Width(), image.Height());
  const qsizetype bytes = static_cast<qsizetype>(image.Stride()) * image.Height();
  if (screen.size() != size || screen.bytesPerLine() != image.Stride() ||
      screen.format() != QImage::Format_BGR888) {
    auto* pixels = new uchar[static_cast<std::size_t>(bytes)];
    screen = QImage(
        pixels, size.width(), size.height(), image.Stride(), QImage::Format_BGR888,
        [](void* data) { delete[] static_cast<uchar*>(data); }, pixels);
    SetScanResolution(screen);
  }
  // Written through the buffer itself: the views sharing it see the new
  // pixels at their next paint, which setImage asks for.
  std::memcpy(const_cast<uchar*>(screen.constBits()), image.Data(),
              static_cast<std::size_t>(bytes));
  return screen;
}

QString ModeText(SegmentationMode mode) {
  const std::string_view text = SegmentationModeText(mode);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString SegmentationStatusText(std::optional<SegmentationMode> sample, SegmentationMode chosen) {
  if (!sample) return "Выделение зёрен: " + ModeText(chosen);
  QString text = "Выделение зёрен: " + ModeText(*sample);
  if (chosen != *sample) text += " (следующий образец: " + ModeText(chosen) + ")";
  return text;
}

TImageForm::TImageForm(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::move(dialogs)) {
  setWindowTitle(texts::kAppTitle);
  setWindowIcon(PictureIcon(Picture::kApp));
  setObjectName("TImageForm");
  if (!dialogs_) dialogs_ = std::make_unique<WidgetDialogs>(this);
  RegisterCursors();

  commands_ = BuildCommands(this);

  // Status line: the text cut with an ellipsis, and the progress bar.
  status_text_ = new ElidedLabel;
  status_text_->setObjectName("StatusText");
  progress_bar_ = new QProgressBar;
  progress_bar_->setObjectName("PBar");
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setFixedWidth(kProgressWidthPx);
  progress_bar_->setTextVisible(false);
  segmentation_text_ = new QLabel;
  segmentation_text_->setObjectName("SegmentationText");
  statusBar()->addWidget(status_text_, 1);
  statusBar()->addPermanentWidget(segmentation_text_);
  statusBar()->addPermanentWidget(progress_bar_);
  statusBar()->setSizeGripEnabled(false);

  BuildPages();

  file_controller_ = new FileController(*this, *dialogs_, sample_view_, this);
  album_controller_ = new AlbumController(*this, album_, Traces, this);
  sample_controller_ = new SampleController(*this, *dialogs_, sample_view_, album_, Traces,
                                            *album_controller_, this);
  protocol_controller_ = new ProtocolController(*this, *dialogs_, album_, Traces, this);
  // The names given for a protocol also name the analysis in the journal,
  // and a saved protocol records the album as the results do.
  protocol_controller_->on_info_given = [this](const AnalysisInfo& info) {
    sample_controller_->SetAnalysisInfo(info);
  };
  protocol_controller_->on_saved = [this](const QString& file) {
    sample_controller_->RecordInJournal(file);
  };

  // Idle pass: the command states are worked out once the events that
  // changed them have been handled.
  state_timer_ = new QTimer(this);
  state_timer_->setSingleShot(true);
  state_timer_->setInterval(0);
  connect(state_timer_, &QTimer::timeout, this, &TImageForm::UpdateCommandStates);

  ConnectCommands();
  InstallHost(this);

  file_controller_->CloseImage();
  album_page_->clearPreview();
  SetPage(kImagePage);

  resize(kClientSize);  // until the first activation maximises it
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  UpdateCommandStates();
}

TImageForm::~TImageForm() {
  if (InstalledHost() == this) InstallHost(nullptr);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TImageForm::BuildPages() {
  pages_ = new QTabWidget;
  pages_->setObjectName("Pages");
  pages_->setDocumentMode(true);

  auto* image_page = new QWidget;
  image_page->setObjectName("Pages_ImagePage");
  main_image_info_ = new InfoPanel(texts::kMainImageInfoCaption, texts::kNoImage);
  main_image_info_->setObjectName("MainImageInfo");
  main_image_ = new ImageView;
  main_image_->setObjectName("MainImage");
  auto* image_layout = new QVBoxLayout(image_page);
  image_layout->setContentsMargins(0, 0, 0, 0);
  image_layout->setSpacing(0);
  image_layout->addWidget(main_image_info_);
  image_layout->addWidget(main_image_, 1);
  connect(main_image_info_, &InfoPanel::clicked, main_image_, [this] { main_image_->setFocus(); });

  album_page_ = new AlbumPage(&album_, &Traces);
  album_page_->setObjectName("Pages_AlbumPage");
  pages_->addTab(image_page, texts::kPageImage);
  pages_->addTab(album_page_, texts::kPageAlbum);
  setCentralWidget(pages_);
  connect(pages_, &QTabWidget::currentChanged, this, &TImageForm::ScheduleCommandStates);
}

void TImageForm::ShowReferenceLength() {
  const double mm = sample_controller_->referenceMm();
  commands_.BtnReferenceLength->setText(
      mm > 0 ? "Эталон длины, мм: " + QLocale(QLocale::Russian).toString(mm) + "..."
             : QString("Эталон длины, мм..."));
}

void TImageForm::ConnectCommands() {
  const Commands& c = commands_;
  auto run = [this](auto member) { return [this, member] { RunCommand(member); }; };

  // Main toolbar.
  connect(c.dxBarLargeButton1, &QAction::triggered, this,
          run([this] { protocol_controller_->SampleOpened(sample_controller_->RunSample()); }));
  connect(c.dxBarLargeButton3, &QAction::triggered, this,
          run([this] { sample_controller_->SaveResults(); }));
  connect(c.BtnAbout, &QAction::triggered, this, [this] { dialogs_->ShowAbout(); });
  // "Масштаб": the settings of the next run, remembered by the controller.
  c.BtnResampleTo300->setChecked(!sample_controller_->keepResolution());
  connect(c.BtnResampleTo300, &QAction::toggled, this,
          [this](bool resample) { sample_controller_->setKeepResolution(!resample); });
  ShowReferenceLength();
  connect(c.BtnReferenceLength, &QAction::triggered, this, [this] {
    if (const auto mm = dialogs_->AskReferenceLength(sample_controller_->referenceMm())) {
      sample_controller_->setReferenceMm(*mm);
      ShowReferenceLength();
    }
  });
  connect(c.BtnJournal, &QAction::triggered, this, [this] {
    JournalDialog dialog(this);
    dialog.exec();
  });

  // Image files, copy and information.
  connect(c.BtnOpen, &QAction::triggered, this, run([this] { file_controller_->OpenImage(); }));
  connect(c.BtnSave, &QAction::triggered, this, run([this] { file_controller_->SaveImageAs(); }));
  connect(c.BtnCopy, &QAction::triggered, this, run([this] { file_controller_->CopyImage(); }));
  connect(c.BtnImageInfo, &QAction::triggered, this,
          run([this] { file_controller_->ShowImageInfo(); }));
  connect(file_controller_, &FileController::imageChanged, this, &TImageForm::ShowMainImage);
  connect(file_controller_, &FileController::imageClosed, this, &TImageForm::ImageClosed);
  connect(file_controller_, &FileController::fileNameChanged, this, &TImageForm::ShowFileName);

  // Viewing: zoom, fit, tools and floating bars are the viewing tools' own.
  viewing_tools_ = new ViewingTools(this, commands_, main_image_, sample_view_, *this);
  connect(this, &TImageForm::busyEnded, viewing_tools_, &ViewingTools::CommandEnded);
  // The bars' own list of toolbars and panels never opens on a right click.
  setContextMenuPolicy(Qt::PreventContextMenu);
  for (QAction* toggle : {c.BtnQChart, c.BtnGlass, c.BtnNav, c.BtnPicker}) {
    connect(toggle, &QAction::toggled, this, &TImageForm::ScheduleCommandStates);
  }

  // Album page.
  AlbumController* album = album_controller_;
  connect(c.BtnThumbsDel, &QAction::triggered, this, run([album] { album->DeleteAlbum(); }));
  connect(c.BtnThumbCopy, &QAction::triggered, this,
          run([this, album] { album->CopyObject(FocusedAlbumView()); }));
  connect(c.BtnThumbProp, &QAction::triggered, this,
          run([this, album] { album->ObjectProperties(FocusedAlbumView()); }));
  // Items move between the views: preview and properties follow the
  // selection of the view last in focus, not an object that has left it.
  connect(c.BtnThumbsFilter, &QAction::triggered, this, run([this, album] {
    album->Filter();
    album->FollowSelection(active_album_view_);
  }));
  connect(c.BtnRestoreAlbum, &QAction::triggered, this, run([this, album] {
    album->RestoreAlbum();
    album->FollowSelection(active_album_view_);
  }));
  connect(c.BtnSaveProtocol, &QAction::triggered, this,
          run([this] { protocol_controller_->SaveProtocol(); }));
  connect(c.BtnPrintProtocol, &QAction::triggered, this,
          run([this] { protocol_controller_->PrintProtocol(); }));
  connect(c.BtnThumbsSize, &QSpinBox::valueChanged, this,
          [this, album](int v) { RunCommand([album, v] { album->SetThumbSize(v); }); });
  connect(c.BtnThumbsInfoColor, &QComboBox::currentIndexChanged, this, [this, album](int i) {
    RunCommand([album, i] { album->SetInfoColor(static_cast<InfoColorMode>(i)); });
  });
  connect(c.BtnPreAutoFit, &QAction::toggled, this, [this](bool on) {
    SetPage(kAlbumPage);
    album_.settings.preview_auto_fit = on;
    album_page_->preview()->setAutoFit(on);
    if (!on) album_page_->preview()->setZoom(100);
  });

  for (AlbumViewId id : {AlbumViewId::kThumbs, AlbumViewId::kFilter}) {
    ThumbsView* view = album_page_->view(id);
    connect(view, &ThumbsView::itemSelected, this,
            [this, album, id](int row) { RunCommand([=] { album->SelectItem(id, row); }); });
    connect(view, &ThumbsView::selectedItemDoubleClicked, this,
            [this, album, id](int row) { RunCommand([=] { album->DoubleClickItem(id, row); }); });
    connect(view, &ThumbsView::deletePressed, this,
            [this, album, id] { RunCommand([=] { album->DeletePressed(id); }); });
    connect(view, &ThumbsView::focusEntered, this, [this, album, id] {
      if (active_album_view_ == id || IsBusy()) return;
      active_album_view_ = id;
      RunCommand([=] { album->FollowSelection(id); });
    });
  }
  connect(album_page_->filterThumbs(), &ThumbsView::backspacePressed, this, [this, album] {
    RunCommand([this, album] {
      album->RestorePressed();
      album->FollowSelection(active_album_view_);
    });
  });

  connect(album, &AlbumController::albumChanged, this, [this] {
    album_page_->reload();
    ScheduleCommandStates();
  });
  connect(album, &AlbumController::captionsChanged, album_page_, &AlbumPage::captionsChanged);
  connect(album, &AlbumController::cellSizeChanged, album_page_, &AlbumPage::setCellSize);
  connect(album, &AlbumController::previewChanged, album_page_, &AlbumPage::showPreview);
  connect(album, &AlbumController::previewCleared, album_page_, &AlbumPage::clearPreview);
  connect(album, &AlbumController::reportReady, album_page_, &AlbumPage::showReport);
  connect(album, &AlbumController::panelsChanged, this, &TImageForm::ApplyAlbumPanels);

  // The sample run.
  connect(sample_controller_, &SampleController::imageChanged, this, &TImageForm::ShowMainImage);
  connect(sample_controller_, &SampleController::selectionChanged, this,
          [this] { main_image_->setSelection(sample_view_.mask, sample_view_.selection_active); });
  // Each file of a run closes the image before it (`CloseImage`), as opening does.
  connect(sample_controller_, &SampleController::imageClosed, file_controller_,
          &FileController::imageClosed);
  connect(sample_controller_, &SampleController::previewReset, album_page_,
          &AlbumPage::resetPreview);
  connect(sample_controller_, &SampleController::albumGrew, album_page_, &AlbumPage::sync);
  connect(sample_controller_, &SampleController::albumChanged, this, [this] {
    album_page_->reload();
    ScheduleCommandStates();
  });
  connect(sample_controller_, &SampleController::runStopped, this,
          [this](const QString& image_info, const QString& thumbs_info) {
            main_image_info_->setText(QString(texts::kNoImage) + ": " + image_info);
            album_page_->thumbsInfo()->setText(thumbs_info);
          });
  // "Выделение зёрен": the choice goes to the next run; the status line
  // shows the mode of the sample that is open.
  connect(c.Segmentation, &QActionGroup::triggered, this, [this](QAction* chosen) {
    sample_controller_->setSegmentationMode(chosen == commands_.BtnSegmentationRobust
                                                ? SegmentationMode::kRobust
                                                : SegmentationMode::kStandard);
  });
  connect(sample_controller_, &SampleController::segmentationChanged, this,
          &TImageForm::ShowSegmentation);
  ShowSegmentation();
  connect(sample_controller_, &SampleController::panelsSet, this,
          [this](const QString& thumbs, const QString& filter, const QString& preview) {
            ApplyAlbumPanels(MakePanels(thumbs, filter, preview));
          });
}

void TImageForm::OpenSampleFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  RunCommand([this, files] {
    protocol_controller_->SampleOpened(sample_controller_->RunSampleFiles(files));
  });
}

void TImageForm::RunCommand(const std::function<void()>& command) {
  // The one place where a failure that ends a command is caught in the
  // window: its busy brackets have closed on the way out.
  try {
    command();
  } catch (const std::bad_alloc&) {
    ShowMessageDialog("Недостаточно памяти для выполнения команды.", QString(), MessageType::kError,
                      MessageButtons::kOk);
  } catch (const std::exception& error) {
    ShowMessageDialog(QString::fromUtf8(error.what()), QString(), MessageType::kError,
                      MessageButtons::kOk);
  }
  ScheduleCommandStates();
}

void TImageForm::LetEventsRun() {
  // Repaints and timers run; input waits until the command has ended, so
  // nothing the user does can reach into a half-done command.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  events_clock_.start();
}

void TImageForm::LetEventsRunSometimes() {
  // Reports can come thousands of times a second (a row, an object); the
  // window is drawn again often enough for the eye, not at each of them.
  if (events_clock_.isValid() && events_clock_.elapsed() < kEventIntervalMs) return;
  LetEventsRun();
}

void TImageForm::BeginBusy(const QString& text, bool hourglass) {
  busy_.push_back({hourglass, status_text_->text()});
  if (hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (busy_.size() == 1) UpdateCommandStates();
  progress_bar_->setValue(0);
  SetStatusText(text);
}

void TImageForm::EndBusy() {
  if (busy_.empty()) return;
  const BusyLevel level = busy_.back();
  busy_.pop_back();
  progress_bar_->setValue(0);
  if (!busy_.empty()) {
    // An inner bracket (the format check inside a run) ends: the outer
    // command still runs, so its commands stay disabled and its text returns.
    if (level.hourglass) QApplication::restoreOverrideCursor();
    SetStatusText(level.outer_status);
    return;
  }
  SetStatusText(QString());
  // Input that waited during the command reaches the window while the
  // commands are still disabled: a click made on a grey button does nothing.
  QCoreApplication::processEvents();
  if (!busy_.empty()) {
    // That input started another command; it ends its own bracket.
    if (level.hourglass) QApplication::restoreOverrideCursor();
    return;
  }
  emit busyEnded();
  if (level.hourglass) QApplication::restoreOverrideCursor();
  UpdateCommandStates();
  LetEventsRun();
}

void TImageForm::SetStatusText(const QString& text) {
  // A new message is on the screen at once, whatever the work does next; a
  // count that only goes on ticking ("Найдено объектов: 17") and the rest of
  // the window follow at the next pass of the event loop.
  if (text != status_text_->text()) {
    const bool new_message = TextStem(text) != TextStem(status_text_->text());
    status_text_->setText(text);
    if (new_message) status_text_->repaint();
  }
  LetEventsRunSometimes();
}

void TImageForm::LoaderProgress(int percent) {
  progress_bar_->setValue(std::clamp(percent, 0, 100));
  LetEventsRunSometimes();
}

int TImageForm::ShowMessageDialog(const QString& text, const QString& caption, MessageType type,
                                  MessageButtons buttons) {
  if (type == MessageType::kError) {
    if (beeper_) {
      beeper_();
    } else {
      QApplication::beep();
    }
  }
  const MessageRequest request{text, MessageCaption(caption), type, buttons};
  if (presenter_) return presenter_(request);
  // The user answers with the arrow, also inside a busy bracket.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = ShowStandardMessageBox(this, request);
  QApplication::restoreOverrideCursor();
  return result;
}

void TImageForm::SetPage(int index) {
  pages_->setCurrentIndex(index);
  LetEventsRun();
}

QString TImageForm::statusText() const { return status_text_->text(); }
int TImageForm::progress() const { return progress_bar_->value(); }

void TImageForm::setSplash(TSplashScreen* splash) { splash_ = splash; }

void TImageForm::setMessagePresenter(std::function<int(const MessageRequest&)> presenter) {
  presenter_ = std::move(presenter);
}

void TImageForm::setBeeper(std::function<void()> beeper) { beeper_ = std::move(beeper); }

void TImageForm::ScheduleCommandStates() {
  if (!state_timer_->isActive()) state_timer_->start();
}

void TImageForm::UpdateCommandStates() {
  const Commands& c = commands_;
  const bool idle = !IsBusy();
  const bool open = sample_view_.IsOpen();
  const bool album = !album_.Thumbs.IsEmpty();
  const bool filtered = !album_.fThumbs.IsEmpty();
  const bool page0 = pages_->currentIndex() == kImagePage;
  const bool selection = sample_view_.selection_active && !sample_view_.mask.IsEmpty();

  // Commands with a condition; every other command is enabled whenever the
  // window is not busy.
  struct Rule {
    QAction* action;
    bool enabled;
  };
  const Rule rules[] = {
      {c.BtnThumbsFilter, album},
      {c.BtnThumbsDel, album || filtered},
      {c.BtnThumbProp, album || filtered},
      {c.BtnThumbCopy, album || filtered},
      {c.BtnRestoreAlbum, filtered},
      {c.BtnSaveProtocol, album},
      {c.BtnPrintProtocol, album},
      {c.BtnSave, open},
      {c.BtnZoomToSel, selection},
      {c.BtnZoom, open},
      {c.BtnPicker, open},
      {c.BtnHand, open},
      {c.BtnImageInfo, open},
      {c.BtnCopy, open},
  };
  for (QAction* action : c.AllActions()) action->setEnabled(idle);
  for (const Rule& rule : rules) {
    if (rule.action) rule.action->setEnabled(idle && rule.enabled);
  }
  for (QWidget* widget : c.AllWidgets()) widget->setEnabled(idle);

  if (viewing_tools_) viewing_tools_->ShowBars(page0);
  if (idle) progress_bar_->setValue(0);
}

void TImageForm::ShowMainImage() {
  if (sample_view_.IsOpen()) {
    main_image_->setImage(RefillScreenImage(screen_image_, sample_view_.image));
    main_image_->setSelection(sample_view_.mask, sample_view_.selection_active);
  } else {
    main_image_->clear();
    screen_image_ = QImage();
  }
  ShowFileName();
  ScheduleCommandStates();
}

void TImageForm::ShowFileName() {
  main_image_info_->setText(sample_view_.IsOpen()
                                ? texts::kFromFilePrefix +
                                      QString::fromStdString(sample_view_.current_file_name) + "\""
                                : QString(texts::kNoImage));
}

void TImageForm::ImageClosed() {
  main_image_->clear();
  // Inside a run the next file comes at once and takes the buffer over.
  if (!IsBusy()) screen_image_ = QImage();
  main_image_->setZoom(100);
  main_image_info_->setText(texts::kNoImage);
  // The pointer is the tool again, also when the image was closed inside a
  // command whose failure leaves no image to use another tool on.
  commands_.BtnPointer->setChecked(true);
  viewing_tools_->RefreshPreHistogram();
  ScheduleCommandStates();
  LetEventsRun();
}

void TImageForm::ShowSegmentation() {
  const SegmentationMode chosen = sample_controller_->segmentationMode();
  (chosen == SegmentationMode::kRobust ? commands_.BtnSegmentationRobust
                                       : commands_.BtnSegmentationStandard)
      ->setChecked(true);
  segmentation_text_->setText(SegmentationStatusText(sample_controller_->sampleSegmentation(), chosen));
}

void TImageForm::ApplyAlbumPanels(const AlbumPanels& panels) {
  if (panels.thumbs_info) album_page_->thumbsInfo()->setText(*panels.thumbs_info);
  if (panels.filter_info) album_page_->filterInfo()->setText(*panels.filter_info);
  if (panels.preview_info) album_page_->previewInfo()->setText(*panels.preview_info);
  if (panels.stat_info) album_page_->statInfo()->setText(*panels.stat_info);
}

std::optional<AlbumViewId> TImageForm::FocusedAlbumView() const {
  if (album_page_->thumbs()->hasFocus()) return AlbumViewId::kThumbs;
  if (album_page_->filterThumbs()->hasFocus()) return AlbumViewId::kFilter;
  return std::nullopt;
}

bool TImageForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      // Hints go to the status line, except while a command reports there.
      if (!IsBusy()) status_text_->setText(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::WindowActivate:
      if (first_activation_) {
        first_activation_ = false;
        if (splash_) splash_->close();
        QTimer::singleShot(0, this, [this] { showMaximized(); });
      }
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

void TImageForm::closeEvent(QCloseEvent* event) {
  if (ShowMessageDialog(texts::kCloseQuestion, QString(), MessageType::kConfirmation,
                        MessageButtons::kYesNo) != kResultYes) {
    event->ignore();
    return;
  }
  file_controller_->CloseImage();
  event->accept();
}

}  // namespace vemo
