#pragma once

#include <string>

#include "journal/journal_error.h"

namespace vemo {

/// Where a journal lives: a SQLite file, or a PostgreSQL database named by a
/// URL `postgresql://user@host:port/database`. A password never appears here:
/// libpq takes it from ~/.pgpass or PGPASSWORD by itself.
struct JournalLocation {
  enum class Kind { kSqlite, kPostgres };
  Kind kind = Kind::kSqlite;
  std::string path;  ///< SQLite file
  std::string user;  ///< PostgreSQL, decoded; empty: libpq's default
  std::string host;  ///< decoded; empty: libpq's default (the local socket)
  int port = -1;     ///< -1: libpq's default
  std::string database;  ///< decoded

  /// The name to show the user: the path, or a URL without any password
  /// that `ParseJournalName` reads back to this same location.
  std::string DisplayName() const;

  friend bool operator==(const JournalLocation&, const JournalLocation&) = default;
};

/// The one decision "file or server" for every front end. A name that starts
/// with a URL scheme (`letters://`) is an address: `postgresql://` and
/// `postgres://` in any letter case name a server, any other scheme is
/// refused; everything else is a file path. Throws `JournalError` with a
/// Russian reason for an empty name, a malformed address or an address with a
/// password in any spelling (it would end up in shell histories and settings
/// files); the message never repeats the address.
JournalLocation ParseJournalName(const std::string& name);

/// True when `name` starts with a URL scheme, that is, it is not a file
/// path whatever else it is (the batch tool's same-file check).
bool HasAddressScheme(const std::string& name);

/// True when `name` is meant as a PostgreSQL address (any letter case).
bool IsPostgresName(const std::string& name);

}  // namespace vemo
