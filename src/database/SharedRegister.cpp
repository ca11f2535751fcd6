#include "database/SharedRegister.h"

#include "core/platform/LocaleFormat.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringEncoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>

namespace quilo {

namespace {

// The sixteen field columns, in the order of the fields of a licence line (the field table's).
const std::array<const char*, FieldCount> FieldColumns = [] {
    std::array<const char*, FieldCount> columns{};
    for (int field = 0; field < FieldCount; ++field)
        columns[size_t(field)] = licenceField(field).sqlColumn;
    return columns;
}();

// The connection options an address may carry (libpq's names).
const QStringList& allowedOptions() {
    static const QStringList options = {
        QStringLiteral("sslmode"),          QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),           QStringLiteral("sslcrl"),      QStringLiteral("connect_timeout"),
        QStringLiteral("application_name"), QStringLiteral("passfile"),    QStringLiteral("target_session_attrs"),
    };
    return options;
}

QString columnList() {
    QStringList columns;
    for (const char* column : FieldColumns)
        columns.append(QLatin1String(column));
    return columns.join(QLatin1String(", "));
}

// The text after the sixteenth field as the more_fields column keeps it: the fields behind
// the sixteenth, each after a ";" (as the line has them). A value another tool wrote without
// the leading ";" gets one, so that it never glues onto the product key.
QString withSeparatorBefore(const QString& moreFields) {
    if (moreFields.isEmpty() || moreFields.startsWith(FieldSeparator))
        return moreFields;
    return FieldSeparator + moreFields;
}

// The sixteen fields of a line (missing ones empty) and the text behind them.
QStringList columnValues(const QString& line) {
    const Licence licence = LicenceFormat::readFields(line);
    QStringList fields = licence.allValues();
    fields.append(licence.after());
    return fields;
}

// One value as it goes into a line without being changed: quoted (inner quotes doubled) only
// where the splitter would read it otherwise, so that blanks and line breaks another tool
// wrote stay as they are.
QString keptField(const QString& value) {
    if (!value.contains(FieldSeparator) && !value.startsWith(QLatin1Char('"')))
        return value;
    QString text = value;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The line of a record whose columns were changed by other means: the columns as they are.
QString lineOfColumns(const QStringList& fields, const QString& moreFields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += FieldSeparator;
        line += keptField(fields.at(i));
    }
    return line + withSeparatorBefore(moreFields);
}

// Whether `line` reads as the sixteen `fields` and the text `after` them. Most lines are the
// fields joined by ";" with nothing quoted: those are checked in place, without splitting.
bool holdsColumns(const QString& line, const QStringList& fields, const QString& after) {
    const QStringView text(line);
    qsizetype pos = 0;
    bool plain = after.isEmpty() || after.startsWith(FieldSeparator);
    for (qsizetype i = 0; plain && i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        // A quote at the start or a ";" inside makes the splitter read it otherwise.
        plain = !field.startsWith(QLatin1Char('"')) && !field.contains(FieldSeparator);
        if (plain && i > 0)
            plain = pos < text.size() && text.at(pos++) == FieldSeparator;
        plain = plain && text.mid(pos, field.size()) == field;
        pos += field.size();
    }
    if (plain && text.mid(pos) == after)
        return true;
    const Licence read = LicenceFormat::readFields(line);
    return read.allValues() == fields && read.after() == after;
}

// UTF-8 bytes as a value for COPY's text format: a backslash, tab, line feed and carriage
// return escaped.
void appendCopyBytes(QByteArray& out, const char* bytes, qsizetype size) {
    const char* end = bytes + size;
    for (const char* p = bytes; p < end; ++p) {
        const char c = *p;
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void appendCopyValue(QByteArray& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    appendCopyBytes(out, bytes.constData(), bytes.size());
}

// A value of COPY's text format (from `begin` to `end`); `null` tells whether it is \N.
QString copyValue(const char* begin, const char* end, bool* null = nullptr) {
    if (null)
        *null = end - begin == 2 && begin[0] == '\\' && begin[1] == 'N';
    const char* slash = static_cast<const char*>(std::memchr(begin, '\\', size_t(end - begin)));
    if (!slash)
        return QString::fromUtf8(begin, end - begin);
    QByteArray bytes;
    bytes.reserve(end - begin);
    for (const char* p = begin; p < end; ++p) {
        if (*p != '\\' || p + 1 == end) {
            bytes += *p;
            continue;
        }
        switch (*++p) {
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'v':
            bytes += '\v';
            break;
        default:
            bytes += *p;
        }
    }
    return QString::fromUtf8(bytes);
}

// The layout of each schema version, from the one before (the first from nothing).
const char* const SchemaSteps[SharedRegister::SchemaVersion] = {
    // 1: the records, and who deleted which.
    "CREATE TABLE quilo_licences ("
    " id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    " vendor text NOT NULL DEFAULT '', street text NOT NULL DEFAULT '', email text NOT NULL DEFAULT '',"
    " start_date text NOT NULL DEFAULT '', end_date text NOT NULL DEFAULT '', software text NOT NULL DEFAULT '',"
    " country text NOT NULL DEFAULT '', web text NOT NULL DEFAULT '', postcode text NOT NULL DEFAULT '',"
    " city text NOT NULL DEFAULT '', phone text NOT NULL DEFAULT '', fax text NOT NULL DEFAULT '',"
    " price text NOT NULL DEFAULT '', users text NOT NULL DEFAULT '', licensee text NOT NULL DEFAULT '',"
    " product_key text NOT NULL DEFAULT '',"
    " more_fields text NOT NULL DEFAULT '',"
    " line text,"
    " row_version integer NOT NULL DEFAULT 1,"
    " changed_by text NOT NULL DEFAULT current_user,"
    " changed_at timestamptz NOT NULL DEFAULT now());"
    "CREATE TABLE quilo_deleted ("
    " id bigint PRIMARY KEY,"
    " deleted_by text NOT NULL DEFAULT current_user,"
    " deleted_at timestamptz NOT NULL DEFAULT now())",
    // 2: the server moves the row version on and notes who changed or deleted a row when,
    // whoever writes; the register's settings (its date format). Everyone who may connect
    // reads the settings and may set one that is not set yet.
    "CREATE TABLE quilo_settings (name text PRIMARY KEY, value text NOT NULL);"
    "GRANT SELECT, INSERT ON quilo_settings TO PUBLIC;"
    "CREATE FUNCTION quilo_note_change() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  NEW.row_version := OLD.row_version + 1;"
    "  NEW.changed_by := current_user;"
    "  NEW.changed_at := now();"
    "  RETURN NEW;"
    " END $$;"
    "CREATE TRIGGER quilo_note_change BEFORE UPDATE ON quilo_licences"
    " FOR EACH ROW EXECUTE FUNCTION quilo_note_change();"
    "CREATE FUNCTION quilo_note_deletion() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  INSERT INTO quilo_deleted (id) VALUES (OLD.id)"
    "   ON CONFLICT (id) DO UPDATE SET deleted_by = current_user, deleted_at = now();"
    "  RETURN OLD;"
    " END $$;"
    "CREATE TRIGGER quilo_note_deletion AFTER DELETE ON quilo_licences"
    " FOR EACH ROW EXECUTE FUNCTION quilo_note_deletion()",
    // 3: the history of every change, kept by the server whoever writes: a record's values
    // before and after each change or deletion, who (the login) and when. The function runs
    // with its owner's rights, so that members write history only through their changes and
    // read it only where they are given SELECT; it finds its tables in the register's own
    // schema, whatever search path the caller has. The settings say whether it is kept
    // ('history': 'on' or 'off') and for how many years (0: for good); set here, so that only
    // those who may change the settings change them.
    "CREATE TABLE quilo_history ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " licence_id bigint NOT NULL,"
    " action text NOT NULL,"
    " changed_by text NOT NULL,"
    " changed_at timestamptz NOT NULL DEFAULT now(),"
    " old_values jsonb NOT NULL,"
    " new_values jsonb);"
    "CREATE INDEX quilo_history_licence ON quilo_history (licence_id);"
    "CREATE INDEX quilo_history_time ON quilo_history (changed_at);"
    "INSERT INTO quilo_settings (name, value) VALUES ('history', 'on'), ('history_years', '0')"
    " ON CONFLICT (name) DO NOTHING;"
    "CREATE FUNCTION quilo_keep_history() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
    " DECLARE"
    "  kept text := (SELECT value FROM quilo_settings WHERE name = 'history');"
    "  years text := (SELECT value FROM quilo_settings WHERE name = 'history_years');"
    "  before jsonb := to_jsonb(OLD) - 'row_version' - 'changed_by' - 'changed_at' - 'line';"
    "  after jsonb;"
    " BEGIN"
    "  IF kept = 'off' THEN RETURN NULL; END IF;"
    "  IF TG_OP = 'UPDATE' THEN"
    "   after := to_jsonb(NEW) - 'row_version' - 'changed_by' - 'changed_at' - 'line';"
    "   IF after = before THEN RETURN NULL; END IF;"
    "  END IF;"
    "  INSERT INTO quilo_history (licence_id, action, changed_by, old_values, new_values)"
    "   VALUES (OLD.id, CASE TG_OP WHEN 'UPDATE' THEN 'changed' ELSE 'deleted' END, session_user, before, after);"
    "  IF years ~ '^[0-9]{1,4}$' AND years::integer > 0 THEN"
    "   DELETE FROM quilo_history WHERE changed_at < now() - make_interval(years => years::integer);"
    "  END IF;"
    "  RETURN NULL;"
    " END $$;"
    "DO $$ BEGIN"
    " EXECUTE format('ALTER FUNCTION quilo_keep_history() SET search_path = %I, pg_temp', current_schema());"
    " END $$;"
    "REVOKE ALL ON FUNCTION quilo_keep_history() FROM PUBLIC;"
    "CREATE TRIGGER quilo_keep_history AFTER UPDATE OR DELETE ON quilo_licences"
    " FOR EACH ROW EXECUTE FUNCTION quilo_keep_history()",
    // 4: added records are in the history too (no values before), and every entry says what
    // the change was as the licence file's history does: added, changed or deleted, or what
    // the program noted for its transaction in the setting quilo.change_kind (an import, a
    // renewal, a restore of an earlier version). Any other noted word is not taken, and a
    // deletion is always one. Added rows are kept once per statement, all of them with one
    // insert (an import adds a row for every record); old entries are pruned once per
    // transaction.
    "ALTER TABLE quilo_history ALTER COLUMN old_values DROP NOT NULL;"
    "CREATE OR REPLACE FUNCTION quilo_keep_history() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
    " DECLARE"
    "  kept text := (SELECT value FROM quilo_settings WHERE name = 'history');"
    "  noted text := current_setting('quilo.change_kind', true);"
    "  kind text := CASE TG_OP WHEN 'UPDATE' THEN 'changed' ELSE 'deleted' END;"
    "  before jsonb := to_jsonb(OLD) - 'row_version' - 'changed_by' - 'changed_at' - 'line';"
    "  after jsonb;"
    " BEGIN"
    "  IF kept = 'off' THEN RETURN NULL; END IF;"
    "  IF TG_OP = 'UPDATE' THEN"
    "   after := to_jsonb(NEW) - 'row_version' - 'changed_by' - 'changed_at' - 'line';"
    "   IF after = before THEN RETURN NULL; END IF;"
    "   IF noted IN ('imported', 'renewed', 'restored') THEN kind := noted; END IF;"
    "  END IF;"
    "  INSERT INTO quilo_history (licence_id, action, changed_by, old_values, new_values)"
    "   VALUES (OLD.id, kind, session_user, before, after);"
    "  PERFORM quilo_prune_history();"
    "  RETURN NULL;"
    " END $$;"
    "CREATE FUNCTION quilo_keep_added() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
    " DECLARE"
    "  kept text := (SELECT value FROM quilo_settings WHERE name = 'history');"
    "  noted text := current_setting('quilo.change_kind', true);"
    " BEGIN"
    "  IF kept = 'off' THEN RETURN NULL; END IF;"
    "  INSERT INTO quilo_history (licence_id, action, changed_by, old_values, new_values)"
    "   SELECT n.id, CASE WHEN noted IN ('imported', 'renewed', 'restored') THEN noted ELSE 'added' END,"
    "    session_user, NULL, to_jsonb(n) - 'row_version' - 'changed_by' - 'changed_at' - 'line'"
    "   FROM added n ORDER BY n.id;"
    "  PERFORM quilo_prune_history();"
    "  RETURN NULL;"
    " END $$;"
    "CREATE FUNCTION quilo_prune_history() RETURNS void LANGUAGE plpgsql SECURITY DEFINER AS $$"
    " DECLARE"
    "  years text := (SELECT value FROM quilo_settings WHERE name = 'history_years');"
    " BEGIN"
    "  IF years ~ '^[0-9]{1,4}$' AND years::integer > 0"
    "   AND current_setting('quilo.history_pruned', true) IS DISTINCT FROM 'yes' THEN"
    "   DELETE FROM quilo_history WHERE changed_at < now() - make_interval(years => years::integer);"
    "   PERFORM set_config('quilo.history_pruned', 'yes', true);"
    "  END IF;"
    " END $$;"
    "DO $$ BEGIN"
    " EXECUTE format('ALTER FUNCTION quilo_keep_history() SET search_path = %I, pg_temp', current_schema());"
    " EXECUTE format('ALTER FUNCTION quilo_keep_added() SET search_path = %I, pg_temp', current_schema());"
    " EXECUTE format('ALTER FUNCTION quilo_prune_history() SET search_path = %I, pg_temp', current_schema());"
    " END $$;"
    "REVOKE ALL ON FUNCTION quilo_keep_history() FROM PUBLIC;"
    "REVOKE ALL ON FUNCTION quilo_keep_added() FROM PUBLIC;"
    "REVOKE ALL ON FUNCTION quilo_prune_history() FROM PUBLIC;"
    "CREATE TRIGGER quilo_keep_added AFTER INSERT ON quilo_licences REFERENCING NEW TABLE AS added"
    " FOR EACH STATEMENT EXECUTE FUNCTION quilo_keep_added()",
};

// The key of the advisory lock taken while the tables are made or brought up to date.
constexpr const char* SetUpLockKey = "7137690";

// A moment as the server gives it in UTC ("YYYY-MM-DDTHH:MM:SSZ").
const char UtcMoment[] = "to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

QString translated(const char* text) {
    return QCoreApplication::translate("quilo::DatabaseError", text);
}

// The date format of end dates, by the rule the licence file uses.
QString patternOfEndDates(const QStringList& endDates) {
    return detectDateFormat(endDates, QDate::currentDate()).pattern();
}

} // namespace

bool DatabaseAddress::parse(const QString& text, DatabaseAddress& address, QString* problem) {
    const auto refuse = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(QStringLiteral("it is not an address"));
    if (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))
        return refuse(QStringLiteral("it does not begin with postgresql://"));
    DatabaseAddress result;
    result.user = url.userName(QUrl::FullyDecoded);
    result.password = url.password(QUrl::FullyDecoded);
    result.host = url.host(QUrl::FullyDecoded);
    result.port = url.port(-1);
    if (result.port == 0)
        return refuse(QStringLiteral("the port is not a number from 1 to 65535"));
    result.database = url.path(QUrl::FullyDecoded).mid(1);
    if (result.database.isEmpty() || result.database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("it names no database"));
    // "postgresql://anna:2024/Summer@db/x" reads as host anna, port 2024 and a database
    // "Summer@db/x": a password with a "/" that was not percent-encoded. Refused, so that
    // the password is never taken for a database name and shown.
    if (result.database.contains(QLatin1Char('@')))
        return refuse(QStringLiteral("a \"/\" in the user name or password is not percent-encoded"));
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            result.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            result.port = value.toInt(&ok);
            if (!ok || result.port <= 0 || result.port > 65535)
                return refuse(QStringLiteral("the port is not a number from 1 to 65535"));
        } else if (key == QLatin1String("user")) {
            result.user = value;
        } else if (allowedOptions().contains(key)) {
            // The driver separates its options with ";".
            if (value.contains(QLatin1Char(';')))
                return refuse(QStringLiteral("the option %1 holds a \";\"").arg(key));
            result.options.append({key, value});
        } else {
            return refuse(QStringLiteral("the option \"%1\" is not known").arg(key));
        }
    }
    address = result;
    return true;
}

