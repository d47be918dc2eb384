// Another program writes the collection file while the main widget reads
// ahead and its interface thread is busy, all on one core: the writer's
// commit, and its checkpoints of the log, go through within a second, as
// with the interface idle. Reads ahead hold no lock of the file nor a
// read mark of its log for longer than a short statement.
//
// The big deck has 10,000 chips; HUEFORM_GENERATED_CHIPS sets another count.

#include "BusyInterface.h"
#include "GeneratedCollection.h"
#include "GeneratedDeckSetup.h"
#include "IdleEventLoop.h"
#include "OneCore.h"

#include "database/DBManager.h"
#include "plugin/MainWidget.h"
#include "services/CollectionSettings.h"
#include "services/DragDropHelper.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "views/CardRollerWidget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Velmar;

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
    QString error;
    m_chips = GeneratedDeckSetup::isolateAndInstall(m_folder.path(), m_chips, &error);
    QVERIFY2(m_chips > 0, qPrintable(error));
    m_big = GeneratedCollection::bigDeckUuid(m_chips);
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
    std::unique_ptr<MainWidget> main(Global::createMainWidget(nullptr, nullptr));
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // The word goes out at once: left to the event loop, it would wait
    // for the end of a busy handler.
    BusyInterface busy(busyMs, periodMs, 5, [&writer] {
        writer.write("go\n");
        writer.waitForBytesWritten(1000);
    });
    std::unique_ptr<QMimeData> data(DragDropHelper::buildMimeData(
        DragDropHelper::buildColorData(DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main->cardRoller(), &enter);
    const bool spellEnded = IdleEventLoop::runUntil([&busy] { return busy.done(); }, busyMs + 20000);
    // Waited for idle, as the interface would be.
    const bool writerEnded =
        IdleEventLoop::runUntil([&writer] { return writer.state() == QProcess::NotRunning; }, 20000);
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
