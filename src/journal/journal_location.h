#pragma once

#include <string>

namespace vemo {

/// Where a journal lives: a SQLite file, or a PostgreSQL database named by a
/// URL `postgresql://user@host:port/database`. A password never appears here:
/// libpq takes it from ~/.pgpass or PGPASSWORD by itself.
struct JournalLocation {
  enum class Kind { kSqlite, kPostgres };
  Kind kind = Kind::kSqlite;
  std::string path;  ///< SQLite file
  std::string user;  ///< PostgreSQL; empty: libpq's default
  std::string host;  ///< empty: libpq's default (the local socket)
  int port = -1;     ///< -1: libpq's default
  std::string database;

  /// The name to show the user: the path, or the URL without any password.
  std::string DisplayName() const;
};

/// Reads a journal name as the user gives it. Throws `JournalError` with a
/// Russian reason for an empty name, a malformed URL or a URL with a password
/// (which would end up in shell histories and settings files).
JournalLocation ParseJournalName(const std::string& name);

/// True when `name` is meant as a PostgreSQL URL.
bool IsPostgresName(const std::string& name);

}  // namespace vemo
