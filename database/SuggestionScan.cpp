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

// What a statement's rows are taken into, bound to it as a pointer of this
// type: only a statement of ours can hand the function one.
const char takingType[] = "velmar_suggestion_taking";
const char takeName[] = "VELMAR_TAKE_SUGGESTIONS";

struct Taking {
    const std::vector<qint64> &cards;
    const QByteArray &prefixUtf8;
    SuggestionTexts &out;
    // Whether the statement hands the rows taken on, or none.
    bool rowsWanted;
    // The rows of a card are stored together: its test is remembered.
    qint64 lastCard = 0;
    bool lastCardKnown = false;
    bool lastCardCounts = false;
};

// "VELMAR_TAKE_SUGGESTIONS(taking, card, value...)": the row's values taken
// in one call, not one call of the statement's each; true when the
// statement is to hand the row on.
void takeRow(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    auto *taking = count >= 2 ? static_cast<Taking *>(sqlite3_value_pointer(arguments[0], takingType)) : nullptr;
    if (!taking) {
        sqlite3_result_error(context, "VELMAR_TAKE_SUGGESTIONS is the suggestions' own", -1);
        return;
    }
    const qint64 card = sqlite3_value_int64(arguments[1]);
    if (!taking->lastCardKnown || card != taking->lastCard) {
        taking->lastCard = card;
        taking->lastCardKnown = true;
        taking->lastCardCounts = std::binary_search(taking->cards.begin(), taking->cards.end(), card);
    }
    for (int i = 2; taking->lastCardCounts && i < count; ++i) {
        if (!SuggestionScan::take(arguments[i], taking->prefixUtf8, taking->out)) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, taking->rowsWanted ? 1 : 0);
}

} // namespace

bool SuggestionScan::registerOn(sqlite3 *handle)
{
    // Not deterministic: it is called for what it takes, once a row.
    return sqlite3_create_function_v2(handle, takeName, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, &takeRow,
                                      nullptr, nullptr, nullptr)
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
    if (!handle)
        return Failed;
    // A look in one statement a table holds one more open on its row while
    // it reads, so that its statements read one commit: one met between two
    // would be half seen. A walk sees it between two and begins again.
    const Statement holder = rowsPerStatement > 0 ? Statement(nullptr, &sqlite3_finalize)
                                                  : prepare(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (rowsPerStatement <= 0 && (!holder || sqlite3_step(holder.get()) != SQLITE_ROW))
        return Failed;
    std::vector<qint64> cards;
    if (!readCards(handle, collectionId, cards))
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
        const QString taken = QStringLiteral("%1(?1, %2, %3)")
                                  .arg(QLatin1String(takeName), table.card, table.columns.join(QLatin1Char(',')));
        // A key's look is one statement that hands no row back; a walk gets
        // the id of each row its statement took.
        const QString id = table.card.left(1) + QStringLiteral(".ID");
        const QString sql = rowsPerStatement > 0
            ? QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ?2 AND %3 ORDER BY %1 LIMIT %4")
                  .arg(id, table.name, taken)
                  .arg(rowsPerStatement)
            : QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table.name, taken);
        Taking taking{cards, prefixUtf8, out, rowsPerStatement > 0};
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
            sqlite3_bind_pointer(statement.get(), 1, &taking, takingType, nullptr);
            if (rowsPerStatement > 0)
                sqlite3_bind_int64(statement.get(), 2, lastId);
            rows = 0;
            int step;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
                ++rows;
                if (rowsPerStatement > 0)
                    lastId = sqlite3_column_int64(statement.get(), 0);
            }
            // A thread asked to stop has its statement interrupted.
            if (step != SQLITE_DONE)
                return stopRequested() ? Stopped : Failed;
            if (rowsPerStatement <= 0)
                break;
        }
    }
    return Read;
}

} // namespace Velmar
