#include "cli/console_host.h"

#include <algorithm>

#include "core/cp1251.h"

namespace vemo {
namespace {

constexpr int kBarWidth = 30;
// Status texts carry full file names; the line is cut so that it never wraps
// on an 80-column terminal (a wrapped line cannot be redrawn with '\r').
constexpr std::size_t kMaxStatusChars = 80 - kBarWidth - 10;

std::string CutToChars(const std::string& utf8, std::size_t max_chars) {
  if (Utf8Length(utf8) <= max_chars) return utf8;
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size() && chars + 1 < max_chars; ++i) {
    out.push_back(utf8[i]);
    // Count a character at its first byte; continuation bytes are 10xxxxxx.
    if (i + 1 == utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80) ++chars;
  }
  return out + "…";
}

}  // namespace

void ConsoleHost::Status(const std::string& text) {
  status_ = text;
  if (is_terminal_) Draw();
}

void ConsoleHost::Progress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == percent_ && line_drawn_) return;
  percent_ = percent;
  if (is_terminal_) Draw();
}

int ConsoleHost::Message(const std::string& text, const std::string& caption, MessageType type,
                         MessageButtons buttons) {
  EndProgressLine();
  if (type == MessageType::kError) ++error_count_;
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
  return buttons == MessageButtons::kYesNo ? kResultYes : kResultOk;
}

void ConsoleHost::EndProgressLine() {
  if (!line_drawn_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  line_drawn_ = false;
}

void ConsoleHost::Draw() {
  const int filled = percent_ * kBarWidth / 100;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
  std::fprintf(err_, "\r\x1b[K[%s] %3d%% %s", bar.c_str(), percent_,
               CutToChars(status_, kMaxStatusChars).c_str());
  std::fflush(err_);
  line_drawn_ = true;
}

}  // namespace vemo
