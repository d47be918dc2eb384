// Phrase search, search suggestions and the colour look-ups by code, colour,
// id and Dizeviz name.

#include "FixtureFolder.h"
#include "TestEnvironment.h"

#include "database/DBManager.h"
#include "database/DBStructure.h"
#include "database/SqliteHandle.h"
#include "database/SuggestionList.h"
#include "database/SuggestionOrder.h"
#include "database/SuggestionScan.h"
#include "database/SuggestionSelection.h"
#include "database/SuggestionTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

using namespace Velmar;

namespace {

// The fixture file writes collections under deckA, deckB and retired. No file written here holds
// notInstalled, so every look-up given it answers -4 and empties its outputs.
const QUuid deckA(QStringLiteral("{0000000a-0000-0000-0000-000000000001}"));
const QUuid deckB(QStringLiteral("{0000000b-0000-0000-0000-000000000002}"));
const QUuid retired(QStringLiteral("{0000000d-0000-0000-0000-000000000003}"));
const QUuid notInstalled(QStringLiteral("{0000000f-0000-0000-0000-000000000004}"));
// Five decks for aSharedChipIsTheCurrentCollections. Entries 0 to 2 are written to sharing.db and
// entries 3 and 4 to elsewhere.db, so an index into this array picks a deck and the file it lives
// in.
const QUuid sharingDecks[] = {QUuid(QStringLiteral("{5ea00000-0000-0000-0000-000000000001}")),
                              QUuid(QStringLiteral("{5ea00000-0000-0000-0000-000000000002}")),
                              QUuid(QStringLiteral("{5ea00000-0000-0000-0000-000000000003}")),
                              QUuid(QStringLiteral("{5ea00000-0000-0000-0000-000000000004}")),
                              QUuid(QStringLiteral("{5ea00000-0000-0000-0000-000000000005}"))};

// Letters whose folding is not their lower case, letters beyond the BMP
// with and without a case, and the code units next to them.
QStringList trickyTexts()
{
    // The empty QString comes first so that suggestionsInTheirOrderAndTheirWindows can drop it
    // with mid(1). The _data function crosses all 46 texts with each other, which makes 2116 rows.
    return QStringList{QString(),
                       QStringLiteral("a"),
                       QStringLiteral("A"),
                       QStringLiteral("ab"),
                       QStringLiteral("AB-1234"),
                       QStringLiteral("ab-1234"),
                       QStringLiteral("Misty Harbour"),
                       QStringLiteral("MISTY HARBOUR"),
                       QStringLiteral("Misty_Harbour"),
                       QStringLiteral("Crème brûlée"),
                       QStringLiteral("CRÈME BRÛLÉE"),
                       QStringLiteral("Creme"),
                       QStringLiteral("Weiß"),
                       QStringLiteral("WEISS"),
                       QStringLiteral("weiss"),
                       QStringLiteral("ΣΟΦΊΑ"),
                       QStringLiteral("σοφία"),
                       QStringLiteral("ς"),
                       QStringLiteral("σ"),
                       QStringLiteral("\u017F"), // long s, folded to s
                       QStringLiteral("s"),
                       QStringLiteral("\u00B5"), // micro sign, folded to mu
                       QStringLiteral("\u03BC"),
                       QStringLiteral("İstanbul"),
                       QStringLiteral("istanbul"),
                       QStringLiteral("ıstanbul"),
                       QStringLiteral("\u212A"), // Kelvin sign, folded to k
                       QStringLiteral("k"),
                       QStringLiteral("\u01C5"), // Dž as a title-case letter
                       QStringLiteral("\u01C6"),
                       QStringLiteral("\uE000"),
                       QStringLiteral("\uFFFD"),
                       QString::fromUcs4(U"\U00010400"), // Deseret capital, folded to U+10428
                       QString::fromUcs4(U"\U00010428"),
                       QString::fromUcs4(U"\U0001D400"),
                       QString::fromUcs4(U"x\U00010400y"),
                       QString::fromUcs4(U"x\U00010428z"),
                       QString(QChar(0xD801)), // a high surrogate alone
                       QString(QChar(0xDC00)) + QLatin1Char('x'),
                       // Z sorts after every ASCII letter, before the accented ones.
                       QStringLiteral("BRONZE É"),
                       QStringLiteral("Bronze Étoile"),
                       QStringLiteral("HAZÉ"),
                       QStringLiteral("Hazé"),
                       QStringLiteral("Haz"),
                       QStringLiteral("skK"),
                       QStringLiteral("ſk")};
}

} // namespace

// QTest runs the slots in the order they are declared and calls init before each one. The files
// are written once, in initTestCase, and every test reads them without writing.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    // Builds both fixture folders and records the row ids that the tests compare against.
    void initTestCase();
    // Selects deck A before each test, because a test may change the search columns that the
    // selection loads.
    void init();

    void phraseSearch_data();
    void phraseSearch();
    void phraseSearchWithoutCardColumns();
    void phraseSearchFailures();
    void phraseSearchOnAReopenedConnection();
    void blankPhrasesFindNothing_data();
    void blankPhrasesFindNothing();
    void suggestions();
    // Crosses every tricky text with every other and checks SuggestionOrder against QString's own
    // case-insensitive comparisons.
    void suggestionsCompareAndStartAsQString_data();
    void suggestionsCompareAndStartAsQString();
    void suggestionsInTheirOrderAndTheirWindows();
    // Checks that SuggestionScan turns each kind of SQLite value into the same text that Qt's
    // driver reads.
    void suggestionValuesAreTheTextsQtReads();
    void chipByCode_data();
    void chipByCode();
    void chipByExactColour();
    void chipByNearColour_data();
    void chipByNearColour();
    void chipById();
    void chipsByIds();
    void colourMatchCandidates();
    void dizevizSearch_data();
    void dizevizSearch();
    void chipsOfALentCardBelongToTheBorrower();
    void aSharedChipIsTheCurrentCollections_data();
    void aSharedChipIsTheCurrentCollections();

