// Another program writes the collection file while the main widget reads
// ahead and its interface thread is busy, all on one core: the writer's
// commit, and its checkpoints of the log, go through within a second, as
// with the interface idle. Reads ahead hold no lock of the file nor a
// read mark of its log for longer than a short statement.
//
// The big deck has 10,000 chips; HUEFORM_GENERATED_CHIPS sets another count.

#include "GeneratedCollection.h"
#include "GeneratedDeckSetup.h"
#include "IdleEventLoop.h"
#include "OneCore.h"
#include "TestEnvironment.h"

#include "database/DBManager.h"
#include "database/GuardedVfs.h"
#include "plugin/MainWidget.h"
#include "services/CollectionSettings.h"
#include "services/DragDropHelper.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "views/CardRollerWidget.h"

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace Velmar;

namespace {

// The reads of the collection file made by threads other than the
// interface's: a read ahead is under way once it has made a few.
std::atomic<int> s_threadReads{0};
Qt::HANDLE s_interfaceThread = nullptr;
// Beyond the reads that open the file and look at its tables.
const int readsUnderWay = 150;
// Released when the interface's busy spell begins.
QSemaphore s_spellBegun;

bool countThreadReads(const char *)
{
    // The read that finds the read ahead under way waits, in the middle of
    // its statement, for the busy spell: the spell then always finds a
    // statement begun, however fast the rest of the read would have gone.
    if (QThread::currentThreadId() != s_interfaceThread && ++s_threadReads == readsUnderWay)
        s_spellBegun.tryAcquire(1, 20000);
    return true;
}

// Keeps the interface thread busy in its handlers for `ms` from the first
// handler that finds a read ahead under way, which also calls `started`:
// in one handler when `periodMs` is 0, else in handlers of all but
// `idleMs` of every `periodMs` (a held key, a drag).
class BusyInterface
{
public:
    BusyInterface(int ms, int periodMs, int idleMs, std::function<void()> started)
        : m_ms(ms)
        , m_periodMs(periodMs)
        , m_idleMs(idleMs)
        , m_started(std::move(started))
    {
        QTimer::singleShot(0, [this] { handle(); });
    }
    bool done() const { return m_done; }

private:
    void handle()
    {
        if (!m_clock.isValid()) {
            if (s_threadReads.load() < readsUnderWay) {
                QTimer::singleShot(0, [this] { handle(); });
                return;
            }
            m_clock.start();
            m_started();
            s_spellBegun.release();
        }
        QElapsedTimer spell;
        spell.start();
        volatile unsigned spins = 0;
        while (m_clock.elapsed() < m_ms && (m_periodMs == 0 || spell.elapsed() < m_periodMs - m_idleMs))
            spins = spins + 1;
        if (m_clock.elapsed() < m_ms)
            QTimer::singleShot(m_idleMs, [this] { handle(); });
        else
            m_done = true;
    }

    const int m_ms;
    const int m_periodMs;
    const int m_idleMs;
    const std::function<void()> m_started;
    QElapsedTimer m_clock;
    bool m_done = false;
};

} // namespace

class TestBusyInterfaceWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void aWriterCommitsBesideABusyInterface_data();
    void aWriterCommitsBesideABusyInterface();

private:
    QTemporaryDir m_folder;
    int m_chips = 10000;
    QUuid m_big;
};

void TestBusyInterfaceWriter::initTestCase()
{
    TestEnvironment::isolate();
    m_chips = GeneratedDeckSetup::chipsWanted(m_chips);
    QVERIFY(m_chips > 0);
    QString error;
    QVERIFY2(GeneratedDeckSetup::installBesideDemo(m_folder.path(), m_chips, &error), qPrintable(error));
    m_big = GeneratedCollection::bigDeckUuid(m_chips);
    s_interfaceThread = QThread::currentThreadId();
    Settings::setUuidOfLastUsedCollection(m_big);
    DBManager::selectedCollectionChanged(m_big);
    CollectionSettings::selectedCollectionChanged(m_big);
}

void TestBusyInterfaceWriter::aWriterCommitsBesideABusyInterface_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<int>("busyMs");
    // The rollback mode first: the log mode's readers keep a file from
    // leaving it.
    QTest::newRow("rollback commit, one handler busy 3 s") << QString() << 0 << 3000;
    QTest::newRow("rollback commit, busy 20 ms of every 25 for 4 s") << QString() << 25 << 4000;
    QTest::newRow("log commit and TRUNCATE checkpoint, one handler busy 3 s") << "truncate" << 0 << 3000;
    QTest::newRow("log commit and RESTART checkpoint, one handler busy 3 s") << "restart" << 0 << 3000;
    QTest::newRow("log commit and TRUNCATE checkpoint, busy 20 ms of every 25 for 4 s") << "truncate" << 25 << 4000;
}

void TestBusyInterfaceWriter::aWriterCommitsBesideABusyInterface()
{
    QFETCH(QString, log);
    QFETCH(int, periodMs);
    QFETCH(int, busyMs);
    OneCore core;
    QVERIFY(core.pinned());
    const QString file = DBManager::s_installed_collections.value(m_big).databaseName;

    // The writer gives up after a second of waiting for the locks; started
    // now, it shares the core with the picker.
    QProcess writer;
    QStringList arguments{QStringLiteral("commit"), file, QStringLiteral("1000")};
    if (!log.isEmpty())
        arguments << QStringLiteral("--log") << log;
    writer.start(QStringLiteral(COLLECTION_FILE_PROCESS), arguments);
    QVERIFY(writer.waitForStarted());
    QVERIFY(writer.waitForReadyRead(20000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));

    // The table read ahead, as for a drop; once it has read a few pages of
    // the file, the interface gets busy and the writer goes.
    s_threadReads = 0;
    s_spellBegun.tryAcquire(s_spellBegun.available());
    GuardedVfs::setReadHook(countThreadReads);
    std::unique_ptr<MainWidget> main(Global::createMainWidget(nullptr, nullptr));
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    std::unique_ptr<QMimeData> data(DragDropHelper::buildMimeData(
        DragDropHelper::buildColorData(DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main->cardRoller(), &enter);
    // The word goes out at once: left to the event loop, it would wait
    // for the end of a busy handler.
    BusyInterface busy(busyMs, periodMs, 5, [&writer] {
        writer.write("go\n");
        writer.waitForBytesWritten(1000);
    });
    const bool spellEnded = IdleEventLoop::runUntil([&busy] { return busy.done(); }, busyMs + 20000);
    // Waited for idle, as the interface would be.
    const bool writerEnded =
        IdleEventLoop::runUntil([&writer] { return writer.state() == QProcess::NotRunning; }, 20000);
    GuardedVfs::setReadHook(nullptr);
    QVERIFY(spellEnded);
    QVERIFY(writerEnded);
    const QString answer = QString::fromLatin1(writer.readAllStandardOutput()).trimmed();
    qInfo("the writer: %s", qPrintable(answer));
    QVERIFY2(writer.exitCode() == 0, qPrintable(QString::fromLocal8Bit(writer.readAllStandardError())));
    QVERIFY2(answer.startsWith(QLatin1String("ok")), qPrintable(answer));
    main.reset();
}

QTEST_MAIN(TestBusyInterfaceWriter)
#include "tst_busyinterfacewriter.moc"
