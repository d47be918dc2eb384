/*
 * Builds a generated collection database with a chosen number of chips. write opens one
 * transaction and calls writeDeck twice through CollectionWriter: once for a big deck of the
 * requested size with codes led by G, and once for a small deck of SmallDeckChips chips with codes
 * led by S. writeDeck adds the deck and its configuration, then cards of up to seven chips. Names,
 * hues and moods come from a QRandomGenerator seeded from the chip count and the deck order, so
 * the same request always gives the same file. writeBesideDemo first writes the demo collection
 * into the lookup folder and then rewrites the generated file beside it.
 */
#include "GeneratedCollection.h"

#include "CollectionWriter.h"
#include "DemoCollection.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// The English and French forms of one word, drawn together so that a chip's two names mean the
// same.
struct Word {
    const char *english;
    const char *french;
};

// Few enough words that names repeat, as they do in real decks.
const Word adjectives[] = {
    {"Misty", "brumeux"},  {"Soft", "doux"},       {"Deep", "profond"},  {"Pale", "pâle"},     {"Warm", "chaud"},
    {"Quiet", "calme"},    {"Old", "ancien"},      {"Bright", "vif"},    {"Dusky", "sombre"},  {"Golden", "doré"},
    {"Silver", "argenté"}, {"Faded", "fané"},      {"Smoky", "fumé"},    {"Frosted", "givré"}, {"Sunny", "ensoleillé"},
    {"Velvet", "velouté"}, {"Rustic", "rustique"}, {"Wild", "sauvage"},  {"Cool", "frais"},    {"Dry", "sec"},
};

const Word nouns[] = {
    {"Harbour", "Port"},  {"Stone", "Pierre"},   {"Moss", "Mousse"},   {"Clay", "Argile"},    {"Meadow", "Prairie"},
    {"Ember", "Braise"},  {"Linen", "Lin"},      {"Dune", "Dune"},     {"Orchard", "Verger"}, {"Pebble", "Galet"},
    {"Slate", "Ardoise"}, {"Fern", "Fougère"},   {"Honey", "Miel"},    {"Plum", "Prune"},     {"Tide", "Marée"},
    {"Cedar", "Cèdre"},   {"Velvet", "Velours"}, {"Shell", "Coquille"}, {"Cocoa", "Cacao"},   {"Lagoon", "Lagon"},
};

// The counts are taken from the arrays, so adding a word needs no other change.
const int adjectiveCount = int(sizeof(adjectives) / sizeof(adjectives[0]));
const int nounCount = int(sizeof(nouns) / sizeof(nouns[0]));

// Two to four words: one or two adjectives, one or two nouns; the French
// name puts the nouns first.
QPair<QString, QString> nameOfWords(QRandomGenerator &random)
{
    // bounded(3) gives 0 to 2, so a name has 2 to 4 words. With 2 words it has one adjective and
    // one noun; with 3 words and 2 adjectives it keeps one noun.
    const int words = 2 + int(random.bounded(3));
    const int adjectiveWords = words == 2 ? 1 : 1 + int(random.bounded(2));
    const int nounWords = words - adjectiveWords;
    QStringList english;
    QStringList frenchAdjectives;
    for (int i = 0; i < adjectiveWords; ++i) {
        const Word &word = adjectives[random.bounded(adjectiveCount)];
        english << QString::fromUtf8(word.english);
        frenchAdjectives << QString::fromUtf8(word.french);
    }
    QStringList frenchNouns;
    for (int i = 0; i < nounWords; ++i) {
        const Word &word = nouns[random.bounded(nounCount)];
        english << QString::fromUtf8(word.english);
        frenchNouns << QString::fromUtf8(word.french);
    }
    // English puts adjectives first and French puts nouns first: Misty and Harbour give "Misty
    // Harbour" and "Port brumeux".
    return {english.join(QLatin1Char(' ')), (frenchNouns + frenchAdjectives).join(QLatin1Char(' '))};
}

