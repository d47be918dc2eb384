// The main widget's reads ahead on one core that a thread of normal priority
// keeps busy, as another program would, with the reading thread held in
// the middle of its statement for as long as the test wants, as a starved
// thread is: what the interface needs comes, read on the spot, while the
// read ahead is still held, and a close ends without waiting for it. A read
// ahead never holds the interface up through the file's lock: the
// interface waiting for a writer, who waits for the read, gets through; a
// statement that gives no row for a long while ends within a few steps
// when its job must stop; and with a free core the reads go on while the
// interface is busy.
//
// The big deck has 10,000 chips; HUEFORM_GENERATED_CHIPS sets another count.

#include "GeneratedCollection.h"
#include "GeneratedDeckSetup.h"
#include "IdleEventLoop.h"
#include "OneCore.h"

#include "database/CollectionFileConnection.h"
#include "database/CollectionQuery.h"
#include "database/DBManager.h"
#include "database/GuardedVfs.h"
#include "database/SqliteHandle.h"
#include "plugin/CollectionReadAhead.h"
#include "plugin/MainWidget.h"
#include "plugin/ReadAheadPool.h"
#include "plugin/ReadAheadPolicy.h"
#include "services/CollectionSettings.h"
#include "services/DragDropHelper.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "views/CardRollerWidget.h"
#include "views/SearchWidget.h"
#include "views/SuggestionModel.h"

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMimeData>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <sqlite3.h>

using namespace Velmar;

namespace {

// Every thread pinned to the core the interface thread runs on, and a
// thread that keeps that core busy at normal priority until the object
// goes, or for `limitMs` at most: a read starved meanwhile ends after that.
class BusyCore
{
public:
    explicit BusyCore(int limitMs)
    {
        m_spinner = std::thread([this, limitMs] {
            QElapsedTimer clock;
            clock.start();
            volatile unsigned spins = 0;
            while (!m_stop.load(std::memory_order_relaxed) && clock.elapsed() < limitMs)
                spins = spins + 1;
        });
    }
    ~BusyCore()
    {
        m_stop = true;
        m_spinner.join();
    }
    bool pinned() const { return m_core.pinned(); }

private:
    OneCore m_core;
    std::atomic<bool> m_stop{false};
    std::thread m_spinner;
};

// The reads of the collection file made by threads other than the
// interface's. Once `s_holdAt` of them are made, the thread making the next
// one is held in it, in the middle of its statement, as a thread that
// other programs starve is, until the test lets it go or `heldLimitMs`
// have passed: an interface that waited for it would wait that long.
std::atomic<int> s_threadReads{0};
std::atomic<int> s_holdAt{0};
std::atomic<bool> s_held{false};
std::atomic<bool> s_heldTooLong{false};
QSemaphore s_letGo;
Qt::HANDLE s_interfaceThread = nullptr;
const int heldLimitMs = 20000;

bool countThreadReads(const char *)
{
    if (QThread::currentThreadId() == s_interfaceThread || ++s_threadReads != s_holdAt.load())
        return true;
    s_held = true;
    if (!s_letGo.tryAcquire(1, heldLimitMs))
        s_heldTooLong = true;
    s_held = false;
    return true;
}

// Lets a held thread go on.
void letTheHeldReadGo()
{
    s_holdAt = 0;
    if (s_held.load())
        s_letGo.release();
}

// The rows a statement has looked at so far, counted by a function of its
// own on the connection.
std::atomic<qint64> s_rowsLookedAt{0};

void countRow(sqlite3_context *context, int, sqlite3_value **)
{
    ++s_rowsLookedAt;
    sqlite3_result_int(context, 0);
}

// Beyond the reads that open the file and look at its tables.
const int readsUnderWay = 40;
// The busy thread's longest run, and how long a read ahead may take to get
// under way on the busy core.
const int busyLimitMs = 15000;

} // namespace

class TestReadAheadBusyCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void whatTheInterfaceNeedsComesAsReadOnTheSpot_data();
    void whatTheInterfaceNeedsComesAsReadOnTheSpot();
    void aCloseWhileTheListIsReadEndsAtOnce();
    void aReadAheadLetsAWriterAndTheInterfaceThrough();
    void aReadAheadKeepsOffTheFileWhileTheInterfaceReads();
    void aStatementWithoutRowsEndsWhenAsked();
    void aFreeCoreReadsWhileTheInterfaceIsBusy();

private:
    // Shown, on the big deck, with the thread reading `what` ahead held in
    // the middle of its read.
    std::unique_ptr<MainWidget> shownAndHeld(const QString &what);

    QTemporaryDir m_folder;
    int m_chips = 10000;
    QUuid m_big;
};

void TestReadAheadBusyCore::initTestCase()
{
    QString error;
    m_chips = GeneratedDeckSetup::isolateAndInstall(m_folder.path(), m_chips, &error);
    QVERIFY2(m_chips > 0, qPrintable(error));
    m_big = GeneratedCollection::bigDeckUuid(m_chips);
    s_interfaceThread = QThread::currentThreadId();
}

