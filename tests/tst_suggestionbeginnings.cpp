// The search field's suggestions looked up by the beginning of a text, one
// table of cases per behaviour on a small deck: what the field offers for a
// text is what the whole list offers for it, lower-case letters, numbers,
// blobs, a card the file does not have and a card map without its index
// included, and a text typed after a longer one is looked up whole.

#include "FixtureFolder.h"
#include "TestEnvironment.h"

#include "database/DBManager.h"
#include "database/SuggestionTexts.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "views/SearchWidget.h"
#include "views/SuggestionModel.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace Velmar;

namespace {

const QUuid deck(QStringLiteral("{5ea4c200-0000-0000-0000-000000000001}"));
// In a file of its own whose card map has no unique index and lists the
// last card first, one card twice.
const QUuid unindexedDeck(QStringLiteral("{5ea4c200-0000-0000-0000-000000000002}"));

// The suggestions of the whole list that start with the text.
QStringList wholeListStartingWith(const QString &text, const QUuid &of = deck)
{
    QStringList whole;
    if (DBManager::GetAvailableSearchSuggestions(of, whole) != 0)
        return QStringList{QStringLiteral("the whole list was not read")};
    QStringList matching;
    for (const QString &suggestion : qAsConst(whole)) {
        if (suggestion.startsWith(text, Qt::CaseInsensitive))
            matching << suggestion;
    }
    return matching;
}

QStringList rowsOf(const SuggestionModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.data(model.index(row)).toString();
    return rows;
}

// The chip table built again with its code and first name column of no
// type, its rows, indexes and the views over it kept.
bool untypeCodesAndNames(CollectionWriter &writer)
{
    QSqlQuery query(writer.database());
    if (!query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'ROW'")) || !query.next())
        return false;
    QString table = query.value(0).toString();
    const int typed = table.size();
    table.replace(QStringLiteral("CODE varchar(32)"), QStringLiteral("CODE"));
    table.replace(QStringLiteral("NAME0 text"), QStringLiteral("NAME0"));
    if (table.size() != typed - 17)
        return false;
    QStringList indexes;
    if (!query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ROW' AND sql IS NOT NULL")))
        return false;
    while (query.next())
        indexes << query.value(0).toString();
    bool done = writer.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"))
        && writer.exec(QStringLiteral("ALTER TABLE \"ROW\" RENAME TO ROW_TYPED")) && writer.exec(table)
        && writer.exec(QStringLiteral("INSERT INTO \"ROW\" SELECT * FROM ROW_TYPED"))
        && writer.exec(QStringLiteral("DROP TABLE ROW_TYPED"));
    for (const QString &index : qAsConst(indexes))
        done = done && writer.exec(index);
    return done;
}

} // namespace

class TestSuggestionBeginnings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void offeredAsTheWholeListOffersThem_data();
    void offeredAsTheWholeListOffersThem();
    void aShorterTextIsLookedUpWhole_data();
    void aShorterTextIsLookedUpWhole();
    void aShorterTextTypedAfterASearch();
    void upWrapsToTheLastRow();
    void codesAloneOfferABlobForItsBeginning();
    void aCardMapWithoutItsIndex_data();
    void aCardMapWithoutItsIndex();

private:
    FixtureFolder m_folder;
};

void TestSuggestionBeginnings::initTestCase()
{
    TestEnvironment::isolate();
    auto writer = m_folder.createFile(QStringLiteral("beginnings.db"));
    const qint64 id = writer->addCollection(deck, QStringLiteral("S"), QStringLiteral("Beginnings"), 1, true);
    writer->addSettings(id, QStringLiteral("page.name.search.order"), {QStringLiteral("0")});
    writer->addSettings(id, QStringLiteral("row.name.search.order"), {QStringLiteral("0")});
    auto card = [&](int index, const QString &name) {
        CollectionWriter::Card spec;
        spec.pageIndex = index;
        spec.names = QStringList{name};
        return writer->addCard(id, spec);
    };
    auto chip = [&](qint64 page, int row, const QString &code, const QString &name) {
        CollectionWriter::Chip spec;
        spec.rowIndex = row;
        spec.code = code;
        spec.names = QStringList{name};
        return writer->addChip(id, page, spec);
    };
    // Card 1 holds the codes of card 1; its id, and its chips' ids, are 1
    // and 2 as well.
    const qint64 first = card(1, QStringLiteral("Blue Family"));
    chip(first, 1, QStringLiteral("1-001"), QStringLiteral("Blue Moon"));
    chip(first, 2, QStringLiteral("1-002"), QStringLiteral("Hazel"));
    const qint64 second = card(2, QStringLiteral("Beige Family"));
    chip(second, 1, QStringLiteral("2-001"), QStringLiteral("Beige"));
    const qint64 number = chip(second, 2, QStringLiteral("placeholder"), QStringLiteral("Grey"));
    const qint64 blob = chip(second, 3, QStringLiteral("B-3"), QStringLiteral("placeholder"));
    const qint64 real = chip(second, 4, QStringLiteral("placeholder"), QStringLiteral("Mist"));
    // Codes and names of no declared type, as some files have them, so
    // that numbers stay numbers.
    QVERIFY(untypeCodesAndNames(*writer));
    // A code stored as a number, a name as a blob, a code as a real number.
    writer->exec(QStringLiteral("UPDATE \"ROW\" SET CODE = 4711 WHERE ID = %1").arg(number));
    writer->exec(QStringLiteral("UPDATE \"ROW\" SET NAME0 = CAST('Bronze Blob' AS BLOB) WHERE ID = %1").arg(blob));
    writer->exec(QStringLiteral("UPDATE \"ROW\" SET CODE = 2.5 WHERE ID = %1").arg(real));
    // More suggestions of T than a screenful, the last two equal but for
    // case.
    const qint64 third = card(3, QStringLiteral("Card of T"));
    for (int row = 1; row <= 70; ++row)
        chip(third, row, QStringLiteral("T-%1").arg(row, 3, 10, QLatin1Char('0')), QString());
    chip(third, 71, QStringLiteral("TZ-1"), QStringLiteral("Tzar"));
    chip(third, 72, QStringLiteral("TZ-2"), QStringLiteral("TZAR"));
    // A Z before an accented letter; texts shorter than the typed text, in
    // this order; accented first letters differing only in case; the
    // number 4711 again as a text and as a blob.
    const qint64 fourth = card(4, QStringLiteral("Card of names"));
    int fourthRow = 0;
    for (const QString &name : {QStringLiteral("Bronze Étoile"), QStringLiteral("Hazé"), QStringLiteral("Red"),
                                QStringLiteral("Red Rose"), QStringLiteral("Redwood"), QStringLiteral("REDWOOD"),
                                QStringLiteral("Élan"), QStringLiteral("écru"), QStringLiteral("Ébène"),
                                QStringLiteral("étoile")}) {
        ++fourthRow;
        chip(fourth, fourthRow, QStringLiteral("N-%1").arg(fourthRow), name);
    }
    const qint64 textNumber = chip(fourth, ++fourthRow, QStringLiteral("4711"), QString());
    const qint64 blobNumber = chip(fourth, ++fourthRow, QStringLiteral("placeholder"), QString());
    writer->exec(QStringLiteral("UPDATE \"ROW\" SET CODE = CAST('4711' AS BLOB) WHERE ID = %1").arg(blobNumber));
    QVERIFY(textNumber > 0);
    // The map names a card the file does not have, whose chips are stored.
    const qint64 missing = second + 1000;
    writer->mapCard(id, missing);
    chip(missing, 1, QStringLiteral("GHOST-1"), QStringLiteral("Ghost Chip"));
    const qint64 ghostNumber = chip(missing, 2, QStringLiteral("placeholder"), QStringLiteral("Ghost Number"));
    QVERIFY(ghostNumber > 0);
    writer->exec(QStringLiteral("UPDATE \"ROW\" SET CODE = 999 WHERE ID = %1").arg(ghostNumber));
    QVERIFY2(writer->isOk(), qPrintable(writer->lastError()));
    writer.reset();

    auto unindexed = m_folder.createFile(QStringLiteral("unindexed.db"), false);
    const qint64 other = unindexed->addCollection(unindexedDeck, QStringLiteral("U"), QStringLiteral("Unindexed"), 2, true);
    unindexed->addSettings(other, QStringLiteral("page.name.search.order"), {QStringLiteral("0")});
    unindexed->addSettings(other, QStringLiteral("row.name.search.order"), {QStringLiteral("0")});
    QVector<qint64> cards;
    const QStringList names{QStringLiteral("Tan"), QStringLiteral("Teal"), QStringLiteral("Taupe"),
                            QStringLiteral("Tomato"), QStringLiteral("Tulip"), QStringLiteral("TULIP")};
    for (int index = 1; index <= 6; ++index) {
        CollectionWriter::Card spec;
        spec.pageIndex = index;
        spec.names = QStringList{QStringLiteral("Tone %1").arg(index)};
        cards << unindexed->addCard(other, spec);
        // Enough chips on each card that a card left out, or read twice,
        // changes more than a screenful's rows.
        for (int row = 1; row <= 12; ++row) {
            CollectionWriter::Chip chip;
            chip.rowIndex = row;
            chip.code = QStringLiteral("T%1-%2").arg(index).arg(row, 2, 10, QLatin1Char('0'));
            chip.names = QStringList{names.at(index - 1) + QStringLiteral(" %1").arg(row)};
            unindexed->addChip(other, cards.constLast(), chip);
        }
    }
    QVERIFY(unindexed->exec(QStringLiteral("DROP INDEX UNQ_COLLECTION_PAGE")));
    QVERIFY(unindexed->exec(QStringLiteral("DELETE FROM COLLECTION_PAGE_MAP")));
    for (int card = int(cards.size()) - 1; card >= 0; --card)
        QVERIFY(unindexed->mapCard(other, cards.at(card)));
    QVERIFY(unindexed->mapCard(other, cards.at(2)));
    QVERIFY2(unindexed->isOk(), qPrintable(unindexed->lastError()));
    unindexed.reset();

    DBManager::s_installed_collections.clear();
    QCOMPARE(Global::InitializePrerequisites(QString(), m_folder.lookupFolder()), 0);
    Settings::setUuidOfLastUsedCollection(deck);
    DBManager::selectedCollectionChanged(deck);
}

void TestSuggestionBeginnings::offeredAsTheWholeListOffersThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");

