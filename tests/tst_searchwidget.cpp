// The search field and its roll buttons: upper-casing, Return and Escape,
// the bar's geometry and paint, held roll buttons, the completer of each
// collection, and a search through the field for accented names.

#include "FixtureFolder.h"
#include "FixtureTheme.h"
#include "TestEnvironment.h"
#include "WidgetProbe.h"

#include "database/DBManager.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "services/Theme.h"
#include "views/RollButton.h"
#include "views/SearchWidget.h"
#include "views/SuggestionModel.h"

#include <QCompleter>
#include <QSharedPointer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QtTest>

using namespace Velmar;

namespace {

// The collection given cards, chips, search orders and a placeholder text in the themed file; the
// bare file declares a collection of the same id, so use() selects it in either folder.
const QUuid withNames(QStringLiteral("{5ea4c100-0000-0000-0000-000000000001}"));
// A collection given no cards, chips, settings or texts; switching to it shows what the bar does
// with nothing to complete.
const QUuid withoutNames(QStringLiteral("{5ea4c100-0000-0000-0000-000000000002}"));

// Types the text key by key, accented letters too (QTest::keyClicks takes
// ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // A letter's key is the code point of its capital, so 'é' sends the key of 'É'. Any other
        // character's key is its own code point, such as '-' for Qt::Key_Minus. The event text
        // stays the typed character, so the field itself must upper-case it.
        const auto key = Qt::Key(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

// Each slot builds its own SearchWidget after init() has selected the themed collection again, so
// a slot that switches folder or collection does not change the next one.
class TestSearchWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typingIsUpperCased_data();
    void typingIsUpperCased();
    void returnSendsThePhraseAndClears_data();
    void returnSendsThePhraseAndClears();
    void escapeClearsWithoutSending();
    void emptyUnfocusedFieldIsItalic();
    void layout_data();
    void layout();
    void barIsLaidOutFromItsImages();
    void paint();
    void heldRollButtonKeepsRolling();
    void completerFollowsTheCollection();
    void offeredSuggestionsSpareTheRead();
    void missingImagesGiveSmallPlaceholders();
    void searchThroughTheField_data();
    void searchThroughTheField();

private:
    // Points the program at one folder and collection; missingImagesGiveSmallPlaceholders calls it
    // before building its bar.
    void use(const FixtureFolder &folder, const QUuid &collection);

    FixtureFolder m_themed;
    FixtureFolder m_bare;
};

void TestSearchWidget::initTestCase()
{
    // Runs before any file is written or any setting is stored.
    TestEnvironment::isolate();
    {
        auto writer = m_themed.createFile(QStringLiteral("search.db"));
        // The fixture theme gives each image a known colour, which paint() later reads back
        // through FixtureTheme::colourOf.
        QVERIFY(FixtureTheme::write(*writer));
        const qint64 names = writer->addCollection(withNames, QStringLiteral("N"), QStringLiteral("Names"), 1, true);
        const qint64 none = writer->addCollection(withoutNames, QStringLiteral("E"), QStringLiteral("Empty"), 2, true);
        // These orders name a name column; without them only codes would be searched and
        // suggested, and searchThroughTheField could not find cards or chips by name.
        writer->addSettings(names, QStringLiteral("page.name.search.order"), {QStringLiteral("0")});
        writer->addSettings(names, QStringLiteral("row.name.search.order"), {QStringLiteral("0")});
        // The placeholder text barIsLaidOutFromItsImages expects; withoutNames has none, so its
        // field shows the key itself.
        writer->addText(names, QStringLiteral("color.palette.enter.search.text"), QStringLiteral("CODE OR NAME"));

        CollectionWriter::Card coral;
        coral.pageIndex = 1;
        coral.names = QStringList{QStringLiteral("Coral Family")};
        const qint64 coralId = writer->addCard(names, coral);
        // Page 2 holds the accented names, the ones that searchThroughTheField sends in capitals.
        CollectionWriter::Card dessert;
        dessert.pageIndex = 2;
        dessert.segment = 3;
        dessert.names = QStringList{QStringLiteral("Crème Brûlée")};
        const qint64 dessertId = writer->addCard(names, dessert);
        auto chip = [&](qint64 page, int row, const QString &code, const QString &name) {
            CollectionWriter::Chip spec;
            spec.rowIndex = row;
            spec.code = code;
            spec.names = QStringList{name};
            writer->addChip(names, page, spec);
        };
        // Pages and rows here are what searchThroughTheField expects: "Pale Coral" on page 1 row
        // 1, "A-0102" on page 1 row 2, and "Île Blanche" on page 2 row 2.
        chip(coralId, 1, QStringLiteral("A-0101"), QStringLiteral("Pale Coral"));
        chip(coralId, 2, QStringLiteral("A-0102"), QStringLiteral("Deep Coral"));
        chip(dessertId, 1, QStringLiteral("A-0201"), QStringLiteral("Vanilla"));
        chip(dessertId, 2, QStringLiteral("A-0202"), QStringLiteral("Île Blanche"));
        // Equal to another name but for case: only the whole list's sort
        // puts the two in order.
        chip(dessertId, 3, QStringLiteral("A-0203"), QStringLiteral("VANILLA"));
        Q_UNUSED(none)
        QVERIFY2(writer->isOk(), qPrintable(writer->lastError()));
    }
    {
        // No theme at all: every image is a placeholder.
        auto writer = m_bare.createFile(QStringLiteral("bare.db"));
        // The same collection id with no theme written, so every image the bar asks for is
        // missing.
        writer->addCollection(withNames, QStringLiteral("N"), QStringLiteral("Names"), 1, true);
        QVERIFY2(writer->isOk(), qPrintable(writer->lastError()));
    }
    use(m_themed, withNames);
}

void TestSearchWidget::init()
{
    // Selecting the themed file again here undoes the bare folder of
    // missingImagesGiveSmallPlaceholders and the collection switches of
    // completerFollowsTheCollection.
    use(m_themed, withNames);
}

void TestSearchWidget::use(const FixtureFolder &folder, const QUuid &collection)
{
    // Emptied first, so the installed list is rebuilt from this folder's files by the next call.
    DBManager::s_installed_collections.clear();
    QCOMPARE(Global::InitializePrerequisites(QString(), folder.lookupFolder()), 0);
    // The stored setting and the DBManager notice are both set, so the bar and the database agree
    // on the collection.
    Settings::setUuidOfLastUsedCollection(collection);
    DBManager::selectedCollectionChanged(collection);
}

void TestSearchWidget::typingIsUpperCased_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters and digits") << "abc 12" << "ABC 12";
    // Upper-casing must reach beyond ASCII: é, î and ç become É, Î and Ç.
    QTest::newRow("accented letters") << "zoé île ça" << "ZOÉ ÎLE ÇA";
    QTest::newRow("already capitals") << "XY-9" << "XY-9";
}

