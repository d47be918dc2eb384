/*
 * Builds literal SQL strings for the queries the database layer is checked against. Suggestion
 * texts come from a collection's page and row name columns and row codes. The next card is
 * searched in one direction, falling back to the other. A card is fetched by its index, and a chip
 * by its page and row index. A card is read as its page row first, then its rows, which are sorted
 * with DBManager::RowOrder.
 */
#include "ReferenceStatements.h"

#include "database/DBManager.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Velmar;

namespace {

// Only the ten name columns exist; other entries of an order list are skipped.
QStringList nameColumns(const QString &pattern, const QVector<qint64> &order)
{
    QStringList columns;
    // An order of {2, 11, -1, 0} with the pattern P.NAME%1 gives P.NAME2 and then P.NAME0.
    for (qint64 column : order) {
        if (column >= 0 && column <= 9)
            columns << pattern.arg(column);
    }
    return columns;
}

QString findCardByIndexQuery(qint64 collectionId, const QString &selectList, Direction direction, Mood mood,
                             bool exterior)
{
    // The %1 and %2 after PAGE_INDEX are left open for the caller to fill with the comparison and
    // the index. The mood and exterior parts are filled on their own strings before being
    // appended, so no placeholder in them is consumed.
    QString statement = QStringLiteral(" SELECT %1 ").arg(selectList)
        + QStringLiteral(" FROM PAGE P       LEFT JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID  WHERE CMAP.COLLECTION_ID = %1 ")
              .arg(collectionId)
        + QStringLiteral(" AND P.PAGE_INDEX %1 %2 ");
    // With no mood and no exterior, pages of moods 5 and 6 are left out. A mood selects only that
    // mood, and exterior narrows either case to exterior pages.
    const QString offwhiteAndNeutral = QStringLiteral(" AND P.MOOD != %1 AND P.MOOD != %2 ").arg(5).arg(6);
    if (mood != MoodAll) {
        statement += QStringLiteral(" AND P.MOOD = %1 ").arg(int(mood));
        if (exterior)
            statement += QStringLiteral(" AND P.EXTERIOR = 1 ");
    } else if (exterior) {
        statement += QStringLiteral(" AND P.EXTERIOR = 1 ");
    } else {
        statement += offwhiteAndNeutral;
    }
    // With LIMIT 1, the order picks the single card that sorts first in the chosen direction among
    // those the comparison lets through.
    statement += direction == DirectionForward ? QStringLiteral(" ORDER BY P.PAGE_INDEX ASC LIMIT 1 ")
                                               : QStringLiteral(" ORDER BY P.PAGE_INDEX DESC LIMIT 1 ");
    return statement;
}

void loadEntries(QSqlQuery &query, const QString &statement, DB::ColorPage &page)
{
    // The earlier result is released so the same query object can run the row statement.
    query.clear();
    if (query.exec(statement)) {
        while (query.next())
            page.entries.append(DB::ColorEntry(query.record()));
    }
    // Entries are sorted after reading, so their order does not depend on what the statement
    // returned. A failed statement adds nothing, but the entries already present are still sorted.
    std::sort(page.entries.begin(), page.entries.end(), DBManager::RowOrder);
}

} // namespace