    // Letters compared without regard to case, Z and z too.
    QTest::newRow("lower-case z") << "HAZ" << QStringList{"Hazel"} << QStringList();
    QTest::newRow("upper-case letters") << "bl" << QStringList{"Blue Family", "Blue Moon"} << QStringList{"Bronze Blob"};
    // Codes that begin with a digit, not the numbers of cards or chips.
    QTest::newRow("a digit") << "1" << QStringList{"1-001", "1-002"} << QStringList{"1", "2"};
    QTest::newRow("another digit") << "2" << QStringList{"2-001", "2.5"} << QStringList{"2", "4711"};
    // Numbers and blobs for their beginning, and only for it.
    QTest::newRow("a number's beginning") << "47" << QStringList{"4711"} << QStringList();
    QTest::newRow("a number's whole text") << "4711" << QStringList{"4711"} << QStringList();
    QTest::newRow("not a number's beginning") << "48" << QStringList() << QStringList{"4711"};
    QTest::newRow("a blob's beginning") << "BRO" << QStringList{"Bronze Blob"} << QStringList{"Blue Moon"};
    QTest::newRow("a letter no number begins") << "B" << QStringList{"Beige", "Bronze Blob", "B-3"}
                                             << QStringList{"4711", "2.5"};
    // The chips of a card the file does not have are no suggestion.
    QTest::newRow("a card the file does not have") << "G" << QStringList{"Grey"} << QStringList{"Ghost Chip", "GHOST-1"};
    QTest::newRow("a number on a card the file does not have") << "9" << QStringList() << QStringList{"999"};
    QTest::newRow("more than a screenful, the last equal but for case") << "t" << QStringList{"T-001", "Tzar", "TZAR"}
                                                                          << QStringList();
    QTest::newRow("nothing begins with it") << "Q" << QStringList() << QStringList();
    QTest::newRow("a Z before an accented letter") << "BRONZE É" << QStringList{"Bronze Étoile"} << QStringList();
    QTest::newRow("a Z before an accented letter, its end") << "HAZÉ" << QStringList{"Hazé"} << QStringList{"Hazel"};
    QTest::newRow("shorter texts are not offered") << "RED R" << QStringList{"Red Rose"}
                                                    << QStringList{"Red", "Redwood", "REDWOOD"};
    QTest::newRow("accented first letters equal but for case") << "É" << QStringList{"Élan", "écru", "Ébène", "étoile"}
                                                                << QStringList();
    QTest::newRow("a number, a text and a blob of it, once") << "471" << QStringList{"4711"} << QStringList();
}

