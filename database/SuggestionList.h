#ifndef VELMAR_SUGGESTIONLIST_H
#define VELMAR_SUGGESTIONLIST_H

#include "database/SuggestionTexts.h"

#include <QPair>
#include <QSharedPointer>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace Velmar {

// The search field's suggestions of a collection in their order: the texts
// as read, and their rows sorted, each text once. Copies share the texts.
class SuggestionList
{
public:
    SuggestionList() = default;
    // The texts, sorted.
    explicit SuggestionList(const QStringList &texts);
    // Sorts the texts; false, and an empty list, when `stopRequested` says
    // so meanwhile.
    bool sort(const QSharedPointer<const SuggestionTexts> &texts, const std::function<bool()> &stopRequested);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    QStringView at(int row) const { return m_texts->at(m_rows[size_t(row)]); }
    QStringList toStringList() const;

    // The rows from `first` up to `last` (not included) whose texts start
    // with the prefix, case ignored as QString::startsWith ignores it: in
    // this order they stand together.
    QPair<int, int> rowsStartingWith(QStringView prefix) const;

private:
    QSharedPointer<const SuggestionTexts> m_texts;
    std::vector<int> m_rows;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONLIST_H