void TestSearchWidget::typingIsUpperCased()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Key events go straight to the field, so the bar need not be shown.
    SearchWidget bar;
    typeText(bar.textField(), typed);
    QCOMPARE(bar.textField()->text(), shown);
}

void TestSearchWidget::returnSendsThePhraseAndClears_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("a code and a number") << "abc 12" << "ABC 12";
    // Blanks are trimmed before sending. A field of blanks, or an empty one, still emits exactly
    // once, with an empty phrase.
    QTest::newRow("blanks around") << "  a-0101  " << "A-0101";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("nothing") << "" << "";
}

void TestSearchWidget::returnSendsThePhraseAndClears()
{
    QFETCH(QString, typed);
    QFETCH(QString, phrase);
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    QSignalSpy spy(&bar, SIGNAL(searchForPhrase(QString)));
    QVERIFY(spy.isValid());
    typeText(bar.textField(), typed);
    QTest::keyClick(bar.textField(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), phrase);
    QVERIFY(bar.textField()->text().isEmpty());
    // After Return the field is empty and the focus rests on the bar itself.
    QVERIFY(bar.hasFocus());
}

void TestSearchWidget::escapeClearsWithoutSending()
{
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    QVERIFY(bar.textField()->hasFocus());
    QSignalSpy spy(&bar, SIGNAL(searchForPhrase(QString)));
    typeText(bar.textField(), QStringLiteral("a-01"));
    QTest::keyClick(bar.textField(), Qt::Key_Escape);
    QVERIFY(bar.textField()->text().isEmpty());
    QCOMPARE(spy.count(), 0);
    // Escape clears the field, sends nothing and moves the focus from the field to the bar.
    QVERIFY(!bar.textField()->hasFocus());
    QVERIFY(bar.hasFocus());
}

