// Search and colour look-up of DBManager: chips by phrase, code, colour,
// id and Dizeviz name, the search suggestions, and the Lab values of every
// chip for nearest-colour matching.

#include "database/DBManager.h"

#include "database/CollectionQuery.h"
#include "database/DBStructure.h"
#include "database/MatchEntriesFunction.h"
#include "database/SuggestionScan.h"
#include "services/CollectionSettings.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace Velmar {

namespace {

// Only the ten name columns exist; other entries of an order list are skipped.
QStringList nameColumns(const QString &pattern, const QVector<qint64> &order)
{
    QStringList columns;
    for (qint64 column : order) {
        if (column >= 0 && column <= 9)
            columns << pattern.arg(column);
    }
    return columns;
}

// Whether the bound text equals one of the columns, letters compared without
// regard to case as Qt upper-cases them (the search field sends "CRÈME
// BRÛLÉE" for "Crème brûlée"), through the collation of every collection
// connection; it needs no upper-cased copy of every column of every row.
QString equalsAnyColumn(const QString &placeholder, const QStringList &columns)
{
    QStringList tests;
    for (const QString &column : columns)
        tests << QStringLiteral("%1 = %2 COLLATE VELMAR_UPPER").arg(column, placeholder);
    return QStringLiteral("(%1)").arg(tests.join(QStringLiteral(" OR ")));
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The same test as the discovery scan: a collection that is not installed
// must not answer a look-up that runs across the collections of a file.
const QString enabledCollections =
    QStringLiteral("SELECT S.COLLECTION_ID FROM SETTING S WHERE S.NAME = 'collection.enabled' COLLATE VELMAR_UPPER AND S.VALUE = 1");

// A chip's card may be owned by one collection and lent to others through
// the map: a chip found through the map belongs to the collection of the map
// row that matched. The first column of a name counts, so it comes before
// the chip's own COLLECTION_ID.
const QString collectionOfTheMap = QStringLiteral("CMAP.COLLECTION_ID AS COLLECTION_ID");

// The view lists a collection once for each of its "dizeviz.priority" rows,
// and the files already installed hold it so: each collection counts once,
// with its lowest priority.
const QString dizevizCollections =
    QStringLiteral("(SELECT COLLECTION_ID, MIN(PRIORITY) AS PRIORITY FROM DIZEVIZ_COLLECTION_IDS_BY_PRIORITY "
                   "GROUP BY COLLECTION_ID)");

// A read of every suggestion reads the cards and the chips in statements of
// this many rows: none stays open long on a thread that may not be
// scheduled, keeping a writer of another program waiting.
const int s_rowsPerStatement = 1000;

const QString chipsOfCards = QStringLiteral(" FROM     \"ROW\" R     JOIN PAGE P ON R.PAGE_ID = P.ID     "
                                            "JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID ");

} // namespace

int DBManager::SearchForPhrase(const QUuid &collection, const QString &phrase, int &pageIndex, int &rowIndex,
                               int &segment, Mood &mood, bool &exterior)
{
    pageIndex = -1;
    rowIndex = -1;
    segment = -1;
    mood = MoodNone;
    exterior = false;
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    // An empty field sends an empty phrase; it must not find an empty name.
    if (isBlank(phrase))
        return -6;

    // Card names first, then chip names and codes; a card counts only when
    // it holds a chip, as a card without chips cannot be shown. Cards and
    // chips are walked in file order and their names compared before their
    // collection is looked up: reaching each of them through the map and an
    // index costs more than the comparisons themselves.
    const QString phrasePlaceholder = QStringLiteral(":PHRASE");
    const QVariantMap values{{phrasePlaceholder, phrase}};
    const QString collectionId = QString::number(GetCollectionIdByUuid(collection));
    const QStringList pageColumns = nameColumns(QStringLiteral("P.NAME%1"), s_page_name_search_order);
    const QSqlDatabase database = connectionFor(collection);
    QSqlRecord record;
    if (!pageColumns.isEmpty()) {
        const QString cards =
            QStringLiteral("SELECT     P.SEGMENT AS PAGE_SEGMENT,     P.PAGE_INDEX,     P.MOOD AS PAGE_MOOD,     "
                           "P.EXTERIOR AS PAGE_EXTERIOR FROM     PAGE P     CROSS JOIN COLLECTION_PAGE_MAP CMAP "
                           "WHERE     %2     AND CMAP.PAGE_ID = P.ID     AND CMAP.COLLECTION_ID = %1     "
                           "AND EXISTS (SELECT 1 FROM \"ROW\" R WHERE R.PAGE_ID = P.ID) LIMIT     1 ")
                .arg(collectionId, equalsAnyColumn(phrasePlaceholder, pageColumns));
        const int found = CollectionQuery::firstRow(database, cards, values, record);
        if (found < 0)
            return -1;
        if (found == 1) {
            pageIndex = record.value(QStringLiteral("PAGE_INDEX")).toInt();
            segment = record.value(QStringLiteral("PAGE_SEGMENT")).toInt();
            mood = toMood(record.value(QStringLiteral("PAGE_MOOD")).toInt());
            exterior = record.value(QStringLiteral("PAGE_EXTERIOR")).toInt() != 0;
            return 0;
        }
    }

    const QStringList chipColumns =
        nameColumns(QStringLiteral("R.NAME%1"), s_row_name_search_order) + QStringList{QStringLiteral("R.CODE")};
    const QString chips =
        QStringLiteral("SELECT     P.SEGMENT AS PAGE_SEGMENT,     P.PAGE_INDEX,     R.ROW_INDEX,     P.MOOD AS PAGE_MOOD,     "
                       "P.EXTERIOR AS PAGE_EXTERIOR FROM     \"ROW\" R     CROSS JOIN PAGE P     "
                       "CROSS JOIN COLLECTION_PAGE_MAP CMAP WHERE     %2     AND R.PAGE_ID = P.ID     "
                       "AND CMAP.PAGE_ID = P.ID     AND CMAP.COLLECTION_ID = %1 LIMIT     1 ")
            .arg(collectionId, equalsAnyColumn(phrasePlaceholder, chipColumns));
    const int found = CollectionQuery::firstRow(database, chips, values, record);
    if (found < 0)
        return -1;
    if (found == 0)
        return -6;

    pageIndex = record.value(QStringLiteral("PAGE_INDEX")).toInt();
    rowIndex = record.value(QStringLiteral("ROW_INDEX")).toInt();
    segment = record.value(QStringLiteral("PAGE_SEGMENT")).toInt();
    mood = toMood(record.value(QStringLiteral("PAGE_MOOD")).toInt());
    exterior = record.value(QStringLiteral("PAGE_EXTERIOR")).toInt() != 0;
    return 0;
}

int DBManager::GetAvailableSearchSuggestions(const QUuid &collection, QStringList &out)
{
    out.clear();
    SuggestionList list;
    const int status = GetAvailableSearchSuggestions(collection, list);
    out = list.toStringList();
    return status;
}

int DBManager::GetAvailableSearchSuggestions(const QUuid &collection, SuggestionList &out)
{
    out = SuggestionList();
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    return GetAvailableSearchSuggestions(connectionFor(collection), GetCollectionIdByUuid(collection),
                                         s_page_name_search_order, s_row_name_search_order, out);
}

int DBManager::GetAvailableSearchSuggestions(const QSqlDatabase &file, qint64 id,
                                             const QVector<qint64> &pageSearchOrder,
                                             const QVector<qint64> &rowSearchOrder, QStringList &out)
{
    out.clear();
    SuggestionList list;
    const int status = GetAvailableSearchSuggestions(file, id, pageSearchOrder, rowSearchOrder, list);
    out = list.toStringList();
    return status;
}

int DBManager::GetAvailableSearchSuggestions(const QSqlDatabase &file, qint64 id,
                                             const QVector<qint64> &pageSearchOrder,
                                             const QVector<qint64> &rowSearchOrder, SuggestionList &out)
{
    out = SuggestionList();
    auto texts = QSharedPointer<SuggestionTexts>::create();
    if (GetSuggestionTexts(file, id, pageSearchOrder, rowSearchOrder, *texts) != 0)
        return -1;
    return GetAvailableSearchSuggestions(texts, out);
}

int DBManager::GetAvailableSearchSuggestions(const QSharedPointer<const SuggestionTexts> &texts, SuggestionList &out)
{
    out = SuggestionList();
    if (!out.sort(texts, &DBManager::stopRequested))
        return -1;
    return out.isEmpty() ? -1 : 0;
}

int DBManager::GetSuggestionTexts(const QSqlDatabase &file, qint64 id, const QVector<qint64> &pageSearchOrder,
                                  const QVector<qint64> &rowSearchOrder, SuggestionTexts &out)
{
    out = SuggestionTexts(QString());
    return readSuggestionTexts(file, id, pageSearchOrder, rowSearchOrder, s_rowsPerStatement, out) ? 0 : -1;
}

int DBManager::GetSearchSuggestionWindow(const QUuid &collection, const QString &prefix, int limit,
                                         const QString &after, const QString &before, SuggestionSelection::Window &out,
                                         SuggestionTexts *matches)
{
    out = SuggestionSelection::Window();
    if (matches)
        *matches = SuggestionTexts();
    SuggestionTexts read(prefix);
    const CollectionQuery::LookOnTheSpot onTheSpot;
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    if (!readSuggestionTexts(connectionFor(collection), GetCollectionIdByUuid(collection), s_page_name_search_order,
                             s_row_name_search_order, 0, read))
        return -1;
    out = SuggestionSelection::window(read, prefix, limit, after, before);
    if (matches)
        *matches = std::move(read);
    return 0;
}

bool DBManager::readSuggestionTexts(const QSqlDatabase &file, qint64 id, const QVector<qint64> &pageSearchOrder,
                                    const QVector<qint64> &rowSearchOrder, int rowsPerStatement, SuggestionTexts &out)
{
    const QStringList pageColumns = nameColumns(QStringLiteral("P.NAME%1"), pageSearchOrder);
    const QStringList chipColumns =
        QStringList{QStringLiteral("R.CODE")} + nameColumns(QStringLiteral("R.NAME%1"), rowSearchOrder);
    // The card ids, the cards and the chips as one look at the file: a
    // change met reads them all again from the start.
    const bool read = CollectionQuery::runWhole(file, [&](const QSqlDatabase &look) {
        out.clear();
        QSqlDatabase connection = look;
        return SuggestionScan::run(connection, id, pageColumns, chipColumns, rowsPerStatement,
                                   &DBManager::stopRequested, out)
            == SuggestionScan::Read;
    });
    if (!read)
        out.clear();
    return read;
}

int DBManager::findChipInEnabledCollections(const QString &condition, const QVariantMap &values, const QUuid &current,
                                            DB::ColorEntry &out)
{
    out.reset();
    const int loaded = EnsureCollectionLoaded(DBStructure::SystemWideCollectionUuid);
    if (loaded < 0)
        return loaded;
    const QSqlDatabase database = connectionFor(DBStructure::SystemWideCollectionUuid);
    const QString statement = QStringLiteral("SELECT     %1,     R.*").arg(collectionOfTheMap) + chipsOfCards
        + QStringLiteral("WHERE     CMAP.COLLECTION_ID IN (%1)     AND %2 ").arg(enabledCollections, condition);

    // A card may be lent to several collections: its chip is the current
    // collection's when that one holds it, so that a drop does not switch
    // away from the deck being browsed; only a collection of the searched
    // file can hold it.
    const auto currentInfo = s_installed_collections.constFind(current);
    const QString searchedFile = s_installed_collections.value(DBStructure::SystemWideCollectionUuid).databaseName;
    if (currentInfo != s_installed_collections.constEnd() && current != DBStructure::SystemWideCollectionUuid
        && currentInfo->databaseName == searchedFile) {
        const QString ofCurrent = QStringLiteral("    AND CMAP.COLLECTION_ID = %1 LIMIT 1 ").arg(currentInfo->id);
        QSqlRecord chip;
        const int found = CollectionQuery::firstRow(database, statement + ofCurrent, values, chip);
        if (found < 0)
            return -1;
        if (found == 1) {
            out.fromSqlRecord(chip);
            return 0;
        }
    }

    QSqlRecord chip;
    if (CollectionQuery::firstRow(database, statement + QStringLiteral("LIMIT 1 "), values, chip) != 1)
        return -1;
    out.fromSqlRecord(chip);
    return 0;
}

int DBManager::GetColorEntryByColorCode(const QString &code, DB::ColorEntry &out, const QUuid &current)
{
    // A trend colour without a name must not pick a chip stored without code.
    if (isBlank(code)) {
        out.reset();
        return -1;
    }
    return findChipInEnabledCollections(QStringLiteral("R.CODE = :CODE COLLATE VELMAR_UPPER"),
                                        {{QStringLiteral(":CODE"), code}}, current, out);
}

int DBManager::GetColorEntryByColor(const QColor &color, DB::ColorEntry &out, const QUuid &current)
{
    return findChipInEnabledCollections(QStringLiteral("R.RED = %1 AND R.GREEN = %2 AND R.BLUE = %3")
                                            .arg(color.red())
                                            .arg(color.green())
                                            .arg(color.blue()),
                                        {}, current, out);
}

int DBManager::GetColorEntryByColor(const QUuid &collection, const QColor &color, DB::ColorEntry &out)
{
    out.reset();
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    return GetColorEntryByColor(connectionFor(collection), GetCollectionIdByUuid(collection), color, out);
}

int DBManager::GetColorEntryByColor(const QSqlDatabase &file, qint64 collectionId, const QColor &color,
                                    DB::ColorEntry &out)
{
    out.reset();
    // Of the chips within the tolerance the closest one, so that an identical
    // chip always wins over one two steps away; the lowest id of those as
    // close. Each few hundred cards give theirs.
    const QString distance = QStringLiteral("(R.RED - %1) * (R.RED - %1) + (R.GREEN - %2) * (R.GREEN - %2) "
                                            "+ (R.BLUE - %3) * (R.BLUE - %3)")
                                 .arg(QString::number(color.red()), QString::number(color.green()),
                                      QString::number(color.blue()));
    const QString statement = QStringLiteral("SELECT     %1,     R.*, %2 AS VELMAR_DISTANCE").arg(collectionOfTheMap, distance)
        + chipsOfCards
        + QStringLiteral("WHERE     CMAP.COLLECTION_ID = %1     AND CMAP.PAGE_ID > :from AND CMAP.PAGE_ID <= :to     "
                         "AND ABS(R.RED - %2) <= 2     AND ABS(R.GREEN - %3) <= 2     AND ABS(R.BLUE - %4) <= 2 "
                         "ORDER BY VELMAR_DISTANCE, R.ID LIMIT 1 ")
              .arg(QString::number(collectionId), QString::number(color.red()),
                   QString::number(color.green()), QString::number(color.blue()));
    QSqlRecord chip;
    double closest = 0.0;
    qint64 closestId = 0;
    const bool read = CollectionQuery::forEachRowByCards(
        file, collectionId, statement, [&chip] { chip.clear(); },
        [&](const QSqlQuery &query) {
            const double away = query.value(QStringLiteral("VELMAR_DISTANCE")).toDouble();
            const qint64 id = query.value(QStringLiteral("ID")).toLongLong();
            if (chip.isEmpty() || away < closest || (away == closest && id < closestId)) {
                chip = query.record();
                closest = away;
                closestId = id;
            }
            return true;
        });
    if (!read || chip.isEmpty())
        return -1;
    chip.remove(chip.indexOf(QStringLiteral("VELMAR_DISTANCE")));
    out.fromSqlRecord(chip);
    return 0;
}

int DBManager::GetColorEntryById(const QUuid &collection, qint64 rowId, DB::ColorEntry &out)
{
    out.reset();
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    QSqlRecord chip;
    if (CollectionQuery::firstRow(connectionFor(collection),
                                  QStringLiteral("SELECT    R.*,    %1 AS COLLECTION_ID FROM    \"ROW\" R WHERE     R.ID = %2 ")
                                      .arg(QString::number(GetCollectionIdByUuid(collection)), QString::number(rowId)),
                                  chip)
        != 1)
        return -1;
    out.fromSqlRecord(chip);
    return 0;
}

int DBManager::GetAllColorMatchEntryFor(const QUuid &collection, QVector<ColorMatchEntry> &out)
{
    out.clear();
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    // A statement that failed, also part-way, leaves nothing to match
    // against, and is no failure.
    GetAllColorMatchEntryFor(connectionFor(collection), GetCollectionIdByUuid(collection), out);
    return 0;
}

int DBManager::GetAllColorMatchEntryFor(const QSqlDatabase &file, qint64 collectionId, QVector<ColorMatchEntry> &out)
{
    out.clear();
    // Only what matching reads, gathered in the statement: a big deck's
    // hundred thousand rows would cost Qt a value for every column. A
    // change met reads them again from the start.
    const QString statement = QStringLiteral("SELECT %1(R.ID,R.L,R.A,R.B)").arg(MatchEntriesFunction::Name) + chipsOfCards
        + QStringLiteral("WHERE CMAP.COLLECTION_ID = %1 AND CMAP.PAGE_ID > :from AND CMAP.PAGE_ID <= :to")
              .arg(collectionId);
    bool gathered = true;
    MatchEntriesFunction::Gathering gathering(out);
    const bool read = CollectionQuery::forEachRowByCards(
        file, collectionId, statement,
        [&] {
            out.clear();
            gathered = true;
        },
        [&gathered](const QSqlQuery &query) {
            gathered = gathered && query.value(0).toInt() == 1;
            return true;
        });
    // A thread asked to stop gives up within SQLite's steps, the statement
    // failing.
    if (!read || !gathered) {
        out.clear();
        return -1;
    }
    return 0;
}

QString DBManager::BuildToolTipForColorEntry(const QUuid &collection, qint64 rowId, bool html)
{
    const bool showsCollectionName = CollectionSettings::tooltipShowsCollectionName(collection);
    const bool showsPageName = CollectionSettings::tooltipShowsPageName(collection);
    const bool showsRowCode = CollectionSettings::tooltipShowsRowCode(collection);
    const bool showsRowName = CollectionSettings::tooltipShowsRowName(collection);
    const bool showsRowAuxiliaryInfo = CollectionSettings::tooltipShowsRowAuxiliaryInfo(collection);
    const bool showsPageIndex = CollectionSettings::tooltipShowsPageIndex(collection);
    const bool showsRowIndex = CollectionSettings::tooltipShowsRowIndex(collection);

    DB::ColorEntry entry;
    if (GetColorEntryById(collection, rowId, entry) != 0)
        return QString();

    QStringList lines;
    auto appendNonEmpty = [&lines](const QString &line, const QString &pattern) {
        if (!line.isEmpty())
            lines << pattern.arg(line);
    };
    // An order list may name any number; only the ten columns exist.
    auto itemAt = [](const QStringList &items, qint64 column) {
        return column >= 0 && column < items.size() ? items.at(int(column)) : QString();
    };
    const QString plain = QStringLiteral("%1");
    if (showsCollectionName) {
        QSharedPointer<DB::Collection> record;
        if (GetCollectionByUuid(collection, record) == 0)
            lines << record->name;
    }
    if (showsPageName) {
        DB::ColorPage page;
        if (GetColorPageById(collection, entry.pageId, true, page) == 0) {
            for (qint64 column : qAsConst(s_page_name_display_order))
                appendNonEmpty(itemAt(page.names, column), plain);
        }
    }
    if (showsRowCode)
        appendNonEmpty(entry.code, plain);
    if (showsRowName) {
        for (qint64 column : qAsConst(s_row_name_display_order))
            appendNonEmpty(itemAt(entry.names, column), plain);
    }
    if (showsRowAuxiliaryInfo) {
        const QString pattern = html ? QStringLiteral("<span style=\"font-style:italic;\">%1</span>") : plain;
        for (qint64 column : qAsConst(s_row_extrainfo_display_order))
            appendNonEmpty(itemAt(entry.extras, column), pattern);
    }
    if (showsPageIndex) {
        DB::ColorPage page;
        if (GetColorPageById(collection, entry.pageId, true, page) == 0)
            lines << QString::number(page.pageIndex);
    }
    if (showsRowIndex)
        lines << QString::number(entry.rowIndex);

    if (html)
        return QStringLiteral("<div style=\"margin:2px;\">%1</div>").arg(lines.join(QStringLiteral("<br/>")));
    return lines.join(QLatin1Char('\n'));
}

int DBManager::SearchForDizevizColorEntries(const QString &name, QVector<DB::ColorEntry> &out)
{
    out.clear();
    const int loaded = EnsureCollectionLoaded(DBStructure::SystemWideCollectionUuid);
    if (loaded < 0)
        return loaded;
    if (isBlank(name))
        return 0;
    const QStringList columns = nameColumns(QStringLiteral("R.NAME%1"), s_row_name_search_order)
        + QStringList{QStringLiteral("R.CODE")};
    const QString statement = QStringLiteral("SELECT     %1,     R.*").arg(collectionOfTheMap) + chipsOfCards
        + QStringLiteral("    JOIN %3 D ON D.COLLECTION_ID = CMAP.COLLECTION_ID "
                         "WHERE     CMAP.COLLECTION_ID IN (%1)     AND %2 ORDER BY     D.PRIORITY ASC ")
              .arg(enabledCollections, equalsAnyColumn(QStringLiteral(":NAME"), columns), dizevizCollections);
    if (!CollectionQuery::forEachRow(connectionFor(DBStructure::SystemWideCollectionUuid), statement,
                                     {{QStringLiteral(":NAME"), name}}, [&out] { out.clear(); },
                                     [&out](const QSqlQuery &query) {
                                         out.append(DB::ColorEntry(query.record()));
                                         return true;
                                     })) {
        out.clear();
        return -1;
    }
    return 0;
}

int DBManager::GetCapsurableCollectionIdsInOrder(QVector<qint64> &out)
{
    out.clear();
    const int loaded = EnsureCollectionLoaded(DBStructure::SystemWideCollectionUuid);
    if (loaded < 0)
        return loaded;
    if (!CollectionQuery::forEachRow(connectionFor(DBStructure::SystemWideCollectionUuid),
                                     QStringLiteral("SELECT     D.COLLECTION_ID, D.PRIORITY FROM     %1 D "
                                                    "ORDER BY D.PRIORITY ASC, D.COLLECTION_ID ASC")
                                         .arg(dizevizCollections),
                                     [&out] { out.clear(); },
                                     [&out](const QSqlQuery &query) {
                                         out.append(query.value(0).toLongLong());
                                         return true;
                                     })) {
        out.clear();
        return -1;
    }
    return 0;
}

} // namespace Velmar
