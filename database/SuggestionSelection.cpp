#include "database/SuggestionSelection.h"

#include "database/SuggestionOrder.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Velmar {

const int SuggestionSelection::s_everyPerLimit = 64;

SuggestionSelection::Kept::Kept(int capacity)
    : m_capacity(capacity)
    , m_slots(size_t(capacity))
{
}

void SuggestionSelection::Kept::assign(QString &slot, QStringView text)
{
    slot.resize(text.size());
    std::memcpy(slot.data(), text.data(), size_t(text.size()) * sizeof(QChar));
}

bool SuggestionSelection::Kept::keep(QStringView text, bool lowest)
{
    if (m_size == m_capacity) {
        // Most texts of a big deck go no further than this.
        const int order = SuggestionOrder::compareDistinct(text, lowest ? at(m_size - 1) : at(0));
        if (order == 0)
            return true;
        if (lowest ? order > 0 : order < 0)
            return false;
        // Names and codes stored in ascending order each become the highest
        // one, in descending order the lowest: the text let go of at the
        // other end lends its slot.
        if (lowest && SuggestionOrder::compareDistinct(text, at(0)) < 0) {
            m_head = index(m_capacity - 1);
            assign(slot(0), text);
            return false;
        }
        if (!lowest && SuggestionOrder::compareDistinct(text, at(m_size - 1)) > 0) {
            m_head = index(1);
            assign(slot(m_size - 1), text);
            return false;
        }
    }
    int place = 0;
    int count = m_size;
    while (count > 0) {
        const int half = count / 2;
        if (SuggestionOrder::compareDistinct(at(place + half), text) < 0) {
            place += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (place < m_size && SuggestionOrder::compareDistinct(at(place), text) == 0)
        return true;
    if (m_size < m_capacity) {
        ++m_size;
        for (int i = m_size - 1; i > place; --i)
            std::swap(slot(i), slot(i - 1));
        assign(slot(place), text);
        return true;
    }
    // Full, and the text falls between two kept: the last (or the first)
    // one goes, and its slot moves to the text's place.
    if (lowest) {
        for (int i = m_size - 1; i > place; --i)
            std::swap(slot(i), slot(i - 1));
    } else {
        --place;
        for (int i = 0; i < place; ++i)
            std::swap(slot(i), slot(i + 1));
    }
    assign(slot(place), text);
    return false;
}

QStringView SuggestionSelection::Every::at(int i) const
{
    const Text &text = m_texts[size_t(i)];
    return QStringView(m_units).mid(text.offset, text.length);
}

void SuggestionSelection::Every::insert(QStringView text)
{
    if (m_texts.size() * 2 >= m_table.size()) {
        // Half full at most, so that a look-up ends soon at an empty entry.
        m_table.assign(qMax<size_t>(64, m_table.size() * 2), 0);
        const size_t mask = m_table.size() - 1;
        for (size_t i = 0; i < m_texts.size(); ++i) {
            size_t entry = qHash(at(int(i))) & mask;
            while (m_table[entry] != 0)
                entry = (entry + 1) & mask;
            m_table[entry] = int(i) + 1;
        }
    }
    const size_t mask = m_table.size() - 1;
    size_t entry = qHash(text) & mask;
    while (m_table[entry] != 0) {
        if (at(m_table[entry] - 1) == text)
            return;
        entry = (entry + 1) & mask;
    }
    m_texts.push_back({m_units.size(), text.size()});
    m_units.append(text);
    m_table[entry] = int(m_texts.size());
}

void SuggestionSelection::Every::clear()
{
    m_units = QString();
    m_texts = std::vector<Text>();
    m_table = std::vector<int>();
}

SuggestionSelection::SuggestionSelection(int limit, const QString &after, const QString &before)
    : m_limit(qMax(1, limit))
    , m_after(after)
    , m_before(before)
    , m_lowest(m_limit + 1)
    , m_highest(m_limit + 1)
{
}

bool SuggestionSelection::withinBounds(QStringView text) const
{
    return (m_after.isEmpty() || SuggestionOrder::compareDistinct(text, m_after) > 0)
        && (m_before.isEmpty() || SuggestionOrder::compareDistinct(text, m_before) < 0);
}

void SuggestionSelection::offer(QStringView text)
{
    const bool low = m_lowest.keep(text, true);
    const bool high = m_highest.keep(text, false);
    if (!low || !high)
        m_overflowed = true;
    if (m_keepsEvery)
        keepEvery(text);
}

void SuggestionSelection::keepEvery(QStringView text)
{
    m_every.insert(text);
    if (m_every.size() > m_limit * s_everyPerLimit) {
        m_keepsEvery = false;
        m_every.clear();
    }
}

void SuggestionSelection::merge(const SuggestionSelection &other)
{
    // Every text of both, while they are few.
    m_keepsEvery = m_keepsEvery && other.m_keepsEvery;
    if (m_keepsEvery) {
        for (int i = 0; i < other.m_every.size() && m_keepsEvery; ++i)
            keepEvery(other.m_every.at(i));
    } else {
        m_every.clear();
    }
    for (const Kept *kept : {&other.m_lowest, &other.m_highest}) {
        for (int i = 0; i < kept->size(); ++i) {
            const bool low = m_lowest.keep(kept->at(i), true);
            const bool high = m_highest.keep(kept->at(i), false);
            m_overflowed = m_overflowed || !low || !high;
        }
    }
    m_overflowed = m_overflowed || other.m_overflowed;
}

SuggestionSelection::Window SuggestionSelection::window(const QStringList &others) const
{
    // The texts kept, each once, and the others beside them.
    const auto less = [](QStringView left, QStringView right) { return SuggestionOrder::compareDistinct(left, right) < 0; };
    QVector<QStringView> rows;
    if (m_keepsEvery) {
        for (int i = 0; i < m_every.size(); ++i)
            rows.append(m_every.at(i));
    } else {
        for (int i = 0; i < m_lowest.size(); ++i)
            rows.append(m_lowest.at(i));
        const QStringView lowest = m_lowest.size() > 0 ? m_lowest.at(m_lowest.size() - 1) : QStringView();
        for (int i = 0; i < m_highest.size(); ++i) {
            // Those kept as lowest are the lowest of all: a text among the
            // highest that is one of them is at most the last of them.
            if (m_lowest.size() == 0 || SuggestionOrder::compareDistinct(m_highest.at(i), lowest) > 0)
                rows.append(m_highest.at(i));
        }
    }
    for (const QString &text : others)
        rows.append(text);
    std::stable_sort(rows.begin(), rows.end(), less);
    const qsizetype count = rows.size();
    // Texts equal but for case stand where only the whole list's sort puts
    // them: neither they nor anything beyond them on their side is shown.
    const auto tiedWithNext = [&rows, count](qsizetype i) {
        return i + 1 < count && SuggestionOrder::compareCaseInsensitive(rows.at(i), rows.at(i + 1)) == 0;
    };

    Window window;
    // Every text offered is known while every one is kept, when no more
    // than the limit + 1 were, or when the lowest and the highest kept meet.
    const bool allKept = !m_overflowed || m_keepsEvery
        || (m_lowest.size() > 0
            && SuggestionOrder::compareDistinct(m_lowest.at(m_lowest.size() - 1), m_highest.at(0)) >= 0);
    // Beyond the lowest text kept may come texts not kept, some perhaps
    // equal to it but for case; the same before the highest one.
    const QStringView lowEnd = allKept ? QStringView() : m_lowest.at(m_lowest.size() - 1);
    const QStringView highStart = allKept ? QStringView() : m_highest.at(0);
    qsizetype first = 0;
    while (first < count && (allKept || (window.first.size() < m_limit && SuggestionOrder::compareDistinct(rows.at(first), lowEnd) < 0))
           && !tiedWithNext(first)) {
        window.first.append(rows.at(first).toString());
        ++first;
    }
    if (first == count) {
        window.complete = true;
        return window;
    }
    window.complete = false;
    qsizetype last = count;
    while (last > first && (allKept || (window.last.size() < m_limit && SuggestionOrder::compareDistinct(rows.at(last - 1), highStart) > 0))
           && !(last - 2 >= 0 && tiedWithNext(last - 2))) {
        --last;
        window.last.prepend(rows.at(last).toString());
    }
    return window;
}

} // namespace Velmar