DatabaseAddress DatabaseAddress::read(const QString& text) {
    DatabaseAddress address;
    QString problem;
    if (!parse(text, address, &problem))
        throw DatabaseError(DatabaseError::BadAddress, text, problem);
    return address;
}

QString DatabaseAddress::withoutPassword() const {
    // Written by hand: QUrl drops the "//" of an address without a host (postgresql:///db).
    const auto encoded = [](const QString& text, const char* keep = "") {
        return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
    };
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + QLatin1Char('@');
    // A socket folder goes into the query: a path is no host name.
    const bool socketFolder = host.startsWith(QLatin1Char('/'));
    if (!socketFolder) {
        text += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : encoded(host, ".");
        if (port > 0)
            text += QLatin1Char(':') + QString::number(port);
    }
    text += QLatin1Char('/') + encoded(database);
    QStringList query;
    if (socketFolder) {
        query.append(QStringLiteral("host=") + encoded(host, "/"));
        if (port > 0)
            query.append(QStringLiteral("port=") + QString::number(port));
    }
    for (const auto& [key, value] : options)
        query.append(key + QLatin1Char('=') + encoded(value));
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return text;
}

// The server's and the driver's text, one trimmed line each (libpq indents its hints with tabs).
QString tidyServerText(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString tidy = line.simplified();
        if (!tidy.isEmpty())
            lines.append(tidy);
    }
    return lines.join(QLatin1Char('\n'));
}

QString addressWithoutPassword(const QString& text) {
    QString shown = text.trimmed();
    // The password stands between the first ":" behind "//" and the last "@"; it may hold any
    // character (also "#", "?", "/" and "@" that were not encoded), so nothing else marks its end.
    const qsizetype authority = shown.indexOf(QLatin1String("//"));
    const qsizetype at = shown.lastIndexOf(QLatin1Char('@'));
    if (authority >= 0 && at > authority) {
        const qsizetype colon = shown.indexOf(QLatin1Char(':'), authority + 2);
        if (colon >= 0 && colon < at)
            shown.remove(colon, at - colon);
    }
    // A password given as an option.
    static const QRegularExpression option(QStringLiteral("(password=)[^&]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    shown.replace(option, QStringLiteral("\\1…"));
    return shown;
}

DatabaseError::DatabaseError(Kind kind, QString where, QString serverText, QString detail, int seconds)
    : m_kind(kind), m_where(kind == BadAddress ? addressWithoutPassword(where) : std::move(where)),
      m_serverText(tidyServerText(serverText)), m_detail(std::move(detail)), m_seconds(seconds) {
    setWhat(QStringLiteral("%1: %2 %3").arg(m_where, m_detail, m_serverText).simplified());
}

QString DatabaseError::message() const {
    const auto withServerText = [this](const QString& text) {
        return m_serverText.isEmpty() ? text : text + QLatin1Char('\n') + m_serverText;
    };
    switch (m_kind) {
    case CannotConnect:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError", "Cannot connect to the shared register %1.\n%2"))
            .arg(m_where, m_serverText);
    case Failed:
        return withServerText(
            translated(QT_TRANSLATE_NOOP("quilo::DatabaseError", "The command could not be completed in the shared "
                                                                 "register %1; the register holds all of it or none."))
                .arg(m_where));
    case NewerSchema:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The shared register %1 was set up by a newer version of Quilo."))
            .arg(m_where);
    case NotEmpty:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The shared register %1 already holds records; an import only fills "
                                            "an empty one."))
            .arg(m_where);
    case BadAddress:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError", "\"%1\" is no PostgreSQL address: %2"))
            .arg(m_where, m_serverText);
    case LockWait:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The shared register %1 waited %2 seconds for a lock that another "
                                            "session holds (an open transaction in another program); nothing of "
                                            "the command was written. Try again when that session has ended."))
            .arg(m_where)
            .arg(m_seconds);
    case NoAnswer:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The server of the shared register %1 did not answer within %2 "
                                            "seconds; nothing of the command was written."))
            .arg(m_where)
            .arg(m_seconds);
    case MissingGrant:
        return withServerText(
            translated(QT_TRANSLATE_NOOP("quilo::DatabaseError", "Your login role lacks a grant in the shared register "
                                                                 "%1: %2. The register's owner can give it."))
                .arg(m_where, m_detail));
    case NotRead:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The records of the shared register %1 have not been read yet, so "
                                            "nothing was written into it. Reload the records first."))
            .arg(m_where);
    case BadCharacter:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "Nothing was written into the shared register %1: %2 holds a NUL "
                                            "character, which a register cannot keep."))
            .arg(m_where, m_detail);
    case OtherDateFormat:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "Nothing was written into the shared register %1: it keeps its dates "
                                            "as %2, and \"%3\" is not written so. Reload the records and save "
                                            "again."))
            .arg(m_where, m_detail, m_serverText);
    case MaybeWritten:
        return m_seconds > 0
                   ? translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                                  "The server of the shared register %1 did not answer within %2 "
                                                  "seconds after the change was sent to be written: it may have "
                                                  "been written. Reload to check."))
                         .arg(m_where)
                         .arg(m_seconds)
                   : withServerText(translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                                                 "The connection to the shared register %1 broke "
                                                                 "after the change was sent to be written: it may "
                                                                 "have been written. Reload to check."))
                                        .arg(m_where));
    case Cancelled:
        return translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                            "The command was cancelled; nothing of it was written into the shared "
                                            "register %1."))
            .arg(m_where);
    case NeedsOwner:
        return withServerText(translated(QT_TRANSLATE_NOOP("quilo::DatabaseError",
                                                           "The tables of the shared register %1 must be brought up "
                                                           "to date for this version of Quilo by a role that may "
                                                           "change them (their owner): start Quilo once as that "
                                                           "role."))
                                  .arg(m_where));
    }
    return m_serverText;
}

