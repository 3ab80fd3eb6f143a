#include "journal/journal.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <map>

#include "journal/journal_sql.h"

namespace vemo {

using detail::Dialect;
using detail::Exec;
using detail::OptionalText;
using detail::Run;
using detail::SqlFailure;
using detail::Text;

namespace {

constexpr int kConnectTimeoutS = 10;

QString NewConnectionName() {
  static std::atomic<long> counter{0};
  return QStringLiteral("vemo-journal-%1").arg(counter.fetch_add(1));
}

Dialect DialectOf(const JournalLocation& location) {
  return location.kind == JournalLocation::Kind::kPostgres ? Dialect::kPostgres : Dialect::kSqlite;
}

std::string Std(const QVariant& v) { return v.toString().toStdString(); }
std::optional<std::string> OptionalStd(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return Std(v);
}
// A mask level (0..255), NULL when the mask came from its file.
std::optional<std::uint8_t> OptionalLevel(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return static_cast<std::uint8_t>(v.toInt());
}
QVariant OptionalLevelValue(const std::optional<std::uint8_t>& v) {
  return v ? QVariant(int(*v)) : QVariant(QMetaType(QMetaType::Int));
}

QString ModeText(SegmentationMode mode) {
  return QString::fromUtf8(SegmentationModeName(mode).data(),
                           static_cast<qsizetype>(SegmentationModeName(mode).size()));
}

const char* ViewName(AlbumViewId view) { return view == AlbumViewId::kThumbs ? "album" : "filter"; }

// The current row's values by column name, each name's position looked up
// once per query rather than once per value.
class ColumnsByName {
 public:
  explicit ColumnsByName(const QSqlQuery& query) : query_(query), fields_(query.record()) {}
  QVariant operator[](const QString& name) const { return query_.value(fields_.indexOf(name)); }