void TestSuggestionBeginnings::offeredAsTheWholeListOffersThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    const QStringList expected = wholeListStartingWith(text);
    for (const QString &suggestion : offered)
        QVERIFY2(expected.contains(suggestion), qPrintable(suggestion));
    for (const QString &suggestion : notOffered)
        QVERIFY2(!expected.contains(suggestion), qPrintable(suggestion));

    // Each text once.
    QCOMPARE(QSet<QString>(expected.cbegin(), expected.cend()).size(), expected.size());

    // Looked up by the field's model as a key is typed, and in a window of
    // one row at either end: the first and the last rows of the whole list,
    // all of them when they are few.
    SuggestionModel model(deck);
    model.showStartingWith(text);
    QVERIFY(!model.hasWholeList());
    const QStringList rows = rowsOf(model);
    QCOMPARE(model.showsEveryRow(), expected.size() <= 2 * SuggestionModel::s_screenful);
    if (model.showsEveryRow())
        QCOMPARE(rows, expected);
    QCOMPARE(rows.mid(0, model.firstRows()), expected.mid(0, model.firstRows()));
    QCOMPARE(rows.mid(model.firstRows()), expected.mid(expected.size() - (rows.size() - model.firstRows())));
    SuggestionSelection::Window window;
    QCOMPARE(DBManager::GetSearchSuggestionWindow(deck, text, 1, QString(), QString(), window), 0);
    QCOMPARE(window.complete, expected.size() <= 2);
    QCOMPARE(window.first, window.complete ? expected : expected.mid(0, 1));
    QCOMPARE(window.last, window.complete ? QStringList() : expected.mid(expected.size() - 1));
    // Looked up among the suggestions the pass of its first letter met.
    SuggestionSelection::Window letterWindow;
    SuggestionTexts met;
    QCOMPARE(DBManager::GetSearchSuggestionWindow(deck, text.left(1), 1, QString(), QString(), letterWindow, &met), 0);
    QVERIFY(met.holds(text));
    const SuggestionSelection::Window fromMemory = SuggestionSelection::window(met, text, 1, QString(), QString());
    QCOMPARE(fromMemory.first, window.first);
    QCOMPARE(fromMemory.last, window.last);
    QCOMPARE(fromMemory.complete, window.complete);
}

