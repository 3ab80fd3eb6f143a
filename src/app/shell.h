#pragma once

#include <QString>

#include "core/host.h"

namespace vemo {

/// Page indices of the main page control `Pages`.
inline constexpr int kImagePage = 0;
inline constexpr int kAlbumPage = 1;

/// What the controllers need from the main window: the busy bracket, the
/// status line, the message box and the page control. The window implements
/// it (and with it `Host`, so processing reports to the same status line).
class Shell : public Host {
 public:
  /// Starts a busy bracket: every command is disabled until the outermost
  /// bracket ends, the status line shows `text`, the progress bar goes to 0,
  /// the hourglass is shown when asked. Brackets nest.
  virtual void BeginBusy(const QString& text, bool hourglass) = 0;
  /// Ends the innermost bracket; only the outermost one enables the commands
  /// again and empties the status line.
  virtual void EndBusy() = 0;
  virtual bool IsBusy() const = 0;
  /// Sets the status line and lets pending events run.
  virtual void SetStatusText(const QString& text) = 0;
  /// Sets the progress bar (0..100) and lets pending events run.
  virtual void LoaderProgress(int percent) = 0;
  /// The modal message box; an empty caption means the program's title.
  /// Returns the modal result (`kResultOk`, `kResultYes`, `kResultNo`).
  virtual int ShowMessageDialog(const QString& text, const QString& caption, MessageType type,
                                MessageButtons buttons) = 0;
  /// Switches the page control.
  virtual void SetPage(int index) = 0;

  // Host, forwarded to the functions above.
  void Status(const std::string& text) override { SetStatusText(QString::fromStdString(text)); }
  void Progress(int percent) override { LoaderProgress(percent); }
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons buttons) override {
    return ShowMessageDialog(QString::fromStdString(text), QString::fromStdString(caption), type,
                             buttons);
  }
};

/// A busy bracket for one scope: `BeginBusy` now, `EndBusy` on every way out,
/// exceptions included.
class BusyGuard {
 public:
  BusyGuard(Shell& shell, const QString& text, bool hourglass = true) : shell_(shell) {
    shell_.BeginBusy(text, hourglass);
  }
  ~BusyGuard() { shell_.EndBusy(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  Shell& shell_;
};

}  // namespace vemo