private:
    // Holds decks.db, with decks A and B installed and the retired deck written first.
    FixtureFolder m_folder;
    // Decks that share a card, in a lookup folder of their own.
    FixtureFolder m_sharingFolder;
    // Ids of the collection rows, set in initTestCase. They stay -1 if writing the fixture fails.
    qint64 m_idA = -1;
    qint64 m_idB = -1;
    qint64 m_idRetired = -1;
    // The chip with code A-0502, colour 100,100,100 and row 2. It is the target of the colour and
    // id look-ups.
    qint64 m_greyChip = -1;
    qint64 m_chipOfB = -1;
    // The number of chips written to deck A in initTestCase. colourMatchCandidates expects exactly
    // this many candidates.
    int m_chipsOfA = 0;
};

// Back to the fixture's decks when a test that scanned another folder ends.
struct BackToTheDecks {
    // The referenced folder must outlive this guard, since the destructor activates it again.
    const FixtureFolder &folder;
    // Runs even when a QCOMPARE returns early, so the tests that follow always see the fixture
    // decks again.
    ~BackToTheDecks()
    {
        // The installed list is emptied before activate, as every switch of folder in this file
        // does, so decks found in the other folder do not stay listed.
        DBManager::s_installed_collections.clear();
        folder.activate();
    }
};

void TestSearch::initTestCase()
{
    // Isolates the environment before any file is written, so the fixture never touches the user's
    // own settings or collections.
    TestEnvironment::isolate();
    // This writer must be released at the reset below before the folder is activated and read.
    auto writer = m_folder.createFile(QStringLiteral("decks.db"));

    // Written first, so that its rows come first in the file: a look-up
    // across collections must still never answer with its chips.
    m_idRetired = writer->addCollection(retired, QStringLiteral("R"), QStringLiteral("Retired"), 3, false);
    // Not "1", so never installed; a test of "anything but 0" would take it.
    writer->addSetting(m_idRetired, QStringLiteral("collection.enabled"), QStringLiteral("2"));
    // A and B are the decks the searches run on. The retired deck above was given false here and
    // an enabled value of "2".
    m_idA = writer->addCollection(deckA, QStringLiteral("A"), QStringLiteral("Deck A"), 1, true);
    m_idB = writer->addCollection(deckB, QStringLiteral("B"), QStringLiteral("Deck B"), 2, true);

    // Adds a card and returns its id. The chip helper takes that id as the page its chips belong
    // to.
    auto card = [&](qint64 collection, int index, int segment, int mood, bool exterior, const QStringList &names) {
        CollectionWriter::Card spec;
        spec.pageIndex = index;
        spec.segment = segment;
        spec.mood = mood;
        spec.exterior = exterior;
        spec.names = names;
        return writer->addCard(collection, spec);
    };
    // L, a and b come from the row. For row 2 that gives L 20, a -2 and b 2.5, which
    // colourMatchCandidates checks on the grey chip.
    auto chip = [&](qint64 collection, qint64 page, int row, const QString &code, const QStringList &names,
                    const QColor &colour) {
        CollectionWriter::Chip spec;
        spec.rowIndex = row;
        spec.code = code;
        spec.names = names;
        spec.red = colour.red();
        spec.green = colour.green();
        spec.blue = colour.blue();
        spec.L = row * 10.0;
        spec.a = -row;
        spec.b = row + 0.5;
        return writer->addChip(collection, page, spec);
    };

    // SHARED-1 exists here and in deck A. chipByCode must answer with deck A's row 3, not this row
    // 1, even though this row comes first in the file.
    const qint64 retiredCard = card(m_idRetired, 1, 1, 1, false, {QStringLiteral("Retired card")});
    chip(m_idRetired, retiredCard, 1, QStringLiteral("SHARED-1"), {QStringLiteral("Dusty")}, QColor(1, 2, 3));
    chip(m_idRetired, retiredCard, 2, QStringLiteral("ONLY-RETIRED"), {QStringLiteral("Gone")}, QColor(4, 5, 6));

    // Owned by the retired deck and lent to deck B through the map.
    const qint64 lent = card(m_idRetired, 2, 5, 4, false, {QStringLiteral("Lent card")});
    // The map lends the retired deck's card to deck B. chipsOfALentCardBelongToTheBorrower expects
    // the look-ups to report B.
    writer->mapCard(m_idB, lent);
    chip(m_idRetired, lent, 1, QStringLiteral("LENT-1"), {QStringLiteral("Borrowed")}, QColor(7, 8, 9));

    // Page 3, segment 2, mood 2, exterior: the values that the "card name" rows of phraseSearch
    // expect back.
    const qint64 coral = card(m_idA, 3, 2, 2, true, {QStringLiteral("Coral Family"), QStringLiteral("Famille corail")});
    // The third name sits at index 2. row.name.search.order lists 0, 1 and 9, so "third" is never
    // searched and its phrase search gives -6.
    chip(m_idA, coral, 1, QStringLiteral("A-0301"), {QStringLiteral("Pale Coral"), QStringLiteral("Corail pâle"), QStringLiteral("third")}, QColor(250, 200, 190));
    // The apostrophe in the code must match "d'arcy" as plain text. The empty second name must not
    // answer a blank phrase.
    chip(m_idA, coral, 2, QStringLiteral("D'ARCY"), {QStringLiteral("Coral Dusk"), QString()}, QColor(220, 120, 100));
    chip(m_idA, coral, 3, QStringLiteral("SHARED-1"), {QStringLiteral("Coral Shared")}, QColor(200, 90, 70));
    // The stored mood is 7, and phraseSearch expects it reported as 0.
    const qint64 cream = card(m_idA, 5, 3, 7, false, {QStringLiteral("Cream Family")});
    // Both names are the same. The suggestion list still holds "Crème brûlée" only once.
    chip(m_idA, cream, 1, QStringLiteral("A-0501"), {QStringLiteral("Crème brûlée"), QStringLiteral("Crème brûlée")}, QColor(240, 225, 190));
    // The empty second name is why blankPhrasesFindNothing must still get -6 for an empty phrase.
    m_greyChip = chip(m_idA, cream, 2, QStringLiteral("A-0502"), {QStringLiteral("Grey"), QStringLiteral("")}, QColor(100, 100, 100));
    // Names stored in mixed case, found by what the search field sends: the
    // upper case of the typed text, accented and special letters included.
    const qint64 island = card(m_idA, 6, 4, 3, false, {QStringLiteral("Île Blanche")});
    // A name in the last name column, searched like the first.
    QStringList lastColumn(10);
    // A list of ten empty names. Index 0 gets "Grün" and index 9 gets "Prairie", the last column
    // named in row.name.search.order.
    lastColumn.first() = QStringLiteral("Grün");
    lastColumn.last() = QStringLiteral("Prairie");
    chip(m_idA, island, 1, QStringLiteral("A-0601"), lastColumn, QColor(90, 160, 90));
    // "WEISS" finds this chip because the upper case of ß is SS, which the phrase rows "sharp s"
    // and "accented code" rely on.
    chip(m_idA, island, 2, QStringLiteral("Weiß-2"), {QStringLiteral("Weiß")}, QColor(250, 250, 245));
    // A-0301, D'ARCY, SHARED-1, A-0501, A-0502, A-0601 and Weiß-2: seven chips of deck A.
    m_chipsOfA = 7;

    const qint64 blue = card(m_idB, 1, 9, 3, false, {QStringLiteral("Blue Family")});
    // Same first name as deck A's A-0301. A Dizeviz search for "pale coral" returns both, B's
    // first.
    m_chipOfB = chip(m_idB, blue, 1, QStringLiteral("B-0101"), {QStringLiteral("Pale Coral")}, QColor(150, 160, 250));
    chip(m_idB, blue, 2, QString(), {QStringLiteral("Uncoded")}, QColor(11, 12, 13)); // stored with code ""
    // A card without chips. Searching its name gives -6 even though the name matches.
    card(m_idB, 2, 10, 1, false, {QStringLiteral("Empty Card")}); // no chips: nothing to show

    // The name columns searched on cards. phraseSearchWithoutCardColumns empties this list to show
    // that card names then go unmatched.
    writer->addSettings(m_idA, QStringLiteral("page.name.search.order"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("12")});
    writer->addSettings(m_idA, QStringLiteral("row.name.search.order"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("9")});

    // Dizeviz: B before A by priority; the retired deck would come first.
    writer->addSetting(m_idA, QStringLiteral("dizeviz.enabled"), QStringLiteral("1"));
    writer->addSetting(m_idA, QStringLiteral("dizeviz.priority"), QStringLiteral("2"));
    // Written in mixed case. The Dizeviz searches below still treat B as enabled.
    writer->addSetting(m_idB, QStringLiteral("Dizeviz.Enabled"), QStringLiteral("1"));
    // Two priority rows: B counts once, with the lower.
    writer->addSettings(m_idB, QStringLiteral("dizeviz.priority"), {QStringLiteral("4"), QStringLiteral("1")});
    writer->addSetting(m_idRetired, QStringLiteral("dizeviz.enabled"), QStringLiteral("1"));
    // Priority 0 puts the retired deck first in the id list. Its chips are still never returned by
    // a Dizeviz search.
    writer->addSetting(m_idRetired, QStringLiteral("dizeviz.priority"), QStringLiteral("0"));
    QVERIFY2(writer->isOk(), qPrintable(writer->lastError()));
    writer.reset();

    // Emptied first so that only the decks of m_folder are listed once it is activated.
    DBManager::s_installed_collections.clear();
    m_folder.activate();

    // Deck 1 owns a card and lends it to deck 2; deck 3 holds no such chip.
    // Decks 4 and 5, in another file, have the ids of decks 1 and 2 and a
    // chip of the same code and colour.
    auto sharing = m_sharingFolder.createFile(QStringLiteral("sharing.db"));
    // One chip spec reused in both files: the same code and the same colour 31,32,33.
    CollectionWriter::Chip shared;
    shared.code = QStringLiteral("SHARED-9");
    shared.red = 31;
    shared.green = 32;
    shared.blue = 33;
    const qint64 owner = sharing->addCollection(sharingDecks[0], QStringLiteral("S1"), QStringLiteral("Deck 1"), 1, true);
    const qint64 sharedCard = sharing->addCard(owner, CollectionWriter::Card());
    sharing->addChip(owner, sharedCard, shared);
    const qint64 borrower = sharing->addCollection(sharingDecks[1], QStringLiteral("S2"), QStringLiteral("Deck 2"), 2, true);
    // The borrower reaches the owner's chip only through this map.
    QVERIFY(sharing->mapCard(borrower, sharedCard));
    const qint64 third = sharing->addCollection(sharingDecks[2], QStringLiteral("S3"), QStringLiteral("Deck 3"), 3, true);
    // Deck 3 gets a chip made from a default spec, not the shared one, so it has no SHARED-9.
    sharing->addChip(third, sharing->addCard(third, CollectionWriter::Card()), CollectionWriter::Chip());
    QVERIFY2(sharing->isOk(), qPrintable(sharing->lastError()));
    auto elsewhere = m_sharingFolder.createFile(QStringLiteral("elsewhere.db"), false);
    // For i 3 and 4 this writes decks "S4" and "S5". In their own file they get the same row ids
    // as decks 1 and 2 in sharing.db.
    for (int i = 3; i <= 4; ++i) {
        const qint64 deck = elsewhere->addCollection(sharingDecks[i], QStringLiteral("S%1").arg(i + 1),
                                                     QStringLiteral("Deck %1").arg(i + 1), i + 1, true);
        elsewhere->addChip(deck, elsewhere->addCard(deck, CollectionWriter::Card()), shared);
    }
    QVERIFY2(elsewhere->isOk(), qPrintable(elsewhere->lastError()));
}

