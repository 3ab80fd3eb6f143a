#include "core/host.h"

#include <cassert>
#include <thread>

namespace vemo {
namespace {

Host* g_host = nullptr;
std::thread::id g_host_thread;

// The host for a report. Work split over threads must report from the thread
// that runs the command; a report from a worker would reach the window from
// outside its thread.
Host* HostForReport() {
  assert(IsHostThread() && "Host calls must come from the thread that installed the host");
  return g_host;
}

}  // namespace

void InstallHost(Host* host) {
  g_host = host;
  g_host_thread = std::this_thread::get_id();
}

Host* InstalledHost() { return g_host; }

bool IsHostThread() { return !g_host || std::this_thread::get_id() == g_host_thread; }

void SetStatusText(const std::string& text) {
  if (Host* host = HostForReport()) host->Status(text);
}

void ReportProgress(int percent) {
  if (Host* host = HostForReport()) host->Progress(percent);
}

int ShowMessageDialog(const std::string& text, const std::string& caption, MessageType type,
                      MessageButtons buttons) {
  Host* host = HostForReport();
  return host ? host->Message(text, caption, type, buttons) : kResultOk;
}

void ShowErrorMessage(const std::string& text) {
  ShowMessageDialog(text, "", MessageType::kError, MessageButtons::kOk);
}

}  // namespace vemo
