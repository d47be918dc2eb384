#include "database/CollectionQuery.h"

#include "database/CollectionFileConnection.h"
#include "database/DBManager.h"

#include <QSqlQuery>
#include <QThread>

#include <limits>

namespace Velmar {

namespace {

// Runs of a statement at the most, each after the file changed again.
const int s_runs = 5;

// Cards a statement of a walk over the cards covers: about a thousand
// chips of a deck of seven-chip cards.
const int s_cardsPerStatement = 150;

// How long a thread that reads ahead pauses, holding nothing, before a look
// begins again after another program's commit: the writer's checkpoint of
// the log, which waits for the readers in steps of up to 100 ms, then finds
// none, where a thread left little of a busy core would begin its next
// statement at once and hold a read mark until the scheduler lets it end.
const int s_pauseAfterCommitMs = 120;

// A file that failed to open again: no statement, and no warning of the
// driver's for it. True, with the error, when it is not open.
bool isClosed(const QSqlDatabase &database, QSqlError &error)
{
    if (database.isOpen())
        return false;
    error = QSqlError(QStringLiteral("The collection file is not open"), QString(), QSqlError::ConnectionError);
    return true;
}

// False, with the statement's error, or one that says it did not run.
bool failed(const QSqlQuery &query, QSqlError &error)
{
    error = query.lastError();
    if (!error.isValid())
        error = QSqlError(QStringLiteral("The statement did not run"), QString(), QSqlError::StatementError);
    return false;
}

} // namespace

bool CollectionQuery::runOnce(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                              const RowVisitor &row, QSqlError &error)
{
    if (isClosed(database, error))
        return false;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    bool ran = false;
    if (values.isEmpty()) {
        ran = query.exec(statement);
    } else if (query.prepare(statement)) {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            query.bindValue(it.key(), it.value());
        ran = query.exec();
    }
    if (ran) {
        while (query.next()) {
            if (!row(query))
                return true;
        }
        // The driver reports the end of the rows and a step that failed
        // alike; only its error tells them apart.
        if (!query.lastError().isValid())
            return true;
    }
    return failed(query, error);
}

std::atomic<int> CollectionQuery::s_looksOnTheSpot{0};

void CollectionQuery::giveWayToLooksOnTheSpot()
{
    if (!DBManager::readsAhead())
        return;
    while (s_looksOnTheSpot.load(std::memory_order_relaxed) > 0 && !DBManager::stopRequested())
        QThread::msleep(1);
}

bool CollectionQuery::runWhole(const QSqlDatabase &database, const Look &look)
{
    QSqlDatabase connection = database;
    for (int run = 1;; ++run) {
        giveWayToLooksOnTheSpot();
        const quint64 generation = CollectionFileConnection::generation(connection);
        if (look(connection))
            return true;
        // A writer that comes or goes shows itself in steps (its log made or
        // removed, its index made or removed), each of which may fail a look
        // begun before it; a file that changes all the time must not keep
        // the caller here. A look of several statements may have seen the
        // change itself.
        if (run == s_runs)
            return false;
        const bool unwrittenIndex = CollectionFileConnection::metUnwrittenIndex(connection);
        const bool changed = CollectionFileConnection::reopenIfChanged(connection);
        if (!changed && !unwrittenIndex && CollectionFileConnection::generation(connection) == generation)
            return false;
        // A writer writes the index it has just made within microseconds,
        // unless it is not scheduled: 1, 2, 4 then 8 ms, 15 ms in all.
        if (unwrittenIndex)
            QThread::msleep(1UL << (run - 1));
        for (int paused = 0; DBManager::readsAhead() && paused < s_pauseAfterCommitMs && !DBManager::stopRequested();
             paused += 10)
            QThread::msleep(10);
    }
}

bool CollectionQuery::forEachRowOnce(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                                     const RowVisitor &row, QSqlError *failure)
{
    QSqlError error;
    if (runOnce(database, statement, values, row, error))
        return true;
    if (failure)
        *failure = error;
    return false;
}

bool CollectionQuery::forEachRow(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                                 const std::function<void()> &restart, const RowVisitor &row, QSqlError *failure)
{
    QSqlError error;
    bool runAgain = false;
    const bool read = runWhole(database, [&](const QSqlDatabase &connection) {
        if (runAgain && restart)
            restart();
        runAgain = true;
        return runOnce(connection, statement, values, row, error);
    });
    if (!read && failure)
        *failure = error;
    return read;
}

bool CollectionQuery::forEachRowByCards(const QSqlDatabase &database, qint64 collectionId, const QString &statement,
                                        const std::function<void()> &restart, const RowVisitor &row, QSqlError *failure)
{
    QSqlError error;
    const bool read = runWhole(database, [&](const QSqlDatabase &connection) {
        if (restart)
            restart();
        return runByCards(connection, collectionId, statement, row, error);
    });
    if (!read && failure)
        *failure = error;
    return read;
}

bool CollectionQuery::runByCards(const QSqlDatabase &database, qint64 collectionId, const QString &statement,
                                 const RowVisitor &row, QSqlError &error)
{
    if (isClosed(database, error))
        return false;
    QSqlQuery bound(database);
    bound.setForwardOnly(true);
    QSqlQuery rows(database);
    rows.setForwardOnly(true);
    if (!bound.prepare(QStringLiteral("SELECT MAX(PAGE_ID) FROM (SELECT PAGE_ID FROM COLLECTION_PAGE_MAP "
                                      "WHERE COLLECTION_ID = :collection AND PAGE_ID > :from ORDER BY PAGE_ID LIMIT %1)")
                           .arg(s_cardsPerStatement)))
        return failed(bound, error);
    if (!rows.prepare(statement))
        return failed(rows, error);
    QSqlDatabase connection = database;
    QVariant from = std::numeric_limits<qint64>::min();
    for (;;) {
        bound.bindValue(QStringLiteral(":collection"), collectionId);
        bound.bindValue(QStringLiteral(":from"), from);
        if (!bound.exec() || !bound.next())
            return failed(bound, error);
        const QVariant to = bound.value(0);
        bound.finish();
        if (to.isNull())
            return true;
        rows.bindValue(QStringLiteral(":from"), from);
        rows.bindValue(QStringLiteral(":to"), to);
        if (!rows.exec())
            return failed(rows, error);
        while (rows.next()) {
            if (!row(rows)) {
                rows.finish();
                return true;
            }
        }
        // The driver reports the end of the rows and a step that failed alike.
        if (rows.lastError().isValid())
            return failed(rows, error);
        rows.finish();
        from = to;
        giveWayToLooksOnTheSpot();
        if (CollectionFileConnection::reopenIfChanged(connection)) {
            error = QSqlError(QStringLiteral("The collection file changed"), QString(), QSqlError::StatementError);
            return false;
        }
    }
}

int CollectionQuery::firstRow(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                              QSqlRecord &out, QSqlError *failure)
{
    out.clear();
    bool found = false;
    const bool ran = forEachRow(
        database, statement, values, [&found] { found = false; },
        [&out, &found](const QSqlQuery &query) {
            out = query.record();
            found = true;
            return false;
        },
        failure);
    if (!ran) {
        out.clear();
        return -1;
    }
    return found ? 1 : 0;
}

} // namespace Velmar
