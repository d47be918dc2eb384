// The first and last suggestions a pass keeps of the texts offered to it:
// whatever order the texts come in (as stored, backwards, shuffled, each
// several times), and split over two passes that are merged, the window is
// the same beginning and end of the texts in their final order.

#include "database/SuggestionOrder.h"
#include "database/SuggestionSelection.h"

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

QStringList sortedDistinct(QStringList all)
{
    std::sort(all.begin(), all.end(),
              [](const QString &left, const QString &right) { return SuggestionOrder::compareDistinct(left, right) < 0; });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

SuggestionSelection::Window windowOf(const QStringList &offered, int limit)
{
    SuggestionSelection selection(limit, QString(), QString());
    for (const QString &text : offered)
        selection.offer(text);
    return selection.window(QStringList());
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
    QTest::newRow("a few texts, all kept") << 5 << 4;
    QTest::newRow("more than the limit, all kept while few") << 60 << 4;
    QTest::newRow("more than every kept, a limit of one") << 200 << 1;
    QTest::newRow("more than every kept, a screenful") << 3000 << 32;
}

void TestSuggestionSelection::theWindowIsTheSameWhateverTheOrder()
{
    QFETCH(int, codes);
    QFETCH(int, limit);
    const QStringList stored = texts(codes);
    const QStringList reference = sortedDistinct(stored);
    const qsizetype count = reference.size();
    qsizetype firstTie = count;
    qsizetype lastTie = 0;
    for (qsizetype i = 1; i < count; ++i) {
        if (SuggestionOrder::compareCaseInsensitive(reference.at(i - 1), reference.at(i)) == 0) {
            firstTie = qMin(firstTie, i - 1);
            lastTie = i + 1;
        }
    }

    QStringList backwards = stored;
    std::reverse(backwards.begin(), backwards.end());
    QStringList shuffled = stored;
    QRandomGenerator random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const QStringList orders[] = {stored, backwards, shuffled, stored + backwards, sortedDistinct(stored)};

    const SuggestionSelection::Window expected = windowOf(stored, limit);
    QCOMPARE(expected.first, reference.mid(0, expected.first.size()));
    QCOMPARE(expected.last, reference.mid(count - expected.last.size()));
    QCOMPARE(expected.complete, expected.first.size() == count);
    QCOMPARE(expected.complete, firstTie == count && count <= limit * SuggestionSelection::s_everyPerLimit);
    if (!expected.complete) {
        QVERIFY(expected.first.size() >= qMin<qsizetype>(limit, firstTie));
        QVERIFY(expected.last.size() >= qMin<qsizetype>(limit, count - lastTie));
    }
    for (const QStringList &order : orders)
        QCOMPARE(describe(windowOf(order, limit)), describe(expected));

    // Two passes, one over the first half of what is stored and one over
    // the rest, merged: the same window.
    SuggestionSelection firstHalf(limit, QString(), QString());
    SuggestionSelection secondHalf(limit, QString(), QString());
    for (qsizetype i = 0; i < shuffled.size(); ++i)
        (i < shuffled.size() / 2 ? firstHalf : secondHalf).offer(shuffled.at(i));
    firstHalf.merge(secondHalf);
    QCOMPARE(describe(firstHalf.window(QStringList())), describe(expected));
}

QTEST_GUILESS_MAIN(TestSuggestionSelection)
#include "tst_suggestionselection.moc"
