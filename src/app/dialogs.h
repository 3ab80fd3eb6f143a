#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "album/analysis_info.h"

class QPagedPaintDevice;

namespace vemo {

/// Type list entries of the image save dialog, numbered as the user sees them.
enum class SaveType { kBmp = 1, kTiff = 2, kGif = 3, kJpeg = 4, kPng = 5, kText = 6 };

/// The save dialog's answer: the name and the type chosen in its type list
/// (the typed extension does not decide the format).
struct SaveChoice {
  QString file_name;
  SaveType type = SaveType::kBmp;
};

/// `TSaveForm`'s values.
struct SaveFormValues {
  bool palette8 = false;  ///< "8 бит, с индексированной палитрой" instead of 24 bits
  bool compress = true;  ///< "Сжатие"
};

/// Where printed pages went: a file (the print dialog's "печать в файл") or
/// a printer, by name.
struct PrintedTo {
  bool file = false;
  QString name;
};

/// `TJpegForm`'s values; percentages 0..100.
struct JpegFormValues {
  bool progressive = false;
  bool optimize = false;
  int compression_percent = 10;
  int smoothing_percent = 10;
};

/// Every question the window asks the user through a dialog. The program uses
/// `WidgetDialogs`; tests put a scripted answer set in its place, so no test
/// blocks in a dialog's event loop.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  /// The image open dialog (several files allowed); empty when cancelled.
  virtual QStringList OpenImageFiles() = 0;
  /// The image save dialog; nullopt when cancelled.
  virtual std::optional<SaveChoice> SaveImageFile() = 0;
  /// `TSaveForm` with "Сжатие" enabled or not; nullopt on "Отмена".
  virtual std::optional<SaveFormValues> AskSaveForm(bool compress_enabled) = 0;
  /// `TJpegForm`; nullopt on "Отмена".
  virtual std::optional<JpegFormValues> AskJpegForm() = 0;
  /// The results save dialog ("xls"); empty when cancelled.
  virtual QString SaveResultsFile() = 0;
  /// Opens a document with the desktop's associated program.
  virtual void OpenDocument(const QString& path) = 0;
  /// Shows the properties of an image file.
  virtual void ShowImageInfo(const QString& path) = 0;
  /// Shows "О программе..." (the splash window, modal).
  virtual void ShowAbout() = 0;
  /// The protocol save dialog ("pdf"); empty when cancelled.
  virtual QString SaveProtocolFile() { return {}; }
  /// Sample name and operator for the protocol, `proposed` filled in;
  /// nullopt when cancelled.
  virtual std::optional<AnalysisInfo> AskAnalysisInfo(const AnalysisInfo& proposed) {
    return proposed;
  }
  /// "Эталон длины, мм": the reference length to check scans against,
  /// `current` filled in; 0 for no check; nullopt when cancelled.
  virtual std::optional<double> AskReferenceLength(double current) {
    (void)current;
    return std::nullopt;
  }
  /// The system's print dialog; on "Печать" `paint` draws the pages on the
  /// chosen printer, or into the chosen file once the user agreed to replace
  /// one that exists. Nullopt when cancelled.
  virtual std::optional<PrintedTo> PrintPages(
      const std::function<void(QPagedPaintDevice&)>& paint) {
    (void)paint;
    return std::nullopt;
  }
};

}  // namespace vemo
