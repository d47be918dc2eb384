/*
 * Holds, for one prefix, the texts a pass over the file offered in one byte block: ASCII texts a
 * byte per character, others as UTF-16 at even offsets, each indexed by its offset and a length
 * whose top bit marks UTF-16. startFilling clears the pool, the add calls append, and
 * finishFilling either empties it after an overflow or marks it filled with the numbers and blobs
 * met. window then walks the texts in stored order, offering those that start with the typed text
 * to a SuggestionSelection, and adds the matching numbers and blobs through othersOf.
 */
#include "database/SuggestionPool.h"

#include "database/SuggestionOrder.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Velmar {

namespace {

// What one block can hold: offsets and lengths are 32 bits.
const quint64 s_mostBytes = 0x7FFFFFFFu;

inline char16_t asciiLower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

} // namespace

bool SuggestionPool::holds(const QString &text) const
{
    // An overflowed or cleared pool is never filled, so it holds nothing; e.g. prefix "ab" holds
    // "ABc" but not "a".
    return m_filled && text.startsWith(m_prefix, Qt::CaseInsensitive);
}

void SuggestionPool::startFilling(const QString &prefix)
{
    clear();
    m_prefix = prefix;
}

bool SuggestionPool::addAscii(const char *text, int length)
{
    // A non-positive length also marks the pool overflowed, so finishFilling empties it; e.g.
    // 0x7FFFFFF0 bytes stored plus 16 more makes 0x80000000, past the limit.
    if (length <= 0 || quint64(m_units.size()) + quint64(length) > s_mostBytes) {
        m_overflowed = true;
        return false;
    }
    m_texts.push_back({quint32(m_units.size()), quint32(length)});
    m_units.insert(m_units.end(), text, text + length);
    return true;
}

bool SuggestionPool::addText(QStringView text)
{
    // At an even offset, to be read in place as UTF-16.
    const quint64 padding = quint64(m_units.size() % 2);
    // Twice the characters: e.g. 5 characters at a block size of 7 give padding 1, offset 8 and 10
    // bytes.
    const quint64 bytes = quint64(text.size()) * sizeof(char16_t);
    if (text.isEmpty() || quint64(m_units.size()) + padding + bytes > s_mostBytes) {
        m_overflowed = true;
        return false;
    }
    if (padding != 0)
        m_units.push_back('\0');
    // Every character takes at least one byte of a block capped at 0x7FFFFFFF, so the length never
    // reaches s_wide's bit.
    m_texts.push_back({quint32(m_units.size()), quint32(text.size()) | s_wide});
    const char *const units = reinterpret_cast<const char *>(text.data());
    m_units.insert(m_units.end(), units, units + bytes);
    return true;
}

void SuggestionPool::finishFilling(const QVector<Other> &cardOthers, const QVector<Other> &chipOthers)
{
    if (m_overflowed) {
        // Clearing also empties the prefix, so holds is false until the next fill.
        clear();
        return;
    }
    // Kept for a while, a big deck's texts take no more room than they need.
    m_units.shrink_to_fit();
    m_texts.shrink_to_fit();
    m_cardOthers = cardOthers;
    m_chipOthers = chipOthers;
    m_filled = true;
}

void SuggestionPool::clear()
{
    m_prefix.clear();
    m_filled = false;
    m_overflowed = false;
    m_units = std::vector<char>();
    m_texts = std::vector<Text>();
    m_cardOthers = QVector<Other>();
    m_chipOthers = QVector<Other>();
}

SuggestionSelection::Window SuggestionPool::window(const QString &text, int limit, const QString &after,
                                                  const QString &before) const
{
    SuggestionSelection selected(limit, after, before);
    // An ASCII text is told apart from an ASCII prefix byte by byte, as
    // Qt folds A to Z to a to z; every other one as QString tells it.
    const bool asciiPrefix = std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() < 0x80; });
    // Read byte by byte only when asciiPrefix, so every unit indexed is below 0x80.
    const char16_t *const wanted = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype wantedLength = text.size();
    const char *const units = m_units.data();
    QVarLengthArray<char16_t, 128> widened;
    for (const Text &stored : m_texts) {
        // Masks off s_wide to get the length in characters.
        const qsizetype length = qsizetype(stored.length & ~s_wide);
        QStringView candidate;
        if (stored.length & s_wide) {
            candidate = QStringView(reinterpret_cast<const char16_t *>(units + stored.offset), length);
            if (!candidate.startsWith(text, Qt::CaseInsensitive))
                continue;
        } else {
            const auto *ascii = reinterpret_cast<const uchar *>(units + stored.offset);
            if (asciiPrefix) {
                // Both sides are ASCII here, so folding A to Z alone matches Qt's case-insensitive
                // test.
                if (length < wantedLength)
                    continue;
                qsizetype same = 0;
                while (same < wantedLength && asciiLower(ascii[same]) == asciiLower(wanted[same]))
                    ++same;
                if (same < wantedLength)
                    continue;
            }
            // The candidate views this buffer, which the next ASCII text overwrites, so it is
            // offered within this iteration.
            widened.resize(length);
            std::copy(ascii, ascii + length, widened.begin());
            candidate = QStringView(widened.constData(), length);
            // A non-ASCII prefix may still match ASCII text, as U+212A folds to k, so Qt decides.
            if (!asciiPrefix && !candidate.startsWith(text, Qt::CaseInsensitive))
                continue;
        }
        if (selected.withinBounds(candidate))
            selected.offer(candidate);
    }
    return selected.window(othersOf(m_cardOthers, m_chipOthers, text, selected));
}

QStringList SuggestionPool::othersOf(const QVector<Other> &cardOthers, QVector<Other> chipOthers, const QString &text,
                                     const SuggestionSelection &bounds)
{
    // As the whole list meets them: the cards' in the order of the map,
    // the chips' by card, chip and column.
    std::stable_sort(chipOthers.begin(), chipOthers.end(), [](const Other &left, const Other &right) {
        // Stable, so values sharing page, chip and column keep the order the pass met them in.
        return left.page != right.page ? left.page < right.page
                                       : (left.chip != right.chip ? left.chip < right.chip : left.column < right.column);
    });
    QVector<QVariant> values;
    values.reserve(cardOthers.size() + chipOthers.size());
    for (const Other &other : cardOthers)
        values.append(other.value);
    for (const Other &other : qAsConst(chipOthers))
        values.append(other.value);
    SuggestionOrder::sortDistinctValues(values);
    QStringList others;
    for (const QVariant &value : qAsConst(values)) {
        if (!SuggestionOrder::isSuggestion(value))
            continue;
        const QString suggestion = value.toString();
        // The same prefix and bounds the stored texts met, so numbers and blobs fall within the
        // same window.
        if (suggestion.startsWith(text, Qt::CaseInsensitive) && bounds.withinBounds(suggestion))
            others.append(suggestion);
    }
    return others;
}

} // namespace Velmar
