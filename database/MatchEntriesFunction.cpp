/*
 * Defines an SQLite aggregate of four arguments whose step converts each row's values and appends
 * them to the entries of the innermost Gathering on the calling thread. Gathering objects form a
 * per-thread stack: construction pushes one and destruction restores the outer one, so they must
 * be destroyed in reverse order of creation. Without a Gathering, step fails the statement.
 */
#include "database/MatchEntriesFunction.h"

#include <QByteArray>
#include <QVariant>

#include <sqlite3.h>

namespace Velmar {

namespace {

const char functionName[] = "VELMAR_MATCH_ENTRIES";

// Top of this thread's stack of Gathering objects; each one links to the one below it through
// m_outer.
thread_local MatchEntriesFunction::Gathering *t_gathering = nullptr;

// The value as Qt's SQLite driver reads it: texts as QString, blobs as
// QByteArray, NULL as a null QVariant.
QVariant asQtReadsIt(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    case SQLITE_TEXT: {
        const void *text = sqlite3_value_text16(value);
        // sqlite3_value_bytes16 is called after sqlite3_value_text16, so it counts the converted
        // UTF-16 bytes; 6 bytes give 3 QChars.
        return QVariant(QString(static_cast<const QChar *>(text), sqlite3_value_bytes16(value) / 2));
    }
    default:
        return QVariant();
    }
}

double toDouble(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
        return type == SQLITE_FLOAT ? sqlite3_value_double(value) : double(sqlite3_value_int64(value));
    // Texts and blobs convert as a QVariant of them converts; NULL yields 0.0.
    return asQtReadsIt(value).toDouble();
}

qint64 toInteger(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    return asQtReadsIt(value).toLongLong();
}

} // namespace

const QString MatchEntriesFunction::Name = QString::fromLatin1(functionName);

MatchEntriesFunction::Gathering::Gathering(QVector<ColorMatchEntry> &entries)
    : m_entries(entries)
    , m_outer(t_gathering)
{
    // This object becomes the target of step until it is destroyed.
    t_gathering = this;
}

MatchEntriesFunction::Gathering::~Gathering()
{
    t_gathering = m_outer;
}

bool MatchEntriesFunction::registerOn(sqlite3 *database)
{
    return database
        && sqlite3_create_function_v2(database, functionName, 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, nullptr, &MatchEntriesFunction::step, &MatchEntriesFunction::finish,
                                      nullptr)
        == SQLITE_OK;
}

void MatchEntriesFunction::step(sqlite3_context *context, int, sqlite3_value **arguments)
{
    Gathering *const gathering = t_gathering;
    if (!gathering) {
        sqlite3_result_error(context, "VELMAR_MATCH_ENTRIES runs only within a gathering", -1);
        return;
    }
    ColorMatchEntry entry;
    entry.rowId = toInteger(arguments[0]);
    entry.L = toDouble(arguments[1]);
    entry.a = toDouble(arguments[2]);
    entry.b = toDouble(arguments[3]);
    gathering->m_entries.append(entry);
}

void MatchEntriesFunction::finish(sqlite3_context *context)
{
    // Returns 1 if a Gathering is active on this thread at the end, otherwise 0.
    sqlite3_result_int(context, t_gathering ? 1 : 0);
}

} // namespace Velmar