void TestSearch::init()
{
    // The search columns are always those of the selected collection.
    DBManager::selectedCollectionChanged(deckA);
}

void TestSearch::phraseSearch_data()
{
    // status is 0 when found and -6 when nothing matches. A rowIndex of -1 with a page means the
    // phrase matched a card name, not a chip.
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");

    QTest::newRow("card name") << "Coral Family" << 0 << 3 << -1 << 2 << 2 << true;
    QTest::newRow("card name, second language, lower case") << "famille corail" << 0 << 3 << -1 << 2 << 2 << true;
    QTest::newRow("card of stored mood 7 reports no mood") << "Cream Family" << 0 << 5 << -1 << 3 << 0 << false;
    QTest::newRow("code in lower case") << "a-0301" << 0 << 3 << 1 << 2 << 2 << true;
    QTest::newRow("chip name, second language") << "Corail pâle" << 0 << 3 << 1 << 2 << 2 << true;
    QTest::newRow("accented name") << "Crème brûlée" << 0 << 5 << 1 << 3 << 0 << false;
    QTest::newRow("accented name, lower case") << "crème brûlée" << 0 << 5 << 1 << 3 << 0 << false;
    QTest::newRow("code with an apostrophe") << "d'arcy" << 0 << 3 << 2 << 2 << 2 << true;
    QTest::newRow("accented name, upper case") << "CRÈME BRÛLÉE" << 0 << 5 << 1 << 3 << 0 << false;
    QTest::newRow("umlaut, upper case") << "GRÜN" << 0 << 6 << 1 << 4 << 3 << false;
    QTest::newRow("accented card name, upper case") << "ÎLE BLANCHE" << 0 << 6 << -1 << 4 << 3 << false;
    QTest::newRow("sharp s, upper case") << "WEISS" << 0 << 6 << 2 << 4 << 3 << false;
    QTest::newRow("accented code, upper case") << "WEISS-2" << 0 << 6 << 2 << 4 << 3 << false;
    // Accents are not stripped: the phrase without them finds nothing.
    QTest::newRow("another accent is another letter") << "CREME BRULEE" << -6 << -1 << -1 << -1 << 0 << false;
    // Only whole names and codes match, so a code's beginning gives -6.
    QTest::newRow("a prefix finds nothing") << "A-03" << -6 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("a name column not searched") << "third" << -6 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("chip name in the last column") << "prairie" << 0 << 6 << 1 << 4 << 3 << false;
    // The search covers only the collection it is given. B-0101 belongs to deck B, so deck A gives
    // -6.
    QTest::newRow("a chip of another collection") << "B-0101" << -6 << -1 << -1 << -1 << 0 << false;
    // Quotes and a comment marker in the phrase are matched as text and find no chip.
    QTest::newRow("quotes and brackets are only text") << "') OR 1=1 --" << -6 << -1 << -1 << -1 << 0 << false;
}

