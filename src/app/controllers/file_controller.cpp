/*
 * Carries out the image page's file commands on a shared `SampleView`. Opening asks for files,
 * closes the previous image, checks the format and loads the first file. Saving asks for a type
 * and that type's form, then writes either a pixel listing or the image with `SaveParamsFor`'s
 * parameters. Copying puts `ImageForCopy`'s picture on the clipboard. Slow steps run inside a
 * `BusyGuard` with a status text, and each change to the view is announced by `imageChanged`,
 * `imageClosed` or `fileNameChanged` so the window shows it again.
 */
#include "app/controllers/file_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "app/shell.h"
#include "app/texts.h"
#include "core/sample_view.h"
#include "io/image_check.h"
#include "io/image_load.h"
#include "io/pixel_text.h"
#include "io/qimage_convert.h"

namespace vemo {
namespace {

// Maps a save type to the writer's format. PNG and the text listing both end as PNG; the text type
// never reaches the image writer because `SaveImageAs` returns before that.
SaveFormat FormatOf(SaveType type) {
  switch (type) {
    case SaveType::kBmp:
      return SaveFormat::kBmp;
    case SaveType::kTiff:
      return SaveFormat::kTiff;
    case SaveType::kGif:
      return SaveFormat::kGif;
    case SaveType::kJpeg:
      return SaveFormat::kJpeg;
    case SaveType::kPng:
    case SaveType::kText:
      break;
  }
  return SaveFormat::kPng;
}

}  // namespace

FileController::FileController(Shell& shell, Dialogs& dialogs, SampleView& view, QObject* parent)
    : QObject(parent), shell_(shell), dialogs_(dialogs), view_(view) {}

bool FileController::OpenImage() {
  const QStringList files = dialogs_.OpenImageFiles();
  if (files.isEmpty()) return false;
  // Only the first chosen file is opened; any further files in the selection are ignored.
  const QString file = files.first();
  BusyGuard busy(shell_, texts::kOpeningImagePrefix + file + "\"");
  shell_.SetPage(kImagePage);
  // The old image is closed before the check, so a file that fails the check or the load leaves
  // the view empty rather than still showing the previous picture.
  CloseImage();
  if (!CheckImageFormat(file)) return false;
  Image24 image;
  try {
    image = LoadImage24(file.toStdString());
  } catch (const std::exception& error) {
    // The loader's text names the file ("Ошибка чтения файла "F".") or the
    // size limit it broke.
    shell_.ShowMessageDialog(QString::fromUtf8(error.what()), texts::kReadErrorCaption,
                             MessageType::kError, MessageButtons::kOk);
    return false;
  }
  view_.SetImage(std::move(image));
  view_.current_file_name = file.toStdString();
  emit imageChanged();
  return true;
}

bool FileController::CheckImageFormat(const QString& path) {
  BusyGuard busy(shell_, texts::kCheckingFormat);
  return vemo::CheckImageFormat(path.toStdString());
}

bool FileController::CloseImage() {
  view_.Close();
  emit imageClosed();
  return true;
}

bool FileController::SaveImageAs() {
  shell_.SetPage(kImagePage);
  if (!view_.IsOpen()) return false;
  const std::optional<SaveChoice> choice = dialogs_.SaveImageFile();
  if (!choice) return false;
  SaveFormValues form;
  JpegFormValues jpeg;
  switch (choice->type) {
    case SaveType::kBmp:
    case SaveType::kPng:
    case SaveType::kTiff: {
      // BMP, PNG and TIFF share one form, told apart only by whether the type is TIFF; cancelling
      // the form cancels the whole save.
      const auto answer = dialogs_.AskSaveForm(choice->type == SaveType::kTiff);
      if (!answer) return false;
      form = *answer;
      break;
    }
    case SaveType::kJpeg: {
      const auto answer = dialogs_.AskJpegForm();
      if (!answer) return false;
      jpeg = *answer;
      break;
    }
    // GIF and the text listing ask nothing more, so `form` and `jpeg` keep their default values.
    case SaveType::kGif:
    case SaveType::kText:
      break;
  }
  const QString file = choice->file_name;
  BusyGuard busy(shell_, texts::kSavingImagePrefix + file + "\"...");
  if (choice->type == SaveType::kText) {
    // The listing leaves `CurrentFileName` alone: the image was not saved.
    ExportPixelText(file.toStdString(), ' ', view_.image, view_.mask);
    return true;
  }
  SaveImage(file.toStdString(), view_.image, SaveParamsFor(choice->type, form, jpeg));
  // Only the file name changes: the picture stays, its panel names the new file.
  view_.current_file_name = file.toStdString();
  emit fileNameChanged();
  return true;
}

SaveParams SaveParamsFor(SaveType type, const SaveFormValues& form, const JpegFormValues& jpeg) {
  SaveParams params;
  params.format = FormatOf(type);
  // Every field is filled whatever the type, so types whose dialog was not shown pass default form
  // or JPEG values.
  params.depth = form.palette8 ? SaveDepth::kPalette8 : SaveDepth::kColor24;
  params.compress = form.compress;
  params.jpeg_compression_percent = jpeg.compression_percent;
  params.jpeg_smoothing_percent = jpeg.smoothing_percent;
  params.jpeg_progressive = jpeg.progressive;
  params.jpeg_optimize = jpeg.optimize;
  return params;
}

QImage ImageForCopy(const SampleView& view) {
  if (!view.IsOpen()) return {};
  const SelectionMask& mask = view.mask;
  // With no active selection, an empty mask or no set mask pixel, the whole image is copied.
  if (!view.selection_active || mask.IsEmpty() || !mask.AnySet()) return ToQImage(view.image);
  const int x1 = std::max(0, static_cast<int>(mask.X1()));
  const int y1 = std::max(0, static_cast<int>(mask.Y1()));
  // The box is clipped to both the image and the mask; a mask X2 of 700 on a 640-wide image gives
  // x2 = 639.
  const int x2 = std::min({view.image.Width() - 1, mask.Width() - 1, static_cast<int>(mask.X2())});
  const int y2 =
      std::min({view.image.Height() - 1, mask.Height() - 1, static_cast<int>(mask.Y2())});
  // If clipping leaves no box, the whole image is copied instead.
  if (x2 < x1 || y2 < y1) return ToQImage(view.image);
  // The main view's background is black, so is everything outside the mask.
  QImage copy(x2 - x1 + 1, y2 - y1 + 1, QImage::Format_RGB888);
  copy.fill(Qt::black);
  for (int y = y1; y <= y2; ++y) {
    uchar* out = copy.scanLine(y - y1);
    for (int x = x1; x <= x2; ++x) {
      if (!mask.Get(x, y)) continue;
      const Bgr p = view.image.At(x, y);
      uchar* o = out + (x - x1) * 3;
      // The source pixel is read as `Bgr` fields and written in RGB888 order, red first.
      o[0] = p.r;
      o[1] = p.g;
      o[2] = p.b;
    }
  }
  return copy;
}

void FileController::CopyImage() {
  shell_.SetPage(kImagePage);
  if (!view_.IsOpen()) return;
  // A clipboard held by another program simply keeps its old contents.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setImage(ImageForCopy(view_));
}

void FileController::ShowImageInfo() {
  // Without a current file name the command does nothing.
  if (view_.current_file_name.empty()) return;
  dialogs_.ShowImageInfo(QString::fromStdString(view_.current_file_name));
}

}  // namespace vemo