// ---------------------------------------------------------------------------------------
// The worker: a thread with the register's connection. The calling thread hands it one
// command at a time and waits for it with its events running (SharedRegister::run).

// What the calling thread and the worker share about one command.
struct SharedRegister::Call {
    Call() { clock.start(); }
    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
    // Done, or (with `firstPartOnly`) its first part handed over.
    bool isReady(bool firstPartOnly) {
        std::lock_guard lock(mutex);
        return done || (firstPartOnly && firstPart);
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool firstPart = false; // a read handed over its first part and goes on in the background
    std::exception_ptr error;
    QElapsedTimer clock;                 // started when the command was handed over
    std::atomic<qint64> lastActivity{0}; // when the worker last heard from the server (ms of clock)
    // Many records written at once: the server may work on them longer than the wait without a
    // word. A server that is gone still shows (the connection's keepalives, a closed socket), a
    // lock is still waited for only so long, and the user may still cancel.
    std::atomic<bool> patient{false};
    // A COMMIT (or a change outside a transaction) was sent and its answer has not come: the
    // change may be written whatever the caller hears. Guarded by mutex, as the next two.
    bool mayHaveWritten = false;
    bool commitSent = false; // its answer has not come: the command cannot be cancelled
    bool written = false;    // such a statement went through: nor can it then
    bool cancelled = false;
    std::atomic<bool> gaveUp{false}; // the server was silent for the wait: the worker was interrupted
    QEventLoop* loop = nullptr;      // the caller's wait (used on the calling thread only)
};

namespace {

// Wakes the caller's wait for `call` (its event loop runs on the calling thread).
void wakeCaller(const std::shared_ptr<SharedRegister::Call>& call) {
    call->finished.notify_all();
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [call] {
                if (call->loop)
                    call->loop->quit();
            },
            Qt::QueuedConnection);
}

// The server wants a password and none was given.
struct PasswordWanted {
    QString text;
};

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

void ignoreNotice(void*, const char*) {
    // Server notices (warnings about the session's settings and the like) tell the user of
    // a licence register nothing; they are not printed.
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

} // namespace

class SharedRegister::Worker {
public:
    Worker(QString where, int waitSeconds) : m_where(std::move(where)), m_wait(waitSeconds) {
        m_thread = std::thread([this] { loop(); });
    }
    ~Worker() {
        post([this] { close(); });
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }

    // Called from the waiting thread: wakes a worker that waits for a server that does not
    // answer (its socket is shut, so that libpq's wait ends with an error at once).
    void interrupt() {
        m_interrupted = true;
        const int socket = m_socket.load();
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    }

    // Called from the waiting thread: ends the command `call` unless its change may already
    // be written (a COMMIT was sent). The server is asked to cancel the statement at work; the
    // command then ends with Cancelled and its transaction is rolled back. False when too late.
    bool cancel(Call* call) {
        {
            std::lock_guard lock(call->mutex);
            if (call->done || call->commitSent || call->written)
                return false;
            call->cancelled = true;
        }
        std::lock_guard lock(m_cancelMutex);
        if (m_cancel) {
            char reason[256];
            PQcancel(m_cancel, reason, sizeof reason);
        }
        return true;
    }

    // --- on the worker's thread ---

    // Lets the statements of this transaction take as long as their records need (see
    // Call::patient).
    void allowLongStatements() {
        exec(QStringLiteral("SET LOCAL statement_timeout = 0"));
        if (m_call)
            m_call->patient = true;
    }

    void begin(const std::shared_ptr<Call>& call) {
        m_callHeld = call;
        m_call = call.get();
        m_interrupted = false;
        touch();
    }
    // A read hands over its first part: the caller goes on while the rest is read.
    void reportFirstPart() {
        if (!m_call)
            return;
        {
            std::lock_guard lock(m_call->mutex);
            m_call->firstPart = true;
        }
        wakeCaller(m_callHeld);
    }
    // Ends the command when the caller gave up on it or cancelled it: nothing more is sent.
    void checkInterrupted() const {
        if (m_interrupted)
            throw DatabaseError(DatabaseError::NoAnswer, m_where, {}, {}, m_wait);
        if (isCancelled())
            throw DatabaseError(DatabaseError::Cancelled, m_where);
    }
    // Notes, before `sql` is sent, whether it may make a change lasting (a COMMIT, or a change
    // outside a transaction); throws Cancelled instead when the caller cancelled the command.
    void noteSending(const QString& sql, const char* privilege) {
        checkInterrupted();
        const bool lasting = sql == QLatin1String("COMMIT") ||
                             (std::strcmp(privilege, "SELECT") != 0 && PQtransactionStatus(m_conn) == PQTRANS_IDLE);
        if (!lasting || !m_call)
            return;
        std::lock_guard lock(m_call->mutex);
        if (m_call->cancelled)
            throw DatabaseError(DatabaseError::Cancelled, m_where);
        m_call->mayHaveWritten = true;
        // A change outside a transaction may still be cancelled: the server's answer says
        // whether it was written. A COMMIT is not.
        m_call->commitSent = sql == QLatin1String("COMMIT");
    }
    bool isCancelled() const {
        if (!m_call)
            return false;
        std::lock_guard lock(m_call->mutex);
        return m_call->cancelled;
    }
    bool mayHaveWritten() const {
        if (!m_call)
            return false;
        std::lock_guard lock(m_call->mutex);
        return m_call->mayHaveWritten;
    }
    void end() {
        m_call = nullptr;
        m_callHeld.reset();
    }
    // The server answered: the wait for it starts anew.
    void touch() {
        if (m_call)
            m_call->lastActivity = m_call->clock.elapsed();
    }

    bool isOpen() const { return m_conn != nullptr; }
    bool tablesReady() const { return m_tablesReady; }

    // After a failed command: a connection in the middle of something is not trusted again
    // (the server rolls back what it had begun when it goes); the next command connects anew.
    void afterFailure() {
        if (m_conn && (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE))
            close();
    }

    void close() {
        m_socket = -1;
        {
            std::lock_guard lock(m_cancelMutex);
            if (m_cancel)
                PQfreeCancel(m_cancel);
            m_cancel = nullptr;
        }
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        m_tablesReady = false;
    }

    // Whether the open connection still answers (a restart or a timeout may have ended it).
    bool answers() {
        checkInterrupted();
        const Result result(PQexec(m_conn, "SELECT 1"));
        touch();
        return PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    }

