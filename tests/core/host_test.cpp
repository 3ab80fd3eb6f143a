#include "core/host.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/recording_host.h"

namespace vemo {
namespace {

bool IsHostThreadOnAnotherThread() {
  bool result = true;
  std::thread([&] { result = IsHostThread(); }).join();
  return result;
}

// The installed host belongs to the thread that installed it; without a host
// any thread may report (the reports go nowhere).
TEST(Host, BelongsToTheThreadThatInstalledIt) {
  EXPECT_TRUE(IsHostThreadOnAnotherThread());
  {
    RecordingHost host;
    ScopedHost scoped(&host);
    EXPECT_TRUE(IsHostThread());
    EXPECT_FALSE(IsHostThreadOnAnotherThread());
    SetStatusText("Сегментация...");
    EXPECT_EQ(host.statuses, std::vector<std::string>{"Сегментация..."});
  }
  EXPECT_TRUE(IsHostThreadOnAnotherThread());
}

#ifndef NDEBUG
TEST(HostDeathTest, AReportFromAnotherThreadIsAsserted) {
  EXPECT_DEATH(
      {
        RecordingHost host;
        ScopedHost scoped(&host);
        std::thread([] { ReportProgress(50); }).join();
      },
      "thread that installed");
}
#endif

}  // namespace
}  // namespace vemo
