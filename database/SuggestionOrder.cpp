#include "database/SuggestionOrder.h"

#include "database/SuggestionTexts.h"

#include <QChar>

#include <algorithm>

namespace Velmar {

namespace {

// Simple case folding of one code unit, a low surrogate folded with the
// code point of its pair, as QString's case-insensitive comparison does it.
inline char32_t foldCase(char16_t unit, char32_t &last)
{
    char32_t ucs4 = unit;
    if (QChar::isLowSurrogate(ucs4) && QChar::isHighSurrogate(last))
        ucs4 = QChar::surrogateToUcs4(char16_t(last), unit);
    last = unit;
    if (ucs4 < 0x80)
        return ucs4 >= U'A' && ucs4 <= U'Z' ? ucs4 + 32 : ucs4;
    return QChar::toCaseFolded(ucs4);
}

struct Interrupted {
};

// A thread asked to stop ends the sort within this many comparisons.
const unsigned s_comparisonsBetweenStopChecks = 4096;

} // namespace

int SuggestionOrder::compareCaseInsensitive(QStringView left, QStringView right)
{
    const QChar *a = left.constData();
    const QChar *b = right.constData();
    const qsizetype common = qMin(left.size(), right.size());
    char32_t aLast = 0;
    char32_t bLast = 0;
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t aUnit = a[i].unicode();
        const char16_t bUnit = b[i].unicode();
        if (aUnit == bUnit) {
            // Equal units fold alike, whatever came before them.
            aLast = bLast = aUnit;
            continue;
        }
        const int difference = int(foldCase(aUnit, aLast)) - int(foldCase(bUnit, bLast));
        if (difference != 0)
            return difference < 0 ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

int SuggestionOrder::compare(QStringView left, QStringView right)
{
    const int order = compareCaseInsensitive(left, right);
    if (order != 0)
        return order;
    const int units = left.compare(right, Qt::CaseSensitive);
    return units == 0 ? 0 : (units < 0 ? -1 : 1);
}

bool SuggestionOrder::startsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool SuggestionOrder::sortedRows(const SuggestionTexts &texts, std::vector<int> &rows,
                                 const std::function<bool()> &stopRequested)
{
    rows.resize(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        rows[size_t(i)] = i;
    unsigned comparisons = 0;
    try {
        std::sort(rows.begin(), rows.end(), [&](int left, int right) {
            if (++comparisons % s_comparisonsBetweenStopChecks == 0 && stopRequested())
                throw Interrupted();
            return less(texts.at(left), texts.at(right));
        });
    } catch (const Interrupted &) {
        rows.clear();
        return false;
    }
    // Each text once: equal ones stand together.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [&texts](int left, int right) { return texts.at(left) == texts.at(right); }),
               rows.end());
    return true;
}

} // namespace Velmar
