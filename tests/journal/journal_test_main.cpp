#include <gtest/gtest.h>

#include <QCoreApplication>

#include "pg_test_server.h"

namespace {

// Stops the server this program started, after every test, failed or not.
class StopServer : public ::testing::Environment {
 public:
  void TearDown() override { vemo::test::StopOwnTestServer(); }
};

}  // namespace

int main(int argc, char** argv) {
  // The SQL drivers are plugins, found through the application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new StopServer);
  return RUN_ALL_TESTS();
}