// Codes "GA-0001" to "GA-9999", then "GB-0000" and on.
QString codeOf(const QString &firstLetter, int number)
{
    // The second letter advances every 10000 numbers and wraps after 26 of them: 1 gives GA-0001,
    // 10000 gives GB-0000, and 260000 gives GA-0000 again.
    const QChar second(QLatin1Char('A').unicode() + (number / 10000) % 26);
    return QStringLiteral("%1%2-%3").arg(firstLetter).arg(second).arg(number % 10000, 4, 10, QLatin1Char('0'));
}

QList<QColor> bannerColours()
{
    QList<QColor> colours;
    // 24 hues, evenly spaced 15 degrees apart.
    for (int i = 0; i < 24; ++i)
        colours.append(QColor::fromHslF(i / 24.0, 0.5, 0.55));
    return colours;
}

// A deck of cards of seven chips (the last one may hold fewer), the cards
// over the twelve wheel segments in hue order, with every mood and some
// exterior cards. Some chips are stored from the last row up, some share
// a name but for its case, some lack their second name or have an empty
// one, and some repeat another chip's code in lower case.
bool writeDeck(CollectionWriter &writer, const QUuid &uuid, const QString &systemId, const QString &name, int order,
               int chips, const QString &codeLetter)
{
    const qint64 collection = writer.addCollection(uuid, systemId, name, order, true);
    if (collection < 0 || !DemoCollection::writeDeckConfiguration(writer, collection, name, bannerColours()))
        return false;
    // The seed depends on the chip count and the order, so each deck is the same on every run.
    // Chips 10 at order -1 give 79190 + 4294967295, which wraps to 79189.
    QRandomGenerator random(quint32(chips) * 7919u + quint32(order));
    // Rounds up: 10 chips make 2 cards, holding 7 and then 3 chips.
    const int cards = (chips + 6) / 7;
    int chipNumber = 0;
    QString previousCode;
    for (int card = 1; card <= cards; ++card) {
        CollectionWriter::Card spec;
        // Gaps in the page indexes, as decks have where cards were withdrawn.
        spec.pageIndex = card + (card - 1) / 5;
        // Spreads the cards over segments 1 to 12 in order. With 24 cards, cards 1 and 2 get
        // segment 1 and card 24 gets 1 + 23 × 12 / 24 = 12.
        spec.segment = 1 + (card - 1) * 12 / cards;
        spec.name = QStringLiteral("%1 card %2").arg(name).arg(spec.pageIndex);
        const QPair<QString, QString> family = nameOfWords(random);
        spec.names = QStringList{family.first, family.second};
        spec.extras = QStringList{QStringLiteral("Card %1 of %2").arg(card).arg(cards)};
        spec.mood = 1 + int(random.bounded(6));
        spec.exterior = random.bounded(5) == 0;
        const qint64 pageId = writer.addCard(collection, spec);
        if (pageId < 0)
            return false;

        const int rows = qMin(7, chips - chipNumber);
        const bool fromTheLastRow = card % 4 == 0;
        for (int i = 0; i < rows; ++i) {
            // Every fourth card numbers its rows downwards, so those chips are stored from the
            // last row up.
            const int row = fromTheLastRow ? rows - i : i + 1;
            ++chipNumber;
            // The hue stays within the card's 30-degree segment of the wheel.
            const double hue = ((spec.segment - 1) * 30.0 + random.bounded(30.0)) / 360.0;
            // Lightness falls by 0.09 per row, from 0.81 on row 1 to 0.27 on row 7.
            const QColor colour = QColor::fromHslF(hue, 0.2 + random.bounded(0.6), 0.9 - row * 0.09);
            QPair<QString, QString> names = nameOfWords(random);
            if (chipNumber % 89 == 0)
                names.first = names.first.toUpper();
            QString code = codeOf(codeLetter, chipNumber);
            // The repeated code becomes previousCode, so the chip after it is compared against the
            // lower-case copy.
            if (chipNumber % 101 == 0 && !previousCode.isEmpty())
                code = previousCode.toLower();
            previousCode = code;
            CollectionWriter::Chip chip = DemoCollection::makeChip(code, row, spec.segment, colour, names.first, names.second);
            // Checked before the rule for 53, so chip 3233, a multiple of both, keeps only one
            // name.
            if (chipNumber % 61 == 0)
                chip.names = QStringList{names.first};
            else if (chipNumber % 53 == 0)
                chip.names = QStringList{names.first, QString()};
            chip.extras = QStringList{QStringLiteral("LRV %1").arg(qRound(colour.lightnessF() * 100))};
            chip.mood = spec.mood;
            // Only row 7 of every third card is marked, so cards with fewer than seven chips never
            // have one.
            chip.isMto = row == 7 && card % 3 == 0;
            if (writer.addChip(collection, pageId, chip) < 0)
                return false;
        }
    }
    return true;
}

} // namespace

