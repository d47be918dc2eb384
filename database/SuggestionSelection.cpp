#include "database/SuggestionSelection.h"

#include "database/SuggestionOrder.h"
#include "database/SuggestionTexts.h"

#include <algorithm>
#include <vector>

namespace Velmar {

namespace {

// The rows of at most `capacity` of the lowest (or highest) texts kept, in
// ascending order, each text once.
class Kept
{
public:
    Kept(const SuggestionTexts &texts, size_t capacity, bool lowest)
        : m_texts(texts)
        , m_capacity(capacity)
        , m_lowest(lowest)
    {
        m_rows.reserve(capacity + 1);
    }

    void offer(int row)
    {
        const QStringView text = m_texts.at(row);
        if (m_rows.size() == m_capacity
            && (m_lowest ? !SuggestionOrder::less(text, at(m_rows.back())) : !SuggestionOrder::less(at(m_rows.front()), text)))
            return;
        // Texts are mostly met in ascending order: a new highest one.
        auto place = m_rows.end();
        if (!m_rows.empty() && !SuggestionOrder::less(at(m_rows.back()), text)) {
            place = std::lower_bound(m_rows.begin(), m_rows.end(), text,
                                     [this](int kept, QStringView wanted) { return SuggestionOrder::less(at(kept), wanted); });
            if (at(*place) == text)
                return;
        }
        m_rows.insert(place, row);
        if (m_rows.size() > m_capacity)
            m_rows.erase(m_lowest ? m_rows.end() - 1 : m_rows.begin());
    }

    size_t size() const { return m_rows.size(); }
    QStringList texts(size_t count) const
    {
        QStringList out;
        for (size_t i = 0; i < count && i < m_rows.size(); ++i)
            out.append(at(m_rows[i]).toString());
        return out;
    }

private:
    QStringView at(int row) const { return m_texts.at(row); }

    const SuggestionTexts &m_texts;
    size_t m_capacity;
    bool m_lowest;
    std::vector<int> m_rows;
};

} // namespace

SuggestionSelection::Window SuggestionSelection::window(const SuggestionTexts &texts, const QString &text, int limit,
                                                        const QString &after, const QString &before)
{
    const size_t screenful = size_t(qMax(1, limit));
    // One more than both ends tells whether rows are left out between them.
    Kept lowest(texts, 2 * screenful + 1, true);
    Kept highest(texts, screenful, false);
    // Those of a pass for the same text all start with it.
    const bool allStartWithIt = texts.prefix().size() == text.size() && texts.holds(text);
    for (int row = 0; row < texts.size(); ++row) {
        const QStringView candidate = texts.at(row);
        if ((!allStartWithIt && !SuggestionOrder::startsWith(candidate, text))
            || (!after.isEmpty() && !SuggestionOrder::less(after, candidate))
            || (!before.isEmpty() && !SuggestionOrder::less(candidate, before)))
            continue;
        lowest.offer(row);
        highest.offer(row);
    }
    Window window;
    if (lowest.size() <= 2 * screenful) {
        window.first = lowest.texts(lowest.size());
        return window;
    }
    window.first = lowest.texts(screenful);
    window.last = highest.texts(screenful);
    window.complete = false;
    return window;
}

} // namespace Velmar
