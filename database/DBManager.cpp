/*
 * Keeps the table of installed collections and gives each one's file a connection. The files under
 * the lookup folder's Contents/Resources are scanned for the collections they enable, and a
 * collection's file gets a Qt connection named by its path the first time it is loaded. Callers go
 * through EnsureCollectionLoaded, directly or through GetCollectionByUuid,
 * GetCollectionFileVersion or selectedCollectionChanged, before connectionFor, which opens the
 * connection again when its file changed. The static tables here are read and written with no lock
 * taken. A job's thread-local stop flag lets that thread's statements give up, and marks the
 * thread as one that reads ahead.
 */
#include "database/DBManager.h"

#include "database/CollectionFileConnection.h"
#include "database/CollectionQuery.h"
#include "database/DBStructure.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

namespace Velmar {

// The folder whose Contents/Resources is scanned; when empty, no collection is found.
QString DBManager::s_preferredLookupFolder;
// Each collection found, by UUID, with its file, its id within that file, its order and its system
// id; a UUID met in several files keeps the entry of the first file by name.
QHash<QUuid, DBManager::CollectionInfo> DBManager::s_installed_collections;
// The six column orders that selectedCollectionChanged reads for the selected collection, each
// from the SETTING values ranked by VALUE_INDEX; a list stays empty when its read failed.
QVector<qint64> DBManager::s_page_name_search_order;
QVector<qint64> DBManager::s_page_name_display_order;
QVector<qint64> DBManager::s_page_extrainfo_display_order;
QVector<qint64> DBManager::s_row_name_search_order;
QVector<qint64> DBManager::s_row_name_display_order;
QVector<qint64> DBManager::s_row_extrainfo_display_order;
// UUIDs searched for and not found, so that a miss is not scanned for again; they hold only for
// s_uninstalled_lookup_folder.
QSet<QUuid> DBManager::s_uninstalled_collections;
// The lookup folder the set above was filled for; EnsureCollectionLoaded empties the set when the
// folder differs.
QString DBManager::s_uninstalled_lookup_folder;

namespace {

// Shared by every file the scan reads through a connection that it removes afterwards.
const QString enumeratorConnection = QStringLiteral("collectionEnumerator");
// A file is opened once under this name before its real connection is added, so a file that fails
// to open leaves no connection under its own path.
const QString probeConnection = QStringLiteral("tmpCheckAvailability");
const QString collectionFolder = QStringLiteral("Contents/Resources");

// Set by the job a thread runs, for that job's time.
thread_local const std::atomic<bool> *t_stopFlag = nullptr;

// Whether the UUID column holds the uuid, written with braces or without.
QString uuidMatches(const QUuid &uuid)
{
    // A collection whose UUID column holds "{A…}" or "a…" is matched by either spelling, in any
    // case.
    return QStringLiteral("(C.UUID = '%1' COLLATE NOCASE OR C.UUID = '%2' COLLATE NOCASE)")
        .arg(uuid.toString(QUuid::WithBraces), uuid.toString(QUuid::WithoutBraces));
}

} // namespace

// Every connection of a collection file is named through here, so the scan, EnsureCollectionLoaded
// and connectionFor all find the same one.
QString DBManager::connectionNameFor(const QString &databaseName)
{
    // The path as found: "Deck.db" and "deck.db" are two files where names
    // differ by case, and where they cannot, one file has only one name.
    return databaseName;
}

QSqlDatabase DBManager::connectionFor(const QUuid &collection)
{
    // Fetched without opening, so that CollectionFileConnection decides how the file is opened
    // rather than Qt with the plain path; an unknown collection gives an invalid connection, on
    // which reopenIfChanged does nothing.
    QSqlDatabase database =
        QSqlDatabase::database(connectionNameFor(s_installed_collections.value(collection).databaseName), false);
    // Opened again as at first: with a log left beside applied, and with our
    // collation on its new handle.
    CollectionFileConnection::reopenIfChanged(database);
    return database;
}

void DBManager::logSqlError(const QSqlError &error)
{
    // A native code that is not a number is printed as 0.
    if (error.isValid())
        qDebug() << error.nativeErrorCode().toInt() << " : " << error.text();
}

// True only when a row came; a failed statement is logged, while an empty result is not.
bool DBManager::firstRowLogged(const QSqlDatabase &database, const QString &statement, const QVariantMap &values,
                               QSqlRecord &row)
{
    QSqlError error;
    const int found = CollectionQuery::firstRow(database, statement, values, row, &error);
    if (found < 0)
        logSqlError(error);
    return found == 1;
}

// Adds to out, without replacing anything already there, each enabled collection of the *.db files
// in Contents/Resources; always returns 0.
int DBManager::GetInstalledCollections(QHash<QUuid, CollectionInfo> &out, bool clearFirst)
{
    if (clearFirst) {
        out.clear();
        s_uninstalled_collections.clear();
        s_owns_all_its_cards.clear();
    }

    const QDir lookupFolder(s_preferredLookupFolder);
    // No folder set, or no Contents/Resources within it: nothing is added.
    if (s_preferredLookupFolder.isEmpty() || !lookupFolder.exists(collectionFolder))
        return 0;

    QString path = QDir::toNativeSeparators(lookupFolder.path());
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    // For a folder "/data/app" the scan looks in "/data/app/Contents/Resources".
    path = QDir::toNativeSeparators(path + collectionFolder);

    // Name order, so that "the first file wins" is the same on every machine.
    const QFileInfoList files = QDir(path).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    // The system-wide collection is always listed, the others only with a collection.enabled
    // setting of 1; DISTINCT because the join gives one row for each setting.
    const QString statement =
        QStringLiteral("SELECT     DISTINCT C.* FROM     COLLECTION C     LEFT JOIN SETTING S ON S.COLLECTION_ID = C.ID "
                       "WHERE     %1 OR     (S.NAME = '%2' COLLATE VELMAR_UPPER AND S.VALUE = 1)")
            .arg(uuidMatches(DBStructure::SystemWideCollectionUuid), QStringLiteral("collection.enabled"));

    for (const QFileInfo &file : files) {
        const QString filePath = file.absoluteFilePath();
        // A log left beside without an index is read whole into the index
        // each connection builds of it: the file is looked at through the
        // connection its decks will use, which then stays.
        const bool throughTheFilesOwn = CollectionFileConnection::indexesTheLogItself(filePath);
        // Named by the path, so EnsureCollectionLoaded finds this connection and does not open a
        // second one on the same file.
        const QString connectionName = throughTheFilesOwn ? connectionNameFor(filePath) : enumeratorConnection;
        // A connection from an earlier scan or load is reused, and the scan never removes it.
        const bool hadConnection = throughTheFilesOwn && QSqlDatabase::contains(connectionName);
        // A file read part-way adds none of its collections.
        QVector<CollectionInfo> found;
        bool read = false;
        {
            QSqlDatabase database = hadConnection ? QSqlDatabase::database(connectionName, false)
                                                  : CollectionFileConnection::add(connectionName, filePath);
            // Returns true so that every row is read.
            const auto collect = [&found, &filePath](const QSqlQuery &query) {
                const QSqlRecord record = query.record();
                CollectionInfo info;
                info.uuid = QUuid::fromString(record.value(QStringLiteral("UUID")).toString());
                info.id = record.value(QStringLiteral("ID")).toLongLong();
                info.order = record.value(QStringLiteral("ORDER")).toInt();
                info.databaseName = filePath;
                info.systemId = record.value(QStringLiteral("SYSTEMID")).toString();
                found.append(info);
                return true;
            };
            // The kept connection is brought up to the file as it is now before it is read.
            if (hadConnection)
                CollectionFileConnection::reopenIfChanged(database);
            // Its tables and its collections in one look, which a commit
            // meanwhile makes run again whole.
            read = (database.isOpen() || CollectionFileConnection::open(database))
                && CollectionQuery::runWhole(database, [&](const QSqlDatabase &connection) {
                       // A run started again after a change must not add the rows of the failed
                       // run twice.
                       found.clear();
                       // A file without a COLLECTION table fails the look and adds nothing.
                       return connection.tables().contains(DBStructure::TABLE_COLLECTION, Qt::CaseInsensitive)
                           && CollectionQuery::forEachRowOnce(connection, statement, QVariantMap(), collect);
                   });
        }
        bool installed = false;
        if (read) {
            for (const CollectionInfo &info : qAsConst(found)) {
                // A UUID column that does not parse gives a null UUID and is skipped; a UUID
                // already present keeps its earlier entry.
                if (!info.uuid.isNull() && !out.contains(info.uuid)) {
                    out.insert(info.uuid, info);
                    installed = true;
                }
            }
        }
        // The scan's own connection goes, and the file's when nothing of it
        // was installed.
        if (!throughTheFilesOwn || (!installed && !hadConnection))
            CollectionFileConnection::remove(connectionName);
    }
    return 0;
}

// 0 when the collection's file has a connection, -2 for a null UUID, -4 when no scanned file holds
// the collection, -5 when its file does not open.
int DBManager::EnsureCollectionLoaded(const QUuid &collection)
{
    if (collection.isNull())
        return -2;
    if (!s_installed_collections.contains(collection)) {
        if (s_uninstalled_lookup_folder != s_preferredLookupFolder) {
            s_uninstalled_collections.clear();
            s_uninstalled_lookup_folder = s_preferredLookupFolder;
        }
        // My palette asks for every cell on each paint: scanning every file
        // each time for a collection that is not there would stall it.
        if (s_uninstalled_collections.contains(collection))
            return -4;
        // Rescans without clearing: collections already known stay, and those of new files are
        // added.
        GetInstalledCollections(s_installed_collections, false);
        if (!s_installed_collections.contains(collection)) {
            s_uninstalled_collections.insert(collection);
            return -4;
        }
    }

    // Asked every time: the registry is emptied with each application object.
    const QString databaseName = s_installed_collections.value(collection).databaseName;
    const QString connectionName = connectionNameFor(databaseName);
    // The connection kept by the scan, or by an earlier call, counts as loaded without being
    // opened again.
    if (QSqlDatabase::contains(connectionName))
        return 0;

    bool available = false;
    {
        QSqlDatabase probe = CollectionFileConnection::add(probeConnection, databaseName);
        available = CollectionFileConnection::open(probe);
        probe.close();
    }
    // The probe is closed in its own scope first, so no handle on it lives when its name is
    // removed.
    QSqlDatabase::removeDatabase(probeConnection);
    if (!available)
        return -5;

    QSqlDatabase database = CollectionFileConnection::add(connectionName, databaseName);
    // Its result is not checked, since the probe just opened the file; if it is closed,
    // connectionFor's reopenIfChanged opens it again.
    CollectionFileConnection::open(database);
    return 0;
}

quint64 DBManager::GetCollectionFileVersion(const QUuid &collection)
{
    if (EnsureCollectionLoaded(collection) != 0)
        return 0;
    // 0 also when the connection is not open.
    return CollectionFileConnection::generation(connectionFor(collection));
}

qint64 DBManager::GetCollectionIdByUuid(const QUuid &collection)
{
    const auto found = s_installed_collections.constFind(collection);
    // -1 for a collection not found by a scan.
    return found == s_installed_collections.constEnd() ? -1 : found->id;
}

int DBManager::GetCollectionUuidBySystemId(const QString &systemId, QUuid &out)
{
    // When several collections share the system id, the hash's iteration order decides which one
    // is returned.
    for (const CollectionInfo &info : qAsConst(s_installed_collections)) {
        if (info.systemId.compare(systemId, Qt::CaseInsensitive) == 0) {
            out = info.uuid;
            return 0;
        }
    }
    return -1;
}

QUuid DBManager::GetCollectionUuidById(const QString &databaseName, qint64 id)
{
    // Ids are unique only within one file, so the file is matched too.
    for (const CollectionInfo &info : qAsConst(s_installed_collections)) {
        if (info.id == id && info.databaseName == databaseName)
            return info.uuid;
    }
    return QUuid();
}

QUuid DBManager::GetCollectionUuidById(const QUuid &sameFileAs, qint64 id)
{
    const auto file = s_installed_collections.constFind(sameFileAs);
    // A null UUID when sameFileAs is not installed or no collection of its file has the id.
    return file == s_installed_collections.constEnd() ? QUuid() : GetCollectionUuidById(file->databaseName, id);
}

int DBManager::GetCollectionByUuid(const QUuid &collection, QSharedPointer<DB::Collection> &out)
{
    out.clear();
    const int loaded = EnsureCollectionLoaded(collection);
    if (loaded < 0)
        return loaded;
    QSqlRecord record;
    // -1 both when the statement failed and when it gave no row.
    if (CollectionQuery::firstRow(connectionFor(collection),
                                  QStringLiteral(" SELECT *  FROM COLLECTION C  WHERE %1").arg(uuidMatches(collection)), record)
        != 1)
        return -1;
    out.reset(new DB::Collection(record));
    return 0;
}

int DBManager::HasInstalledCollections()
{
    if (s_installed_collections.isEmpty())
        GetInstalledCollections(s_installed_collections, true);
    // 2 when none is installed, 1 otherwise; while none is found, each call scans again.
    return s_installed_collections.isEmpty() ? 2 : 1;
}

QList<QUuid> DBManager::GetInstalledCollectionUuidsInOrder()
{
    if (s_installed_collections.isEmpty())
        GetInstalledCollections(s_installed_collections, true);

    // ORDER is unique only within one file: collections of two files may
    // share it, and every one of them must stay selectable.
    QVector<CollectionInfo> collections;
    for (const CollectionInfo &info : qAsConst(s_installed_collections)) {
        if (info.uuid != DBStructure::SystemWideCollectionUuid)
            collections.append(info);
    }
    // With ORDER 3 in both "a.db" (id 7) and "b.db" (id 2), the one in a.db comes first; the id
    // settles ties within one file.
    std::sort(collections.begin(), collections.end(), [](const CollectionInfo &left, const CollectionInfo &right) {
        if (left.order != right.order)
            return left.order < right.order;
        if (left.databaseName != right.databaseName)
            return left.databaseName < right.databaseName;
        return left.id < right.id;
    });
    QList<QUuid> uuids;
    for (const CollectionInfo &info : qAsConst(collections))
        uuids.append(info.uuid);
    return uuids;
}

void DBManager::selectedCollectionChanged(const QUuid &collection)
{
    // Paired by index with keys below: list i is filled from setting keys[i].
    QVector<qint64> *const lists[] = {&s_page_name_search_order, &s_page_name_display_order,
                                      &s_page_extrainfo_display_order, &s_row_name_search_order,
                                      &s_row_name_display_order, &s_row_extrainfo_display_order};
    const char *const keys[] = {"page.name.search.order", "page.name.display.order", "page.extra.display.order",
                                "row.name.search.order", "row.name.display.order", "row.extra.display.order"};
    for (QVector<qint64> *list : lists)
        list->clear();
    // A change of selection lets a collection missed before be scanned for again.
    s_uninstalled_collections.clear();
    s_owns_all_its_cards.clear();

    if (EnsureCollectionLoaded(collection) != 0)
        return;

    const qint64 collectionId = GetCollectionIdByUuid(collection);
    const QSqlDatabase database = connectionFor(collection);
    // 6 is the length of both arrays.
    for (int i = 0; i < 6; ++i) {
        // The id goes into the statement as a number; the key is matched in any case.
        const QString statement =
            QStringLiteral("SELECT     S.VALUE FROM     SETTING S WHERE     S.COLLECTION_ID = %1 AND     "
                           "S.NAME = '%2' COLLATE VELMAR_UPPER ORDER BY     S.VALUE_INDEX ASC")
                .arg(QString::number(collectionId), QLatin1String(keys[i]));
        QVector<qint64> &list = *lists[i];
        // Part of an order would search or show other columns than asked.
        if (!CollectionQuery::forEachRow(database, statement, [&list] { list.clear(); },
                                         [&list](const QSqlQuery &query) {
                                             list.append(query.value(0).toLongLong());
                                             return true;
                                         }))
            list.clear();
    }
}

Mood DBManager::toMood(int value)
{
    // 2 becomes Mood 2 when it lies between MoodFresh and MoodNeutral; anything outside that range
    // becomes MoodNone.
    return value >= MoodFresh && value <= MoodNeutral ? static_cast<Mood>(value) : MoodNone;
}

bool DBManager::RowOrder(const DB::ColorEntry &left, const DB::ColorEntry &right)
{
    // A less-than for sorting colour entries by their row index.
    return left.rowIndex < right.rowIndex;
}

bool DBManager::stopRequested()
{
    // True when the job's flag is set or Qt was asked to interrupt the thread, so a thread without
    // a job can still be stopped.
    return (t_stopFlag && t_stopFlag->load(std::memory_order_relaxed))
        || QThread::currentThread()->isInterruptionRequested();
}

void DBManager::setStopFlag(const std::atomic<bool> *flag)
{
    // Takes effect for the calling thread only; a null flag clears it, and the atomic must live
    // for as long as it is set.
    t_stopFlag = flag;
}

bool DBManager::readsAhead()
{
    // A thread that runs a job reads ahead; every other thread, such as the one that asks for a
    // look on the spot, does not.
    return t_stopFlag != nullptr;
}

} // namespace Velmar