QUuid GeneratedCollection::bigDeckUuid(int chips)
{
    // The chip count fills four bytes and the last byte differs from smallDeckUuid's, so each
    // count and each of the two decks gets its own id.
    return QUuid(0x6e0c2a71, 0x22b4, 0x4f10, 0x8c, 0x01, uchar(chips >> 24), uchar(chips >> 16), uchar(chips >> 8),
                 uchar(chips), 0x00, 0x01);
}

QUuid GeneratedCollection::smallDeckUuid(int chips)
{
    return QUuid(0x6e0c2a71, 0x22b4, 0x4f10, 0x8c, 0x01, uchar(chips >> 24), uchar(chips >> 16), uchar(chips >> 8),
                 uchar(chips), 0x00, 0x02);
}

QStringList GeneratedCollection::textsFirstSuggestingACaseTwin(int chips)
{
    // Only the counts 30000 and 100000 have texts listed; any other count gives an empty list.
    if (chips == 30000)
        return {QStringLiteral("DRY L"), QStringLiteral("COOL M")};
    if (chips == 100000)
        return {QStringLiteral("F"), QStringLiteral("BRIGHT C"), QStringLiteral("FROSTED L"), QStringLiteral("SILVER H")};
    return {};
}

QString GeneratedCollection::filePath(const QString &lookupFolder, int chips)
{
    return QDir(lookupFolder).filePath(QStringLiteral("Contents/Resources/generated-%1.db").arg(chips));
}

bool GeneratedCollection::write(CollectionWriter &writer, int chips)
{
    // Checked before BEGIN, so a count out of range writes nothing.
    if (chips < 1 || chips > MaxChips)
        return false;
    // One transaction: a file of 100,000 chips is written in seconds.
    return writer.exec(QStringLiteral("BEGIN"))
        && writeDeck(writer, bigDeckUuid(chips), QStringLiteral("GENERATED-%1").arg(chips),
                     QStringLiteral("Generated %1").arg(chips), -1, chips, QStringLiteral("G"))
        && writeDeck(writer, smallDeckUuid(chips), QStringLiteral("GENERATED-%1-SMALL").arg(chips), QStringLiteral("Small Beside"), 9,
                     SmallDeckChips, QStringLiteral("S"))
        && writer.exec(QStringLiteral("COMMIT"));
}

bool GeneratedCollection::writeBesideDemo(const QString &lookupFolder, int chips, QString *error)
{
    if (chips < 1 || chips > MaxChips) {
        if (error)
            *error = QStringLiteral("a generated deck holds 1 to %1 chips, not %2").arg(MaxChips).arg(chips);
        return false;
    }
    // On failure, error holds whatever DemoCollection::write set.
    if (!DemoCollection::write(lookupFolder, error))
        return false;
    const QString path = filePath(lookupFolder, chips);
    // Any earlier file is deleted first, so the writer starts from an empty file. A missing file
    // is not an error.
    QFile::remove(path);
    // The system-wide collection is the demo file's.
    CollectionWriter writer(path, false);
    const bool written = writer.isOk() && write(writer, chips);
    // The message is the writer's own, whether opening or writing failed.
    if (!written && error)
        *error = writer.lastError();
    return written;
}
