#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <string>

#include "journal/journal_error.h"

// Statement helpers shared by the journal and its schema steps. Every value
// travels as a bound parameter; the statement texts are fixed in the code.
namespace vemo::detail {

enum class Dialect { kSqlite, kPostgres };

/// A statement failed; `text` is the database's own reason, `code` its
/// number (SQLite's result code, PostgreSQL's SQLSTATE) when it gave one,
/// `reason` set where the program itself knows better than the driver.
struct SqlFailure {
  QString text;
  QString code;
  JournalReason reason = JournalReason::kOther;
};

/// The failure `error` describes.
SqlFailure FailureOf(const QSqlError& error);

/// Prepares `sql`, binds `values` in order and runs it; throws `SqlFailure`.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql,
               std::initializer_list<QVariant> values = {});
/// Runs an already prepared statement with `values`; throws `SqlFailure`.
void Run(QSqlQuery& query, std::initializer_list<QVariant> values);

/// Opens a write transaction. SQLite takes the write lock at once, so that two
/// writers never both hold read locks and then deadlock upgrading them; the
/// busy timeout makes the second one wait.
void BeginWrite(const QSqlDatabase& db, Dialect dialect);
void Commit(const QSqlDatabase& db);
/// Ends a failed transaction; never throws.
void Rollback(const QSqlDatabase& db) noexcept;

/// The schema version recorded in the journal; 0 for a journal without one.
int ReadSchemaVersion(const QSqlDatabase& db, Dialect dialect);
/// Brings the schema from its recorded version to `target`, one step at a
/// time, in one transaction that no other writer can interleave. Throws
/// `SqlFailure`, or `JournalError` for a journal of a newer program.
void MigrateSchema(const QSqlDatabase& db, Dialect dialect, int target);

/// The form of a sample name that the sample filter compares: case-folded.
QString SampleKey(const QString& sample);

QVariant Text(const std::string& s);
QVariant OptionalText(const std::optional<std::string>& s);

}  // namespace vemo::detail