void TestSearch::phraseSearch()
{
    QFETCH(QString, phrase);
    QFETCH(int, status);
    QFETCH(int, pageIndex);
    QFETCH(int, rowIndex);
    QFETCH(int, segment);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    // Each output is set to a value no row expects. A call that left it untouched fails the
    // comparisons below.
    int foundPage = 99, foundRow = 99, foundSegment = 99;
    Mood foundMood = MoodRich;
    bool foundExterior = !exterior;
    QCOMPARE(DBManager::SearchForPhrase(deckA, phrase, foundPage, foundRow, foundSegment, foundMood, foundExterior), status);
    QCOMPARE(foundPage, pageIndex);
    QCOMPARE(foundRow, rowIndex);
    QCOMPARE(foundSegment, segment);
    QCOMPARE(int(foundMood), mood);
    QCOMPARE(foundExterior, exterior);
}

void TestSearch::phraseSearchWithoutCardColumns()
{
    // With no card name columns, card names are not searched, but chip names still are: "Coral
    // Dusk" is found at row 2.
    DBManager::s_page_name_search_order.clear();
    int page = 0, row = 0, segment = 0;
    Mood mood = MoodNone;
    bool exterior = false;
    QCOMPARE(DBManager::SearchForPhrase(deckA, QStringLiteral("Coral Family"), page, row, segment, mood, exterior), -6);
    QCOMPARE(DBManager::SearchForPhrase(deckA, QStringLiteral("Coral Dusk"), page, row, segment, mood, exterior), 0);
    QCOMPARE(row, 2);
}

void TestSearch::phraseSearchFailures()
{
    // Sentinels as in phraseSearch. A failed look-up must reset each output to -1, MoodNone or
    // false.
    int page = 99, row = 99, segment = 99;
    Mood mood = MoodRich;
    bool exterior = true;
    QCOMPARE(DBManager::SearchForPhrase(notInstalled, QStringLiteral("Grey"), page, row, segment, mood, exterior), -4);
    QCOMPARE(page, -1);
    QCOMPARE(row, -1);
    QCOMPARE(segment, -1);
    QCOMPARE(mood, MoodNone);
    QVERIFY(!exterior);
    // The name matches deck B's chipless card, yet the result is -6.
    QCOMPARE(DBManager::SearchForPhrase(deckB, QStringLiteral("EMPTY CARD"), page, row, segment, mood, exterior), -6);
    // A card hit gives row -1 and the card's page, here 1.
    QCOMPARE(DBManager::SearchForPhrase(deckB, QStringLiteral("BLUE FAMILY"), page, row, segment, mood, exterior), 0);
    QCOMPARE(page, 1);
    QCOMPARE(row, -1);
}

void TestSearch::phraseSearchOnAReopenedConnection()
{
    // A closed connection is opened again on its next use, with a new
    // handle: the comparison of names must come with it.
    int page = 0, row = 0, segment = 0;
    Mood mood = MoodNone;
    bool exterior = false;
    // This first search opens the connection that the loop below closes.
    QCOMPARE(DBManager::SearchForPhrase(deckA, QStringLiteral("GRÜN"), page, row, segment, mood, exterior), 0);
    const QString file = DBManager::s_installed_collections.value(deckA).databaseName;
    int closed = 0;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        if (connection.databaseName() == file && connection.isOpen()) {
            connection.close();
            ++closed;
        }
    }
    // Exactly one open connection reads the deck file. Closing it forces the next search to open a
    // new handle.
    QCOMPARE(closed, 1);
    // Reset so that the second search must set the row again.
    row = 0;
    QCOMPARE(DBManager::SearchForPhrase(deckA, QStringLiteral("GRÜN"), page, row, segment, mood, exterior), 0);
    QCOMPARE(row, 1);
    // The setting was written as "dizeviz.priority". Reading it in upper case on the reopened
    // handle still gives "2".
    QCOMPARE(DBManager::GetSettingsEntry(deckA, QStringLiteral("DIZEVIZ.PRIORITY"), QVariant()), QVariant(QStringLiteral("2")));
}

void TestSearch::blankPhrasesFindNothing_data()
{
    // Each phrase holds nothing but white space or nothing at all. None may match a chip whose
    // code or name is empty.
    QTest::addColumn<QString>("phrase");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("tab and new line") << "\t\n";
}

