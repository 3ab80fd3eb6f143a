#pragma once

#include <string>
#include <vector>

#include "core/host.h"

namespace vemo {

/// A host that remembers every status text, progress value and message, and
/// answers messages with `answer`. Install it with `ScopedHost`.
class RecordingHost : public Host {
 public:
  struct ShownMessage {
    std::string text, caption;
    MessageType type;
    MessageButtons buttons;
  };

  void Status(const std::string& text) override { statuses.push_back(text); }
  void Progress(int percent) override { progress.push_back(percent); }
  int Message(const std::string& text, const std::string& caption, MessageType type,
              MessageButtons buttons) override {
    messages.push_back({text, caption, type, buttons});
    return answer;
  }

  std::vector<std::string> statuses;
  std::vector<int> progress;
  std::vector<ShownMessage> messages;
  int answer = kResultOk;
};

}  // namespace vemo
