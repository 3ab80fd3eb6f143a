#pragma once

#include <QPointer>

#include "app/dialogs.h"

class QWidget;

namespace vemo {

class TJpegForm;
class TSaveForm;

/// The real dialogs of the program, shown modally over `parent`. The two
/// parameter forms are created once and return to their defaults after each
/// confirmed use.
class WidgetDialogs : public Dialogs {
 public:
  explicit WidgetDialogs(QWidget* parent);
  ~WidgetDialogs() override;

  QStringList OpenImageFiles() override;
  std::optional<SaveChoice> SaveImageFile() override;
  std::optional<SaveFormValues> AskSaveForm(bool compress_enabled) override;
  std::optional<JpegFormValues> AskJpegForm() override;
  QString SaveResultsFile() override;
  void OpenDocument(const QString& path) override;
  void ShowImageInfo(const QString& path) override;
  void ShowAbout() override;
  QString SaveProtocolFile() override;
  std::optional<AnalysisInfo> AskAnalysisInfo(const AnalysisInfo& proposed) override;
  std::optional<double> AskReferenceLength(double current) override;
  std::optional<PrintedTo> PrintPages(
      const std::function<void(QPagedPaintDevice&)>& paint) override;

  TSaveForm* saveForm() const;
  TJpegForm* jpegForm() const;

 private:
  QWidget* parent_;
  QPointer<TSaveForm> save_form_;
  QPointer<TJpegForm> jpeg_form_;
  QString last_folder_;
};

/// Index (1-based, as the user counts the entries) of `filter` among the
/// entries of a ";;"-separated filter list; 0 when it is not there.
int FilterIndex(const QString& filters, const QString& filter);

}  // namespace vemo