void TestSearch::blankPhrasesFindNothing()
{
    // The search field sends "" for an empty field; chips with an empty code
    // or name ("Grey" has an empty second name) must not answer it.
    QFETCH(QString, phrase);
    int page = 99, row = 99, segment = 99;
    Mood mood = MoodRich;
    bool exterior = true;
    QCOMPARE(DBManager::SearchForPhrase(deckA, phrase, page, row, segment, mood, exterior), -6);
    QCOMPARE(page, -1);
    QCOMPARE(row, -1);
    QCOMPARE(segment, -1);
    QCOMPARE(mood, MoodNone);
    QVERIFY(!exterior);

    DB::ColorEntry entry;
    QCOMPARE(DBManager::GetColorEntryByColorCode(phrase, entry), -1);
    QCOMPARE(entry.id, qint64(-1));
    // Sized to one first, so the check below shows that the call empties the vector it is given.
    QVector<DB::ColorEntry> entries(1);
    QCOMPARE(DBManager::SearchForDizevizColorEntries(phrase, entries), 0);
    QVERIFY(entries.isEmpty());
}

void TestSearch::suggestions()
{
    // Holds a stale entry that the call must replace.
    QStringList suggestions{QStringLiteral("stale")};
    QCOMPARE(DBManager::GetAvailableSearchSuggestions(deckA, suggestions), 0);
    // Deck A's non-empty names and codes, each once, in case-insensitive order. "Cream" comes
    // before "Crème" because e is below è, and "Île" sorts after every ASCII letter.
    QCOMPARE(suggestions, (QStringList{"A-0301", "A-0501", "A-0502", "A-0601", "Corail pâle", "Coral Dusk",
                                       "Coral Family", "Coral Shared", "Cream Family", "Crème brûlée", "D'ARCY",
                                       "Famille corail", "Grey", "Grün", "Pale Coral", "Prairie", "SHARED-1", "Weiß", "Weiß-2",
                                       "Île Blanche"}));
    // On failure the list is emptied as well.
    QCOMPARE(DBManager::GetAvailableSearchSuggestions(notInstalled, suggestions), -4);
    QVERIFY(suggestions.isEmpty());
}

void TestSearch::suggestionsCompareAndStartAsQString_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    const QStringList texts = trickyTexts();
    for (const QString &left : texts) {
        for (const QString &right : texts)
            QTest::addRow("%s | %s", qPrintable(left.toUtf8().toHex()), qPrintable(right.toUtf8().toHex())) << left << right;
    }
}

void TestSearch::suggestionsCompareAndStartAsQString()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    // Reduces any comparison result to -1, 0 or 1, so SuggestionOrder has to match only the sign.
    const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    const int folded = sign(left.compare(right, Qt::CaseInsensitive));
    QCOMPARE(SuggestionOrder::compareCaseInsensitive(left, right), folded);
    // Texts that fold alike by their code units, so that no two texts tie.
    QCOMPARE(SuggestionOrder::compare(left, right), folded != 0 ? folded : sign(left.compare(right, Qt::CaseSensitive)));
    const bool starts = left.startsWith(right, Qt::CaseInsensitive);
    QCOMPARE(SuggestionOrder::startsWith(left, right), starts);
    // Told from the UTF-8 where ASCII tells it, left to UTF-16 elsewhere;
    // SQLite's texts are whole UTF-8.
    if (!QStringView(left).isValidUtf16() || !QStringView(right).isValidUtf16())
        return;
    const QByteArray utf8 = left.toUtf8();
    // Gives -1 when the ASCII bytes alone cannot decide. Otherwise it must agree with startsWith.
    const int ascii = SuggestionOrder::startsWithAscii(utf8.constData(), int(utf8.size()), right.toUtf8());
    QVERIFY2(ascii == -1 || ascii == int(starts), qPrintable(QString::number(ascii)));
    if (ascii == -1)
        QVERIFY(QString::fromUtf8(utf8 + right.toUtf8()).contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))));
}

