#include <QSqlError>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "export/fraction_scheme.h"
#include "journal/journal.h"
#include "journal/journal_sql.h"

namespace vemo::detail {
namespace {

// Any number of our own, the same in every program that writes a journal:
// it serialises schema changes on one PostgreSQL server.
constexpr qint64 kMigrationLockKey = 0x56454d4f4a524e4cLL;  // "VEMOJRNL"

// Version 1: the tables of analyses, their images, fractions and objects.
void CreateTables(const QSqlDatabase& db, Dialect dialect) {
  const QString id = dialect == Dialect::kSqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                 : "BIGSERIAL PRIMARY KEY";
  Exec(db, "CREATE TABLE analyses (id " + id +
               ", started_at TEXT NOT NULL, finished_at TEXT NOT NULL, sample TEXT NOT NULL,"
               " operator TEXT, program_version TEXT NOT NULL, filter_ran INTEGER NOT NULL,"
               " objects_album INTEGER NOT NULL, objects_filter INTEGER NOT NULL)");
  Exec(db,
       "CREATE TABLE images (analysis_id BIGINT NOT NULL REFERENCES analyses(id) ON DELETE CASCADE,"
       " position INTEGER NOT NULL, path TEXT NOT NULL, file_size BIGINT, sha256 TEXT,"
       " width INTEGER NOT NULL, height INTEGER NOT NULL, background_r INTEGER NOT NULL,"
       " background_g INTEGER NOT NULL, background_b INTEGER NOT NULL, threshold1 INTEGER,"
       " threshold2 INTEGER, mask_from_file INTEGER NOT NULL, objects_added INTEGER NOT NULL,"
       " PRIMARY KEY (analysis_id, position))");
  Exec(db,
       "CREATE TABLE fractions (analysis_id BIGINT NOT NULL REFERENCES analyses(id) ON DELETE "
       "CASCADE, fraction INTEGER NOT NULL, area_share DOUBLE PRECISION NOT NULL,"
       " count_share DOUBLE PRECISION NOT NULL, objects INTEGER NOT NULL,"
       " PRIMARY KEY (analysis_id, fraction))");
  Exec(db,
       "CREATE TABLE objects (analysis_id BIGINT NOT NULL REFERENCES analyses(id) ON DELETE CASCADE,"
       " number INTEGER NOT NULL, image_position INTEGER NOT NULL, view TEXT NOT NULL,"
       " bound_left INTEGER NOT NULL, bound_top INTEGER NOT NULL, bound_right INTEGER NOT NULL,"
       " bound_bottom INTEGER NOT NULL, centroid_x DOUBLE PRECISION NOT NULL,"
       " centroid_y DOUBLE PRECISION NOT NULL, thickness DOUBLE PRECISION NOT NULL,"
       " height DOUBLE PRECISION NOT NULL, pixel_count DOUBLE PRECISION NOT NULL,"
       " area DOUBLE PRECISION NOT NULL, PRIMARY KEY (analysis_id, number))");
}

// Version 2: a case-folded copy of the sample name for the sample filter
// (neither database folds Cyrillic case by itself), filled in for the
// analyses already there, and the indexes of the lists.
void AddSampleKeyAndIndexes(const QSqlDatabase& db, Dialect) {
  Exec(db, "ALTER TABLE analyses ADD COLUMN sample_key TEXT");
  // Read first, then write: a PostgreSQL connection streams one result at a time.
  std::vector<std::pair<QVariant, QString>> rows;
  {
    QSqlQuery q = Exec(db, "SELECT id, sample FROM analyses");
    while (q.next()) rows.emplace_back(q.value(0), q.value(1).toString());
  }
  QSqlQuery update(db);
  update.prepare("UPDATE analyses SET sample_key = ? WHERE id = ?");
  for (const auto& [id, sample] : rows) Run(update, {SampleKey(sample), id});
  Exec(db, "CREATE INDEX analyses_started_at ON analyses (started_at)");
  Exec(db, "CREATE INDEX analyses_sample_key ON analyses (sample_key)");
}

// Version 3: each fraction's bounds in millimetres (no upper bound for the
// coarsest), so that an analysis keeps the ranges its shares were computed
// with; the analyses already there were all made with the same bounds.
void AddFractionBounds(const QSqlDatabase& db, Dialect) {
  Exec(db, "ALTER TABLE fractions ADD COLUMN lower_mm DOUBLE PRECISION");
  Exec(db, "ALTER TABLE fractions ADD COLUMN upper_mm DOUBLE PRECISION");
  const FractionScheme& before = FractionsBeforeTheJournalKeptThem();
  QSqlQuery update(db);
  update.prepare("UPDATE fractions SET lower_mm = ?, upper_mm = ? WHERE fraction = ?");
  for (int f = 0; f < kFractionCount; ++f) {
    Run(update, {before.LowerBoundMm(f),
                 f == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(before.UpperBoundMm(f)),
                 f});
  }
}

// Version 4: the segmentation mode of each analysis ("standard" or
// "robust"); every analysis recorded before was made in the standard mode.
void AddSegmentationMode(const QSqlDatabase& db, Dialect) {
  Exec(db, "ALTER TABLE analyses ADD COLUMN segmentation TEXT NOT NULL DEFAULT 'standard'");
}

using Step = std::function<void(const QSqlDatabase&, Dialect)>;
// Step k brings a journal from version k to version k + 1. Steps are never
// changed once released: a journal made by any version must still open.
const std::array<Step, kJournalSchemaVersion> kSteps = {CreateTables, AddSampleKeyAndIndexes,
                                                        AddFractionBounds, AddSegmentationMode};

}  // namespace

int ReadSchemaVersion(const QSqlDatabase& db, Dialect dialect) {
  if (!db.tables().contains("journal_meta")) return 0;
  QSqlQuery q = Exec(db, "SELECT value FROM journal_meta WHERE name = ?", {"schema_version"});
  return q.next() ? q.value(0).toInt() : 0;
}

void MigrateSchema(const QSqlDatabase& db, Dialect dialect, int target) {
  const int seen = ReadSchemaVersion(db, dialect);
  if (seen > kJournalSchemaVersion)
    throw JournalError("Журнал анализов создан более новой версией программы (версия схемы " +
                           std::to_string(seen) + "); обновите программу.",
                       JournalReason::kNewer);
  if (seen >= target) return;
  BeginWrite(db, dialect);
  try {
    if (dialect == Dialect::kPostgres) Exec(db, "SELECT pg_advisory_xact_lock(?)", {kMigrationLockKey});
    Exec(db, "CREATE TABLE IF NOT EXISTS journal_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
    // Another program may have migrated while this one waited for the lock.
    int version = 0;
    {
      QSqlQuery q = Exec(db, "SELECT value FROM journal_meta WHERE name = ?", {"schema_version"});
      if (q.next()) version = q.value(0).toInt();
    }
    // A SQLite database of some other program is not made into a journal.
    // (A PostgreSQL database may well hold other tables beside the journal.)
    if (version == 0 && dialect == Dialect::kSqlite) {
      QSqlQuery q = Exec(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> ?",
                         {"journal_meta"});
      if (q.next() && q.value(0).toInt() > 0)
        throw SqlFailure{{}, {}, JournalReason::kNotAJournal};
    }
    for (; version < target; ++version) kSteps[static_cast<std::size_t>(version)](db, dialect);
    Exec(db, "DELETE FROM journal_meta WHERE name = ?", {"schema_version"});
    Exec(db, "INSERT INTO journal_meta (name, value) VALUES (?, ?)",
         {"schema_version", QString::number(version)});
    Commit(db);
  } catch (...) {
    Rollback(db);
    throw;
  }
}

}  // namespace vemo::detail
