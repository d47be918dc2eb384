#include "PlainPrefixStatement.h"

#include <QElapsedTimer>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>

namespace {

const char statement[] = "SELECT (SELECT count(*) FROM PAGE WHERE NAME0 LIKE ?1 OR NAME1 LIKE ?1) + "
                         "(SELECT count(*) FROM \"ROW\" WHERE CODE LIKE ?1 OR NAME0 LIKE ?1 OR NAME1 LIKE ?1)";

bool countOnce(const QByteArray &file, const QByteArray &pattern)
{
    sqlite3 *handle = nullptr;
    bool counted = false;
    if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *query = nullptr;
        if (sqlite3_prepare_v2(handle, statement, -1, &query, nullptr) == SQLITE_OK
            && sqlite3_bind_text(query, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT) == SQLITE_OK)
            counted = sqlite3_step(query) == SQLITE_ROW;
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return counted;
}

} // namespace

double PlainPrefixStatement::milliseconds(const QString &file, const QString &text)
{
    const QByteArray path = file.toUtf8();
    const QByteArray pattern = (text + QLatin1Char('%')).toUtf8();
    QVector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (!countOnce(path, pattern))
            return -1.0;
        runs.append(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}