void TestSearch::suggestionsInTheirOrderAndTheirWindows()
{
    // Many texts met in a mixed order, each several times, with twins that
    // differ only in case: the whole list is QString's case-insensitive
    // order, twins by their code units, each text once; the suggestions of
    // every beginning stand together in it, and the window of a text, from
    // the texts in any order, is the beginning and the end of that stretch.
    // No suggestion is empty.
    QStringList texts;
    // Each text goes in six times: as it is twice, in upper and lower case, and with a "1"
    // appended to it and to its upper case.
    for (const QString &text : trickyTexts().mid(1)) {
        texts << text << text.toUpper() << text.toLower() << text + QLatin1Char('1') << text.toUpper() + QLatin1Char('1')
              << text;
    }
    // 7 and 300 share no factor, so i * 7 % 300 meets each of 0 to 299 exactly once, in a
    // scattered order: i 1 gives G007 and i 43 gives G001.
    for (int i = 0; i < 300; ++i)
        texts << QStringLiteral("G%1").arg(i * 7 % 300, 3, 10, QLatin1Char('0'));
    // A fixed, repeatable shuffle, so the list is built from texts in no useful order.
    for (int i = 0; i < texts.size(); ++i)
        texts.swapItemsAt(i, (i * 7919) % texts.size());
    // Removes exact repeats only. Texts that differ in case stay as separate entries.
    QStringList expected;
    for (const QString &text : texts) {
        if (!expected.contains(text))
            expected << text;
    }
    // The expected order: case-insensitive first, then code units to order twins.
    std::sort(expected.begin(), expected.end(), [](const QString &left, const QString &right) {
        const int folded = left.compare(right, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : left.compare(right, Qt::CaseSensitive) < 0;
    });
    const SuggestionList list(texts);
    QCOMPARE(list.toStringList(), expected);

    // The empty beginning takes every text, so met holds all of them for the windows below.
    SuggestionTexts met{QString()};
    for (const QString &text : qAsConst(texts))
        met.append(text);
    QSet<QString> beginnings;
    for (const QString &text : qAsConst(expected)) {
        // Lengths 0 to 3 of each text, as typed and in upper case. Length 0 gives the empty
        // beginning, which covers the whole list.
        for (int length = 0; length <= qMin<qsizetype>(text.size(), 3); ++length)
            beginnings << text.left(length) << text.left(length).toUpper();
    }
    for (const QString &beginning : qAsConst(beginnings)) {
        QStringList starting;
        for (const QString &text : qAsConst(expected)) {
            if (text.startsWith(beginning, Qt::CaseInsensitive))
                starting << text;
        }
        // A half-open range of rows: second is one past the last text with this beginning.
        const QPair<int, int> rows = list.rowsStartingWith(beginning);
        QCOMPARE(list.toStringList().mid(rows.first, rows.second - rows.first), starting);
        for (int limit : {1, 4, 32}) {
            const SuggestionSelection::Window window = SuggestionSelection::window(met, beginning, limit, QString(), QString());
            // Up to 2 * limit texts fit in first alone. With limit 4 and eight texts, the window
            // is complete and last is empty.
            if (starting.size() <= 2 * limit) {
                QVERIFY(window.complete);
                QCOMPARE(window.first, starting);
                QVERIFY(window.last.isEmpty());
                continue;
            }
            // Otherwise first holds the limit lowest texts and last the limit highest.
            QVERIFY(!window.complete);
            QCOMPARE(window.first, starting.mid(0, limit));
            QCOMPARE(window.last, starting.mid(starting.size() - limit));
            // Between the two: the rows left out, or their own window.
            const SuggestionSelection::Window between =
                SuggestionSelection::window(met, beginning, limit, window.first.constLast(), window.last.constFirst());
            const QStringList inside = starting.mid(limit, starting.size() - 2 * limit);
            QVERIFY2(between.first + between.last == (between.complete ? inside : inside.mid(0, limit) + inside.mid(inside.size() - limit)),
                     qPrintable(QStringLiteral("%1 %2: %3 | %4 | %5").arg(beginning).arg(limit).arg(between.first.join(','), between.last.join(','), inside.join(','))));
        }
    }
}

void TestSearch::suggestionValuesAreTheTextsQtReads()
{
    // Every kind of value SQLite holds becomes the text Qt's driver reads
    // for it; an empty one is no suggestion.
    QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("values"));
    memory.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(memory.open());
    {
        QSqlQuery query(memory);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE T (V)")));
        // Integers, reals, texts, blobs, empty values, NULL and invalid UTF-8, so every value type
        // SQLite stores is converted at least once.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO T (V) VALUES (12), ('12'), (CAST('12' AS BLOB)), (-4), (3.5), (0.1), (1e300), (-0.0), "
            "(123456789012345678), (2.5e-7), ('Crème'), ('G-1'), ('g-2'), (''), (CAST('' AS BLOB)), (NULL), "
            "(X'C3A9'), (X'FF41'), (CAST(X'41FF42' AS TEXT)), (CAST(X'E282' AS TEXT)), ('a' || CHAR(0) || 'b'), "
            "(CHAR(383) || 'k'), (CHAR(66560))")));
        QVERIFY(query.exec(QStringLiteral("SELECT V FROM T")));
        QStringList driver;
        // The texts Qt's driver reads, which SuggestionScan must reproduce.
        while (query.next())
            driver << query.value(0).toString();
        for (const QString &prefix : {QString(), QStringLiteral("1"), QStringLiteral("g"), QStringLiteral("S"),
                                      QStringLiteral("é"), QStringLiteral("A"), QStringLiteral("\U00010428")}) {
            QStringList expected;
            for (const QString &text : qAsConst(driver)) {
                // Expected: the driver's non-empty texts that begin with the prefix, ignoring
                // case, in row order.
                if (!text.isEmpty() && text.startsWith(prefix, Qt::CaseInsensitive))
                    expected << text;
            }
            // A raw statement, because SuggestionScan::take works on sqlite3_value, not on
            // QVariant.
            sqlite3_stmt *statement = nullptr;
            QCOMPARE(sqlite3_prepare_v2(SqliteHandle::of(memory), "SELECT V FROM T", -1, &statement, nullptr), SQLITE_OK);
            SuggestionTexts texts(prefix);
            while (sqlite3_step(statement) == SQLITE_ROW)
                QVERIFY(SuggestionScan::take(sqlite3_column_value(statement, 0), prefix.toUtf8(), texts));
            sqlite3_finalize(statement);
            QStringList taken;
            for (int i = 0; i < texts.size(); ++i)
                taken << texts.at(i).toString();
            QCOMPARE(taken, expected);
        }
        // The function that takes them is the look's own: a statement of
        // anybody else's, or a view a file brings, has nothing it could
        // write into and fails.
        QVERIFY(SuggestionScan::registerOn(SqliteHandle::of(memory)));
        // With a NULL or a blob as its first argument, the function has nothing to write into, so
        // the statement fails.
        QVERIFY(!query.exec(QStringLiteral("SELECT VELMAR_TAKE_SUGGESTIONS(NULL, 1, V) FROM T")));
        QVERIFY(!query.exec(QStringLiteral("SELECT VELMAR_TAKE_SUGGESTIONS(X'00', 1, V) FROM T")));
        QVERIFY(query.exec(QStringLiteral("CREATE VIEW W AS SELECT VELMAR_TAKE_SUGGESTIONS(NULL, 1, V) FROM T")));
        // Creating the view succeeds. Reading through it fails, as the function fails wherever it
        // is called from.
        QVERIFY(!query.exec(QStringLiteral("SELECT * FROM W")));
    }
    memory.close();
    // Every QSqlDatabase copy is released before removeDatabase, otherwise Qt keeps the connection
    // and warns that it is still in use.
    memory = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("values"));
}

void TestSearch::chipByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("collectionId"); // 0: the test's collection A
    QTest::addColumn<int>("rowIndex");
    QTest::newRow("lower case") << "a-0502" << 0 << qint64(0) << 2;
    QTest::newRow("apostrophe") << "D'Arcy" << 0 << qint64(0) << 2;
    QTest::newRow("sharp s, upper case") << "WEISS-2" << 0 << qint64(0) << 2;
    // The retired deck's SHARED-1 is skipped, and deck A's row 3 is found.
    QTest::newRow("also in a collection that is not installed") << "SHARED-1" << 0 << qint64(0) << 3;
    // The only chip with this code belongs to the retired deck, so the result is -1 with the id
    // and row left at -1.
    QTest::newRow("only in a collection that is not installed") << "ONLY-RETIRED" << -1 << qint64(-1) << -1;
    QTest::newRow("missing") << "ZZ-9999" << -1 << qint64(-1) << -1;
}

void TestSearch::chipByCode()
{
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(qint64, collectionId);
    QFETCH(int, rowIndex);
    DB::ColorEntry entry;
    // Preset so that the check below proves a failed look-up empties the code.
    entry.code = QStringLiteral("stale");
    QCOMPARE(DBManager::GetColorEntryByColorCode(code, entry), status);
    QCOMPARE(entry.collectionId, collectionId == 0 ? m_idA : collectionId);
    QCOMPARE(entry.rowIndex, rowIndex);
    if (status != 0)
        QVERIFY(entry.code.isEmpty());
}

