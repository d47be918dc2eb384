#include "views/SuggestionModel.h"

#include "database/DBManager.h"
#include "database/SuggestionOrder.h"

namespace Velmar {

const int SuggestionModel::s_screenful = 32;

SuggestionModel::SuggestionModel(const QUuid &collection, QObject *parent)
    : QAbstractListModel(parent)
    , m_collection(collection)
{
}

void SuggestionModel::setWholeList(const QSharedPointer<const SuggestionList> &list)
{
    if (!list)
        return;
    beginResetModel();
    m_whole = list;
    m_matches.reset();
    m_everyText.reset();
    m_first.clear();
    m_last.clear();
    lookUp(m_text);
    endResetModel();
}

void SuggestionModel::setEveryText(const QSharedPointer<const SuggestionTexts> &texts)
{
    // The rows shown stay: they are those a look-up among the texts gives.
    if (!m_whole && texts)
        m_everyText = texts;
}

void SuggestionModel::showStartingWith(const QString &text)
{
    // The field sets the text it shows again before it moves from a row it
    // does not show: the rows stay as they are.
    if (m_shown && text == m_text)
        return;
    beginResetModel();
    m_text = text;
    lookUp(text);
    endResetModel();
}

void SuggestionModel::lookUp(const QString &text)
{
    m_shown = true;
    m_complete = true;
    if (m_whole) {
        const QPair<int, int> rows = m_whole->rowsStartingWith(text);
        m_firstRow = rows.first;
        m_lastRow = rows.second;
        return;
    }
    SuggestionSelection::Window window;
    if (!lookUpWindow(text, QString(), QString(), window)) {
        // A read that failed offers nothing, and the next text, the same
        // one too, reads again.
        m_shown = false;
        m_first.clear();
        m_last.clear();
        return;
    }
    m_first = window.first;
    m_last = window.last;
    m_complete = window.complete;
}

bool SuggestionModel::lookUpWindow(const QString &text, const QString &after, const QString &before,
                                   SuggestionSelection::Window &out)
{
    // The fewer texts, the sooner looked through: those of a shorter text
    // are narrowed to the text's own, for the keys that extend it.
    for (const SuggestionTexts *texts : {static_cast<const SuggestionTexts *>(m_matches.data()), m_everyText.data()}) {
        if (!texts || !texts->holds(text))
            continue;
        if (texts->prefix().size() < text.size()) {
            auto narrowed = QSharedPointer<SuggestionTexts>::create(text);
            for (int i = 0; i < texts->size(); ++i) {
                if (SuggestionOrder::startsWith(texts->at(i), text))
                    narrowed->append(texts->at(i));
            }
            m_matches = narrowed;
            texts = narrowed.data();
        }
        out = SuggestionSelection::window(*texts, text, m_screenful, after, before);
        return true;
    }
    auto matches = QSharedPointer<SuggestionTexts>::create();
    if (DBManager::GetSearchSuggestionWindow(m_collection, text, m_screenful, after, before, out, matches.data()) != 0)
        return false;
    m_matches = matches;
    return true;
}

void SuggestionModel::showRowsAfterMove(int row, int step)
{
    if (showsEveryRow() || row < 0)
        return;
    const int first = int(m_first.size());
    const int last = int(m_last.size());
    // Down from the last of the first rows, Up from the first of the last
    // ones, and Up from the first row, which wraps to the last one.
    const bool nextToTheFirst = step > 0;
    if (nextToTheFirst ? row != first - 1 : !(row == first && last > 0) && !(row == 0 && last == 0))
        return;
    SuggestionSelection::Window between;
    if (!lookUpWindow(m_text, m_first.isEmpty() ? QString() : m_first.constLast(),
                      m_last.isEmpty() ? QString() : m_last.constFirst(), between))
        return;
    beginResetModel();
    m_first += between.first;
    if (between.complete) {
        m_first += m_last;
        m_last.clear();
        m_complete = true;
    } else {
        m_last = between.last + m_last;
    }
    endResetModel();
}

int SuggestionModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_whole ? m_lastRow - m_firstRow : int(m_first.size() + m_last.size());
}

QVariant SuggestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    if (m_whole)
        return m_whole->at(m_firstRow + row).toString();
    return row < m_first.size() ? m_first.at(row) : m_last.at(row - m_first.size());
}

} // namespace Velmar