void TestSuggestionBeginnings::aShorterTextIsLookedUpWhole_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("a shorter text after a longer one") << QStringList{"BLUE", "B"};
    QTest::newRow("a longer text, then the first letter") << QStringList{"B", "BLUE M", "B"};
    QTest::newRow("another beginning after a longer text") << QStringList{"BLUE", "BE"};
    QTest::newRow("longer and longer") << QStringList{"B", "BL", "BLUE", "BLUE MOON"};
}

void TestSuggestionBeginnings::aShorterTextIsLookedUpWhole()
{
    // Each text shows the rows of the whole list, whatever text came before.
    QFETCH(QStringList, texts);
    SuggestionModel model(deck);
    for (const QString &text : qAsConst(texts)) {
        model.showStartingWith(text);
        QCOMPARE(rowsOf(model), wholeListStartingWith(text));
    }
}

void TestSuggestionBeginnings::aShorterTextTypedAfterASearch()
{
    // "BLUE" searched with Return, then "B" typed: the field completes
    // from every suggestion that starts with B.
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    QSignalSpy searched(&bar, SIGNAL(searchForPhrase(QString)));
    QTest::keyClicks(bar.textField(), QStringLiteral("blue"));
    // Backspace takes the completion away.
    QTest::keyClick(bar.textField(), Qt::Key_Backspace);
    QTest::keyClick(bar.textField(), Qt::Key_Return);
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toString(), QStringLiteral("BLUE"));
    // Return took the focus away: the user clicks back into the field.
    bar.textField()->setFocus();
    QTest::keyClick(bar.textField(), Qt::Key_B);
    QCOMPARE(bar.textField()->text(), wholeListStartingWith(QStringLiteral("B")).value(0).toUpper());
    QCOMPARE(bar.textField()->selectedText(), bar.textField()->text().mid(1));
}