 private:
  const QSqlQuery& query_;
  QSqlRecord fields_;
};

// The fractions of stored lower bounds; an analysis without its fraction
// rows (none recorded) keeps the bounds of the program.
FractionScheme SchemeOf(const std::array<double, kFractionCount>& lower_mm) {
  for (double mm : lower_mm) {
    if (!(mm > 0)) return Fractions();
  }
  return FractionScheme::FromLowerBoundsMm(lower_mm);
}

// The UTC start of a local calendar day, in the journal's time form.
QString DayStartUtc(const QDate& day) {
  return QDateTime(day, QTime(0, 0)).toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}

}  // namespace

std::string JournalTimestampNow() {
  return QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString();
}

std::string JournalProgramVersion() { return VEMO_PROGRAM_VERSION; }

Journal::Journal(const std::string& name, int up_to_version)
    : Journal(name, JournalOpenOptions{.up_to_version = up_to_version}) {}

Journal::Journal(const std::string& name, const JournalOpenOptions& options)
    : location_(ParseJournalName(name)), connection_(NewConnectionName()) {
  if (IsPostgres())
    OpenPostgres();
  else
    OpenSqlite(options);
  try {
    detail::MigrateSchema(db_, DialectOf(location_), options.up_to_version);
  } catch (const SqlFailure& e) {
    Fail("Не удалось подготовить журнал анализов", e);
  }
}

Journal::~Journal() {
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

namespace {

bool HasAny(const QString& text, std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (text.contains(QString::fromUtf8(part), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// What a driver's failure means for the user. SQLite's result codes are
// exact; PostgreSQL gives SQLSTATE for statements, but a failed connection
// only as libpq's text, in English or in the user's language.
JournalReason ReasonOf(Dialect dialect, const SqlFailure& failure) {
  if (failure.reason != JournalReason::kOther) return failure.reason;
  const QString& text = failure.text;
  if (dialect == Dialect::kSqlite) {
    bool numeric = false;
    const int code = failure.code.toInt(&numeric) & 0xff;  // the primary code
    if (numeric) {
      switch (code) {
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
          return JournalReason::kLocked;
        case 8:   // SQLITE_READONLY
          return JournalReason::kReadOnly;
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
          return JournalReason::kNotAJournal;
        case 13:  // SQLITE_FULL
          return JournalReason::kDiskFull;
        case 3:   // SQLITE_PERM
        case 14:  // SQLITE_CANTOPEN
          return JournalReason::kCannotOpen;
        default:
          break;
      }
    }
    if (HasAny(text, {"database is locked"})) return JournalReason::kLocked;
    if (HasAny(text, {"not a database"})) return JournalReason::kNotAJournal;
    if (HasAny(text, {"disk is full"})) return JournalReason::kDiskFull;
    if (HasAny(text, {"unable to open"})) return JournalReason::kCannotOpen;
    return JournalReason::kOther;
  }
  const QString& state = failure.code;
  if (state == "53100") return JournalReason::kDiskFull;
  if (state == "3D000") return JournalReason::kNoDatabase;
  if (state.startsWith("28")) return JournalReason::kLoginRefused;
  if (state == "25006") return JournalReason::kReadOnly;
  if (state == "55P03") return JournalReason::kLocked;
  if (state.startsWith("08")) return JournalReason::kUnreachable;
  if (HasAny(text, {"database \"", "база данных \""}) &&
      HasAny(text, {"does not exist", "не существует"}))
    return JournalReason::kNoDatabase;
  if (HasAny(text, {"password authentication failed", "no password supplied", "pg_hba.conf",
                    "role \"", "authentication failed", "проверку подлинности", "роль \""}))
    return JournalReason::kLoginRefused;
  if (HasAny(text, {"could not translate host name", "connection refused", "timeout expired",
                    "no route to host", "network is unreachable", "could not connect",
                    "преобразовать имя", "отказано в соединении", "тайм-аут",
                    "нет маршрута", "сеть недоступна"}))
    return JournalReason::kUnreachable;
  // libpq's "connection to server ... failed" without the server's own word
  // ("FATAL") means that no server answered.
  if (HasAny(text, {"connection to server", "подключиться к серверу"}) &&
      !HasAny(text, {"FATAL", "ВАЖНО"}))
    return JournalReason::kUnreachable;
  return JournalReason::kOther;
}

const char* ReasonText(JournalReason reason) {
  switch (reason) {
    case JournalReason::kUnreachable:
      return "сервер журнала недоступен (проверьте адрес, порт и сеть)";
    case JournalReason::kLoginRefused:
      return "сервер не принял вход (проверьте имя пользователя и пароль в ~/.pgpass "
             "или PGPASSWORD)";
    case JournalReason::kNoDatabase:
      return "на сервере нет такой базы данных";
    case JournalReason::kNotAJournal:
      return "файл не является журналом анализов или повреждён";
    case JournalReason::kCannotOpen:
      return "файл нельзя открыть или создать (проверьте папку и права доступа)";
    case JournalReason::kLocked:
      return "журнал занят другой программой; повторите позже";
    case JournalReason::kDiskFull:
      return "на диске нет места";
    case JournalReason::kReadOnly:
      return "журнал доступен только для чтения";
    default:
      return nullptr;
  }
}

}  // namespace

void Journal::Fail(const std::string& what, const SqlFailure& failure) const {
  const JournalReason reason = ReasonOf(DialectOf(location_), failure);
  std::string text = what + " \"" + location_.DisplayName() + "\"";
  const QString detail = failure.text.simplified();
  if (const char* reason_text = ReasonText(reason)) {
    text += ": ";
    text += reason_text;
    text += ".";
    if (!detail.isEmpty()) text += " Подробности: " + detail.toStdString();
  } else if (!detail.isEmpty()) {
    text += ": " + detail.toStdString();
  }
  if (!text.ends_with('.') && !text.ends_with('?') && !text.ends_with('!')) text += ".";
  throw JournalError(text, reason);
}

void Journal::OpenSqlite(const JournalOpenOptions& options) {
  if (!QSqlDatabase::isDriverAvailable("QSQLITE"))
    throw JournalError("Драйвер SQLite для Qt не установлен (пакет libqt6sql6-sqlite).",
                       JournalReason::kNoDriver);
  const QFileInfo file(QString::fromStdString(location_.path));
  if (file.isDir())
    Fail("Журнал анализов указывает на папку, а не на файл", {{}, {}, JournalReason::kIsFolder});
  if (!options.create && !file.exists())
    throw JournalError("Журнал анализов \"" + location_.path + "\" не найден.",
                       JournalReason::kNotFound);
  // A journal whose file the user made read-only stays so, for root too.
  read_only_ = file.exists() && !(file.permissions() & QFileDevice::WriteOwner);
  db_ = QSqlDatabase::addDatabase("QSQLITE", connection_);
  db_.setDatabaseName(QString::fromStdString(location_.path));
  QString connect = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busy_timeout_ms);
  if (read_only_) connect += ";QSQLITE_OPEN_READONLY";
  db_.setConnectOptions(connect);
  if (!db_.open()) Fail("Не удалось открыть журнал анализов", detail::FailureOf(db_.lastError()));
  try {
    // A file that is not a database fails here, not later in the middle of a write.
    Exec(db_, "SELECT count(*) FROM sqlite_master");
    if (read_only_) return;
    // Readers never block writers. Switching to WAL needs a moment alone with
    // the file; a read-only journal simply stays as it is and fails on the
    // first write instead.
    QSqlQuery mode(db_);
    for (int attempt = 0; attempt < 50 && !mode.exec("PRAGMA journal_mode=WAL"); ++attempt)
      QThread::msleep(20);
    // An analysis whose sheet is saved survives a power cut too: every
    // commit waits for the disk.
    Exec(db_, "PRAGMA synchronous=FULL");
    Exec(db_, "PRAGMA foreign_keys=ON");
  } catch (const SqlFailure& e) {
    Fail("Не удалось открыть журнал анализов", e);
  }
}

void Journal::OpenPostgres() {
  if (!QSqlDatabase::isDriverAvailable("QPSQL"))
    throw JournalError("Драйвер PostgreSQL для Qt не установлен (пакет libqt6sql6-psql).",
                       JournalReason::kNoDriver);
  db_ = QSqlDatabase::addDatabase("QPSQL", connection_);
  if (!location_.host.empty()) db_.setHostName(QString::fromStdString(location_.host));
  if (location_.port >= 0) db_.setPort(location_.port);
  if (!location_.user.empty()) db_.setUserName(QString::fromStdString(location_.user));
  db_.setDatabaseName(QString::fromStdString(location_.database));
  // No password is ever set here: libpq reads ~/.pgpass or PGPASSWORD itself.
  db_.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutS));
  if (!db_.open())
    Fail("Не удалось подключиться к журналу анализов", detail::FailureOf(db_.lastError()));
  try {
    // Notices ("already exists, skipping") are for administrators, not users.
    Exec(db_, "SET client_min_messages TO WARNING");
  } catch (const SqlFailure& e) {
    Fail("Не удалось подключиться к журналу анализов", e);
  }
}

int Journal::SchemaVersion() {
  try {
    return detail::ReadSchemaVersion(db_, DialectOf(location_));
  } catch (const SqlFailure& e) {
    Fail("Не удалось прочитать журнал анализов", e);
  }
}

std::int64_t Journal::Record(const AnalysisRecord& a, std::optional<std::int64_t> replace_id) {
  const Dialect dialect = DialectOf(location_);
  if (read_only_)
    Fail("Не удалось записать анализ в журнал", {{}, {}, JournalReason::kReadOnly});
  std::int64_t id = 0;
  // Declared outside the transaction's scope: PostgreSQL frees a prepared
  // statement only after a failed transaction has been rolled back.
  QSqlQuery image(db_), fraction(db_), object(db_);
  try {
    detail::BeginWrite(db_, dialect);
    try {
      const QVariant sample_key = detail::SampleKey(QString::fromStdString(a.sample));
      bool replaced = false;
      if (replace_id) {
        QSqlQuery update = Exec(
            db_,
            "UPDATE analyses SET finished_at = ?, sample = ?, sample_key = ?, operator = ?,"
            " program_version = ?, filter_ran = ?, objects_album = ?, objects_filter = ?,"
            " segmentation = ? WHERE id = ?",
            {Text(a.finished_at), Text(a.sample), sample_key, OptionalText(a.operator_name),
             Text(a.program_version), int(a.filter_ran), a.objects_album, a.objects_filter,
             ModeText(a.segmentation), qint64(*replace_id)});
        replaced = update.numRowsAffected() > 0;
        if (replaced) {
          id = *replace_id;
          for (const char* table :
               {"DELETE FROM images WHERE analysis_id = ?", "DELETE FROM fractions WHERE analysis_id = ?",
                "DELETE FROM objects WHERE analysis_id = ?"})
            Exec(db_, table, {qint64(id)});
        }
      }
      if (!replaced) {
        QSqlQuery insert = Exec(
            db_,
            "INSERT INTO analyses (started_at, finished_at, sample, sample_key, operator,"
            " program_version, filter_ran, objects_album, objects_filter, segmentation)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
            {Text(a.started_at), Text(a.finished_at), Text(a.sample), sample_key,
             OptionalText(a.operator_name), Text(a.program_version), int(a.filter_ran),
             a.objects_album, a.objects_filter, ModeText(a.segmentation)});
        if (!insert.next()) throw SqlFailure{"no id returned", {}};
        id = insert.value(0).toLongLong();
        insert.finish();
      }

      image.prepare(
          "INSERT INTO images (analysis_id, position, path, file_size, sha256, width, height,"
          " background_r, background_g, background_b, threshold1, threshold2, mask_from_file,"
          " objects_added) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (std::size_t k = 0; k < a.images.size(); ++k) {
        const AnalysedImage& i = a.images[k];
        const ImageFileDigest file = k < a.image_files.size() ? a.image_files[k] : ImageFileDigest{};
        Run(image, {qint64(id), int(k), Text(i.path),
                    file.size >= 0 ? QVariant(qint64(file.size)) : QVariant(QMetaType(QMetaType::LongLong)),
                    file.sha256.empty() ? QVariant(QMetaType(QMetaType::QString)) : Text(file.sha256),
                    i.width_px, i.height_px, int(i.background.r), int(i.background.g),
                    int(i.background.b), OptionalLevelValue(i.threshold1),
                    OptionalLevelValue(i.threshold2), int(i.mask_from_file), i.objects_added});
      }
      fraction.prepare(
          "INSERT INTO fractions (analysis_id, fraction, area_share, count_share, objects,"
          " lower_mm, upper_mm) VALUES (?, ?, ?, ?, ?, ?, ?)");
      for (int f = 0; f < kFractionCount; ++f) {
        const JournalFraction& r = a.fractions[static_cast<std::size_t>(f)];
        Run(fraction, {qint64(id), f, r.area_share, r.count_share, r.objects,
                       a.scheme.LowerBoundMm(f),
                       f == 0 ? QVariant(QMetaType(QMetaType::Double))
                              : QVariant(a.scheme.UpperBoundMm(f))});
      }
      object.prepare(
          "INSERT INTO objects (analysis_id, number, image_position, view, bound_left, bound_top,"
          " bound_right, bound_bottom, centroid_x, centroid_y, thickness, height, pixel_count,"
          " area) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const JournalObject& o : a.objects) {
        Run(object, {qint64(id), o.number, o.image_position, ViewName(o.view), o.bounds.Left,
                     o.bounds.Top, o.bounds.Right, o.bounds.Bottom, double(o.centroid_x),
                     double(o.centroid_y), double(o.thickness_px), double(o.height_px),
                     double(o.pixel_count), double(o.area_px)});
      }
      detail::Commit(db_);
    } catch (...) {
      detail::Rollback(db_);
      throw;
    }
  } catch (const SqlFailure& e) {
    Fail("Не удалось записать анализ в журнал", e);
  }
  return id;
}

std::vector<AnalysisSummary> Journal::List(const AnalysisFilter& filter) {
  // Fixed pieces of text only; every value the user typed is bound.
  QString where = " WHERE 1 = 1";
  QVariantList values;
  if (!filter.sample_text.empty()) {
    where += IsPostgres() ? " AND strpos(a.sample_key, ?) > 0" : " AND instr(a.sample_key, ?) > 0";
    values << detail::SampleKey(QString::fromStdString(filter.sample_text));
  }
  if (filter.since.isValid()) {
    where += " AND a.started_at >= ?";
    values << DayStartUtc(filter.since);
  }
  if (filter.until.isValid()) {
    where += " AND a.started_at < ?";
    values << DayStartUtc(filter.until.addDays(1));
  }
  std::vector<AnalysisSummary> list;
  try {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // One row per analysis, its shares and counts as columns: far fewer rows
    // to step through than one per fraction.
    QString shares;
    for (const char* column : {"area_share", "count_share", "objects", "lower_mm"}) {
      for (int f = 0; f < kFractionCount; ++f)
        shares += QString(", MAX(CASE WHEN f.fraction = %1 THEN f.%2 END) AS %2_%1").arg(f).arg(column);
    }
    const QString sql =
        "SELECT a.id, a.started_at, a.sample, a.operator, a.objects_album, a.objects_filter" +
        shares + " FROM analyses a LEFT JOIN fractions f ON f.analysis_id = a.id" + where +
        " GROUP BY a.id ORDER BY a.started_at DESC, a.id DESC";
    if (!q.prepare(sql)) throw detail::FailureOf(q.lastError());
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) throw detail::FailureOf(q.lastError());
    const ColumnsByName q_row(q);
    while (q.next()) {
      AnalysisSummary s;
      s.id = q_row["id"].toLongLong();
      s.started_at = Std(q_row["started_at"]);
      s.sample = Std(q_row["sample"]);
      s.operator_name = OptionalStd(q_row["operator"]);
      s.objects_album = q_row["objects_album"].toInt();
      s.objects_filter = q_row["objects_filter"].toInt();
      std::array<double, kFractionCount> lower_mm{};
      for (std::size_t f = 0; f < kFractionCount; ++f) {
        const QString n = QString::number(f);
        s.area_share[f] = q_row["area_share_" + n].toDouble();
        s.count_share[f] = q_row["count_share_" + n].toDouble();
        s.objects[f] = q_row["objects_" + n].toInt();
        lower_mm[f] = q_row["lower_mm_" + n].toDouble();
      }
      s.scheme = SchemeOf(lower_mm);
      list.push_back(std::move(s));
    }
  } catch (const SqlFailure& e) {
    Fail("Не удалось прочитать журнал анализов", e);
  }
  return list;
}

std::optional<AnalysisRecord> Journal::Load(std::int64_t id) {
  AnalysisRecord a;
  try {
    QSqlQuery head = Exec(db_,
                          "SELECT id, started_at, finished_at, sample, operator, program_version,"
                          " filter_ran, objects_album, objects_filter, segmentation"
                          " FROM analyses WHERE id = ?",
                          {qint64(id)});
    if (!head.next()) return std::nullopt;
    const ColumnsByName head_row(head);
    a.id = head_row["id"].toLongLong();
    a.started_at = Std(head_row["started_at"]);
    a.finished_at = Std(head_row["finished_at"]);
    a.sample = Std(head_row["sample"]);
    a.operator_name = OptionalStd(head_row["operator"]);
    a.program_version = Std(head_row["program_version"]);
    a.filter_ran = head_row["filter_ran"].toInt() != 0;
    a.objects_album = head_row["objects_album"].toInt();
    a.objects_filter = head_row["objects_filter"].toInt();
    a.segmentation = ParseSegmentationMode(Std(head_row["segmentation"]))
                         .value_or(SegmentationMode::kStandard);
    head.finish();

    QSqlQuery images = Exec(db_,
                            "SELECT position, path, file_size, sha256, width, height, background_r,"
                            " background_g, background_b, threshold1, threshold2, mask_from_file,"
                            " objects_added FROM images WHERE analysis_id = ? ORDER BY position",
                            {qint64(id)});
    const ColumnsByName images_row(images);
    while (images.next()) {
      AnalysedImage i;
      ImageFileDigest file;
      i.path = Std(images_row["path"]);
      const QVariant file_size = images_row["file_size"];
      file.size = file_size.isNull() ? -1 : file_size.toLongLong();
      file.sha256 = Std(images_row["sha256"]);
      i.segmentation = a.segmentation;
      i.width_px = images_row["width"].toInt();
      i.height_px = images_row["height"].toInt();
      i.background = {static_cast<std::uint8_t>(images_row["background_b"].toInt()),
                      static_cast<std::uint8_t>(images_row["background_g"].toInt()),
                      static_cast<std::uint8_t>(images_row["background_r"].toInt())};
      i.threshold1 = OptionalLevel(images_row["threshold1"]);
      i.threshold2 = OptionalLevel(images_row["threshold2"]);
      i.mask_from_file = images_row["mask_from_file"].toInt() != 0;
      i.objects_added = images_row["objects_added"].toInt();
      i.first_object = a.images.empty() ? 0 : a.images.back().first_object + a.images.back().objects_added;
      a.images.push_back(std::move(i));
      a.image_files.push_back(std::move(file));
    }
    QSqlQuery fractions = Exec(db_,
                               "SELECT fraction, area_share, count_share, objects, lower_mm"
                               " FROM fractions WHERE analysis_id = ? ORDER BY fraction",
                               {qint64(id)});
    std::array<double, kFractionCount> lower_mm{};
    const ColumnsByName fractions_row(fractions);
    while (fractions.next()) {
      const int f = fractions_row["fraction"].toInt();
      if (f < 0 || f >= kFractionCount) continue;
      a.fractions[static_cast<std::size_t>(f)] = {fractions_row["area_share"].toDouble(),
                                                  fractions_row["count_share"].toDouble(),
                                                  fractions_row["objects"].toInt()};
      lower_mm[static_cast<std::size_t>(f)] = fractions_row["lower_mm"].toDouble();
    }
    a.scheme = SchemeOf(lower_mm);
    QSqlQuery objects =
        Exec(db_,
             "SELECT number, image_position, view, bound_left, bound_top, bound_right,"
             " bound_bottom, centroid_x, centroid_y, thickness, height, pixel_count, area"
             " FROM objects WHERE analysis_id = ? ORDER BY number",
             {qint64(id)});
    const ColumnsByName objects_row(objects);
    while (objects.next()) {
      JournalObject o;
      const auto number = [&](const char* column) {
        return static_cast<float>(objects_row[column].toDouble());
      };
      o.number = objects_row["number"].toInt();
      o.image_position = objects_row["image_position"].toInt();
      o.view = objects_row["view"].toString() == "filter" ? AlbumViewId::kFilter
                                                            : AlbumViewId::kThumbs;
      o.bounds = {objects_row["bound_left"].toInt(), objects_row["bound_top"].toInt(),
                  objects_row["bound_right"].toInt(), objects_row["bound_bottom"].toInt()};
      o.centroid_x = number("centroid_x");
      o.centroid_y = number("centroid_y");
      o.thickness_px = number("thickness");
      o.height_px = number("height");
      o.pixel_count = number("pixel_count");
      o.area_px = number("area");
      a.objects.push_back(o);
    }
  } catch (const SqlFailure& e) {
    Fail("Не удалось прочитать журнал анализов", e);
  }
  return a;
}

}  // namespace vemo