void TestReadAheadBusyCore::init()
{
    Settings::setUuidOfLastUsedCollection(m_big);
    DBManager::selectedCollectionChanged(m_big);
    CollectionSettings::selectedCollectionChanged(m_big);
    s_threadReads = 0;
    s_heldTooLong = false;
    s_letGo.tryAcquire(s_letGo.available());
    GuardedVfs::setReadHook(countThreadReads);
}

void TestReadAheadBusyCore::cleanup()
{
    letTheHeldReadGo();
    // The jobs asked to stop end before the next test's begin.
    QVERIFY(ReadAheadPool::waitForDone(heldLimitMs));
    GuardedVfs::setReadHook(nullptr);
}

std::unique_ptr<MainWidget> TestReadAheadBusyCore::shownAndHeld(const QString &what)
{
    std::unique_ptr<MainWidget> main(Global::createMainWidget(nullptr, nullptr));
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get()))
        return nullptr;
    s_threadReads = 0;
    s_holdAt = readsUnderWay;
    if (what == QLatin1String("suggestions")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
        QCoreApplication::sendEvent(main->searchField()->textField(), &press);
    } else {
        std::unique_ptr<QMimeData> data(DragDropHelper::buildMimeData(
            DragDropHelper::buildColorData(DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(main->cardRoller(), &enter);
    }
    if (!IdleEventLoop::runUntil([] { return s_held.load(); }, busyLimitMs + 5000))
        return nullptr;
    return main;
}

void TestReadAheadBusyCore::whatTheInterfaceNeedsComesAsReadOnTheSpot_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a key while the suggestions are read") << "suggestions";
    QTest::newRow("the colour-match table") << "table";
}

void TestReadAheadBusyCore::whatTheInterfaceNeedsComesAsReadOnTheSpot()
{
    QFETCH(QString, what);
    BusyCore busy(busyLimitMs);
    QVERIFY(busy.pinned());
    std::unique_ptr<MainWidget> main = shownAndHeld(what);
    QVERIFY(main);

    if (what == QLatin1String("suggestions")) {
        QLineEdit *field = main->searchField()->textField();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        field->setFocus();
        field->clear();
        // A key while the texts are read is answered without them.
        QVERIFY(main->suggestionReader());
        QVERIFY(!main->suggestionReader()->isFinished());
        QTest::keyClick(field, Qt::Key_S);
        QVERIFY(field->text().startsWith(QLatin1Char('S')));
        QVERIFY(!field->selectedText().isEmpty());
    } else {
        QVERIFY(main->readAhead());
        QVERIFY(!main->readAhead()->isFinished());
        QVERIFY(!main->matchTable().isEmpty());
    }
    // Came while the read ahead was still held.
    QVERIFY(s_held.load());
    QVERIFY(!s_heldTooLong.load());
}

void TestReadAheadBusyCore::aCloseWhileTheListIsReadEndsAtOnce()
{
    BusyCore busy(busyLimitMs);
    QVERIFY(busy.pinned());
    std::unique_ptr<MainWidget> main = shownAndHeld(QStringLiteral("suggestions"));
    QVERIFY(main);
    main.reset();
    QVERIFY(s_held.load());
    QVERIFY(!s_heldTooLong.load());
    // Let go, the job finds itself asked to stop and ends.
    letTheHeldReadGo();
    QVERIFY(ReadAheadPool::waitForDone(heldLimitMs));
}

void TestReadAheadBusyCore::aReadAheadLetsAWriterAndTheInterfaceThrough()
{
    // The table's read under way; the test's interface thread is busy from
    // here on.
    std::unique_ptr<MainWidget> main = shownAndHeld(QStringLiteral("table"));
    QVERIFY(main);
    letTheHeldReadGo();
    // Another program asks for the file's exclusive lock: it waits for the
    // read's shared lock, and new reads wait for it.
    const QByteArray path = DBManager::s_installed_collections.value(m_big).databaseName.toUtf8();
    std::atomic<int> written{-1};
    std::thread writer([&path, &written] {
        sqlite3 *db = nullptr;
        int status = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (status == SQLITE_OK) {
            sqlite3_busy_timeout(db, 3000);
            status = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            if (status == SQLITE_OK)
                status = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        written = status;
    });
    QThread::msleep(100);
    QVector<ColorMatchEntry> table;
    const int status = DBManager::GetAllColorMatchEntryFor(m_big, table);
    writer.join();
    QCOMPARE(status, 0);
    QVERIFY(!table.isEmpty());
    // The writer gives up after 3 s while the read holds its lock.
    QCOMPARE(written.load(), SQLITE_OK);
}

void TestReadAheadBusyCore::aReadAheadKeepsOffTheFileWhileTheInterfaceReads()
{
    std::unique_ptr<MainWidget> main = shownAndHeld(QStringLiteral("table"));
    QVERIFY(main);
    const QString file = DBManager::s_installed_collections.value(m_big).databaseName;
    const QString name = QStringLiteral("the interface's look");
    int readsWhenSettled = -1;
    int readsAtTheEnd = -1;
    {
        QSqlDatabase connection = CollectionFileConnection::add(name, file);
        QVERIFY(CollectionFileConnection::open(connection));
        // Let go within a look of the interface's, the read ahead ends the
        // statement under way and reads nothing more until the look ends.
        const CollectionQuery::LookOnTheSpot onTheSpot;
        QVERIFY(CollectionQuery::runWhole(connection, [&](const QSqlDatabase &) {
            letTheHeldReadGo();
            QElapsedTimer settling;
            settling.start();
            int reads = s_threadReads.load();
            for (QElapsedTimer still; settling.elapsed() < 10000;) {
                if (!still.isValid() || reads != s_threadReads.load()) {
                    reads = s_threadReads.load();
                    still.start();
                } else if (still.elapsed() >= 100) {
                    break;
                }
                QThread::msleep(5);
            }
            readsWhenSettled = reads;
            QThread::msleep(300);
            readsAtTheEnd = s_threadReads.load();
            return true;
        }));
    }
    CollectionFileConnection::remove(name);
    QCOMPARE(readsAtTheEnd, readsWhenSettled);
    // Then it reads the rest of the table.
    QVERIFY(main->readAhead());
    QVERIFY(IdleEventLoop::runUntil([&main] { return main->readAhead()->isFinished(); }, busyLimitMs));
    QVERIFY2(s_threadReads.load() > readsAtTheEnd,
             qPrintable(QStringLiteral("the read ahead read on while the interface read: %1 reads, none after")
                            .arg(readsAtTheEnd)));
    QVERIFY(!main->matchTable().isEmpty());
}

void TestReadAheadBusyCore::aStatementWithoutRowsEndsWhenAsked()
{
    // A job's thread runs a statement that gives its one row only at the
    // end, as a look-up's pass over every chip does: some 20 million rows
    // of chips against chips.
    const QString file = DBManager::s_installed_collections.value(m_big).databaseName;
    s_rowsLookedAt = 0;
    std::atomic<int> answered{-1};
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> thread(QThread::create([file, &answered, &stop] {
        DBManager::setStopFlag(&stop);
        const QString name = QStringLiteral("a long statement");
        {
            QSqlDatabase connection = CollectionFileConnection::add(name, file);
            if (CollectionFileConnection::open(connection)
                && sqlite3_create_function_v2(SqliteHandle::of(connection), "TEST_COUNT_ROW", 2, SQLITE_UTF8, nullptr,
                                              &countRow, nullptr, nullptr, nullptr)
                    == SQLITE_OK) {
                QSqlQuery query(connection);
                answered = query.exec(QStringLiteral("SELECT COUNT(*) FROM \"ROW\" A CROSS JOIN (SELECT ID FROM \"ROW\" "
                                                     "LIMIT 2000) B WHERE TEST_COUNT_ROW(A.ID, B.ID) = 1"))
                        && query.next()
                    ? 1
                    : 0;
            }
        }
        CollectionFileConnection::remove(name);
        DBManager::setStopFlag(nullptr);
    }));
    thread->start();
    QVERIFY(IdleEventLoop::runUntil([] { return s_rowsLookedAt.load() > 1000; }, 10000));
    // Asked to stop, it ends within a thousand of SQLite's steps, a few
    // hundred rows of its 20 million, without its row.
    const qint64 rowsBefore = s_rowsLookedAt.load();
    stop = true;
    QVERIFY(thread->wait(heldLimitMs));
    const qint64 rowsAfter = s_rowsLookedAt.load() - rowsBefore;
    QVERIFY2(rowsAfter < 1000, qPrintable(QStringLiteral("%1 rows looked at after it was asked to stop").arg(rowsAfter)));
    QCOMPARE(answered.load(), 0);
}

void TestReadAheadBusyCore::aFreeCoreReadsWhileTheInterfaceIsBusy()
{
    if (QThread::idealThreadCount() < 2)
        QSKIP("One core: nothing is free while the interface is busy");
    // The field used: the whole list is read while the interface is busy
    // and never idle (a held key, a drag), and is there once it is idle.
    std::unique_ptr<MainWidget> main(Global::createMainWidget(nullptr, nullptr));
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    QCoreApplication::sendEvent(main->searchField()->textField(), &press);
    QTRY_VERIFY(main->suggestionReader());
    QElapsedTimer clock;
    clock.start();
    while (!main->suggestionReader()->isFinished() && clock.elapsed() < busyLimitMs) {
        volatile unsigned spins = 0;
        for (int i = 0; i < 1000000; ++i)
            spins = spins + 1;
    }
    QVERIFY(main->suggestionReader()->isFinished());
    QVERIFY(IdleEventLoop::runUntil([&main, this] { return !main->searchField()->awaitsSuggestions(m_big); }));
    QVERIFY(main->searchField()->suggestions()->hasWholeList());
}

QTEST_MAIN(TestReadAheadBusyCore)
#include "tst_readaheadbusycore.moc"