void TestSuggestionBeginnings::upWrapsToTheLastRow()
{
    // Ctrl+Up from the first suggestion of T goes to the last one of the
    // whole list, one of two names equal but for case, and back with
    // Ctrl+Down.
    const QStringList expected = wholeListStartingWith(QStringLiteral("T"));
    QVERIFY(expected.size() > 2 * SuggestionModel::s_screenful);
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    QTest::keyClick(bar.textField(), Qt::Key_T);
    QCOMPARE(bar.textField()->text(), expected.first().toUpper());
    QTest::keyClick(bar.textField(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(bar.textField()->completer()->currentCompletion(), expected.last());
    QTest::keyClick(bar.textField(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(bar.textField()->completer()->currentCompletion(), expected.at(expected.size() - 2));
    QTest::keyClick(bar.textField(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(bar.textField(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(bar.textField()->completer()->currentCompletion(), expected.first());
}

void TestSuggestionBeginnings::codesAloneOfferABlobForItsBeginning()
{
    // Search orders that name no name column: the codes alone, a code
    // stored as a blob among them, once with the number and text it
    // repeats.
    const QVector<qint64> pageOrder = DBManager::s_page_name_search_order;
    const QVector<qint64> rowOrder = DBManager::s_row_name_search_order;
    DBManager::s_page_name_search_order.clear();
    DBManager::s_row_name_search_order.clear();
    SuggestionSelection::Window window;
    const int status = DBManager::GetSearchSuggestionWindow(deck, QStringLiteral("47"), 32, QString(), QString(), window);
    QStringList whole;
    const int wholeStatus = DBManager::GetAvailableSearchSuggestions(deck, whole);
    DBManager::s_page_name_search_order = pageOrder;
    DBManager::s_row_name_search_order = rowOrder;
    QCOMPARE(status, 0);
    QCOMPARE(window.first, QStringList{QStringLiteral("4711")});
    QCOMPARE(wholeStatus, 0);
    QCOMPARE(whole.filter(QStringLiteral("4711")), QStringList{QStringLiteral("4711")});
}

void TestSuggestionBeginnings::aCardMapWithoutItsIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("held");
    QTest::newRow("every card") << "T" << QStringList{"T1-01", "T6-12", "Tone 1", "Tone 6", "Tan 1", "TULIP 12"};
    QTest::newRow("names of the first and the third card") << "TA" << QStringList{"Tan 1", "Taupe 12"};
    QTest::newRow("the last card, equal but for case") << "TULIP 1" << QStringList{"Tulip 1", "TULIP 1", "TULIP 12"};
    QTest::newRow("a card mapped twice, each text once") << "TAUPE" << QStringList{"Taupe 1", "Taupe 12"};
}

void TestSuggestionBeginnings::aCardMapWithoutItsIndex()
{
    // A key's rows, walked down to the end, are the whole list's rows for
    // it, every card's suggestions among them.
    QFETCH(QString, text);
    QFETCH(QStringList, held);
    const QStringList expected = wholeListStartingWith(text, unindexedDeck);
    for (const QString &suggestion : held)
        QVERIFY2(expected.contains(suggestion), qPrintable(suggestion));
    QCOMPARE(QSet<QString>(expected.cbegin(), expected.cend()).size(), expected.size());
    SuggestionModel model(unindexedDeck);
    model.showStartingWith(text);
    QVERIFY(!model.hasWholeList());
    while (!model.showsEveryRow()) {
        const int shown = model.firstRows();
        model.showRowsAfterMove(shown - 1, 1);
        QVERIFY(model.firstRows() > shown);
    }
    QCOMPARE(rowsOf(model), expected);
}

QTEST_MAIN(TestSuggestionBeginnings)
#include "tst_suggestionbeginnings.moc"
