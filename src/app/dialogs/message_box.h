#pragma once

#include <QString>

#include "core/host.h"

class QWidget;

namespace vemo {

/// One call of `ShowMessageDialog`.
struct MessageRequest {
  QString text;
  QString caption;  ///< already defaulted: never empty
  MessageType type = MessageType::kInformation;
  MessageButtons buttons = MessageButtons::kOk;
};

/// The caption a message box shows: `caption`, or the program's title when empty.
QString MessageCaption(const QString& caption);

/// Shows the platform's standard message box for `request`, modal and centred
/// on `parent`, with a fixed border and no border icons. Returns the modal
/// result of the pressed button (`kResultOk`, `kResultYes`, `kResultNo`).
int ShowStandardMessageBox(QWidget* parent, const MessageRequest& request);

}  // namespace vemo
