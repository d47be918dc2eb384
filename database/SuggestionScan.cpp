#include "database/SuggestionScan.h"

#include "database/CollectionFileConnection.h"
#include "database/CollectionQuery.h"
#include "database/SqliteHandle.h"
#include "database/SuggestionOrder.h"
#include "database/SuggestionTexts.h"

#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Velmar {

namespace {

// A thread asked to stop looks at that no more often than this many rows.
const int s_rowsBetweenStopChecks = 256;

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

Statement prepare(sqlite3 *handle, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return Statement(statement, &sqlite3_finalize);
}

bool isAscii(const unsigned char *text, int bytes)
{
    unsigned char any = 0;
    for (int i = 0; i < bytes; ++i)
        any |= text[i];
    return any < 0x80;
}

// The ids of the collection's cards that exist, ascending: a map row may
// name a card the file does not have.
bool readCards(sqlite3 *handle, qint64 collectionId, std::vector<qint64> &cards)
{
    const Statement statement = prepare(
        handle, QStringLiteral("SELECT P.ID FROM COLLECTION_PAGE_MAP CMAP CROSS JOIN PAGE P "
                               "WHERE CMAP.COLLECTION_ID = %1 AND P.ID = CMAP.PAGE_ID")
                    .arg(collectionId));
    if (!statement)
        return false;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        cards.push_back(sqlite3_column_int64(statement.get(), 0));
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    return step == SQLITE_DONE;
}

// A number or a blob as the text the driver reads for it; a null is none.
// Apart from the texts: a key's pass meets few of them.
bool takeOther(sqlite3_value *value, SuggestionTexts &out)
{
    QString text;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        text = QString::number(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        text = QVariant(sqlite3_value_double(value)).toString();
        break;
    case SQLITE_BLOB: {
        const void *blob = sqlite3_value_blob(value);
        text = QString::fromUtf8(static_cast<const char *>(blob), blob ? sqlite3_value_bytes(value) : 0);
        break;
    }
    default:
        return true;
    }
    if (!text.isEmpty() && SuggestionOrder::startsWith(text, out.prefix()))
        out.append(text);
    return true;
}

const char filterName[] = "VELMAR_MAY_START_WITH";

// Without a conversion: whatever only UTF-16 can tell, a number and a blob
// are left to `take`.
void mayStartWith(sqlite3_context *context, int, sqlite3_value **arguments)
{
    int may = 1;
    switch (sqlite3_value_type(arguments[0])) {
    case SQLITE_NULL:
        may = 0;
        break;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
        const int bytes = sqlite3_value_bytes(arguments[0]);
        const auto *prefix = reinterpret_cast<const char *>(sqlite3_value_text(arguments[1]));
        const QByteArray prefixUtf8 = QByteArray::fromRawData(prefix, prefix ? sqlite3_value_bytes(arguments[1]) : 0);
        if (text && bytes == 0)
            may = 0;
        else if (text && prefix)
            may = SuggestionOrder::startsWithAscii(text, bytes, prefixUtf8) != 0;
        break;
    }
    default:
        break;
    }
    sqlite3_result_int(context, may);
}

} // namespace