void TestSearchWidget::emptyUnfocusedFieldIsItalic()
{
    SearchWidget bar;
    QLineEdit *field = bar.textField();
    // Italic from the start, because the field is empty and unfocused.
    QVERIFY(field->font().italic());
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    field->setFocus();
    QVERIFY(!field->font().italic());
    typeText(field, QStringLiteral("x"));
    bar.setFocus();
    QVERIFY(!field->font().italic()); // a typed text stays upright
    field->setFocus();
    field->clear();
    bar.setFocus();
    QVERIFY(field->font().italic());
    // The italic font is exactly the theme's normal-size italic, not just any italic.
    QCOMPARE(field->font(), Theme::italicFont(Theme::FontSizeNormal));
}

void TestSearchWidget::layout_data()
{
    QTest::addColumn<QSize>("glass");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<QRect>("glassRect");
    QTest::addColumn<QRect>("backward");
    QTest::addColumn<QRect>("forward");
    QTest::addColumn<QRect>("field");

    // Buttons flush right, x 178-193 and 194-209; the field ends 15 before them.
    QTest::newRow("16 by 20 roll images") << QSize(16, 16) << QSize(16, 20) << 15 << QRect(7, 5, 16, 16)
                                          << QRect(178, 3, 16, 20) << QRect(194, 3, 16, 20)
                                          << QRect(QPoint(24, 5), QPoint(163, 19));
    // Every part is centred in the 26-pixel height, so 12-high buttons and glass sit at y 7 = (26
    // - 12) / 2, and a 16-high text runs from y 5 to y 20. The field starts one pixel after the
    // glass (7 + 20 + 1 = 28) and ends 15 before the backward button (186 - 15 = 171).
    QTest::newRow("wider glass, square buttons") << QSize(20, 12) << QSize(12, 12) << 16 << QRect(7, 7, 20, 12)
                                                 << QRect(186, 7, 12, 12) << QRect(198, 7, 12, 12)
                                                 << QRect(QPoint(28, 5), QPoint(171, 20));
}

void TestSearchWidget::layout()
{
    QFETCH(QSize, glass);
    QFETCH(QSize, button);
    QFETCH(int, textHeight);
    // layoutFor is checked as a plain function of sizes, so image sizes can vary without building
    // a widget.
    const SearchWidget::Layout layout = SearchWidget::layoutFor(SearchWidget::s_fixedSize, glass, button, textHeight);
    QTEST(layout.glass, "glassRect");
    QTEST(layout.backward, "backward");
    QTEST(layout.forward, "forward");
    QTEST(layout.field, "field");
}

void TestSearchWidget::barIsLaidOutFromItsImages()
{
    SearchWidget bar;
    // Built with the themed images, the bar has the rectangles of layout()'s first row.
    QCOMPARE(bar.size(), QSize(210, 26));
    QCOMPARE(bar.sizeHint(), QSize(210, 26));
    QCOMPARE(bar.forwardButton()->geometry(), QRect(194, 3, 16, 20));
    QCOMPARE(bar.backwardButton()->geometry(), QRect(178, 3, 16, 20));
    QCOMPARE(bar.forwardButton()->direction(), DirectionForward);
    QCOMPARE(bar.backwardButton()->direction(), DirectionBackward);
    QCOMPARE(bar.glassRect(), QRect(7, 5, 16, 16));
    QCOMPARE(bar.textField()->geometry().left(), 24);
    QCOMPARE(bar.textField()->geometry().right(), 163);
    QCOMPARE(bar.textField()->placeholderText(), QStringLiteral("CODE OR NAME"));
    // No frame, so the bar's own frame and backdrop show around the text.
    QVERIFY(!bar.textField()->hasFrame());
}

