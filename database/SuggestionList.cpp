#include "database/SuggestionList.h"

#include "database/SuggestionOrder.h"

#include <algorithm>

namespace Velmar {

SuggestionList::SuggestionList(const QStringList &texts)
{
    auto all = QSharedPointer<SuggestionTexts>::create(QString());
    for (const QString &text : texts)
        all->append(text);
    sort(all, [] { return false; });
}

bool SuggestionList::sort(const QSharedPointer<const SuggestionTexts> &texts,
                          const std::function<bool()> &stopRequested)
{
    m_texts = texts;
    if (texts && SuggestionOrder::sortedRows(*texts, m_rows, stopRequested))
        return true;
    *this = SuggestionList();
    return false;
}

QStringList SuggestionList::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (int row = 0; row < size(); ++row)
        texts.append(at(row).toString());
    return texts;
}

QPair<int, int> SuggestionList::rowsStartingWith(QStringView prefix) const
{
    // Those that start with the prefix fold to no less than it, and stand
    // before the first one after them that does not start with it.
    const auto begin = std::partition_point(m_rows.begin(), m_rows.end(), [this, prefix](int row) {
        return SuggestionOrder::compareCaseInsensitive(m_texts->at(row), prefix) < 0;
    });
    const auto end = std::partition_point(
        begin, m_rows.end(), [this, prefix](int row) { return SuggestionOrder::startsWith(m_texts->at(row), prefix); });
    return qMakePair(int(begin - m_rows.begin()), int(end - m_rows.begin()));
}

} // namespace Velmar
