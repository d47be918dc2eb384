#ifndef VELMAR_SUGGESTIONMODEL_H
#define VELMAR_SUGGESTIONMODEL_H

#include "database/SuggestionList.h"
#include "database/SuggestionSelection.h"
#include "database/SuggestionTexts.h"

#include <QAbstractListModel>
#include <QSharedPointer>
#include <QStringList>
#include <QUuid>

namespace Velmar {

// The rows the search field's completer looks at: the collection's
// suggestions that start with the text typed, in their order. Once the
// whole list is there, they are a stretch of it. Before, each text shows
// the first and the last screenful of its suggestions (its window), and
// the rows between them are fetched when the user moves on to them; the
// window is looked up among texts in memory that hold every suggestion of
// the text (those of the last pass over the file, or every text read
// ahead), else in one pass over the file.
class SuggestionModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The rows looked up at a time at either end.
    static const int s_screenful;

    explicit SuggestionModel(const QUuid &collection, QObject *parent = nullptr);
    // Fewer rows at a time show the look-ups between them on a small deck.
    void setScreenful(int rows) { m_screenful = qMax(1, rows); }

    QUuid collection() const { return m_collection; }
    bool hasWholeList() const { return !m_whole.isNull(); }
    // From then on every text is looked up in it; the rows shown are
    // looked up again.
    void setWholeList(const QSharedPointer<const SuggestionList> &list);
    // Every text of the suggestions, read ahead: until the whole list
    // comes, texts are looked up among them.
    void setEveryText(const QSharedPointer<const SuggestionTexts> &texts);
    bool hasEveryText() const { return !m_everyText.isNull(); }

    // Shows the suggestions that start with the text, case ignored as
    // QString::startsWith ignores it.
    void showStartingWith(const QString &text);
    QString text() const { return m_text; }
    // Whether every row of the text is shown, not only its first and last.
    bool showsEveryRow() const { return m_whole || m_complete; }
    // The rows shown that stand first among the text's suggestions; those
    // after them stand last, with rows left out between unless every row
    // is shown.
    int firstRows() const { return m_whole ? rowCount() : int(m_first.size()); }
    // Before the current row moves by one (`step` -1 or 1, wrapping at both
    // ends): fetches the rows it moves to when they are left out.
    void showRowsAfterMove(int row, int step);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The rows of the text, without a reset.
    void lookUp(const QString &text);
    // The window of the text between the bounds; false when the file
    // could not be read.
    bool lookUpWindow(const QString &text, const QString &after, const QString &before,
                      SuggestionSelection::Window &out);

    QUuid m_collection;
    int m_screenful = s_screenful;
    QSharedPointer<const SuggestionList> m_whole;
    QString m_text;
    // Whether the rows are those of m_text (not after a failed read).
    bool m_shown = false;
    // Of the whole list: the stretch of the text.
    int m_firstRow = 0;
    int m_lastRow = 0;
    // Else the text's window.
    QStringList m_first;
    QStringList m_last;
    bool m_complete = true;
    // Every suggestion of the last text looked up: of a pass over the file,
    // or narrowed from the texts of a shorter one.
    QSharedPointer<SuggestionTexts> m_matches;
    QSharedPointer<const SuggestionTexts> m_everyText;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONMODEL_H