void TestSearchWidget::paint()
{
    SearchWidget bar;
    QImage backdrop(800, 600, QImage::Format_ARGB32);
    backdrop.fill(QColor(90, 120, 150));
    // The backdrop is one flat colour, and the piece cut from it is the bar's size, so any pixel
    // the field leaves clear shows that colour.
    bar.setBackgroundImage(backdrop.copy(12, 540, 210, 26));
    // Rendered over white, so pixels the bar leaves undrawn read as pure white.
    const QImage image = WidgetProbe::render(bar, Qt::white);
    const QRect glass = bar.glassRect();
    // Each theme image is one flat colour, so the pixel at the glass's centre, and at x 201 and
    // 185 (inside the forward button at 194 to 209 and the backward button at 178 to 193), tells
    // which image was drawn.
    QCOMPARE(image.pixel(glass.center()), FixtureTheme::colourOf(Theme::KeyOfSearchWidgetMagnifyingGlassImage).rgb());
    QCOMPARE(image.pixel(201, 13), FixtureTheme::colourOf(Theme::KeyOfRollForwardNormalImage).rgb());
    QCOMPARE(image.pixel(185, 13), FixtureTheme::colourOf(Theme::KeyOfRollBackwardNormalImage).rgb());
    // The field shows the backdrop, and the frame closes 7 pixels after it,
    // with nothing drawn between frame and buttons.
    QCOMPARE(image.pixel(100, 13), qRgb(90, 120, 150));
    QVERIFY(qGray(image.pixel(169, 13)) < 100);
    QVERIFY(qGray(image.pixel(170, 13)) < 250);
    // x 172 to 177 lies between the frame and the backward button at 178, and must stay white.
    for (int x = 172; x < 178; ++x)
        QCOMPARE(image.pixel(x, 13), qRgb(255, 255, 255));

    bar.forwardButton()->setDown(true);
    // Pressing the button swaps in its down image.
    QCOMPARE(WidgetProbe::render(bar, Qt::white).pixel(201, 13), FixtureTheme::colourOf(Theme::KeyOfRollForwardDownImage).rgb());
}

void TestSearchWidget::heldRollButtonKeepsRolling()
{
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy spy(&bar, SIGNAL(roll(Direction)));
    QVERIFY(spy.isValid());
    RollButton *forward = bar.forwardButton();
    QVERIFY(forward->autoRepeat());
    // A 20 ms delay and interval give three repeats well within QTRY_VERIFY's polling.
    forward->setAutoRepeatDelay(20);
    forward->setAutoRepeatInterval(20);
    QTest::mousePress(forward, Qt::LeftButton);
    QTRY_VERIFY(spy.count() >= 3);
    QTest::mouseRelease(forward, Qt::LeftButton);
    const int released = spy.count();
    QTest::qWait(100);
    // One more roll after release is tolerated, for a repeat already on its way.
    QVERIFY(spy.count() <= released + 1);
    for (const QList<QVariant> &arguments : qAsConst(spy))
        QCOMPARE(arguments.at(0).value<Direction>(), DirectionForward);

    spy.clear();
    QTest::mouseClick(bar.backwardButton(), Qt::LeftButton);
    // A single click on the backward button gives exactly one roll, backward.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Direction>(), DirectionBackward);
}

// What the field shows once the text is typed key by key into an empty
// field: the text and the completion selected after it.
QString completed(SearchWidget &bar, const QString &typed)
{
    bar.textField()->clear();
    typeText(bar.textField(), typed);
    // The result reads text, then '|', then the selected completion. For "cr", "CRÈME BRÛLÉE|ÈME
    // BRÛLÉE" shows the typed "CR" with the rest selected, and "A|" shows no completion at all.
    return bar.textField()->text() + QLatin1Char('|') + bar.textField()->selectedText();
}