    void open(const DatabaseAddress& address, const QString& password) {
        checkInterrupted();
        QList<QByteArray> keys;
        QList<QByteArray> values;
        const auto set = [&](const char* key, const QString& value) {
            keys.append(key);
            values.append(utf8(value));
        };
        if (!address.host.isEmpty())
            set("host", address.host);
        if (address.port > 0)
            set("port", QString::number(address.port));
        set("dbname", address.database);
        if (!address.user.isEmpty())
            set("user", address.user);
        if (!password.isEmpty())
            set("password", password);
        bool named = false;
        for (const auto& [key, value] : address.options) {
            set(key.toLatin1().constData(), value);
            named = named || key == QLatin1String("application_name");
        }
        if (!named)
            set("application_name", QStringLiteral("quilo"));
        set("connect_timeout", QString::number(m_wait));
        set("client_encoding", QStringLiteral("UTF8"));
        // A server that stops answering over TCP (a cable pulled) is given up after the wait.
        set("keepalives", QStringLiteral("1"));
        set("keepalives_idle", QString::number(std::max(1, m_wait / 2)));
        set("keepalives_interval", QStringLiteral("1"));
        set("keepalives_count", QString::number(std::max(1, m_wait / 2)));
        set("tcp_user_timeout", QString::number(m_wait * 1000));
        std::vector<const char*> k;
        std::vector<const char*> v;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            k.push_back(keys.at(i).constData());
            v.push_back(values.at(i).constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        PGconn* conn = PQconnectStartParams(k.data(), v.data(), 0);
        if (!conn)
            throw DatabaseError(DatabaseError::CannotConnect, m_where, QStringLiteral("out of memory"));
        // The whole connect, over every address of a host list, ends within the wait; a caller
        // that gives up on it (or cancels it) ends it at once, and no connection is left.
        QElapsedTimer clock;
        clock.start();
        const qint64 deadline = qint64(m_wait) * 1000;
        PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
        while (PQstatus(conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
            const int socket = PQsocket(conn);
            m_socket = socket;
            if (m_interrupted || isCancelled() || clock.elapsed() >= deadline) {
                m_socket = -1;
                PQfinish(conn);
                checkInterrupted();
                throw DatabaseError(DatabaseError::NoAnswer, m_where, {}, {}, m_wait);
            }
            pollfd ready{socket, short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const int slice = int(std::min<qint64>(100, deadline - clock.elapsed()));
            if (socket < 0 || ::poll(&ready, 1, std::max(1, slice)) > 0)
                polling = PQconnectPoll(conn);
        }
        m_socket = -1;
        touch();
        if (PQstatus(conn) != CONNECTION_OK) {
            const QString reason = QString::fromUtf8(PQerrorMessage(conn));
            const bool wantsPassword = PQconnectionNeedsPassword(conn) && password.isEmpty();
            PQfinish(conn);
            if (wantsPassword)
                throw PasswordWanted{reason};
            throw DatabaseError(DatabaseError::CannotConnect, m_where, reason);
        }
        PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
        m_conn = conn;
        m_socket = PQsocket(conn);
        {
            std::lock_guard lock(m_cancelMutex);
            m_cancel = PQgetCancel(conn);
        }
        // The server ends a wait for another session's lock, and a statement, before the
        // caller gives up on it, so that the message can say which it was. A connection
        // without these limits is not kept.
        const int ms = std::max(1000, m_wait * 1000 - 1000);
        try {
            exec(QStringLiteral("SET lock_timeout = %1; SET statement_timeout = %2").arg(ms).arg(ms + 500));
        } catch (...) {
            close();
            throw;
        }
    }

    // Runs a statement with its values bound; throws on failure. `privilege` is what it needs
    // on quilo_licences (for the message when a grant is missing).
    Result exec(const QString& sql, const QList<QByteArray>& params = {}, const char* privilege = "SELECT") {
        noteSending(sql, privilege);
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const QByteArray& value : params)
            values.push_back(value.constData());
        const QByteArray statement = utf8(sql);
        Result result(params.isEmpty() ? PQexec(m_conn, statement.constData())
                                       : PQexecParams(m_conn, statement.constData(), int(values.size()), nullptr,
                                                      values.data(), nullptr, nullptr, 0));
        touch();
        const ExecStatusType status = PQresultStatus(result.get());
        if (m_call && result && PQstatus(m_conn) == CONNECTION_OK) {
            // The server answered: what it did is known.
            std::lock_guard lock(m_call->mutex);
            m_call->written = m_call->written ||
                              (m_call->mayHaveWritten && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK));
            m_call->mayHaveWritten = false;
            m_call->commitSent = false;
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN &&
            status != PGRES_COPY_OUT)
            fail(result.get(), privilege);
        return result;
    }

    [[noreturn]] void fail(const PGresult* result, const char* privilege = "SELECT") {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString text = QString::fromUtf8(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result)
                                                                                       : PQerrorMessage(m_conn));
        const QByteArray code = state ? QByteArray(state) : QByteArray();
        // The server's answer to a COMMIT (or to a change outside a transaction) was lost: it
        // may have written the change.
        if (PQstatus(m_conn) != CONNECTION_OK && mayHaveWritten())
            throw DatabaseError(DatabaseError::MaybeWritten, m_where, text);
        if (code == "57014" && isCancelled())
            throw DatabaseError(DatabaseError::Cancelled, m_where);
        if (code == "55P03")
            throw DatabaseError(DatabaseError::LockWait, m_where, {}, {}, m_wait);
        if (code == "57014")
            throw DatabaseError(DatabaseError::NoAnswer, m_where, {}, {}, m_wait);
        if (code == "42501")
            throw DatabaseError(DatabaseError::MissingGrant, m_where, text, missingGrant(text, privilege));
        throw DatabaseError(DatabaseError::Failed, m_where, text);
    }

    // The grant a refusal by the server names, as the statement that gives it.
    QString missingGrant(const QString& serverText, const char* privilege) const {
        static const QRegularExpression object(QStringLiteral("permission denied for (table|sequence|schema) (\\S+)"));
        const QRegularExpressionMatch match = object.match(serverText);
        QString what = QStringLiteral("%1 ON quilo_licences").arg(QLatin1String(privilege));
        if (match.hasMatch()) {
            const QString kind = match.captured(1);
            const QString name = match.captured(2);
            if (kind == QLatin1String("sequence"))
                what = QStringLiteral("USAGE ON SEQUENCE %1").arg(name);
            else if (kind == QLatin1String("schema"))
                what = QStringLiteral("USAGE ON SCHEMA %1").arg(name);
            else if (name == QLatin1String("quilo_deleted"))
                what = QStringLiteral("INSERT, UPDATE ON quilo_deleted");
            else if (name == QLatin1String("quilo_licences"))
                what = QStringLiteral("%1 ON quilo_licences").arg(QLatin1String(privilege));
            else
                what = QStringLiteral("SELECT ON %1").arg(name);
        }
        return QStringLiteral("GRANT %1 TO %2").arg(what, QString::fromUtf8(PQuser(m_conn)));
    }

    QString singleText(const QString& sql, const QList<QByteArray>& params = {}, bool* found = nullptr) {
        const Result result = exec(sql, params);
        const bool any = PQntuples(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0);
        if (found)
            *found = any;
        return any ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : QString();
    }

    // The register's date format; empty when none is kept yet.
    QString datePattern() {
        return singleText(QStringLiteral("SELECT value FROM quilo_settings WHERE name = 'date_format'"));
    }

    int schemaVersion() {
        bool exists = false;
        singleText(QStringLiteral("SELECT 1 WHERE to_regclass('quilo_schema') IS NOT NULL"), {}, &exists);
        if (!exists)
            return 0;
        const QString version = singleText(QStringLiteral("SELECT max(version) FROM quilo_schema"));
        return version.isEmpty() ? 0 : version.toInt();
    }

