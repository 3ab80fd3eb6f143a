// Journals that cannot be used: each failure is a JournalError with a clear
// Russian text that never shows a password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "journal/journal.h"
#include "journal_fixtures.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

std::string FailureOf(const std::function<void()>& action, JournalReason* reason = nullptr) {
  try {
    action();
  } catch (const JournalError& e) {
    if (reason) *reason = e.reason();
    return e.what();
  }
  return "";
}

void Exec(const QSqlDatabase& db, const char* sql) {
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(sql)) << sql;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(JournalFailures, SqliteFilesThatCannotServe) {
  TempDir dir;
  const fs::path garbage = dir.path() / "not-a-journal.sqlite";
  std::ofstream(garbage) << std::string(4096, 'x');
  const fs::path missing_dir = dir.path() / "нет такой папки" / "journal.sqlite";
  // A database of some other program is left as it is.
  const fs::path foreign = dir.path() / "other.sqlite";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
    db.setDatabaseName(QString::fromStdString(foreign.string()));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE people (name TEXT)"));
  }
  QSqlDatabase::removeDatabase("foreign");

  struct Case {
    std::string name;
    std::string expected;
    JournalReason reason;
  };
  for (const Case& c : std::vector<Case>{
           {garbage.string(),
            "Не удалось открыть журнал анализов \"" + garbage.string() +
                "\": файл не является журналом анализов или повреждён. Подробности: ",
            JournalReason::kNotAJournal},
           {foreign.string(), "файл не является журналом анализов", JournalReason::kNotAJournal},
           {missing_dir.string(), "файл нельзя открыть или создать", JournalReason::kCannotOpen},
           {dir.path().string(), "указывает на папку", JournalReason::kIsFolder},
           {"", "Не задан журнал", JournalReason::kBadAddress}}) {
    SCOPED_TRACE(c.name);
    JournalReason reason{};
    const std::string error = FailureOf([&] { Journal journal(c.name); }, &reason);
    EXPECT_TRUE(Has(error, c.expected)) << error;
    EXPECT_EQ(reason, c.reason) << error;
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
    db.setDatabaseName(QString::fromStdString(foreign.string()));
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.tables(), QStringList{"people"});
  }
  QSqlDatabase::removeDatabase("foreign");

  // A reader creates nothing.
  JournalReason reason{};
  const std::string error = FailureOf(
      [&] { Journal journal((dir.path() / "new.sqlite").string(), {.create = false}); }, &reason);
  EXPECT_EQ(reason, JournalReason::kNotFound) << error;
  EXPECT_TRUE(Has(error, "не найден")) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "new.sqlite"));
}

// A journal another program holds, and a disk that fills up, on the write.
TEST(JournalFailures, SqliteWritesThatCannotFinish) {
  TempDir dir;
  const std::string name = (dir.path() / "journal.sqlite").string();
  const RunAlbum run = MakeRunAlbum(3, 8);
  JournalReason reason{};
  {
    Journal holder(name);
    Exec(holder.database(), "BEGIN EXCLUSIVE");
    Journal journal(name, {.busy_timeout_ms = 100});
    const std::string error = FailureOf([&] { journal.Record(RecordOf(run, "занят")); }, &reason);
    EXPECT_EQ(reason, JournalReason::kLocked) << error;
    EXPECT_TRUE(Has(error, "журнал занят другой программой")) << error;
    Exec(holder.database(), "ROLLBACK");
  }
  Journal journal(name);
  QSqlQuery pages(journal.database());
  ASSERT_TRUE(pages.exec("PRAGMA page_count") && pages.next());
  const int full = pages.value(0).toInt();
  pages.finish();
  ASSERT_TRUE(pages.exec(QString("PRAGMA max_page_count = %1").arg(full)));
  // Rows this long need pages of their own.
  const std::string error =
      FailureOf([&] { journal.Record(RecordOf(run, std::string(100000, 'x'))); }, &reason);
  EXPECT_EQ(reason, JournalReason::kDiskFull) << error;
  EXPECT_TRUE(Has(error, "на диске нет места")) << error;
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
  JournalReason reason{};
  const std::string error = FailureOf([&] { journal.Record(RecordOf(run, "после")); }, &reason);
  EXPECT_TRUE(Has(error, "только для чтения")) << error;
  EXPECT_EQ(reason, JournalReason::kReadOnly);
  EXPECT_EQ(journal.List().size(), 1u);
}

TEST(JournalFailures, PostgresUrlsThatCannotServe) {
  std::string server_error;
  const PgTestServer& server = TestServer(&server_error);
  ASSERT_FALSE(server.url.empty()) << server_error;
  const std::string stopped = StoppedServerUrl();
  const std::string base = server.url.substr(0, server.url.rfind('/') + 1);
  struct Case {
    std::string name;
    std::string expected;
    std::string never;
    JournalReason reason;
  };
  for (const Case& c : std::vector<Case>{
           {stopped,
            "Не удалось подключиться к журналу анализов \"" + stopped +
                "\": сервер журнала недоступен",
            "", JournalReason::kUnreachable},
           {"postgresql://vemo@no-such-host.invalid/x", "сервер журнала недоступен", "",
            JournalReason::kUnreachable},
           {"Postgresql://vemo:TopSecret42@127.0.0.1:5432/x", "Пароль в адресе", "TopSecret42",
            JournalReason::kPassword},
           {"postgresql://vemo@127.0.0.1:5432/", "не указана база", "", JournalReason::kBadAddress},
           {base + "no_such_db", "на сервере нет такой базы данных. Подробности: ", "",
            JournalReason::kNoDatabase},
           {"postgresql://nobody_here@" + base.substr(base.find('@') + 1) + "postgres",
            "сервер не принял вход", "", JournalReason::kLoginRefused}}) {
    SCOPED_TRACE(c.name);
    JournalReason reason{};
    const std::string error = FailureOf([&] { Journal journal(c.name); }, &reason);
    EXPECT_TRUE(Has(error, c.expected)) << error;
    EXPECT_EQ(reason, c.reason) << error;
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
  JournalReason reason{};
  const std::string error = FailureOf([&] { Journal journal(name); }, &reason);
  EXPECT_TRUE(Has(error, "Не удалось подключиться")) << error;
  EXPECT_TRUE(Has(error, "сервер не принял вход")) << error;
  EXPECT_EQ(reason, JournalReason::kLoginRefused);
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
