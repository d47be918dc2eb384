// The main widget's reads ahead on one core that a thread of normal priority
// keeps busy, as another program would: what the interface needs from a
// read under way comes within a few times the time it takes to read it on
// the spot under the same load, and a close while a read runs ends at
// once. Every thread of the process is pinned to the core of its interface
// thread, and every thread it starts meanwhile with it. A read ahead never
// holds the interface up through the file's lock: the interface waiting
// for a writer, who waits for the read, gets through; a statement that
// gives no row for a long while ends at once when its job must stop; and
// with a free core the reads go on while the interface is busy.
//
// The big deck has 10,000 chips; HUEFORM_GENERATED_CHIPS sets another count.

#include "GeneratedCollection.h"
#include "GeneratedDeckSetup.h"
#include "IdleEventLoop.h"
#include "OneCore.h"

#include "database/CollectionFileConnection.h"
#include "database/DBManager.h"
#include "database/GuardedVfs.h"
#include "database/SqliteHandle.h"
#include "plugin/CollectionReadAhead.h"
#include "plugin/MainWidget.h"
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
// interface's: a read ahead is under way once it has made a few.
std::atomic<int> s_threadReads{0};
Qt::HANDLE s_interfaceThread = nullptr;

bool countThreadReads(const char *)
{
    if (QThread::currentThreadId() != s_interfaceThread)
        ++s_threadReads;
    return true;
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
// The busy thread's longest run: far beyond any figure compared here.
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
    void aStatementWithoutRowsEndsWhenAsked();
    void aFreeCoreReadsWhileTheInterfaceIsBusy();

private:
    // Shown, on the big deck, with the read of `what` under way.
    std::unique_ptr<MainWidget> shownAndReading(const QString &what);
    // How long reading `what` on the spot takes.
    double readOnTheSpot(const QString &what);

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
    GuardedVfs::setReadHook(countThreadReads);
}

void TestReadAheadBusyCore::cleanup()
{
    GuardedVfs::setReadHook(nullptr);
}

double TestReadAheadBusyCore::readOnTheSpot(const QString &what)
{
    QElapsedTimer clock;
    clock.start();
    if (what == QLatin1String("suggestions")) {
        SuggestionList list;
        if (DBManager::GetAvailableSearchSuggestions(m_big, list) != 0 || list.isEmpty())
            return -1.0;
    } else {
        QVector<ColorMatchEntry> table;
        if (DBManager::GetAllColorMatchEntryFor(m_big, table) != 0 || table.isEmpty())
            return -1.0;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

std::unique_ptr<MainWidget> TestReadAheadBusyCore::shownAndReading(const QString &what)
{
    std::unique_ptr<MainWidget> main(Global::createMainWidget(nullptr, nullptr));
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get()))
        return nullptr;
    if (what == QLatin1String("suggestions")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
        QCoreApplication::sendEvent(main->searchField()->textField(), &press);
        // Every text first, in reads that leave the file in SQLite's cache,
        // then the whole list.
        const auto readsTheList = [&main] {
            return main->suggestionReader() && main->suggestionReader()->readsSuggestions();
        };
        if (!IdleEventLoop::runUntil(readsTheList, busyLimitMs + 5000))
            return nullptr;
        return main;
    }
    std::unique_ptr<QMimeData> data(DragDropHelper::buildMimeData(
        DragDropHelper::buildColorData(DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main->cardRoller(), &enter);
    s_threadReads = 0;
    if (!IdleEventLoop::runUntil([] { return s_threadReads.load() >= readsUnderWay; }, busyLimitMs + 5000))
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
    const double onTheSpot = readOnTheSpot(what);
    QVERIFY(onTheSpot >= 0);
    std::unique_ptr<MainWidget> main = shownAndReading(what);
    QVERIFY(main);

    QLineEdit *field = main->searchField()->textField();
    if (what == QLatin1String("suggestions")) {
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        field->setFocus();
        field->clear();
    }
    QElapsedTimer clock;
    clock.start();
    if (what == QLatin1String("suggestions")) {
        // A key while the texts are read is answered without them.
        QVERIFY(main->suggestionReader());
        QTest::keyClick(field, Qt::Key_S);
        QVERIFY(field->text().startsWith(QLatin1Char('S')));
        QVERIFY(!field->selectedText().isEmpty());
    } else {
        QVERIFY(main->readAhead());
        QVERIFY(!main->matchTable().isEmpty());
    }
    const double waited = double(clock.nsecsElapsed()) / 1e6;
    qInfo("came after %.1f ms; on the spot %.1f ms", waited, onTheSpot);
    // A wait for the starved read would last the busy thread's whole run;
    // the margin is for a machine that other tests keep busy too.
    QVERIFY2(waited <= 3 * onTheSpot + 500,
             qPrintable(QStringLiteral("came after %1 ms, what takes %2 ms to read on the spot").arg(waited).arg(onTheSpot)));
}

void TestReadAheadBusyCore::aCloseWhileTheListIsReadEndsAtOnce()
{
    BusyCore busy(busyLimitMs);
    QVERIFY(busy.pinned());
    const double onTheSpot = readOnTheSpot(QStringLiteral("suggestions"));
    QVERIFY(onTheSpot >= 0);
    std::unique_ptr<MainWidget> main = shownAndReading(QStringLiteral("suggestions"));
    QVERIFY(main);
    QElapsedTimer clock;
    clock.start();
    main.reset();
    const double closed = double(clock.nsecsElapsed()) / 1e6;
    qInfo("closed in %.1f ms; the list read on the spot in %.1f ms", closed, onTheSpot);
    QVERIFY2(closed <= onTheSpot / 2 + 200,
             qPrintable(QStringLiteral("the close took %1 ms; the list takes %2 ms to read").arg(closed).arg(onTheSpot)));
}

void TestReadAheadBusyCore::aReadAheadLetsAWriterAndTheInterfaceThrough()
{
    // The table's read under way; the test's interface thread is busy from
    // here on.
    std::unique_ptr<MainWidget> main = shownAndReading(QStringLiteral("table"));
    QVERIFY(main);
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
    QElapsedTimer clock;
    clock.start();
    QVector<ColorMatchEntry> table;
    const int status = DBManager::GetAllColorMatchEntryFor(m_big, table);
    const double waited = double(clock.nsecsElapsed()) / 1e6;
    writer.join();
    qInfo("the interface's read waited %.1f ms", waited);
    QCOMPARE(status, 0);
    QVERIFY(!table.isEmpty());
    QCOMPARE(written.load(), SQLITE_OK);
    // The writer gives up after 3 s while the read holds its lock.
    QVERIFY2(waited < 1500, qPrintable(QStringLiteral("the interface waited %1 ms").arg(waited)));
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
    // Asked to stop, it ends within a thousand of SQLite's steps, without
    // its row.
    QElapsedTimer clock;
    clock.start();
    stop = true;
    const bool ended = thread->wait(2000);
    const double ending = double(clock.nsecsElapsed()) / 1e6;
    if (!ended)
        thread->wait();
    QVERIFY2(ended && ending < 200, qPrintable(QStringLiteral("it ended %1 ms after it was asked to").arg(ending)));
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
