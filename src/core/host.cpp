#include "core/host.h"

namespace vemo {
namespace {
Host* g_host = nullptr;
}  // namespace

void InstallHost(Host* host) { g_host = host; }
Host* InstalledHost() { return g_host; }

void SetStatusText(const std::string& text) {
  if (g_host) g_host->Status(text);
}

void ReportProgress(int percent) {
  if (g_host) g_host->Progress(percent);
}

int ShowMessageDialog(const std::string& text, const std::string& caption, MessageType type,
                      MessageButtons buttons) {
  return g_host ? g_host->Message(text, caption, type, buttons) : kResultOk;
}

void ShowErrorMessage(const std::string& text) {
  ShowMessageDialog(text, "", MessageType::kError, MessageButtons::kOk);
}

}  // namespace vemo