    // Makes the tables or brings them up to date. Only then the set-up lock is taken, and not
    // waited for longer than the wait: anyone may hold it.
    void setUp() {
        int version = schemaVersion();
        if (version > SchemaVersion)
            throw DatabaseError(DatabaseError::NewerSchema, m_where);
        if (version == SchemaVersion) {
            m_tablesReady = true;
            return;
        }
        // The lock is the session's (a transaction begun after it sees what the holder made);
        // a failure closes the connection, which lets it go.
        QElapsedTimer waited;
        waited.start();
        const qint64 most = std::max(1000, m_wait * 1000 - 1000);
        while (singleText(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(QLatin1String(SetUpLockKey))) !=
               QLatin1String("t")) {
            if (waited.elapsed() >= most) {
                close();
                throw DatabaseError(DatabaseError::LockWait, m_where, {}, {}, m_wait);
            }
            QThread::msleep(100);
        }
        try {
            exec(QStringLiteral("BEGIN"));
            // Another program may have done it meanwhile.
            version = schemaVersion();
            if (version > SchemaVersion)
                throw DatabaseError(DatabaseError::NewerSchema, m_where);
            if (version == 0)
                exec(QStringLiteral("CREATE TABLE quilo_schema (version integer NOT NULL)"));
            for (int step = version; step < SchemaVersion; ++step)
                exec(QString::fromLatin1(SchemaSteps[step]));
            if (version < SchemaVersion) {
                exec(QStringLiteral("DELETE FROM quilo_schema"));
                exec(QStringLiteral("INSERT INTO quilo_schema (version) VALUES ($1)"),
                     {QByteArray::number(SchemaVersion)});
            }
            // A register that holds records from before it kept a date format gets theirs.
            if (datePattern().isEmpty()) {
                const Result result = exec(QStringLiteral("SELECT end_date FROM quilo_licences"));
                QStringList endDates;
                for (int row = 0; row < PQntuples(result.get()); ++row)
                    endDates.append(QString::fromUtf8(PQgetvalue(result.get(), row, 0)));
                if (!endDates.isEmpty())
                    keepDatePattern(patternOfEndDates(endDates));
            }
            exec(QStringLiteral("COMMIT"));
            exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(SetUpLockKey)));
        } catch (const DatabaseError& error) {
            close();
            if (error.kind() == DatabaseError::MissingGrant)
                throw DatabaseError(DatabaseError::NeedsOwner, m_where, error.serverText());
            throw;
        } catch (...) {
            close();
            throw;
        }
        m_tablesReady = true;
    }

    // Keeps `pattern` as the register's date format unless it has one; returns the one it keeps.
    QString keepDatePattern(const QString& pattern, bool replace = false) {
        exec(QStringLiteral("INSERT INTO quilo_settings (name, value) VALUES ('date_format', $1) ON CONFLICT (name) "
                            "DO %1")
                 .arg(replace ? QStringLiteral("UPDATE SET value = EXCLUDED.value") : QStringLiteral("NOTHING")),
             {utf8(pattern)}, "INSERT");
        return datePattern();
    }

    // Notes for the history what the change in the open transaction is (the server's
    // trigger reads it): nothing for the kind the server finds itself (added, changed, deleted).
    void noteChangeKind(ChangeKind kind) {
        if (kind == ChangeKind::Added || kind == ChangeKind::Changed || kind == ChangeKind::Deleted)
            return;
        exec(QStringLiteral("SELECT set_config('quilo.change_kind', $1, true)"), {utf8(changeKindWord(kind))});
    }

    struct Records {
        LineList lines;
        QList<Row> rows;
        QString datePattern;
        bool unchanged = false; // the records read before, as they were
    };

    // Records as the rows come: the bytes of their lines as the server sends them (UTF-8),
    // so that a line is decoded only when it is asked for.
    struct RowsRead {
        QByteArray bytes;
        LineList lines; // without the bytes until taken
        QList<Row> rows;
        void appendUtf8(const char* begin, const char* end) {
            lines.appendBytes(bytes.size(), end - begin, LineList::Source::Utf8);
            bytes.append(begin, end - begin);
        }
        void appendText(const QString& text) { lines.appendText(text, LineList::Form::Utf8); }
        // The records read so far; the read may go on.
        Records taken(const QString& datePattern) const {
            Records records;
            records.lines = lines;
            records.lines.setBytes(bytes);
            records.rows = rows;
            records.datePattern = datePattern;
            return records;
        }
    };

    // Every record, in the order of their ids, and the date format, as of one moment. `known`
    // holds the records read before (their rows and lines): a record whose row version is
    // still the one read comes from there, as the server moves the version on with every
    // change, whoever makes it; only the others are fetched.
    Records readAll(const Records& known) {
        Records records;
        exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // As long as rows come in, the read goes on; a lock it waits for does not.
        exec(QStringLiteral("SET LOCAL statement_timeout = 0"));
        const QString pattern = datePattern();
        if (known.rows.isEmpty() || !readChanged(known, records)) {
            RowsRead rows;
            readRows(QString(), rows);
            records = rows.taken(pattern);
        }
        records.datePattern = pattern;
        exec(QStringLiteral("COMMIT"));
        sortById(records);
        return records;
    }

    // The first `firstRows` records (by id) and the date format into `first`, handed over
    // to the caller when there are more (reportFirstPart); then every record into `all`, all
    // of them as of one moment. When there are no more, `all` holds them and nothing is
    // handed over.
    void readInParts(int firstRows, Records& first, Records& all, const std::function<void()>& pause) {
        exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        exec(QStringLiteral("SET LOCAL statement_timeout = 0"));
        const QString pattern = datePattern();
        RowsRead rows;
        readRows(QStringLiteral(" ORDER BY id LIMIT %1").arg(qint64(firstRows) + 1), rows);
        if (rows.rows.size() > firstRows) {
            first = rows.taken(pattern);
            reportFirstPart();
            if (pause)
                pause();
            readRows(QStringLiteral(" WHERE id > %1").arg(rows.rows.last().id), rows);
        }
        exec(QStringLiteral("COMMIT"));
        all = rows.taken(pattern);
        sortById(all);
    }

    // Reads the records into `records` with those of `known` whose row version is unchanged;
    // false (nothing read) when most records changed, which are then better read whole.
    bool readChanged(const Records& known, Records& records) {
        QList<Row> current;
        current.reserve(known.rows.size());
        exec(QStringLiteral("COPY (SELECT id, row_version FROM quilo_licences) TO STDOUT"));
        for (;;) {
            char* buffer = nullptr;
            const int size = PQgetCopyData(m_conn, &buffer, 0);
            if (size < 0)
                break;
            const char* tab = static_cast<const char*>(std::memchr(buffer, '\t', size_t(size)));
            if (tab) {
                const int end = buffer[size - 1] == '\n' ? size - 1 : size;
                current.append({QByteArrayView(buffer, tab - buffer).toLongLong(),
                                QByteArrayView(tab + 1, buffer + end - tab - 1).toInt()});
            }
            PQfreemem(buffer);
            touch();
        }
        finishCopy("SELECT");
        QHash<qint64, qsizetype> knownAt;
        knownAt.reserve(known.rows.size());
        for (qsizetype i = 0; i < known.rows.size(); ++i)
            knownAt.insert(known.rows.at(i).id, i);
        // The version of each record now (-1: deleted), in the order of the records read before.
        QList<int> versionNow(known.rows.size(), -1);
        QStringList changedIds;
        QList<qint64> newIds;
        for (const Row& row : std::as_const(current)) {
            const auto at = knownAt.constFind(row.id);
            if (at != knownAt.cend())
                versionNow[*at] = row.version;
            if (at == knownAt.cend() || known.rows.at(*at).version != row.version)
                changedIds.append(QString::number(row.id));
            if (at == knownAt.cend())
                newIds.append(row.id);
        }
        if (changedIds.size() > current.size() / 2)
            return false;
        if (changedIds.isEmpty() && current.size() == known.rows.size()) {
            records.lines = known.lines;
            records.rows = known.rows;
            records.unchanged = true;
            return true;
        }
        RowsRead changed;
        if (!changedIds.isEmpty())
            readRows(QStringLiteral(" WHERE id = ANY('{%1}'::bigint[])").arg(changedIds.join(QLatin1Char(','))),
                     changed);
        QHash<qint64, qsizetype> changedAt;
        changedAt.reserve(changed.rows.size());
        for (qsizetype i = 0; i < changed.rows.size(); ++i)
            changedAt.insert(changed.rows.at(i).id, i);
        const LineList changedLines = changed.taken(QString()).lines;
        // The records read before that are still there, in their order; a changed one with
        // its line and version now.
        QList<int> kept;
        kept.reserve(known.rows.size());
        QList<Row> rows;
        rows.reserve(current.size());
        QList<std::pair<int, qsizetype>> fresh; // (place among the kept, index of the changed)
        for (qsizetype i = 0; i < known.rows.size(); ++i) {
            if (versionNow.at(i) < 0)
                continue; // deleted
            if (versionNow.at(i) == known.rows.at(i).version) {
                kept.append(int(i));
                rows.append(known.rows.at(i));
                continue;
            }
            const auto at = changedAt.constFind(known.rows.at(i).id);
            if (at == changedAt.cend())
                continue; // changed again and then deleted between the two reads: not there
            fresh.append({int(kept.size()), *at});
            kept.append(int(i));
            rows.append(changed.rows.at(*at));
        }
        records.lines = known.lines.picked(kept);
        for (const auto& [place, at] : std::as_const(fresh))
            records.lines.setText(place, changedLines.at(int(at)), LineList::Form::Utf8);
        // Records added since, behind them (the order of ids is made below).
        std::sort(newIds.begin(), newIds.end());
        for (qint64 id : std::as_const(newIds)) {
            const auto at = changedAt.constFind(id);
            if (at == changedAt.cend())
                continue;
            records.lines.appendText(changedLines.at(int(*at)), LineList::Form::Utf8);
            rows.append(changed.rows.at(*at));
        }
        records.rows = std::move(rows);
        return true;
    }

    // Appends the records the read statement gives `condition` (all when it is empty).
    void readRows(const QString& condition, RowsRead& into) {
        exec(QStringLiteral("COPY (%1) TO STDOUT").arg(readStatement(condition)));
        QStringList fields;
        fields.reserve(FieldCount);
        const char* bounds[FieldCount + 5];
        for (;;) {
            char* buffer = nullptr;
            const int size = PQgetCopyData(m_conn, &buffer, 0);
            if (size < 0)
                break;
            const char* begin = buffer;
            const char* end = buffer + size;
            if (end > begin && end[-1] == '\n')
                --end;
            int count = 0;
            bounds[count++] = begin;
            for (const char* p = begin; p < end && count < FieldCount + 4; ++p) {
                if (*p == '\t')
                    bounds[count++] = p + 1;
            }
            bounds[count] = end + 1;
            if (count == FieldCount + 4) {
                const auto value = [&](int i, bool* null = nullptr) {
                    return copyValue(bounds[i], bounds[i + 1] - 1, null);
                };
                const char* lineBegin = bounds[2];
                const char* lineEnd = bounds[3] - 1;
                // more_fields is NULL (\N) for a row that is its line alone.
                const bool plain = bounds[4] - 1 - bounds[3] == 2 && bounds[3][0] == '\\' && bounds[3][1] == 'N';
                if (plain && !std::memchr(lineBegin, '\\', size_t(lineEnd - lineBegin))) {
                    // Most rows: the line as it was written, its bytes as they came.
                    into.appendUtf8(lineBegin, lineEnd);
                } else {
                    bool noLine = false;
                    QString line = value(2, &noLine);
                    if (!plain) {
                        const QString moreFields = value(3);
                        fields.clear();
                        for (int i = 0; i < FieldCount; ++i)
                            fields.append(value(4 + i));
                        // The line as it was written, while it still holds what the columns hold
                        // (a change made to the columns by other means is shown as the columns
                        // hold it).
                        if (noLine || !holdsColumns(line, fields, withSeparatorBefore(moreFields)))
                            line = lineOfColumns(fields, moreFields);
                    }
                    into.appendText(line);
                }
                into.rows.append({QByteArrayView(bounds[0], bounds[1] - 1 - bounds[0]).toLongLong(),
                                  QByteArrayView(bounds[1], bounds[2] - 1 - bounds[1]).toInt()});
            }
            PQfreemem(buffer);
            touch(); // rows still arrive: a slow link is no silent server
        }
        finishCopy("SELECT");
    }

    // Puts the records in the order of their ids.
    static void sortById(Records& records) {
        const auto byId = [](const Row& a, const Row& b) { return a.id < b.id; };
        if (std::is_sorted(records.rows.cbegin(), records.rows.cend(), byId))
            return;
        QList<int> order(records.rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return records.rows.at(a).id < records.rows.at(b).id; });
        QList<Row> rows;
        rows.reserve(records.rows.size());
        for (int i : std::as_const(order))
            rows.append(records.rows.at(i));
        records.lines = records.lines.picked(order);
        records.rows = std::move(rows);
    }

    // Every record: id, row version, line, more_fields and the sixteen fields. The server
    // leaves out more_fields and the fields (NULL) of a row whose line is nothing but its
    // columns joined by ";" (nothing quoted), so that most rows come as their line alone.
    // (OFFSET 0 keeps the server from working out `plain` once for each column.)
    static QString readStatement(const QString& condition = {}) {
        QStringList plain{QStringLiteral("line IS NOT NULL"), QStringLiteral("strpos(line, '\"') = 0"),
                          QStringLiteral("(more_fields = '' OR left(more_fields, 1) = ';')")};
        QStringList joined;
        QStringList columns{QStringLiteral("CASE WHEN plain THEN NULL ELSE more_fields END")};
        for (const char* column : FieldColumns) {
            plain.append(QStringLiteral("strpos(%1, ';') = 0").arg(QLatin1String(column)));
            joined.append(QLatin1String(column));
            columns.append(QStringLiteral("CASE WHEN plain THEN NULL ELSE %1 END").arg(QLatin1String(column)));
        }
        plain.append(QStringLiteral("line = %1 || more_fields").arg(joined.join(QStringLiteral(" || ';' || "))));
        return QStringLiteral(
                   "SELECT id, row_version, line, %1 FROM (SELECT *, (%2) AS plain FROM quilo_licences%3 OFFSET 0) r")
            .arg(columns.join(QStringLiteral(", ")), plain.join(QStringLiteral(" AND ")), condition);
    }

    // The end of a COPY: its result, which tells whether it worked. Returns the rows it
    // copied.
    qint64 finishCopy(const char* privilege) {
        bool failed = false;
        Result failure;
        qint64 copied = 0;
        while (PGresult* result = PQgetResult(m_conn)) {
            touch();
            if (!failed && PQresultStatus(result) != PGRES_COMMAND_OK) {
                failed = true;
                failure.reset(result);
            } else {
                copied += QByteArray(PQcmdTuples(result)).toLongLong();
                PQclear(result);
            }
        }
        if (failed)
            fail(failure.get(), privilege);
        if (PQstatus(m_conn) != CONNECTION_OK)
            fail(nullptr, privilege);
        return copied;
    }

    // Inserts the lines in order (ids in that order) inside the open transaction, through
    // COPY; returns their rows.
    // Inserts the lines in order (ids in that order) inside the open transaction, through
    // COPY; returns their rows. `emptyTable`: the table is empty and locked against other
    // writers (an import), so the ids the server gives in the order of the rows are read back
    // afterwards instead of being taken one by one first.
    QList<Row> insertLines(const QStringList& lines, bool emptyTable = false) {
        QList<Row> rows;
        rows.reserve(lines.size());
        if (!emptyTable) {
            // Ids are taken first, in order, so that the records keep the order of the lines.
            const Result ids = exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence('quilo_licences', 'id'))"
                                                   " FROM generate_series(1, $1)"),
                                    {QByteArray::number(lines.size())}, "INSERT");
            for (int i = 0; i < PQntuples(ids.get()); ++i)
                rows.append({QByteArray(PQgetvalue(ids.get(), i, 0)).toLongLong(), 1});
            if (rows.size() != lines.size())
                fail(ids.get(), "INSERT");
        }
        exec(QStringLiteral("COPY quilo_licences (%1line, more_fields, %2) FROM STDIN")
                 .arg(emptyTable ? QString() : QStringLiteral("id, "), columnList()),
             {}, "INSERT");
        QByteArray buffer;
        QByteArray utf8;
        constexpr qsizetype Chunk = 1 << 18;
        buffer.reserve(Chunk + 4096);
        bool sent = true;
        for (qsizetype i = 0; i < lines.size() && sent; ++i) {
            const QString& line = lines.at(i);
            if (!emptyTable) {
                buffer += QByteArray::number(rows.at(i).id);
                buffer += '\t';
            }
            appendRow(buffer, line, utf8);
            if (buffer.size() >= Chunk) {
                sent = PQputCopyData(m_conn, buffer.constData(), int(buffer.size())) == 1;
                buffer.clear();
                touch();
                if (isCancelled() || m_interrupted) {
                    // The server drops what it was sent and rolls the transaction back.
                    PQputCopyEnd(m_conn, "cancelled");
                    finishCopy("INSERT");
                    checkInterrupted();
                }
            }
        }
        if (sent && !buffer.isEmpty())
            sent = PQputCopyData(m_conn, buffer.constData(), int(buffer.size())) == 1;
        if (sent)
            PQputCopyEnd(m_conn, nullptr);
        const qint64 count = finishCopy("INSERT");
        if (emptyTable) {
            // Most often one unbroken run of ids (nobody else took one meanwhile). The table
            // held nothing before, so it holds what was copied; the smallest and the largest
            // id come from the index, without a look at every row.
            const Result range = exec(QStringLiteral("SELECT min(id), max(id) FROM quilo_licences"));
            const qint64 first = QByteArray(PQgetvalue(range.get(), 0, 0)).toLongLong();
            const qint64 last = QByteArray(PQgetvalue(range.get(), 0, 1)).toLongLong();
            if (count == lines.size() && last - first + 1 == count) {
                for (qint64 id = first; id <= last; ++id)
                    rows.append({id, 1});
                return rows;
            }
            const Result ids = exec(QStringLiteral("SELECT id FROM quilo_licences ORDER BY id"));
            for (int i = 0; i < PQntuples(ids.get()); ++i)
                rows.append({QByteArray(PQgetvalue(ids.get(), i, 0)).toLongLong(), 1});
            if (rows.size() != lines.size())
                fail(ids.get(), "INSERT");
        }
        return rows;
    }

    // One row for COPY: the line, the text after the sixteenth field and the sixteen fields.
    // `utf8` is room the caller keeps for the line's bytes (one allocation for all rows).
    static void appendRow(QByteArray& buffer, const QString& line, QByteArray& utf8) {
        if (line.contains(QLatin1Char('"'))) {
            appendCopyValue(buffer, line);
            const QStringList values = columnValues(line);
            buffer += '\t';
            appendCopyValue(buffer, values.at(FieldCount));
            for (int field = 0; field < FieldCount; ++field) {
                buffer += '\t';
                appendCopyValue(buffer, values.at(field));
            }
            buffer += '\n';
            return;
        }
        // Nothing quoted: the fields are the text between the separators, and the text after
        // the sixteenth starts at its separator (";" is one byte in UTF-8). The line's bytes
        // are made once and copied into the buffer in runs.
        if (utf8.size() < line.size() * 3)
            utf8.resize(line.size() * 3);
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const char* bytes = utf8.constData();
        const qsizetype size = encoder.appendToBuffer(utf8.data(), line) - utf8.data();
        const char* end = bytes + size;
        const char* starts[FieldCount + 1];
        int count = 0;
        starts[count++] = bytes;
        for (const char* p = bytes; count <= FieldCount;) {
            p = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
            if (!p)
                break;
            starts[count++] = ++p;
        }
        const char* afterSixteen = count > FieldCount ? starts[FieldCount] - 1 : end;
        // Every byte escaped at most once (two bytes), the line twice, and the tabs.
        const qsizetype at = buffer.size();
        buffer.resize(at + 4 * size + FieldCount + 4);
        char* out = buffer.data() + at;
        out = putCopyBytes(out, bytes, end);
        *out++ = '\t';
        out = putCopyBytes(out, afterSixteen, end);
        for (int field = 0; field < FieldCount; ++field) {
            *out++ = '\t';
            if (field < count) {
                const char* fieldEnd = field + 1 < count ? starts[field + 1] - 1 : afterSixteen;
                if (fieldEnd > starts[field])
                    out = putCopyBytes(out, starts[field], fieldEnd);
            }
        }
        *out++ = '\n';
        buffer.truncate(out - buffer.constData());
    }

    // Copies the bytes from `p` to `end` to `out` escaped for COPY's text format (a backslash,
    // tab, line feed and carriage return); returns the end of what it wrote.
    static char* putCopyBytes(char* out, const char* p, const char* end) {
        while (p < end) {
            const char* run = p;
            while (run < end && *run != '\\' && *run != '\t' && *run != '\n' && *run != '\r')
                ++run;
            std::memcpy(out, p, size_t(run - p));
            out += run - p;
            p = run;
            if (p < end) {
                const char c = *p++;
                *out++ = '\\';
                *out++ = c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
            }
        }
        return out;
    }

    // The conflict over the record `id` that a save or delete found changed or gone.
    [[noreturn]] void throwConflict(qint64 id) {
        const Result result =
            exec(QStringLiteral("SELECT false, changed_by, %1 FROM quilo_licences WHERE id = $1"
                                " UNION ALL SELECT true, deleted_by, %2 FROM quilo_deleted WHERE id = $1")
                     .arg(QString::fromLatin1(UtcMoment).arg(QStringLiteral("changed_at")),
                          QString::fromLatin1(UtcMoment).arg(QStringLiteral("deleted_at"))),
                 {QByteArray::number(id)});
        if (PQntuples(result.get()) == 0)
            throw RecordConflict(true, QString(), QDateTime());
        throw RecordConflict(QByteArray(PQgetvalue(result.get(), 0, 0)) == "t",
                             QString::fromUtf8(PQgetvalue(result.get(), 0, 1)),
                             QDateTime::fromString(QString::fromUtf8(PQgetvalue(result.get(), 0, 2)), Qt::ISODate));
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    const QString m_where;
    const int m_wait;
    PGconn* m_conn = nullptr;
    bool m_tablesReady = false;
    Call* m_call = nullptr;
    std::shared_ptr<Call> m_callHeld; // the same, while it runs
    std::atomic<int> m_socket{-1};
    std::atomic<bool> m_interrupted{false};
    std::mutex m_cancelMutex;
    PGcancel* m_cancel = nullptr; // guarded by m_cancelMutex
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------------------------------

namespace {

// The wait the address names (connect_timeout), else ten seconds; two at least.
int waitSecondsOf(const DatabaseAddress& address) {
    for (const auto& [key, value] : address.options) {
        if (key == QLatin1String("connect_timeout")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (ok && seconds > 0)
                return std::max(2, seconds);
        }
    }
    return 10;
}

// Refuses, before anything is written, lines with a NUL character in a field: a register
// cannot keep one. `firstNumber` is the record number of the first line.
void refuseNulCharacters(const QStringList& lines, int firstNumber, const QString& where) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QChar(0)))
            continue;
        const QStringList values = columnValues(lines.at(i));
        int field = 0;
        while (field < FieldCount && !values.at(field).contains(QChar(0)))
            ++field;
        const QString name = field < FieldCount
                                 ? fieldCaption(field)
                                 : QCoreApplication::translate("quilo::DatabaseError", "the fields after the last");
        throw DatabaseError(DatabaseError::BadCharacter, where, {},
                            QCoreApplication::translate("quilo::DatabaseError", "record %1, field \"%2\"")
                                .arg(firstNumber + i)
                                .arg(name));
    }
}

