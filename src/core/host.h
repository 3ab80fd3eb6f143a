#pragma once

#include <string>

namespace vemo {

/// Kind of a message box; the numbers are the ones callers of the message
/// dialog pass and keep.
enum class MessageType {
  kWarning = 0,
  kError = 1,
  kInformation = 2,
  kConfirmation = 3,
  kPlain = 4
};

/// Button sets in use: {OK} and {Yes, No} (bit 0 = Yes, bit 1 = No, bit 2 = OK).
enum class MessageButtons { kYesNo = 3, kOk = 4 };

/// Modal results of the message dialog.
inline constexpr int kResultOk = 1;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

/// Caption of a message box when the caller gives none.
inline constexpr const char* kDefaultCaption = "ВЕМО: Фракционирование гречихи";

/// The seam between processing and a front end: status line, progress bar and
/// the modal message box. The desktop program lets pending window events run
/// inside `Status` and `Progress`; the batch tool prints.
class Host {
 public:
  virtual ~Host() = default;
  /// Sets the status line text.
  virtual void Status(const std::string& text) = 0;
  /// Sets the progress bar, 0..100.
  virtual void Progress(int percent) = 0;
  /// Shows a modal message; an empty caption means `kDefaultCaption`.
  /// Returns the modal result (`kResultOk`, `kResultYes`, `kResultNo`, ...).
  virtual int Message(const std::string& text, const std::string& caption, MessageType type,
                      MessageButtons buttons) = 0;
};

/// Installs the front end's host (nullptr removes it). Not owned. The host
/// belongs to the calling thread: every report must come from it (a window
/// is not thread-safe), which debug builds assert.
void InstallHost(Host* host);
/// The installed host, or nullptr.
Host* InstalledHost();
/// True when no host is installed or the caller runs on the thread that
/// installed it: where a report may be made.
bool IsHostThread();

/// Reports through the installed host; does nothing when none is installed.
void SetStatusText(const std::string& text);
void ReportProgress(int percent);
/// `ShowMessageDialog` of the processing code: answers `kResultOk` without a host.
int ShowMessageDialog(const std::string& text, const std::string& caption, MessageType type,
                      MessageButtons buttons);
/// The guarded-step failure message: default caption, error type, OK button.
void ShowErrorMessage(const std::string& text);

/// Installs a host for the lifetime of the guard and restores the previous one.
class ScopedHost {
 public:
  explicit ScopedHost(Host* host) : previous_(InstalledHost()) { InstallHost(host); }
  ~ScopedHost() { InstallHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace vemo
