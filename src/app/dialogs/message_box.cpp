#include "app/dialogs/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/texts.h"

namespace vemo {
namespace {

QMessageBox::Icon IconOf(MessageType type) {
  switch (type) {
    case MessageType::kWarning:
      return QMessageBox::Warning;
    case MessageType::kError:
      return QMessageBox::Critical;
    case MessageType::kInformation:
      return QMessageBox::Information;
    case MessageType::kConfirmation:
      return QMessageBox::Question;
    case MessageType::kPlain:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString MessageCaption(const QString& caption) {
  return caption.isEmpty() ? QString(texts::kAppTitle) : caption;
}

int ShowStandardMessageBox(QWidget* parent, const MessageRequest& request) {
  QMessageBox box(IconOf(request.type), MessageCaption(request.caption), request.text,
                  QMessageBox::NoButton, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::CustomizeWindowHint);
  if (request.buttons == MessageButtons::kYesNo) {
    box.addButton(QMessageBox::Yes)->setText("Да");
    box.addButton(QMessageBox::No)->setText("Нет");
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.addButton(QMessageBox::Ok)->setText("OK");
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return kResultYes;
    case QMessageBox::No:
      return kResultNo;
    case QMessageBox::Ok:
      return kResultOk;
    default:
      // Esc on a Yes/No box closes it like No; on an OK box like OK.
      return request.buttons == MessageButtons::kYesNo ? kResultNo : kResultOk;
  }
}

}  // namespace vemo
