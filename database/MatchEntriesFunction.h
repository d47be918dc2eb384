#ifndef VELMAR_MATCHENTRIESFUNCTION_H
#define VELMAR_MATCHENTRIESFUNCTION_H

#include "database/ColorMatchEntry.h"

#include <QString>
#include <QVector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace Velmar {

// An aggregate that gathers the colour-match table in the statement that
// walks the deck's chips, "VELMAR_MATCH_ENTRIES(R.ID, R.L, R.A, R.B)", so
// that a big deck's hundred thousand rows are not handed to Qt one value
// at a time. Each value becomes what Qt's driver would make of it: the
// numbers as SQLite stores them, any other value converted as a QVariant
// of it converts. The rows go, in the order SQLite gives them, to the
// Gathering set on the thread for the statement's time; run without one,
// the statement fails. Registered on every collection connection as it
// opens.
class MatchEntriesFunction
{
public:
    static const QString Name;

    class Gathering
    {
    public:
        explicit Gathering(QVector<ColorMatchEntry> &entries);
        ~Gathering();
        Gathering(const Gathering &) = delete;
        Gathering &operator=(const Gathering &) = delete;

    private:
        friend class MatchEntriesFunction;
        QVector<ColorMatchEntry> &m_entries;
        Gathering *m_outer;
    };

    static bool registerOn(sqlite3 *database);

private:
    MatchEntriesFunction() = default;

    static void step(sqlite3_context *context, int count, sqlite3_value **arguments);
    static void finish(sqlite3_context *context);
};

} // namespace Velmar

#endif // VELMAR_MATCHENTRIESFUNCTION_H