QStringList ReferenceStatements::suggestions(const QSqlDatabase &file, qint64 collectionId,
                                             const QVector<qint64> &pageOrder, const QVector<qint64> &rowOrder)
{
    QStringList out;
    const QString id = QString::number(collectionId);
    QStringList parts;
    for (const QString &column : nameColumns(QStringLiteral("P.NAME%1"), pageOrder)) {
        // Each page name column becomes one DISTINCT select. The UNION below joins them, which
        // also drops duplicates across columns.
        parts << QStringLiteral("SELECT DISTINCT %2 AS ENTRY FROM PAGE P LEFT JOIN COLLECTION_PAGE_MAP CMAP "
                                "ON P.ID = CMAP.PAGE_ID WHERE CMAP.COLLECTION_ID = %1")
                     .arg(id, column);
    }
    QStringList rowColumns = nameColumns(QStringLiteral("R.NAME%1"), rowOrder);
    // The codes' NOCASE collation would take codes equal but for the case
    // of A to Z as one: each text counts.
    rowColumns << QStringLiteral("R.CODE COLLATE BINARY");
    for (const QString &column : qAsConst(rowColumns)) {
        parts << QStringLiteral("SELECT DISTINCT %2 AS ENTRY FROM \"ROW\" R LEFT JOIN PAGE P ON R.PAGE_ID = P.ID "
                                "LEFT JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID WHERE CMAP.COLLECTION_ID = %1")
                     .arg(id, column);
    }
    QSqlQuery query(file);
    // NULL and empty values are dropped before the texts are read into the list.
    if (query.exec(QStringLiteral("SELECT DISTINCT ENTRY FROM (%1) WHERE ENTRY IS NOT NULL AND LENGTH(ENTRY) > 0")
                       .arg(parts.join(QStringLiteral(" UNION "))))) {
        while (query.next())
            out.append(query.value(0).toString());
    }
    // Each text once, whatever kinds of values gave it, in QString's order
    // without regard to case and, of texts equal but for case, by their
    // code units.
    std::sort(out.begin(), out.end(), [](const QString &left, const QString &right) {
        // "Red" and "red" fold equal, so the case-sensitive compare decides and "Red" comes first,
        // because 'R' is below 'r'.
        const int folded = left.compare(right, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : left.compare(right, Qt::CaseSensitive) < 0;
    });
    // std::unique removes only adjacent exact duplicates, which the sort has placed side by side.
    // A number 1 and a text "1" both read as "1" and only one is kept, while "Red" and "red" both
    // stay.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int ReferenceStatements::nextCard(const QSqlDatabase &file, qint64 collectionId, int pageIndex, Direction direction,
                                  Mood mood, bool exterior, DB::ColorPage &out)
{
    const QString statement = findCardByIndexQuery(collectionId, QStringLiteral("*"), direction, mood, exterior);
    const bool forward = direction == DirectionForward;
    const QString index = QString::number(pageIndex);
    QSqlQuery query(file);
    // The first try looks past the index in the given direction. If nothing is found, the same
    // order is used with the opposite comparison, which wraps around. For cards 1 to 10 going
    // forward from 10, >10 finds nothing, and <10 in ascending order returns card 1.
    if (!(query.exec(statement.arg(forward ? QStringLiteral(">") : QStringLiteral("<"), index)) && query.next())) {
        query.clear();
        // Returns -6 when neither side holds a card that passes the filters, for example when the
        // only such card is at the index itself.
        if (!(query.exec(statement.arg(forward ? QStringLiteral("<") : QStringLiteral(">"), index)) && query.next()))
            return -6;
    }
    // The page comes from the card query's record, and its rows are then loaded by the page's id.
    DB::ColorPage page(query.record());
    loadEntries(query,
                         QStringLiteral("SELECT     R.*,     %1 AS COLLECTION_ID FROM     \"ROW\" R WHERE        R.PAGE_ID = %2 ")
                             .arg(QString::number(collectionId), QString::number(page.id)),
                         page);
    out = page;
    return 0;
}

int ReferenceStatements::cardByIndex(const QSqlDatabase &file, qint64 collectionId, int pageIndex, DB::ColorPage &out)
{
    const QString id = QString::number(collectionId);
    QSqlQuery query(file);
    // Only the exact index matches; -1 when the statement fails or no card of the collection has
    // that index.
    if (!query.exec(QStringLiteral("SELECT * FROM     PAGE P     LEFT JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID "
                                   "WHERE     CMAP.COLLECTION_ID = %1 AND P.PAGE_INDEX = %2 ")
                        .arg(id, QString::number(pageIndex)))
        || !query.next())
        return -1;
    DB::ColorPage page(query.record());
    loadEntries(query,
                         QStringLiteral("SELECT     R.*,     %1 AS COLLECTION_ID FROM     \"ROW\" R WHERE     R.PAGE_ID = %2 ")
                             .arg(id, QString::number(page.id)),
                         page);
    out = page;
    return 0;
}

int ReferenceStatements::chip(const QSqlDatabase &file, qint64 collectionId, int pageIndex, int rowIndex,
                              DB::ColorEntry &out)
{
    // Reset before the query, so a failed look-up returns -1 without an earlier chip left in out.
    out.reset();
    QSqlQuery query(file);
    // Uses inner joins, unlike the other look-ups. LIMIT 1 keeps the first match if a page holds
    // two rows with the same row index.
    if (!query.exec(QStringLiteral("SELECT * FROM \"ROW\" R JOIN PAGE P ON R.PAGE_ID = P.ID "
                                   "JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID "
                                   "WHERE CMAP.COLLECTION_ID = %1 AND P.PAGE_INDEX = %2 AND R.ROW_INDEX = %3 LIMIT 1 ")
                        .arg(QString::number(collectionId), QString::number(pageIndex), QString::number(rowIndex)))
        || !query.next())
        return -1;
    out.fromSqlRecord(query.record());
    return 0;
}
