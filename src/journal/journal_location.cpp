#include "journal/journal_location.h"

#include <QUrl>

#include "journal/journal.h"

namespace vemo {

bool IsPostgresName(const std::string& name) {
  return name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
}

std::string JournalLocation::DisplayName() const {
  if (kind == Kind::kSqlite) return path;
  std::string url = "postgresql://";
  if (!user.empty()) url += user + "@";
  url += host;
  if (port >= 0) {
    url += ':';
    url += std::to_string(port);
  }
  return url + "/" + database;
}

JournalLocation ParseJournalName(const std::string& name) {
  JournalLocation location;
  if (name.empty()) throw JournalError("Не задан журнал анализов.");
  if (!IsPostgresName(name)) {
    location.path = name;
    return location;
  }
  // The URL itself is never repeated in a message: it could carry a password.
  const QUrl url(QString::fromStdString(name), QUrl::StrictMode);
  if (!url.isValid())
    throw JournalError(
        "Неверный адрес журнала PostgreSQL; ожидается postgresql://пользователь@сервер:порт/база.");
  if (!url.password().isEmpty())
    throw JournalError(
        "Пароль в адресе журнала не допускается: задайте его в файле ~/.pgpass "
        "или в переменной окружения PGPASSWORD.");
  if (url.hasQuery() || url.hasFragment())
    throw JournalError("Адрес журнала PostgreSQL не должен содержать параметров после \"?\" или \"#\".");
  location.kind = JournalLocation::Kind::kPostgres;
  location.user = url.userName().toStdString();
  location.host = url.host().toStdString();
  location.port = url.port(-1);
  QString database = url.path();
  if (database.startsWith('/')) database.remove(0, 1);
  if (database.isEmpty() || database.contains('/'))
    throw JournalError("В адресе журнала PostgreSQL не указана база данных (…/база).");
  location.database = database.toStdString();
  return location;
}

}  // namespace vemo
