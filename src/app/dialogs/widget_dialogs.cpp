#include "app/dialogs/widget_dialogs.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "album/sample_run.h"
#include "app/dialogs/image_info_dialog.h"
#include "app/dialogs/jpeg_form.h"
#include "app/dialogs/save_form.h"
#include "app/splash.h"
#include "app/texts.h"

namespace vemo {
namespace {

// The suffix each save type adds to a name typed without one.
constexpr const char* kSaveSuffixes[] = {"bmp", "tif", "gif", "jpg", "png", "txt"};

// The last folder used; before the first one, the dialog's own start (the
// working folder) rather than the top of the file system.
void OpenIn(QFileDialog& dialog, const QString& folder) {
  if (!folder.isEmpty()) dialog.setDirectory(folder);
}

}  // namespace

int FilterIndex(const QString& filters, const QString& filter) {
  const QStringList entries = filters.split(";;");
  const int i = entries.indexOf(filter);
  return i < 0 ? 0 : i + 1;
}

WidgetDialogs::WidgetDialogs(QWidget* parent)
    : parent_(parent), save_form_(new TSaveForm(parent)), jpeg_form_(new TJpegForm(parent)) {}

WidgetDialogs::~WidgetDialogs() = default;

TSaveForm* WidgetDialogs::saveForm() const { return save_form_; }
TJpegForm* WidgetDialogs::jpegForm() const { return jpeg_form_; }

QStringList WidgetDialogs::OpenImageFiles() {
  QFileDialog dialog(parent_);
  dialog.setFileMode(QFileDialog::ExistingFiles);  // path and file must exist
  dialog.setNameFilter(texts::kOpenFilter);
  OpenIn(dialog, last_folder_);
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList files = dialog.selectedFiles();
  if (!files.isEmpty()) last_folder_ = dialog.directory().absolutePath();
  return files;
}

std::optional<SaveChoice> WidgetDialogs::SaveImageFile() {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(texts::kSaveFilter);
  OpenIn(dialog, last_folder_);
  dialog.setDefaultSuffix(kSaveSuffixes[0]);
  // The type entry decides the format; a name typed without extension gets
  // the chosen type's extension.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    const int index = FilterIndex(texts::kSaveFilter, f);
    if (index > 0) dialog.setDefaultSuffix(kSaveSuffixes[index - 1]);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int index = FilterIndex(texts::kSaveFilter, dialog.selectedNameFilter());
  last_folder_ = dialog.directory().absolutePath();
  return SaveChoice{dialog.selectedFiles().first(), static_cast<SaveType>(index > 0 ? index : 1)};
}

std::optional<SaveFormValues> WidgetDialogs::AskSaveForm(bool compress_enabled) {
  save_form_->setCompressEnabled(compress_enabled);
  if (save_form_->exec() != QDialog::Accepted) return std::nullopt;
  const SaveFormValues values = save_form_->values();
  save_form_->resetToDefaults();
  return values;
}

std::optional<JpegFormValues> WidgetDialogs::AskJpegForm() {
  if (jpeg_form_->exec() != QDialog::Accepted) return std::nullopt;
  const JpegFormValues values = jpeg_form_->values();
  jpeg_form_->resetToDefaults();
  return values;
}

QString WidgetDialogs::SaveResultsFile() {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(texts::kResultsFilter);
  dialog.setDefaultSuffix("xls");
  OpenIn(dialog, last_folder_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString WidgetDialogs::SaveProtocolFile() {
  QFileDialog dialog(parent_);
  dialog.setWindowTitle("Сохранить протокол");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Протокол PDF (*.pdf)");
  dialog.setDefaultSuffix("pdf");
  OpenIn(dialog, last_folder_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

std::optional<AnalysisInfo> WidgetDialogs::AskAnalysisInfo(const AnalysisInfo& proposed) {
  QDialog dialog(parent_);
  dialog.setWindowTitle("Протокол анализа");
  auto* sample = new QLineEdit(QString::fromStdString(proposed.sample));
  auto* operator_name = new QLineEdit(QString::fromStdString(proposed.operator_name));
  sample->setMinimumWidth(280);
  auto* form = new QFormLayout;
  form->addRow("Образец:", sample);
  form->addRow("Оператор:", operator_name);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(texts::kOk);
  buttons->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return AnalysisInfo{sample->text().trimmed().toStdString(),
                      operator_name->text().trimmed().toStdString()};
}

std::optional<double> WidgetDialogs::AskReferenceLength(double current) {
  QDialog dialog(parent_);
  dialog.setWindowTitle("Эталон длины, мм");
  auto* length = new QDoubleSpinBox;
  length->setRange(0, kMaxReferenceMm);
  length->setDecimals(1);
  length->setSuffix(" мм");
  length->setSpecialValueText("не проверять");
  length->setValue(current);
  auto* note = new QLabel(
      "Белая полоса или линейка известной длины рядом с зёрнами. На каждом снимке\n"
      "программа найдёт её, измерит и сообщит разрешение сканера; размеры зёрен\n"
      "при этом не пересчитываются.");
  note->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow("Длина эталона:", length);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(texts::kOk);
  buttons->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
  // 0 turns the check off; a reference shorter than 5 mm cannot be measured.
  const auto usable = [length, ok] {
    ok->setEnabled(length->value() == 0 || length->value() >= kMinReferenceMm);
  };
  QObject::connect(length, &QDoubleSpinBox::valueChanged, &dialog, usable);
  usable();
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(note);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return length->value();
}

std::optional<PrintedTo> WidgetDialogs::PrintPages(
    const std::function<void(QPagedPaintDevice&)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setFullPage(true);
  QPrintDialog dialog(&printer, parent_);
  dialog.setWindowTitle("Печать протокола");
  // Printing to a file replaces one that exists only when the user says so;
  // "Нет" goes back to the dialog for another name.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString file = printer.outputFileName();
    if (file.isEmpty() || !QFileInfo::exists(file) ||
        QMessageBox::question(parent_, dialog.windowTitle(),
                              texts::kReplaceFilePrefix + file + texts::kReplaceFileSuffix,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes) {
      break;
    }
  }
  paint(printer);
  const QString file = printer.outputFileName();
  return file.isEmpty() ? PrintedTo{false, printer.printerName()} : PrintedTo{true, file};
}

void WidgetDialogs::OpenDocument(const QString& path) {
  // The desktop's associated program, never a command line of ours.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WidgetDialogs::ShowImageInfo(const QString& path) {
  ImageInfoDialog dialog(ImageFileFacts(path), parent_);
  dialog.exec();
}

void WidgetDialogs::ShowAbout() {
  TSplashScreen about(parent_);
  about.setInfoTextVisible(false);
  about.exec();
}

}  // namespace vemo