bool SuggestionScan::registerOn(sqlite3 *handle)
{
    return sqlite3_create_function_v2(handle, filterName, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, &mayStartWith, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

bool SuggestionScan::take(sqlite3_value *value, const QByteArray &prefixUtf8, SuggestionTexts &out)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return takeOther(value, out);
    // Most names and codes are ASCII and told apart from the prefix in
    // their UTF-8, without a conversion.
    const auto *utf8 = sqlite3_value_text(value);
    const int bytes = sqlite3_value_bytes(value);
    if (!utf8)
        return false;
    if (bytes == 0)
        return true;
    const int starts = SuggestionOrder::startsWithAscii(reinterpret_cast<const char *>(utf8), bytes, prefixUtf8);
    if (starts == 0)
        return true;
    if (starts > 0 && isAscii(utf8, bytes)) {
        out.appendAscii(reinterpret_cast<const char *>(utf8), bytes);
        return true;
    }
    // In UTF-16, as the driver reads texts.
    const void *utf16 = sqlite3_value_text16(value);
    if (!utf16)
        return false;
    const QStringView view(static_cast<const char16_t *>(utf16), sqlite3_value_bytes16(value) / 2);
    if (!view.isEmpty() && (starts > 0 || SuggestionOrder::startsWith(view, out.prefix())))
        out.append(view);
    return true;
}

SuggestionScan::Result SuggestionScan::run(QSqlDatabase &connection, qint64 collectionId,
                                           const QStringList &cardColumns, const QStringList &chipColumns,
                                           int rowsPerStatement, const std::function<bool()> &stopRequested,
                                           SuggestionTexts &out)
{
    sqlite3 *const handle = SqliteHandle::of(connection);
    std::vector<qint64> cards;
    if (!handle || !readCards(handle, collectionId, cards))
        return Failed;
    const QByteArray prefixUtf8 = out.prefix().toUtf8();
    struct Table {
        QString name;
        QString card;
        const QStringList &columns;
    };
    const Table tables[] = {{QStringLiteral("PAGE P"), QStringLiteral("P.ID"), cardColumns},
                            {QStringLiteral("\"ROW\" R"), QStringLiteral("R.PAGE_ID"), chipColumns}};
    for (const Table &table : tables) {
        if (table.columns.isEmpty())
            continue;
        // The card first, the id last and only where the rows are read by
        // it: a key's single statement reads no more than it tests.
        const QString id = table.card.left(1) + QStringLiteral(".ID");
        QString sql = QStringLiteral("SELECT %1, %2").arg(table.card, table.columns.join(QLatin1Char(',')));
        if (rowsPerStatement > 0) {
            sql += QStringLiteral(", %1 FROM %2 WHERE %1 > ?1 ORDER BY %1 LIMIT %3").arg(id, table.name).arg(rowsPerStatement);
        } else {
            sql += QStringLiteral(" FROM %1").arg(table.name);
            // Most rows of a key's look start with nothing typed: SQLite
            // leaves them out, rather than handing each of their values.
            if (!prefixUtf8.isEmpty()) {
                QStringList may;
                for (const QString &column : table.columns)
                    may.append(QStringLiteral("%1(%2, ?1)").arg(QLatin1String(filterName), column));
                sql += QStringLiteral(" WHERE ") + may.join(QStringLiteral(" OR "));
            }
        }
        const int lastText = int(table.columns.size());
        // The rows of a card are stored together: its test is remembered.
        qint64 lastCard = 0;
        bool lastCardKnown = false;
        bool lastCardCounts = false;
        qint64 lastId = std::numeric_limits<qint64>::min();
        for (int rows = rowsPerStatement; rowsPerStatement <= 0 || rows == rowsPerStatement;) {
            // Between two statements, none open: a file changed since the
            // look began is opened again, and read again from the start.
            if (rowsPerStatement > 0) {
                CollectionQuery::giveWayToLooksOnTheSpot();
                if (stopRequested())
                    return Stopped;
                if (CollectionFileConnection::reopenIfChanged(connection))
                    return Changed;
            }
            sqlite3 *const current = SqliteHandle::of(connection);
            const Statement statement = current ? prepare(current, sql) : Statement(nullptr, &sqlite3_finalize);
            if (!statement)
                return Failed;
            if (rowsPerStatement > 0)
                sqlite3_bind_int64(statement.get(), 1, lastId);
            else if (!prefixUtf8.isEmpty())
                sqlite3_bind_text(statement.get(), 1, prefixUtf8.constData(), int(prefixUtf8.size()), SQLITE_STATIC);
            rows = 0;
            int step;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
                if (++rows % s_rowsBetweenStopChecks == 0 && stopRequested())
                    return Stopped;
                // A value of the row costs one call of the statement's: the
                // connection is this thread's alone, so its unprotected
                // values are read as they lie.
                if (rowsPerStatement > 0)
                    lastId = sqlite3_value_int64(sqlite3_column_value(statement.get(), lastText + 1));
                const qint64 card = sqlite3_value_int64(sqlite3_column_value(statement.get(), 0));
                if (!lastCardKnown || card != lastCard) {
                    lastCard = card;
                    lastCardKnown = true;
                    lastCardCounts = std::binary_search(cards.begin(), cards.end(), card);
                }
                if (!lastCardCounts)
                    continue;
                for (int column = 1; column <= lastText; ++column) {
                    if (!take(sqlite3_column_value(statement.get(), column), prefixUtf8, out))
                        return Failed;
                }
            }
            if (step != SQLITE_DONE)
                return stopRequested() ? Stopped : Failed;
            if (rowsPerStatement <= 0)
                break;
        }
    }
    return Read;
}

} // namespace Velmar
