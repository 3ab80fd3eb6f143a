// Journal names: one decision "file or server", passwords refused in every
// spelling and never repeated, addresses shown in a form that reads back.
#include <gtest/gtest.h>

#include "journal/journal_location.h"

namespace vemo::test {
namespace {

TEST(JournalLocation, AcceptedNamesReadBackFromTheirDisplayedForm) {
  using Kind = JournalLocation::Kind;
  struct Case {
    std::string name;
    Kind kind;
    std::string user, host;
    int port;
    std::string database, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"/data/journal.sqlite", Kind::kSqlite, "", "", -1, "", "/data/journal.sqlite"},
           {"./r://f.xls", Kind::kSqlite, "", "", -1, "", "./r://f.xls"},
           {"C:/journal.sqlite", Kind::kSqlite, "", "", -1, "", "C:/journal.sqlite"},
           {"postgresql://lab@db.lab.local:5432/vemo", Kind::kPostgres, "lab", "db.lab.local", 5432,
            "vemo", "postgresql://lab@db.lab.local:5432/vemo"},
           {"POSTGRES://lab@db/vemo", Kind::kPostgres, "lab", "db", -1, "vemo",
            "postgresql://lab@db/vemo"},
           {"postgresql://[::1]:5433/x", Kind::kPostgres, "", "::1", 5433, "x",
            "postgresql://[::1]:5433/x"},
           {"postgresql://a%40b%2fc@h/x", Kind::kPostgres, "a@b/c", "h", -1, "x",
            "postgresql://a%40b%2Fc@h/x"},
           {"postgresql:///vemo", Kind::kPostgres, "", "", -1, "vemo", "postgresql:///vemo"},
           {"postgresql://%2Fvar%2Frun%2Fpostgresql:05432/vemo", Kind::kPostgres, "",
            "/var/run/postgresql", 5432, "vemo", "postgresql://%2Fvar%2Frun%2Fpostgresql:5432/vemo"},
           {"postgresql://лаборант@сервер/журнал%20%D0%B0", Kind::kPostgres, "лаборант", "сервер",
            -1, "журнал а", "postgresql://лаборант@сервер/журнал%20а"}}) {
    SCOPED_TRACE(c.name);
    const JournalLocation l = ParseJournalName(c.name);
    EXPECT_EQ(l.kind, c.kind);
    EXPECT_EQ(HasAddressScheme(c.name), c.kind == Kind::kPostgres);
    if (c.kind == Kind::kPostgres) {
      EXPECT_EQ(l.user, c.user);
      EXPECT_EQ(l.host, c.host);
      EXPECT_EQ(l.port, c.port);
      EXPECT_EQ(l.database, c.database);
    }
    EXPECT_EQ(l.DisplayName(), c.shown);
    EXPECT_EQ(ParseJournalName(l.DisplayName()), l);
  }
}

TEST(JournalLocation, RefusedNamesSayWhyWithoutRepeatingTheSecret) {
  struct Case {
    std::string name;
    JournalReason reason;
    std::vector<std::string> never;  // parts of the name the message must not show
  };
  const std::vector<std::string> secret = {"hunter2", "user:", "bob:"};
  for (const Case& c : std::vector<Case>{
           {"Postgresql://user:hunter2@host/db", JournalReason::kPassword, secret},
           {"postgresql://bob%3Ahunter2@localhost/x", JournalReason::kPassword, secret},
           {"postgresql://bob%3ahunter2@localhost/x", JournalReason::kPassword, secret},
           {"postgresql://bob:@localhost/x", JournalReason::kPassword, secret},
           {"postgresql://bob:hun@ter2@localhost/x", JournalReason::kPassword, {"hun", "ter2"}},
           {"postgresql://bob@h/x?password=hunter2", JournalReason::kPassword, secret},
           {"postgresql://bob@h/x?pa%73sword=hunter2", JournalReason::kPassword, secret},
           {"postgresql://bob@h/x?sslmode=require", JournalReason::kBadAddress, {"sslmode"}},
           {"mysql://bob:hunter2@h/x", JournalReason::kBadAddress, secret},
           {"r://f.xls", JournalReason::kBadAddress, {"f.xls"}},
           {"postgresql://bob@h:99999/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob@h:/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob@::1:5433/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob@[::1/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob@[h]/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob@h/", JournalReason::kBadAddress, {}},
           {"postgresql://bob@h", JournalReason::kBadAddress, {}},
           {"postgresql://bob@h/a/b", JournalReason::kBadAddress, {}},
           {"postgresql://bob%ZZ@h/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob%00@h/x", JournalReason::kBadAddress, {}},
           {"postgresql://bob%FF@h/x", JournalReason::kBadAddress, {}},
           {"", JournalReason::kBadAddress, {}}}) {
    SCOPED_TRACE(c.name);
    try {
      ParseJournalName(c.name);
      ADD_FAILURE() << "accepted";
    } catch (const JournalError& e) {
      EXPECT_EQ(e.reason(), c.reason) << e.what();
      for (const std::string& part : c.never)
        EXPECT_EQ(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vemo::test
