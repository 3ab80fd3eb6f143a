#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

namespace vemo {

/// One row of the image properties: a label and its value.
using InfoRow = QPair<QString, QString>;

/// What "Свойства изображения..." shows of a file: name, folder, size in
/// bytes, the dates, the pixel size, the format and the bits per sample.
/// Rows that cannot be read say so instead of failing.
QList<InfoRow> ImageFileFacts(const QString& path);

/// A small read-only dialog listing `rows`.
class ImageInfoDialog : public QDialog {
  Q_OBJECT
 public:
  ImageInfoDialog(const QList<InfoRow>& rows, QWidget* parent = nullptr);
};

}  // namespace vemo
