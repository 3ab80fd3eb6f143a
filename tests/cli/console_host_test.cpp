#include "cli/console_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vemo {
namespace {

// Captures what the host writes, through a memory stream.
struct Captured {
  Captured() { file = open_memstream(&buffer, &size); }
  ~Captured() {
    if (file) std::fclose(file);
    std::free(buffer);
  }
  std::string Text() {
    std::fflush(file);
    return std::string(buffer, size);
  }
  std::FILE* file = nullptr;
  char* buffer = nullptr;
  std::size_t size = 0;
};

TEST(ConsoleHost, OffTerminalOnlyMessagesAreWritten) {
  Captured err;
  {
    ConsoleHost host(err.file, false);
    host.Status("Сегментация...");
    host.Progress(40);
    EXPECT_EQ(host.Message("Неверный формат файла.", "", MessageType::kError, MessageButtons::kOk),
              kResultOk);
    host.Message("Готово.", "", MessageType::kInformation, MessageButtons::kOk);
    EXPECT_EQ(host.ErrorCount(), 1);
  }
  EXPECT_EQ(err.Text(), "Неверный формат файла.\nГотово.\n");
}

TEST(ConsoleHost, OnTerminalTheProgressLineIsClearedBeforeAMessage) {
  Captured err;
  {
    ConsoleHost host(err.file, true);
    host.Status("Морфология...");
    host.Progress(50);
    host.Message("Маска не задана.", "", MessageType::kError, MessageButtons::kOk);
  }
  const std::string text = err.Text();
  EXPECT_NE(text.find("[###############---------------]  50% Морфология..."), std::string::npos);
  EXPECT_NE(text.find("\r\x1b[KМаска не задана.\n"), std::string::npos);
  // Nothing is left drawn after the host ends.
  EXPECT_EQ(text.substr(text.size() - 1), "\n");
}

}  // namespace
}  // namespace vemo
