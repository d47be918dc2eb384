// The first and last suggestions a pass keeps of the texts offered to it:
// whatever order the texts come in (as stored, backwards, shuffled, each
// several times), the window is the same beginning and end of the texts in
// their final order.

#include "database/SuggestionList.h"
#include "database/SuggestionSelection.h"
#include "database/SuggestionTexts.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace Velmar;

namespace {

// Codes in the order a deck stores them, a few repeated in lower case,
// names that differ only in case or by an accent, and texts beyond the
// basic plane.
QStringList texts(int codes)
{
    QStringList all;
    for (int i = 1; i <= codes; ++i) {
        const QString code = QStringLiteral("G%1-%2").arg(QChar(u'A' + i % 3)).arg(i, 4, 10, QLatin1Char('0'));
        all << code;
        if (i % 37 == 0)
            all << code.toLower();
    }
    all << QStringLiteral("Golden Moss") << QStringLiteral("GOLDEN MOSS") << QStringLiteral("Galet doré")
        << QStringLiteral("Galet Doré") << QStringLiteral("Gèle") << QStringLiteral("G\U0001D538bc")
        << QStringLiteral("g") << QStringLiteral("G");
    return all;
}

SuggestionSelection::Window windowOf(const QStringList &offered, int limit)
{
    SuggestionTexts store{QString()};
    for (const QString &text : offered)
        store.append(text);
    return SuggestionSelection::window(store, QString(), limit, QString(), QString());
}

QString describe(const SuggestionSelection::Window &window)
{
    return window.first.join(QLatin1Char(',')) + QStringLiteral(" | ") + window.last.join(QLatin1Char(','))
        + (window.complete ? QStringLiteral(" (complete)") : QString());
}

} // namespace

class TestSuggestionSelection : public QObject
{
    Q_OBJECT

private slots:
    void theWindowIsTheSameWhateverTheOrder_data();
    void theWindowIsTheSameWhateverTheOrder();
};

void TestSuggestionSelection::theWindowIsTheSameWhateverTheOrder_data()
{
    QTest::addColumn<int>("codes");
    QTest::addColumn<int>("limit");
    QTest::newRow("a few texts, all kept") << 0 << 8;
    QTest::newRow("twice the limit, all kept") << 4 << 6;
    QTest::newRow("more than twice the limit") << 60 << 4;
    QTest::newRow("a limit of one") << 200 << 1;
    QTest::newRow("a screenful") << 3000 << 32;
}

void TestSuggestionSelection::theWindowIsTheSameWhateverTheOrder()
{
    QFETCH(int, codes);
    QFETCH(int, limit);
    const QStringList stored = texts(codes);
    const QStringList reference = SuggestionList(stored).toStringList();
    const qsizetype count = reference.size();

    QStringList backwards = stored;
    std::reverse(backwards.begin(), backwards.end());
    QStringList shuffled = stored;
    QRandomGenerator random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const QStringList orders[] = {stored, backwards, shuffled, stored + backwards, reference};

    const SuggestionSelection::Window expected = windowOf(stored, limit);
    QCOMPARE(expected.complete, count <= 2 * limit);
    QCOMPARE(expected.first, reference.mid(0, expected.complete ? count : limit));
    QCOMPARE(expected.last, expected.complete ? QStringList() : reference.mid(count - limit));
    for (const QStringList &order : orders)
        QCOMPARE(describe(windowOf(order, limit)), describe(expected));
}

QTEST_GUILESS_MAIN(TestSuggestionSelection)
#include "tst_suggestionselection.moc"
