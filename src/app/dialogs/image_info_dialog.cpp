#include "app/dialogs/image_info_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/texts.h"
#include "io/image_header.h"

namespace vemo {
namespace {

QString FormatName(ImageFileFormat format) {
  switch (format) {
    case ImageFileFormat::kTiff:
      return "TIFF";
    case ImageFileFormat::kGif:
      return "GIF";
    case ImageFileFormat::kJpeg:
      return "JPEG";
    case ImageFileFormat::kBmp:
      return "BMP";
    case ImageFileFormat::kPng:
      return "PNG";
    case ImageFileFormat::kUnknown:
      break;
  }
  return "неизвестен";
}

QString Date(const QDateTime& when) {
  return when.isValid() ? QLocale(QLocale::Russian).toString(when, "dd.MM.yyyy HH:mm:ss")
                        : QString("нет сведений");
}

}  // namespace

QList<InfoRow> ImageFileFacts(const QString& path) {
  const QFileInfo file(path);
  const QLocale russian(QLocale::Russian);
  QList<InfoRow> rows;
  rows.append(InfoRow{"Имя файла:", file.fileName()});
  rows.append(InfoRow{"Папка:", QDir::toNativeSeparators(file.absolutePath())});
  if (!file.exists()) {
    rows.append(InfoRow{"Размер:", "файл не найден"});
    return rows;
  }
  rows.append(InfoRow{"Размер:", russian.toString(file.size()) + " байт"});
  rows.append(InfoRow{"Создан:", Date(file.birthTime())});
  rows.append(InfoRow{"Изменён:", Date(file.lastModified())});
  rows.append(InfoRow{"Открыт:", Date(file.lastRead())});
  const ImageHeaderInfo header = ReadImageHeaderFile(path.toStdString());
  if (header.IsValid()) {
    rows.append(InfoRow{"Размер в пикселях:",
                        QString("%1 × %2").arg(header.width_px).arg(header.height_px)});
    rows.append(
        InfoRow{"Формат:", FormatName(header.format) + (header.is_palette ? ", палитра" : "")});
    rows.append(InfoRow{"Бит на отсчёт:", QString::number(header.bits_per_sample)});
    rows.append(InfoRow{"Отсчётов на пиксель:", QString::number(header.samples_per_pixel)});
  } else {
    rows.append(InfoRow{"Формат:", "не удалось прочитать заголовок"});
  }
  return rows;
}

ImageInfoDialog::ImageInfoDialog(const QList<InfoRow>& rows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setWindowTitle(texts::kImageInfoCaption);
  auto* form = new QFormLayout;
  for (const InfoRow& row : rows) {
    auto* value = new QLabel(row.second);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(row.first, value);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Ok)->setText(texts::kOk);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vemo