void TestSearch::chipByExactColour()
{
    DB::ColorEntry entry;
    // Without a collection, every installed deck is searched for the exact colour.
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(100, 100, 100), entry), 0);
    QCOMPARE(entry.id, m_greyChip);
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(150, 160, 250), entry), 0);
    QCOMPARE(entry.collectionId, m_idB);
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(4, 5, 6), entry), -1); // only the retired deck
    QCOMPARE(entry.id, qint64(-1));
    // Off by one in red, and the exact look-up finds nothing.
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(101, 100, 100), entry), -1);
}

void TestSearch::chipByNearColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("status");
    QTest::newRow("exact") << QColor(100, 100, 100) << 0;
    // With deck A given, a chip two off in each of two channels is still found. A single channel
    // three off is not.
    QTest::newRow("two off in two channels") << QColor(102, 98, 100) << 0;
    QTest::newRow("three off") << QColor(103, 100, 100) << -1;
    // Deck B's colour is not found within deck A.
    QTest::newRow("in another collection") << QColor(150, 160, 250) << -1;
}

void TestSearch::chipByNearColour()
{
    QFETCH(QColor, colour);
    QFETCH(int, status);
    DB::ColorEntry entry;
    QCOMPARE(DBManager::GetColorEntryByColor(deckA, colour, entry), status);
    QCOMPARE(entry.id, status == 0 ? m_greyChip : qint64(-1));
}

void TestSearch::chipById()
{
    DB::ColorEntry entry;
    QCOMPARE(DBManager::GetColorEntryById(deckA, m_greyChip, entry), 0);
    QCOMPARE(entry.code, QStringLiteral("A-0502"));
    QCOMPARE(entry.collectionId, m_idA);
    // Any chip of the file is found, whichever collection is given.
    QCOMPARE(DBManager::GetColorEntryById(deckA, m_chipOfB, entry), 0);
    QCOMPARE(entry.code, QStringLiteral("B-0101"));
    QCOMPARE(entry.collectionId, m_idB);
    // An unknown id gives -1 and leaves the code empty.
    QCOMPARE(DBManager::GetColorEntryById(deckA, 9999, entry), -1);
    QVERIFY(entry.code.isEmpty());
    // The file is found through the collection, so an uninstalled one gives -4 whatever the id.
    QCOMPARE(DBManager::GetColorEntryById(notInstalled, m_greyChip, entry), -4);
}

// Several chips at once: the records of the single look-up, keyed by id.
void TestSearch::chipsByIds()
{
    QHash<qint64, DB::ColorEntry> chips;
    chips.insert(1, DB::ColorEntry()); // emptied first
    // A duplicate id and an unknown one: the map gets one entry for each chip found, so two.
    QCOMPARE(DBManager::GetColorEntriesByIds(deckA, {m_greyChip, 9999, m_chipOfB, m_greyChip}, chips), 0);
    QCOMPARE(chips.size(), 2);
    for (const qint64 id : {m_greyChip, m_chipOfB}) {
        DB::ColorEntry single;
        // The single look-up is the reference each batched record must equal, field by field.
        QCOMPARE(DBManager::GetColorEntryById(deckA, id, single), 0);
        const DB::ColorEntry &entry = chips.value(id);
        QCOMPARE(entry.id, id);
        QCOMPARE(entry.code, single.code);
        QCOMPARE(entry.collectionId, single.collectionId);
        QCOMPARE(entry.pageId, single.pageId);
        QCOMPARE(entry.rowIndex, single.rowIndex);
        QCOMPARE(entry.names, single.names);
        QCOMPARE(entry.extras, single.extras);
        QCOMPARE(QColor(entry.red, entry.green, entry.blue), QColor(single.red, single.green, single.blue));
    }
    // No ids gives 0 and an empty map.
    QCOMPARE(DBManager::GetColorEntriesByIds(deckA, {}, chips), 0);
    QVERIFY(chips.isEmpty());
    QCOMPARE(DBManager::GetColorEntriesByIds(notInstalled, {m_greyChip}, chips), -4);
    QVERIFY(chips.isEmpty());
}

void TestSearch::colourMatchCandidates()
{
    QVector<ColorMatchEntry> candidates;
    QCOMPARE(DBManager::GetAllColorMatchEntryFor(deckA, candidates), 0);
    // One candidate per chip of deck A, and none from chips deck A does not own.
    QCOMPARE(candidates.size(), m_chipsOfA);
    bool foundGrey = false;
    for (const ColorMatchEntry &candidate : qAsConst(candidates)) {
        if (candidate.rowId == m_greyChip) {
            foundGrey = true;
            // Row 2 gives L 20, a -2 and b 2.5 through the fixture's chip helper.
            QCOMPARE(candidate.L, 20.0);
            QCOMPARE(candidate.a, -2.0);
            QCOMPARE(candidate.b, 2.5);
        }
    }
    QVERIFY(foundGrey);
    // The vector still holds A's seven candidates here, so isEmpty shows that the failure cleared
    // it.
    QCOMPARE(DBManager::GetAllColorMatchEntryFor(notInstalled, candidates), -4);
    QVERIFY(candidates.isEmpty());
}

void TestSearch::dizevizSearch_data()
{
    QTest::addColumn<bool>("viewOfEarlierFiles");
    QTest::newRow("the view as files are written now") << false;
    // The view listed a collection once for each of its priority rows.
    QTest::newRow("the view as earlier files hold it") << true;
}

