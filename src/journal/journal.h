#pragma once

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "journal/journal_error.h"
#include "journal/journal_location.h"
#include "journal/journal_records.h"

namespace vemo {

namespace detail {
struct SqlFailure;
}

/// The schema version this program writes; journals of every earlier
/// version are migrated step by step when opened.
inline constexpr int kJournalSchemaVersion = 4;

/// How a journal is opened.
struct JournalOpenOptions {
  /// False: a SQLite file that is not there is reported as not found instead
  /// of being created (for readers, which have nothing to put into it).
  bool create = true;
  /// For tests that need an old schema.
  int up_to_version = kJournalSchemaVersion;
  /// How long a SQLite writer waits for another one before the journal
  /// counts as locked.
  int busy_timeout_ms = 15000;
};

/// An open journal: one database connection of its own, so several journals
/// (and several threads, one journal each) may be open at once.
class Journal {
 public:
  /// Opens the journal `name` (a file path or a PostgreSQL URL), creating the
  /// file and the schema on first use and migrating an older schema. Throws
  /// `JournalError`. `up_to_version` is for tests that need an old schema.
  explicit Journal(const std::string& name, int up_to_version = kJournalSchemaVersion);
  Journal(const std::string& name, const JournalOpenOptions& options);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const JournalLocation& location() const { return location_; }
  bool IsPostgres() const { return location_.kind == JournalLocation::Kind::kPostgres; }
  int SchemaVersion();

  /// Writes `analysis` in one transaction and returns its id. With
  /// `replace_id` naming an analysis of this journal, that analysis is
  /// replaced by the new state (its start time stays); otherwise a new one
  /// is added. Nothing is changed when it fails (throws `JournalError`).
  std::int64_t Record(const AnalysisRecord& analysis, std::optional<std::int64_t> replace_id = {});

  /// The analyses that `filter` selects, newest first.
  std::vector<AnalysisSummary> List(const AnalysisFilter& filter = {});
  /// One analysis with its images, fractions and objects; empty when no
  /// analysis has this id.
  std::optional<AnalysisRecord> Load(std::int64_t id);

  /// The connection itself, for tests and benchmarks that look underneath.
  QSqlDatabase& database() { return db_; }

 private:
  void OpenSqlite(const JournalOpenOptions& options);
  void OpenPostgres();
  /// Throws `JournalError`: "`what` "name": the Russian reason. Подробности:
  /// the driver's text."
  [[noreturn]] void Fail(const std::string& what, const detail::SqlFailure& failure) const;

  JournalLocation location_;
  QString connection_;
  QSqlDatabase db_;
  bool read_only_ = false;
};

}  // namespace vemo