void TestSearchWidget::completerFollowsTheCollection()
{
    // The completer comes once the field is used, with the focus or the
    // first key typed into it, and completes from the collection's names
    // and codes (the line edit takes a completion while it has the focus).
    SearchWidget bar;
    QSignalSpy started(&bar, SIGNAL(searchStarted(QUuid)));
    // A key into the hidden field is enough to build the completer and to emit searchStarted once.
    QTest::keyClick(bar.textField(), Qt::Key_A);
    QVERIFY(bar.textField()->completer());
    QCOMPARE(started.count(), 1);
    bar.selectedCollectionChanged(withNames);
    // A collection notice drops the completer, even for the collection already selected.
    QCOMPARE(bar.textField()->completer(), nullptr);
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    // A QPointer, so that its deletion can be seen at the switch below.
    QPointer<QCompleter> first = bar.textField()->completer();
    QVERIFY(first);
    QCOMPARE(first->completionMode(), QCompleter::InlineCompletion);
    QCOMPARE(first->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(started.count(), 2);
    QCOMPARE(started.at(1).at(0).toUuid(), withNames);
    // "cr" skips "Coral Family" because its second letter differs. "a-02" completes to the first
    // code starting with it, A-0201.
    QCOMPARE(completed(bar, QStringLiteral("cr")), QStringLiteral("CRÈME BRÛLÉE|ÈME BRÛLÉE"));
    QCOMPARE(completed(bar, QStringLiteral("a-02")), QStringLiteral("A-0201|01"));
    // More typing starts no new search; searchStarted comes once each time the field is first used
    // after a change.
    QCOMPARE(started.count(), 2);

    // A collection without names or codes offers nothing of the one before.
    Settings::setUuidOfLastUsedCollection(withoutNames);
    bar.selectedCollectionChanged(withoutNames);
    QCOMPARE(bar.textField()->completer(), nullptr);
    // The old completer is deleted, not left behind as a child.
    QVERIFY(first.isNull());
    QCOMPARE(completed(bar, QStringLiteral("a")), QStringLiteral("A|"));
    QCOMPARE(started.count(), 3);
    // Its missing placeholder text shows the key.
    QCOMPARE(bar.textField()->placeholderText(), QStringLiteral("color.palette.enter.search.text"));

    // Switching back and forth keeps one completer, not one per switch.
    Settings::setUuidOfLastUsedCollection(withNames);
    bar.selectedCollectionChanged(withNames);
    QTest::keyClick(bar.textField(), Qt::Key_A);
    QPointer<QCompleter> second = bar.textField()->completer();
    QVERIFY(second);
    bar.selectedCollectionChanged(withNames);
    QVERIFY(second.isNull());
    QTest::keyClick(bar.textField(), Qt::Key_A);
    QVERIFY(bar.textField()->completer());
    // After two switches exactly one QCompleter child remains.
    QCOMPARE(bar.textField()->findChildren<QCompleter *>().size(), 1);
}

void TestSearchWidget::offeredSuggestionsSpareTheRead()
{
    const QStringList offered{QStringLiteral("A-0101"), QStringLiteral("Offered only")};
    // "Offered only" is in no file, so completing to it proves the offered list is in use.
    const auto offeredList = QSharedPointer<const SuggestionList>::create(offered);

    SearchWidget bar;
    // Nothing is awaited before the field is used, and an offer then is
    // not taken.
    QVERIFY(!bar.awaitsSuggestions(withNames));
    bar.offerSuggestions(withNames, offeredList);
    // An offer made before the field is used is not taken and builds no completer.
    QCOMPARE(bar.textField()->completer(), nullptr);
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();

    // Used: the field completes each text from what starts with it, until
    // the whole list is offered for its collection.
    QCOMPARE(completed(bar, QStringLiteral("o")), QStringLiteral("O|"));
    QVERIFY(bar.awaitsSuggestions(withNames));
    QVERIFY(!bar.awaitsSuggestions(withoutNames));
    bar.offerSuggestions(withoutNames, QSharedPointer<const SuggestionList>::create(QStringList{QStringLiteral("Other")}));
    // An offer for another collection leaves this collection's list still awaited.
    QVERIFY(bar.awaitsSuggestions(withNames));
    bar.offerSuggestions(withNames, offeredList);
    QVERIFY(!bar.awaitsSuggestions(withNames));
    // The offered list is now used, and it does hold an O.
    QCOMPARE(completed(bar, QStringLiteral("o")), QStringLiteral("OFFERED ONLY|FFERED ONLY"));
    QCOMPARE(bar.suggestions()->collection(), withNames);
    QVERIFY(bar.suggestions()->hasWholeList());

    // Texts whose first suggestion has a twin that differs only in case
    // are looked up in the file like any other: the whole list is never
    // asked for.
    bar.selectedCollectionChanged(withNames);
    // A fresh model after the notice: "p" and "v" are looked up in the file again.
    QCOMPARE(completed(bar, QStringLiteral("p")), QStringLiteral("PALE CORAL|ALE CORAL"));
    QCOMPARE(completed(bar, QStringLiteral("v")), QStringLiteral("VANILLA|ANILLA"));
    QVERIFY(!bar.suggestions()->hasWholeList());
    // "v" holds Vanilla and VANILLA, the only names starting with V.
    QCOMPARE(bar.suggestions()->rowCount(), 2);
}

void TestSearchWidget::missingImagesGiveSmallPlaceholders()
{
    // The bare folder; init() restores the themed one for the next slot.
    use(m_bare, withNames);
    SearchWidget bar;
    // Not the 100 by 30 of a fresh button: the bar keeps room for the field.
    QCOMPARE(bar.forwardButton()->size(), RollButton::s_imageRequestSize);
    QCOMPARE(bar.backwardButton()->size(), RollButton::s_imageRequestSize);
    QCOMPARE(bar.forwardButton()->normalImage().size(), RollButton::s_imageRequestSize);
    QCOMPARE(bar.glassRect().size(), SearchWidget::s_glassRequestSize);
    // The field keeps its themed right edge and a usable width, even with placeholder images.
    QCOMPARE(bar.textField()->geometry().right(), 163);
    QVERIFY(bar.textField()->width() > 100);
    // The placeholder's red outline shows where the image is missing.
    const QImage image = WidgetProbe::render(bar, Qt::white);
    QCOMPARE(image.pixel(195, 4), qRgb(255, 0, 0));
}

void TestSearchWidget::searchThroughTheField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("rowIndex");

    // Row -1 means the match is the card itself, not a chip on it.
    QTest::newRow("card name, typed in lower case") << "crème brûlée" << "CRÈME BRÛLÉE" << 2 << -1;
    QTest::newRow("card name, suggestion accepted") << "crè" << "CRÈME BRÛLÉE" << 2 << -1;
    // A single "c" is completed and sent whole: "Coral Family" comes before "Crème Brûlée", since
    // o sorts before r.
    QTest::newRow("the first letter typed is completed") << "c" << "CORAL FAMILY" << 1 << -1;
    QTest::newRow("chip name, typed in lower case") << "île blanche" << "ÎLE BLANCHE" << 2 << 2;
    QTest::newRow("ascii chip name") << "pale coral" << "PALE CORAL" << 1 << 1;
    QTest::newRow("ascii card name") << "coral family" << "CORAL FAMILY" << 1 << -1;
    QTest::newRow("code") << "a-0102" << "A-0102" << 1 << 2;
}

void TestSearchWidget::searchThroughTheField()
{
    QFETCH(QString, typed);
    QFETCH(int, pageIndex);
    QFETCH(int, rowIndex);
    SearchWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    bar.textField()->setFocus();
    QSignalSpy spy(&bar, SIGNAL(searchForPhrase(QString)));
    typeText(bar.textField(), typed);
    QTest::keyClick(bar.textField(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    const QString phrase = spy.at(0).at(0).toString();
    QTEST(phrase, "sent");

    // Filled by reference by SearchForPhrase. A status of 0 means the phrase was found.
    int page = 0, row = 0, segment = 0;
    Mood mood = MoodNone;
    bool exterior = false;
    const int status = DBManager::SearchForPhrase(withNames, phrase, page, row, segment, mood, exterior);
    // The field sends capitals, accented letters too: the look-up must fold
    // them back to the small letters the names are written in.
    QCOMPARE(status, 0);
    QCOMPARE(page, pageIndex);
    QCOMPARE(row, rowIndex);
}

QTEST_MAIN(TestSearchWidget)
#include "tst_searchwidget.moc"
