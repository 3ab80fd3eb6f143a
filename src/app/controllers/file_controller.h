#pragma once

#include <QObject>
#include <QString>

#include "app/dialogs.h"
#include "io/image_save.h"

namespace vemo {

class Shell;
struct SampleView;

/// The main window's file commands for the shown image: open, the format
/// check, close, save-as in six types, copy to the clipboard, properties.
class FileController : public QObject {
  Q_OBJECT
 public:
  FileController(Shell& shell, Dialogs& dialogs, SampleView& view, QObject* parent = nullptr);

  /// `OpenImage` ("Открыть изображение..."): true when an image was loaded.
  bool OpenImage();
  /// `CheckImageFormat` in its own busy bracket; the failure messages come
  /// from the check itself.
  bool CheckImageFormat(const QString& path);
  /// `CloseImage`: empties the view, its selection and `CurrentFileName`.
  bool CloseImage();
  /// `SaveImageAs` ("Сохранить изображение как..."): true when a file was written.
  bool SaveImageAs();
  /// "Копировать изображение": the selection's box with black outside the
  /// mask, or the whole image, to the clipboard.
  void CopyImage();
  /// "Свойства изображения...".
  void ShowImageInfo();

 signals:
  /// The view's image or selection changed; the main view shows it again.
  void imageChanged();
  /// The image was closed (the window picks the pointer tool and so on).
  void imageClosed();
  /// The shown image was saved under a new name (`CurrentFileName`).
  void fileNameChanged();

 private:
  Shell& shell_;
  Dialogs& dialogs_;
  SampleView& view_;
};

/// The image `CopyImage` puts on the clipboard: with an active, non-empty
/// selection its bounding box with every pixel outside the mask black,
/// otherwise the whole image.
QImage ImageForCopy(const SampleView& view);

/// The writer parameters of a save type and the answers of its dialog.
SaveParams SaveParamsFor(SaveType type, const SaveFormValues& form, const JpegFormValues& jpeg);

}  // namespace vemo