// The first date among the changed start and end dates of `lines` that is written in another
// format than `pattern` (empty when there is none); `before` holds what each line replaces.
QString dateInOtherFormat(const QStringList& lines, const QString& pattern, const QStringList& before = {}) {
    if (pattern.isEmpty())
        return {};
    const DateFormat format = DateFormat::ofPattern(pattern);
    const QDate today = QDate::currentDate();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const int field : {FieldStartDate, FieldEndDate}) {
            const QString date = fieldAt(lines.at(i), field);
            if (date.isEmpty() || (i < before.size() && fieldAt(before.at(i), field) == date))
                continue;
            if (format.isWrittenIn(date, today))
                continue;
            // A text that is no date in any form is no date written in another format.
            for (const QString& other :
                 {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"),
                  QStringLiteral("MM/dd/yyyy"), DateFormat().pattern()}) {
                if (tryTextToDate(date, today, DateFormat::ofPattern(other)).isValid())
                    return date;
            }
        }
    }
    return {};
}

} // namespace

SharedRegister::SharedRegister(DatabaseAddress address)
    : m_address(std::move(address)), m_waitSeconds(waitSecondsOf(m_address)),
      m_worker(std::make_unique<Worker>(m_address.withoutPassword(), m_waitSeconds)) {}

SharedRegister::~SharedRegister() {
    // A read in the background is not waited for: it ends at once.
    if (m_pending)
        m_worker->interrupt();
}

// A read in the background: its command, and what it hands over.
struct SharedRegister::PendingRead {
    std::shared_ptr<Call> call;
    Worker::Records first; // the first part, once the call reported it
    Worker::Records all;   // every record, once the call is done
};

std::shared_ptr<SharedRegister::Call> SharedRegister::post(std::function<void()> task) {
    auto call = std::make_shared<Call>();
    Worker* worker = m_worker.get();
    worker->post([call, task = std::move(task), worker] {
        worker->begin(call);
        try {
            task();
        } catch (...) {
            call->error = std::current_exception();
            worker->afterFailure();
        }
        worker->end();
        {
            std::lock_guard lock(call->mutex);
            call->done = true;
        }
        wakeCaller(call);
    });
    return call;
}

void SharedRegister::giveUpIfSilent(Call& call) {
    if (!call.gaveUp && !call.patient &&
        call.clock.elapsed() - call.lastActivity.load() > qint64(m_waitSeconds) * 1000) {
        call.gaveUp = true;
        m_worker->interrupt();
    }
}

