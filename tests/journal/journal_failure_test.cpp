// Journals that cannot be used: each failure is a JournalError with a clear
// Russian text that never shows a password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "journal/journal.h"
#include "journal_fixtures.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const JournalError& e) {
    return e.what();
  }
  return "";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(JournalFailures, SqliteFilesThatCannotServe) {
  TempDir dir;
  const fs::path garbage = dir.path() / "not-a-journal.sqlite";
  std::ofstream(garbage) << std::string(4096, 'x');
  const fs::path missing_dir = dir.path() / "нет такой папки" / "journal.sqlite";

  struct Case {
    std::string name;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {garbage.string(), "Не удалось открыть журнал анализов \"" + garbage.string() + "\""},
           {missing_dir.string(), "Не удалось открыть журнал анализов"},
           {dir.path().string(), "указывает на папку"},
           {"", "Не задан журнал"}}) {
    SCOPED_TRACE(c.name);
    const std::string error = FailureOf([&] { Journal journal(c.name); });
    EXPECT_TRUE(Has(error, c.expected)) << error;
  }
}

TEST(JournalFailures, AReadOnlyJournalIsReadButNotWritten) {
  TempDir dir;
  const std::string name = (dir.path() / "journal.sqlite").string();
  const RunAlbum run = MakeRunAlbum(3, 3);
  {
    Journal journal(name);
    journal.Record(RecordOf(run, "до"));
  }
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Journal journal(name);
  EXPECT_EQ(journal.List().size(), 1u);
  const std::string error = FailureOf([&] { journal.Record(RecordOf(run, "после")); });
  EXPECT_TRUE(Has(error, "только для чтения")) << error;
  EXPECT_EQ(journal.List().size(), 1u);
}

TEST(JournalFailures, PostgresUrlsThatCannotServe) {
  std::string server_error;
  const PgTestServer& server = TestServer(&server_error);
  ASSERT_FALSE(server.url.empty()) << server_error;
  const std::string stopped = StoppedServerUrl();
  struct Case {
    std::string name;
    std::string expected;
    std::string never;
  };
  for (const Case& c : std::vector<Case>{
           {stopped, "Не удалось подключиться к журналу анализов \"" + stopped + "\"", ""},
           {"postgresql://vemo:TopSecret42@127.0.0.1:5432/x", "Пароль в адресе", "TopSecret42"},
           {"postgresql://vemo@127.0.0.1:5432/", "не указана база", ""},
           {server.url.substr(0, server.url.rfind('/') + 1) + "no_such_db", "no_such_db", ""}}) {
    SCOPED_TRACE(c.name);
    const std::string error = FailureOf([&] { Journal journal(c.name); });
    EXPECT_TRUE(Has(error, c.expected)) << error;
    if (!c.never.empty()) {
      EXPECT_FALSE(Has(error, c.never)) << error;
    }
  }
}

// The password comes from PGPASSWORD or a password file, as libpq reads them;
// a wrong one is refused without being repeated.
TEST(JournalFailures, PostgresPasswordsFromTheEnvironmentOnly) {
  std::string server_error;
  const PgTestServer& server = TestServer(&server_error);
  ASSERT_FALSE(server.url.empty()) << server_error;
  const std::string name = NewPostgresJournal();
  TempDir dir;

  ::setenv("PGPASSWORD", "WrongSecret-7781", 1);
  const std::string error = FailureOf([&] { Journal journal(name); });
  EXPECT_TRUE(Has(error, "Не удалось подключиться")) << error;
  EXPECT_FALSE(Has(error, "WrongSecret-7781")) << error;

  ::unsetenv("PGPASSWORD");
  const fs::path pgpass = dir.path() / "pgpass";
  std::ofstream(pgpass) << "127.0.0.1:*:*:vemo:" << server.password << "\n";
  fs::permissions(pgpass, fs::perms::owner_read | fs::perms::owner_write);
  ::setenv("PGPASSFILE", pgpass.c_str(), 1);
  EXPECT_EQ(FailureOf([&] { Journal journal(name); }), "");

  ::unsetenv("PGPASSFILE");
  ::setenv("PGPASSWORD", server.password.c_str(), 1);
}

}  // namespace
}  // namespace vemo::test
