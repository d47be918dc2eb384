/*
 * Times SQLite alone answering a prefix search. readOnce opens the file read-only, runs each
 * statement with the text and a percent sign bound, reads every column of every matching row as
 * text, then closes the file. milliseconds takes the median of five such runs.
 */
#include "PlainPrefixStatement.h"

#include <QElapsedTimer>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>

namespace {

// As the sqlite3 shell runs them: every matching row stepped to, and each
// of its columns read as text before it would be printed.
const char *const statements[] = {"SELECT NAME0, NAME1 FROM PAGE WHERE NAME0 LIKE ?1 OR NAME1 LIKE ?1",
                                  "SELECT CODE, NAME0, NAME1 FROM \"ROW\" WHERE CODE LIKE ?1 OR NAME0 LIKE ?1 "
                                  "OR NAME1 LIKE ?1"};

bool readOnce(const QByteArray &file, const QByteArray &pattern)
{
    sqlite3 *handle = nullptr;
    // When the open fails, read stays false, so no statement is prepared or stepped, but the
    // handle is still closed below.
    bool read = sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    for (const char *sql : statements) {
        sqlite3_stmt *query = nullptr;
        read = read && sqlite3_prepare_v2(handle, sql, -1, &query, nullptr) == SQLITE_OK
            && sqlite3_bind_text(query, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        int step = SQLITE_DONE;
        size_t bytes = 0;
        while (read && (step = sqlite3_step(query)) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(query); ++column) {
                // The text is fetched for the conversion it causes; the summed bytes only feed the
                // check after the loop.
                sqlite3_column_text(query, column);
                bytes += size_t(sqlite3_column_bytes(query, column));
            }
        }
        // A statement counts as read only when stepping ended in SQLITE_DONE rather than an error
        // code.
        read = read && step == SQLITE_DONE && bytes < SIZE_MAX;
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return read;
}

} // namespace

double PlainPrefixStatement::milliseconds(const QString &file, const QString &text)
{
    const QByteArray path = file.toUtf8();
    // The trailing % makes the text a prefix pattern: "red" becomes "red%".
    const QByteArray pattern = (text + QLatin1Char('%')).toUtf8();
    QVector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (!readOnce(path, pattern))
            return -1.0;
        runs.append(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    // Five sorted runs give index 2, the middle one, so a single outlier at either end does not
    // move the result.
    return runs.at(runs.size() / 2);
}