void SharedRegister::run(const std::function<void()>& task) {
    // The worker does one thing at a time: a read in the background is finished first (a
    // command of the caller's would otherwise wait behind it and seem silent).
    if (m_pending)
        finishRead();
    wait(post(task));
}

void SharedRegister::wait(const std::shared_ptr<Call>& call, bool firstPartOnly) {
    Worker* worker = m_worker.get();
    QElapsedTimer waiting;
    waiting.start();
    bool busyShown = false;
    // Whether the wait is over; shows that it is busy after half a second, and gives up on
    // a server that has not answered for the wait.
    const auto over = [&] {
        if (call->isReady(firstPartOnly))
            return true;
        if (!busyShown && waiting.elapsed() >= 500 && m_busy) {
            busyShown = true;
            m_busy(true);
        }
        giveUpIfSilent(*call);
        return false;
    };
    const auto waitWithoutEvents = [&](qint64 until) {
        std::unique_lock lock(call->mutex);
        while (!call->done && !(firstPartOnly && call->firstPart) && waiting.elapsed() < until) {
            lock.unlock();
            over();
            lock.lock();
            call->finished.wait_for(lock, std::chrono::milliseconds(20));
        }
    };
    // A command asked for while another one waits (its events running) is waited for first.
    std::function<bool()> outer = std::exchange(m_cancelCurrent, [worker, call] { return worker->cancel(call.get()); });
    const auto forgetCall = qScopeGuard([this, &outer] { m_cancelCurrent = std::move(outer); });
    // A short command is simply waited for: nothing else runs meanwhile.
    waitWithoutEvents(500);
    QCoreApplication* app = QCoreApplication::instance();
    if (!call->isReady(firstPartOnly) && app && QThread::currentThread() == app->thread() && !m_running) {
        // The window keeps painting; what the user types waits until the command is over.
        m_running = true;
        QEventLoop loop;
        call->loop = &loop;
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (over())
                loop.quit();
        });
        tick.start();
        if (!over())
            loop.exec(m_busyIsModal && busyShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        call->loop = nullptr;
        m_running = false;
    }
    // Without events (another thread, a command asked for while one runs, or the program
    // quitting, which ends every event loop at once): the command is waited for all the same.
    waitWithoutEvents(std::numeric_limits<qint64>::max());
    if (busyShown)
        m_busy(false);
    if (!call->isDone())
        return; // its first part is there; the rest goes on
    if (call->error) {
        bool mayHaveWritten = false;
        {
            std::lock_guard lock(call->mutex);
            mayHaveWritten = call->mayHaveWritten;
        }
        if (call->gaveUp)
            throw DatabaseError(mayHaveWritten ? DatabaseError::MaybeWritten : DatabaseError::NoAnswer, where(), {}, {},
                                m_waitSeconds);
        std::rethrow_exception(call->error);
    }
}

bool SharedRegister::cancel() {
    return m_cancelCurrent && m_cancelCurrent();
}

void SharedRegister::ensureConnected() {
    Worker& worker = *m_worker;
    for (int attempt = 0;; ++attempt) {
        bool wantsPassword = false;
        QString reason;
        const QString password = m_address.password.isEmpty() ? m_password : m_address.password;
        try {
            run([&] {
                if (worker.isOpen() && !worker.answers())
                    worker.close();
                if (!worker.isOpen()) {
                    try {
                        worker.open(m_address, password);
                    } catch (const PasswordWanted& wanted) {
                        wantsPassword = true;
                        reason = wanted.text;
                        return;
                    }
                }
                if (!worker.tablesReady())
                    worker.setUp();
            });
        } catch (const DatabaseError& error) {
            if (error.kind() == DatabaseError::CannotConnect)
                m_password.clear(); // a wrong password is asked for again next time
            throw;
        }
        if (!wantsPassword)
            return;
        if (attempt > 0 || !m_prompt || !password.isEmpty())
            throw DatabaseError(DatabaseError::CannotConnect, where(), reason);
        m_password = m_prompt(where());
        if (m_password.isEmpty())
            throw DatabaseError(DatabaseError::CannotConnect, where(), reason);
    }
}

void SharedRegister::connect() {
    ensureConnected();
}

void SharedRegister::checkRead() const {
    if (!m_loaded)
        throw DatabaseError(DatabaseError::NotRead, where());
}

void SharedRegister::reload() {
    // Records read before stay when a read fails (what is on screen stays there; a change
    // to them is still checked against the register's row versions); before the first read
    // the store is empty and refuses changes.
    if (m_pending)
        finishRead();
    ensureConnected();
    readAgainInBackground();
    finishRead();
}

void SharedRegister::readInParts(int firstRows) {
    if (m_pending)
        finishRead();
    ensureConnected();
    auto pending = std::make_shared<PendingRead>();
    Worker* worker = m_worker.get();
    const int first = std::max(1, firstRows);
    pending->call = post([pending, worker, first, pause = m_backgroundPause] {
        worker->readInParts(first, pending->first, pending->all, pause);
    });
    m_pending = pending;
    try {
        wait(pending->call, true);
    } catch (...) {
        m_pending.reset();
        throw;
    }
    bool firstPart = false;
    {
        std::lock_guard lock(pending->call->mutex);
        firstPart = pending->call->firstPart;
    }
    if (!firstPart) {
        finishRead(); // no more than the first part: read whole
        return;
    }
    m_lines = pending->first.lines;
    m_rows = pending->first.rows;
    m_datePattern = pending->first.datePattern;
    m_loaded = true;
}

void SharedRegister::readAgainInBackground() {
    if (m_pending)
        finishRead();
    auto pending = std::make_shared<PendingRead>();
    // What was read before is not fetched again unless it changed.
    Worker::Records known;
    if (m_loaded) {
        known.lines = m_lines;
        known.rows = m_rows;
    }
    Worker* worker = m_worker.get();
    const DatabaseAddress address = m_address;
    const QString password = m_address.password.isEmpty() ? m_password : m_address.password;
    pending->call = post([pending, worker, address, password, known = std::move(known), pause = m_backgroundPause] {
        if (pause)
            pause();
        // Connected as any command connects; no password can be asked for here: a server that
        // wants one it was not given refuses the read.
        if (worker->isOpen() && !worker->answers())
            worker->close();
        if (!worker->isOpen()) {
            try {
                worker->open(address, password);
            } catch (const PasswordWanted& wanted) {
                throw DatabaseError(DatabaseError::CannotConnect, address.withoutPassword(), wanted.text);
            }
        }
        if (!worker->tablesReady())
            worker->setUp();
        pending->all = worker->readAll(known);
    });
    m_pending = pending;
}

bool SharedRegister::readIsOver() {
    if (!m_pending)
        return true;
    if (m_pending->call->isDone())
        return true;
    giveUpIfSilent(*m_pending->call);
    return false;
}

bool SharedRegister::finishRead(qint64 keepKey) {
    if (!m_pending)
        return false;
    const std::shared_ptr<PendingRead> pending = m_pending;
    // Whatever comes of it, the read is over: a failed one leaves the records held.
    const auto over = qScopeGuard([this] { m_pending.reset(); });
    wait(pending->call);
    Worker::Records& read = pending->all;
    m_datePattern = read.datePattern;
    m_loaded = true;
    if (read.unchanged)
        return false;
    // The record typed over keeps what it was read with: a save then meets the change made
    // since (or the deletion) as a conflict, as it would have without this read.
    const int before = keepKey >= 0 ? indexOfKey(keepKey) : -1;
    if (before >= 0) {
        const Row row = m_rows.at(before);
        qsizetype now = 0;
        while (now < read.rows.size() && read.rows.at(now).id != keepKey)
            ++now;
        if (now == read.rows.size()) {
            read.lines.appendText(m_lines.at(before), LineList::Form::Utf8);
            read.rows.append(row);
            Worker::sortById(read);
        } else if (read.rows.at(now).version != row.version) {
            read.lines.setText(int(now), m_lines.at(before), LineList::Form::Utf8);
            read.rows[now].version = row.version;
        }
    }
    m_lines = read.lines;
    m_rows = read.rows;
    return true;
}

int SharedRegister::afterRead(int index) {
    if (!m_pending)
        return index;
    const qint64 key = keyAt(index);
    finishRead(key);
    return key < 0 ? index : indexOfKey(key);
}

qint64 SharedRegister::keyAt(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).id : -1;
}

int SharedRegister::indexOfKey(qint64 key) const {
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == key)
            return i;
    }
    return -1;
}

void SharedRegister::add(const QStringList& lines) {
    const ChangeKind kind = takeChangeKind(ChangeKind::Added);
    if (lines.isEmpty())
        return;
    if (m_pending)
        finishRead();
    // A window that could not read the register does not know its date format.
    checkRead();
    refuseNulCharacters(lines, m_lines.count() + 1, where());
    ensureConnected();
    Worker& worker = *m_worker;
    QList<Row> rows;
    QString pattern;
    run([&] {
        worker.exec(QStringLiteral("BEGIN"));
        // Many records take longer to send than one statement may; a lock they wait for may not.
        // A few are an ordinary change: a server silent for longer than the wait is given up.
        if (lines.size() >= 1000)
            worker.allowLongStatements();
        else
            worker.exec(QStringLiteral("SET LOCAL statement_timeout = 0"));
        pattern = worker.datePattern();
        if (pattern.isEmpty()) {
            // The register's first records decide its date format.
            QStringList endDates;
            for (const QString& line : lines)
                endDates.append(fieldAt(line, FieldEndDate));
            pattern = worker.keepDatePattern(patternOfEndDates(endDates));
        }
        const QString other = dateInOtherFormat(lines, pattern);
        if (!other.isEmpty())
            throw DatabaseError(DatabaseError::OtherDateFormat, where(), other, pattern);
        worker.noteChangeKind(kind);
        rows = worker.insertLines(lines);
        worker.exec(QStringLiteral("COMMIT"));
    });
    m_datePattern = pattern;
    for (const QString& line : lines)
        m_lines.appendText(line, LineList::Form::Utf8);
    m_rows.append(rows);
}

