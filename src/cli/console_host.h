#pragma once

#include <cstdio>
#include <string>

#include "core/host.h"

namespace vemo {

/// The batch tool's `Host`: messages go to standard error as lines (every
/// question is answered OK); on a terminal, the status text and progress are
/// drawn as one progress line that messages clear first. Off a terminal,
/// status and progress print nothing, so logs hold only the messages.
class ConsoleHost : public Host {
 public:
  /// `err`: where messages go; `is_terminal`: draw the progress line.
  ConsoleHost(std::FILE* err, bool is_terminal) : err_(err), is_terminal_(is_terminal) {}
  ~ConsoleHost() override { EndProgressLine(); }

  void Status(const std::string& text) override;
  void Progress(int percent) override;
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons buttons) override;

  /// Clears the progress line, so that what follows starts on a clean line.
  void EndProgressLine();
  /// Number of messages of the error type shown so far.
  int ErrorCount() const { return error_count_; }

 private:
  void Draw();

  std::FILE* err_;
  bool is_terminal_;
  bool line_drawn_ = false;
  int percent_ = 0;
  int error_count_ = 0;
  std::string status_;
};

}  // namespace vemo
