#include "journal/journal_sql.h"

#include <QSqlError>

namespace vemo::detail {

SqlFailure FailureOf(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  return {text, error.nativeErrorCode()};
}

void Run(QSqlQuery& query, std::initializer_list<QVariant> values) {
  int i = 0;
  for (const QVariant& v : values) query.bindValue(i++, v);
  if (!query.exec()) throw FailureOf(query.lastError());
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // PostgreSQL prepares only queries, not transaction control or schema
  // statements; those carry no values and run as they are.
  if (values.size() == 0) {
    if (!query.exec(sql)) throw FailureOf(query.lastError());
    return query;
  }
  if (!query.prepare(sql)) throw FailureOf(query.lastError());
  Run(query, values);
  return query;
}

void BeginWrite(const QSqlDatabase& db, Dialect dialect) {
  Exec(db, dialect == Dialect::kSqlite ? "BEGIN IMMEDIATE" : "BEGIN");
}

void Commit(const QSqlDatabase& db) { Exec(db, "COMMIT"); }

void Rollback(const QSqlDatabase& db) noexcept {
  QSqlQuery query(db);
  query.exec("ROLLBACK");
}

QString SampleKey(const QString& sample) { return sample.toCaseFolded(); }

QVariant Text(const std::string& s) { return QString::fromStdString(s); }

QVariant OptionalText(const std::optional<std::string>& s) {
  return s ? QVariant(QString::fromStdString(*s)) : QVariant(QMetaType(QMetaType::QString));
}

}  // namespace vemo::detail
