#pragma once

#include <string>

namespace vemo::test {

/// The throwaway PostgreSQL server of the journal tests. Under ctest it is
/// started and stopped by the fixture tests around them (VEMO_TEST_PG_DIR);
/// a test program run by hand starts its own and stops it at exit.
struct PgTestServer {
  std::string url;       ///< postgresql://vemo@127.0.0.1:PORT/postgres
  std::string password;  ///< also put into PGPASSWORD for the test process
};

/// Starts (once) or finds the server; an empty url when it cannot be had,
/// with the reason in `error`.
const PgTestServer& TestServer(std::string* error = nullptr);
/// Stops the server when this process started it.
void StopOwnTestServer();

/// A new empty database on the test server and its journal URL.
std::string NewPostgresJournal();

/// The URL of a port on 127.0.0.1 where nothing listens.
std::string StoppedServerUrl();

}  // namespace vemo::test