void TestSearch::dizevizSearch()
{
    QFETCH(bool, viewOfEarlierFiles);
    // Restores the fixture decks however the test ends.
    const BackToTheDecks backToTheDecks{m_folder};
    FixtureFolder earlier;
    if (viewOfEarlierFiles) {
        // A copy, so changing its view leaves decks.db as it is.
        QVERIFY(QFile::copy(m_folder.filePath(QStringLiteral("decks.db")), earlier.filePath(QStringLiteral("decks.db"))));
        {
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            file.setDatabaseName(earlier.filePath(QStringLiteral("decks.db")));
            QVERIFY(file.open());
            QSqlQuery query(file);
            QVERIFY(query.exec(QStringLiteral("DROP VIEW DIZEVIZ_COLLECTION_IDS_BY_PRIORITY")));
            // The older view, with one row per priority row: deck B appears twice, at 4 and at 1.
            QVERIFY(query.exec(QStringLiteral(
                "CREATE VIEW DIZEVIZ_COLLECTION_IDS_BY_PRIORITY AS "
                "SELECT P.COLLECTION_ID AS COLLECTION_ID, IFNULL(CAST(P.VALUE AS integer), 999) AS PRIORITY "
                "FROM SETTING P WHERE P.NAME = 'dizeviz.priority' AND P.COLLECTION_ID IN ("
                "SELECT E.COLLECTION_ID FROM SETTING E WHERE E.NAME = 'dizeviz.enabled' AND CAST(E.VALUE AS integer) = 1) "
                "ORDER BY PRIORITY ASC")));
            file.close();
        }
        // Called after the block has released its QSqlDatabase and QSqlQuery.
        QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
        DBManager::s_installed_collections.clear();
        earlier.activate();
        // Reading the copied file finds the installed decks, giving 1.
        QCOMPARE(DBManager::HasInstalledCollections(), 1);
    }
    // Preset so the check below proves the list is replaced, not appended to.
    QVector<qint64> ids{42};
    QCOMPARE(DBManager::GetCapsurableCollectionIdsInOrder(ids), 0);
    // Ordered by priority: retired 0, B 1, A 2. The retired deck is listed even though it is not
    // installed.
    QCOMPARE(ids, (QVector<qint64>{m_idRetired, m_idB, m_idA}));

    QVector<DB::ColorEntry> entries;
    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("pale coral"), entries), 0);
    // Two entries: deck B is counted once even where the view lists it twice, and its priority 1
    // puts it ahead of A's 2.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).code, QStringLiteral("B-0101")); // priority 1 before 2
    QCOMPARE(entries.at(1).code, QStringLiteral("A-0301"));

    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("d'arcy"), entries), 0);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("GRÜN"), entries), 0);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).code, QStringLiteral("A-0601"));
    // The tenth name column is searched here too.
    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("Prairie"), entries), 0);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).code, QStringLiteral("A-0601"));
    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("Dusty"), entries), 0);
    // "Dusty" exists only in the retired deck.
    QVERIFY(entries.isEmpty()); // the retired deck is not installed
}

void TestSearch::chipsOfALentCardBelongToTheBorrower()
{
    // The card and its chip name the retired deck as their owner; the map
    // lends the card to deck B, through which alone the chip is found.
    DB::ColorEntry entry;
    QCOMPARE(DBManager::GetColorEntryByColorCode(QStringLiteral("lent-1"), entry), 0);
    QCOMPARE(entry.collectionId, m_idB);
    // Cleared between look-ups, so a value left over from the last call cannot pass the next
    // check.
    entry.reset();
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(7, 8, 9), entry), 0);
    QCOMPARE(entry.collectionId, m_idB);
    entry.reset();
    // The deck's own colour look-up also finds the lent chip and reports deck B.
    QCOMPARE(DBManager::GetColorEntryByColor(deckB, QColor(7, 8, 9), entry), 0);
    QCOMPARE(entry.collectionId, m_idB);
    QCOMPARE(entry.code, QStringLiteral("LENT-1"));

    QVector<DB::ColorEntry> entries;
    QCOMPARE(DBManager::SearchForDizevizColorEntries(QStringLiteral("BORROWED"), entries), 0);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).collectionId, m_idB);
    QCOMPARE(entries.at(0).code, QStringLiteral("LENT-1"));
}

void TestSearch::aSharedChipIsTheCurrentCollections_data()
{
    // current picks the deck passed as the current collection. reported is the deck expected back,
    // or -1 when the answer should be the one given without a current deck.
    QTest::addColumn<int>("current");  // index into sharingDecks; -1: none
    QTest::addColumn<int>("reported"); // -1: as without a current collection
    QTest::newRow("the deck that owns the card") << 0 << 0;
    QTest::newRow("the deck it is lent to") << 1 << 1;
    QTest::newRow("a deck without the chip") << 2 << -1;
    QTest::newRow("a deck of another file with the owner's id") << 3 << -1;
    QTest::newRow("a deck of another file with the borrower's id") << 4 << -1;
    QTest::newRow("none") << -1 << -1;
}

void TestSearch::aSharedChipIsTheCurrentCollections()
{
    QFETCH(int, current);
    QFETCH(int, reported);
    const BackToTheDecks backToTheDecks{m_folder};
    DBManager::s_installed_collections.clear();
    // Only the two files of the sharing folder are installed for this test.
    m_sharingFolder.activate();
    QCOMPARE(DBManager::HasInstalledCollections(), 1);
    // A null QUuid stands for no current collection.
    const QUuid currentDeck = current < 0 ? QUuid() : sharingDecks[current];

    // Reported by the look-ups as ids of the system-wide collection's file.
    const auto reportedDeck = [](const DB::ColorEntry &entry) {
        // collectionId is a row id in a file. It is turned into a deck through the system-wide
        // collection's file, as the look-ups report it.
        return DBManager::GetCollectionUuidById(DBStructure::SystemWideCollectionUuid, entry.collectionId);
    };
    DB::ColorEntry byCode;
    DB::ColorEntry byColour;
    DB::ColorEntry without;
    QCOMPARE(DBManager::GetColorEntryByColorCode(QStringLiteral("shared-9"), byCode, currentDeck), 0);
    QCOMPARE(DBManager::GetColorEntryByColor(QColor(31, 32, 33), byColour, currentDeck), 0);
    // The reference: the same look-up with no current collection.
    QCOMPARE(DBManager::GetColorEntryByColorCode(QStringLiteral("shared-9"), without), 0);
    // Decks that lack the chip, including those in elsewhere.db that share the owner's or the
    // borrower's row id, must get the same answer as no current deck.
    const QUuid expected = reported < 0 ? reportedDeck(without) : sharingDecks[reported];
    QCOMPARE(reportedDeck(byCode), expected);
    QCOMPARE(reportedDeck(byColour), expected);
    // Only the reported collection changes. The chip found is the same in every case.
    QCOMPARE(byCode.id, without.id);
    QCOMPARE(byColour.id, without.id);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, which is enough since these tests open no window.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
