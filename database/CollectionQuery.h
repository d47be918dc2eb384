#ifndef VELMAR_COLLECTIONQUERY_H
#define VELMAR_COLLECTIONQUERY_H

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>

class QSqlQuery;

namespace Velmar {

// Statements on the connection of a collection file, read whole or not at
// all: a step that fails part-way is a failure, never a shorter result. A
// statement that failed because the file changed under it (a writer began
// on a file read without its locks, switched its journal mode, replaced it)
// runs again from its start on the connection opened on what the file holds
// now; four times at the most.
class CollectionQuery
{
public:
    // Given each row; false stops the walk there.
    using RowVisitor = std::function<bool(const QSqlQuery &)>;

    // Runs the statement, the values bound to their placeholders, and hands
    // each row to `row`. True when the walk reached the last row or `row`
    // stopped it; false when the statement failed, with its error in
    // `failure` when given. `restart` is called before the statement runs
    // again, to forget the rows given so far.
    static bool forEachRow(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                           const std::function<void()> &restart, const RowVisitor &row, QSqlError *failure = nullptr);
    static bool forEachRow(const QSqlDatabase &database, const QString &statement, const std::function<void()> &restart,
                           const RowVisitor &row, QSqlError *failure = nullptr)
    {
        return forEachRow(database, statement, QVariantMap(), restart, row, failure);
    }

    // A look at the file through several statements, each run once with
    // forEachRowOnce, read whole or not at all as a statement is: when it
    // failed because the file changed, it runs again from its start on the
    // connection opened on what the file holds now. `look` must forget what
    // an earlier run gave.
    using Look = std::function<bool(const QSqlDatabase &)>;
    static bool runWhole(const QSqlDatabase &database, const Look &look);
    // One run of the statement within a look: a failure is not followed by
    // a run of its own.
    static bool forEachRowOnce(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                               const RowVisitor &row, QSqlError *failure = nullptr);

    // The statement run on a few hundred cards of the collection at a time,
    // in the order of their ids, the cards' ids bounded by the placeholders
    // ":from" (below) and ":to" (at most) it compares CMAP.PAGE_ID with:
    // each statement is short and steps to its end before the next, so a
    // thread starved of the processor between two of them holds no lock
    // nor read mark of the file meanwhile. A commit of another program met
    // between two statements reads them again from the first, `restart`
    // called before; as a statement, read whole or not at all.
    static bool forEachRowByCards(const QSqlDatabase &database, qint64 collectionId, const QString &statement,
                                  const std::function<void()> &restart, const RowVisitor &row,
                                  QSqlError *failure = nullptr);

    // The first row of the statement: 1 and the row in `out`, 0 when there
    // is none, -1 when the statement failed.
    static int firstRow(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                        QSqlRecord &out, QSqlError *failure = nullptr);
    static int firstRow(const QSqlDatabase &database, const QString &statement, QSqlRecord &out,
                        QSqlError *failure = nullptr)
    {
        return firstRow(database, statement, QVariantMap(), out, failure);
    }

    // While it lives, a look over a whole deck that somebody waits for (a
    // key typed before the texts are read) is under way: reads ahead give
    // way to it. On another core beside it, one slows it by a quarter,
    // through the file's pages and the memory they share.
    class LookOnTheSpot
    {
    public:
        LookOnTheSpot() { ++s_looksOnTheSpot; }
        ~LookOnTheSpot() { --s_looksOnTheSpot; }
        LookOnTheSpot(const LookOnTheSpot &) = delete;
        LookOnTheSpot &operator=(const LookOnTheSpot &) = delete;
    };
    // Called between two statements: on a thread that reads ahead, returns
    // once no look on the spot is under way, or once the thread is asked to
    // stop; at once on any other thread.
    static void giveWayToLooksOnTheSpot();

private:
    static std::atomic<int> s_looksOnTheSpot;

    CollectionQuery() = default;

    // One run of the statement; false on a failure, with its error.
    static bool runOnce(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                        const RowVisitor &row, QSqlError &error);
    // One walk over the cards; false also when the file changed meanwhile.
    static bool runByCards(const QSqlDatabase &database, qint64 collectionId, const QString &statement,
                           const RowVisitor &row, QSqlError &error);
};

} // namespace Velmar

#endif // VELMAR_COLLECTIONQUERY_H