void SharedRegister::importLines(const QStringList& lines) {
    refuseNulCharacters(lines, 1, where());
    if (m_pending)
        finishRead();
    ensureConnected();
    QStringList endDates;
    endDates.reserve(lines.size());
    for (const QString& line : lines)
        endDates.append(fieldAt(line, FieldEndDate));
    Worker& worker = *m_worker;
    QList<Row> rows;
    QString pattern;
    bool filled = false;
    run([&] {
        worker.exec(QStringLiteral("BEGIN"));
        // The copy may take longer than one statement may; a lock it waits for may not.
        worker.allowLongStatements();
        // Nobody adds a record between the check and the import.
        worker.exec(QStringLiteral("LOCK TABLE quilo_licences IN EXCLUSIVE MODE"), {}, "INSERT");
        bool any = false;
        worker.singleText(QStringLiteral("SELECT 1 FROM quilo_licences LIMIT 1"), {}, &any);
        if (any) {
            worker.exec(QStringLiteral("ROLLBACK"));
            filled = true;
            return;
        }
        // The licence file's date format becomes the register's.
        pattern = lines.isEmpty() ? worker.datePattern() : worker.keepDatePattern(patternOfEndDates(endDates), true);
        if (!lines.isEmpty()) {
            worker.noteChangeKind(ChangeKind::Imported);
            rows = worker.insertLines(lines, true);
        }
        worker.exec(QStringLiteral("COMMIT"));
    });
    if (filled)
        throw DatabaseError(DatabaseError::NotEmpty, where());
    m_datePattern = pattern;
    m_lines = LineList(lines);
    m_rows = rows;
    m_loaded = true;
}

void SharedRegister::replace(int index, const QString& line, bool overrule) {
    const ChangeKind kind = takeChangeKind(ChangeKind::Changed);
    index = afterRead(index);
    if (index < 0 || index >= m_rows.size())
        return;
    checkRead();
    refuseNulCharacters({line}, index + 1, where());
    const QString before = m_lines.at(index);
    const QString other = dateInOtherFormat({line}, m_datePattern, {before});
    if (!other.isEmpty())
        throw DatabaseError(DatabaseError::OtherDateFormat, where(), other, m_datePattern);
    // A field the user did not change keeps what another tool wrote into it (blanks, line
    // breaks), which the window shows tidied.
    QStringList values = columnValues(line);
    QString kept = line;
    {
        const QStringList old = columnValues(before);
        bool changed = false;
        for (int field = 0; field < FieldCount; ++field) {
            if (values.at(field) != old.at(field) && storedField(old.at(field)) == storedField(values.at(field))) {
                values[field] = old.at(field);
                changed = true;
            }
        }
        if (changed)
            kept = lineOfColumns(values.mid(0, FieldCount), values.at(FieldCount));
    }
    ensureConnected();
    const Row row = m_rows.at(index);
    Worker& worker = *m_worker;
    int version = 0;
    QList<Row> added;
    run([&] {
        QStringList assignments;
        QList<QByteArray> params;
        for (int field = 0; field < FieldCount; ++field) {
            assignments.append(QStringLiteral("%1 = $%2").arg(QLatin1String(FieldColumns[field])).arg(field + 1));
            params.append(utf8(values.at(field)));
        }
        params.append(utf8(values.at(FieldCount)));
        params.append(utf8(kept));
        params.append(QByteArray::number(row.id));
        if (!overrule)
            params.append(QByteArray::number(row.version));
        // A change of a kind of its own (a renewal, a restore) is noted for the history in its
        // transaction; an ordinary one is a statement of its own.
        const bool noted = kind != ChangeKind::Changed;
        if (noted) {
            worker.exec(QStringLiteral("BEGIN"));
            worker.noteChangeKind(kind);
        }
        // The server moves the row version on and notes who and when.
        const Result result =
            worker.exec(QStringLiteral("UPDATE quilo_licences SET %1, more_fields = $17, line = $18 WHERE id = $19%2"
                                       " RETURNING row_version")
                            .arg(assignments.join(QLatin1String(", ")),
                                 overrule ? QString() : QStringLiteral(" AND row_version = $20")),
                        params, "UPDATE");
        if (PQntuples(result.get()) > 0) {
            version = QByteArray(PQgetvalue(result.get(), 0, 0)).toInt();
            if (noted)
                worker.exec(QStringLiteral("COMMIT"));
            return;
        }
        if (!overrule) {
            if (noted)
                worker.exec(QStringLiteral("ROLLBACK"));
            worker.throwConflict(row.id);
        }
        // Deleted meanwhile, and the user keeps theirs: it comes back as a record of its own.
        if (!noted)
            worker.exec(QStringLiteral("BEGIN"));
        added = worker.insertLines({kept});
        worker.exec(QStringLiteral("COMMIT"));
    });
    if (added.isEmpty()) {
        m_lines.setText(index, kept, LineList::Form::Utf8);
        m_rows[index].version = version;
        return;
    }
    // It is the register's last record now, as the next read shows it.
    m_lines.removeAt(index);
    m_rows.removeAt(index);
    m_lines.appendText(kept, LineList::Form::Utf8);
    m_rows.append(added.first());
}

void SharedRegister::remove(int index, bool overrule) {
    takeChangeKind(ChangeKind::Deleted); // a deletion is one, whatever was noted
    index = afterRead(index);
    if (index < 0 || index >= m_rows.size())
        return;
    checkRead();
    ensureConnected();
    const Row row = m_rows.at(index);
    Worker& worker = *m_worker;
    run([&] {
        QList<QByteArray> params{QByteArray::number(row.id)};
        if (!overrule)
            params.append(QByteArray::number(row.version));
        // The server notes the deletion (who, when), for whoever still has the record on screen.
        const Result result = worker.exec(QStringLiteral("DELETE FROM quilo_licences WHERE id = $1%1 RETURNING id")
                                              .arg(overrule ? QString() : QStringLiteral(" AND row_version = $2")),
                                          params, "DELETE");
        if (PQntuples(result.get()) > 0 || overrule)
            return;
        // Changed meanwhile: asked again. Deleted meanwhile: it is gone, as the user wanted.
        bool exists = false;
        worker.singleText(QStringLiteral("SELECT 1 FROM quilo_licences WHERE id = $1"), {QByteArray::number(row.id)},
                          &exists);
        if (exists)
            worker.throwConflict(row.id);
    });
    m_lines.removeAt(index);
    m_rows.removeAt(index);
}

namespace {

// A record's values as the history keeps them (a row of quilo_licences as JSON): the sixteen
// fields and the text behind them; empty for none.
QStringList valuesOfJson(const char* text) {
    const QJsonObject row = QJsonDocument::fromJson(QByteArray(text)).object();
    if (row.isEmpty())
        return {};
    QStringList values;
    for (const char* column : FieldColumns)
        values.append(row.value(QLatin1String(column)).toString());
    values.append(row.value(QLatin1String("more_fields")).toString());
    return values;
}

} // namespace

QList<HistoryEntry> SharedRegister::readHistory(const QString& condition, const QList<QByteArray>& params) const {
    // Reading the history changes nothing of the store but its connection.
    auto* self = const_cast<SharedRegister*>(this);
    self->ensureConnected();
    Worker& worker = *m_worker;
    QList<HistoryEntry> entries;
    self->run([&] {
        const Result result =
            worker.exec(QStringLiteral("SELECT licence_id, action, changed_by, %1, old_values::text, new_values::text"
                                       " FROM quilo_history h WHERE %2 ORDER BY id DESC")
                            .arg(QString::fromLatin1(UtcMoment).arg(QStringLiteral("changed_at")), condition),
                        params);
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            HistoryEntry entry;
            entry.record = QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong();
            entry.kind = changeKindOfWord(QString::fromUtf8(PQgetvalue(result.get(), row, 1)));
            entry.who = QString::fromUtf8(PQgetvalue(result.get(), row, 2));
            entry.when = QDateTime::fromString(QString::fromUtf8(PQgetvalue(result.get(), row, 3)), Qt::ISODate);
            entry.before = valuesOfJson(PQgetvalue(result.get(), row, 4));
            if (!PQgetisnull(result.get(), row, 5))
                entry.after = valuesOfJson(PQgetvalue(result.get(), row, 5));
            entries.append(entry);
        }
    });
    return entries;
}

QList<HistoryEntry> SharedRegister::historyOf(int index) const {
    const qint64 id = keyAt(index);
    if (id < 0)
        return {};
    return readHistory(QStringLiteral("licence_id = $1"), {QByteArray::number(id)});
}

QList<HistoryEntry> SharedRegister::deletedHistory() const {
    // A record brought back is a new row: its old id stays deleted, so the values decide.
    const QList<HistoryEntry> deletions = readHistory(
        QStringLiteral("action = 'deleted' AND NOT EXISTS (SELECT 1 FROM quilo_licences l WHERE l.id = h.licence_id)"),
        {});
    QList<HistoryEntry> oldestFirst(deletions.crbegin(), deletions.crend());
    // The records as read, but those deleted since (a read before the deletion still has them).
    QSet<qint64> gone;
    for (const HistoryEntry& entry : deletions)
        gone.insert(entry.record);
    QStringList present;
    for (int i = 0; i < m_lines.count(); ++i)
        if (!gone.contains(m_rows.at(i).id))
            present.append(m_lines.at(i));
    return deletedRecords(oldestFirst, present);
}

SharedRegister::HistorySettings SharedRegister::historySettings() {
    ensureConnected();
    Worker& worker = *m_worker;
    HistorySettings settings;
    run([&] {
        settings.on = worker.singleText(QStringLiteral("SELECT value FROM quilo_settings WHERE name = 'history'")) !=
                      QLatin1String("off");
        settings.keepYears =
            worker.singleText(QStringLiteral("SELECT value FROM quilo_settings WHERE name = 'history_years'")).toInt();
        settings.mayChange = worker.singleText(QStringLiteral(
                                 "SELECT has_table_privilege('quilo_settings', 'INSERT')"
                                 " AND has_table_privilege('quilo_settings', 'UPDATE')")) == QLatin1String("t");
    });
    return settings;
}

void SharedRegister::setHistorySettings(const HistorySettings& settings) {
    ensureConnected();
    Worker& worker = *m_worker;
    run([&] {
        worker.exec(QStringLiteral("BEGIN"));
        const QString set = QStringLiteral("INSERT INTO quilo_settings (name, value) VALUES ($1, $2)"
                                           " ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value");
        worker.exec(set, {"history", settings.on ? "on" : "off"}, "UPDATE");
        worker.exec(set, {"history_years", QByteArray::number(std::max(0, settings.keepYears))}, "UPDATE");
        worker.exec(QStringLiteral("COMMIT"));
    });
}

} // namespace quilo
