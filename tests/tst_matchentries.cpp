// The colour-match table gathered within its statement holds what Qt's
// driver reads of each row: the numbers as stored, and any other value a
// hostile file may hold converted as a QVariant of it converts.

#include "database/MatchEntriesFunction.h"
#include "database/SqliteHandle.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cstring>

using namespace Velmar;

// Each test reads the same table T through m_database: initTestCase fills it once, and
// cleanupTestCase closes the connection and removes it.
class TestMatchEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void gatheredAsQtReadsThem();
    void withoutAGatheringTheStatementFails();

private:
    // Connection named "match entries". The database lives only in memory, so table T exists only
    // while this connection stays open.
    QSqlDatabase m_database;
};

void TestMatchEntries::initTestCase()
{
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("match entries"));
    // ":memory:" gives a fresh, empty database on open, so no leftover file can change the rows
    // the tests compare.
    m_database.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_database.open());
    // The function is registered on this connection's SQLite handle, so only statements run
    // through m_database can call MatchEntriesFunction::Name.
    QVERIFY(MatchEntriesFunction::registerOn(SqliteHandle::of(m_database)));
    QSqlQuery query(m_database);
    // Columns of no declared type keep every value as it was written.
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE T (ID, L, A, B)")));
    const QStringList rows{
        QStringLiteral("1, 50.25, -12.5, 3"),
        QStringLiteral("2, 100, -128, 127"),
        QStringLiteral("'42', '12.5', ' 7 ', '1e3'"),
        QStringLiteral("'5x', '12abc', 'abc', ''"),
        QStringLiteral("3.7, NULL, X'31322E35', X'00FF'"),
        QStringLiteral("-2.5, '-0', '0x10', '  '"),
        QStringLiteral("9223372036854775807, 1e308, -1e-308, 'inf'"),
        QStringLiteral("X'3133', '\u00bd', '1,5', 'nan'"),
        QStringLiteral("NULL, 0.1, 0.2, 0.30000000000000004"),
    };
    for (const QString &row : rows)
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO T VALUES (%1)").arg(row)), qPrintable(query.lastError().text()));
}

void TestMatchEntries::cleanupTestCase()
{
    m_database.close();
    // The last QSqlDatabase copy is dropped before removeDatabase, so Qt does not report the
    // connection as still in use.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("match entries"));
}

void TestMatchEntries::gatheredAsQtReadsThem()
{
    QVector<ColorMatchEntry> expected;
    QSqlQuery plain(m_database);
    plain.setForwardOnly(true);
    QVERIFY(plain.exec(QStringLiteral("SELECT ID, L, A, B FROM T ORDER BY rowid")));
    while (plain.next())
        expected.append({plain.value(1).toDouble(), plain.value(2).toDouble(), plain.value(3).toDouble(),
                         plain.value(0).toLongLong()});
    QCOMPARE(expected.size(), 9);

    QVector<ColorMatchEntry> gathered;
    {
        // The gathering is alive only inside this block, while the statement runs and its single
        // row is read.
        MatchEntriesFunction::Gathering gathering(gathered);
        QSqlQuery query(m_database);
        // The inner ORDER BY rowid hands the aggregate its rows in the same order as the plain
        // query above, so the entries can be compared index by index.
        QVERIFY(query.exec(QStringLiteral("SELECT %1(ID, L, A, B) FROM (SELECT * FROM T ORDER BY rowid)")
                               .arg(MatchEntriesFunction::Name)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }
    QCOMPARE(gathered.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const ColorMatchEntry &mine = gathered.at(i);
        const ColorMatchEntry &qts = expected.at(i);
        QVERIFY2(mine.rowId == qts.rowId, qPrintable(QStringLiteral("row %1: id %2, Qt %3").arg(i).arg(mine.rowId).arg(qts.rowId)));
        // Bit for bit, as matching compares them.
        for (const auto &pair : {qMakePair(mine.L, qts.L), qMakePair(mine.a, qts.a), qMakePair(mine.b, qts.b)})
            QVERIFY2(std::memcmp(&pair.first, &pair.second, sizeof(double)) == 0,
                     qPrintable(QStringLiteral("row %1: %2, Qt %3").arg(i).arg(pair.first).arg(pair.second)));
    }
}

void TestMatchEntries::withoutAGatheringTheStatementFails()
{
    QSqlQuery query(m_database);
    // No Gathering is alive here, so executing the same aggregate must fail.
    QVERIFY(!query.exec(QStringLiteral("SELECT %1(ID, L, A, B) FROM T").arg(MatchEntriesFunction::Name)));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMatchEntries)
#include "tst_matchentries.moc"
