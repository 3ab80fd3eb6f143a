#include "pg_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

PgTestServer server;
std::string own_dir;
std::string start_error;
bool tried = false;

std::string ReadLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

bool Load(const fs::path& dir) {
  server.url = ReadLine(dir / "url");
  server.password = ReadLine(dir / "password");
  if (server.url.empty()) return false;
  ::setenv("PGPASSWORD", server.password.c_str(), 1);
  return true;
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

const PgTestServer& TestServer(std::string* error) {
  if (!tried) {
    tried = true;
    const char* shared = std::getenv("VEMO_TEST_PG_DIR");
    if (shared && *shared) {
      if (!Load(shared)) start_error = std::string("no test server in ") + shared;
    } else {
      char dir[] = "/tmp/vemo-pg-XXXXXX";
      if (::mkdtemp(dir)) {
        own_dir = dir;
        const std::string command =
            std::string("'") + VEMO_PG_TEST_SERVER + "' start '" + own_dir + "'";
        if (std::system(command.c_str()) != 0 || !Load(own_dir))
          start_error = "the PostgreSQL test server did not start";
      }
    }
  }
  if (error) *error = start_error;
  return server;
}

void StopOwnTestServer() {
  if (own_dir.empty()) return;
  const std::string command = std::string("'") + VEMO_PG_TEST_SERVER + "' stop '" + own_dir + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not stop %s\n", own_dir.c_str());
  own_dir.clear();
}

std::string NewPostgresJournal() {
  static std::atomic<int> counter{0};
  const PgTestServer& s = TestServer();
  if (s.url.empty()) throw std::runtime_error("no PostgreSQL test server: " + start_error);
  // Database names are made here, never by a user: safe to put into the text.
  const std::string name =
      "journal_" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
  {
    const auto port_at = s.url.rfind(':');
    const int port = std::stoi(s.url.substr(port_at + 1));
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "vemo-test-admin");
    db.setHostName("127.0.0.1");
    db.setPort(port);
    db.setUserName("vemo");
    db.setDatabaseName("postgres");
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery q(db);
    if (!q.exec(QString::fromStdString("CREATE DATABASE " + name)))
      throw std::runtime_error(q.lastError().text().toStdString());
  }
  QSqlDatabase::removeDatabase("vemo-test-admin");
  return s.url.substr(0, s.url.rfind('/') + 1) + name;
}

std::string StoppedServerUrl() {
  return "postgresql://vemo@127.0.0.1:" + std::to_string(FreePort()) + "/postgres";
}

}  // namespace vemo::test
