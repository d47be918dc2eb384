#ifndef VELMAR_SUGGESTIONPOOL_H
#define VELMAR_SUGGESTIONPOOL_H

#include "database/SuggestionSelectFunction.h"
#include "database/SuggestionSelection.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <vector>

namespace Velmar {

// The texts a look-up by the beginning of a name met that start with it,
// and the numbers and blobs it met, as the pass over the file offered them:
// a longer text typed after it, and the rows between the first and the last
// shown, are looked up among them in memory, with the very window a pass
// over the file gives. The texts are kept one after another in one block,
// ASCII ones a byte a character.
class SuggestionPool
{
public:
    using Other = SuggestionSelectFunction::Other;

    // The text the pool was filled for: it holds every suggestion that
    // starts with it; empty when the pool holds nothing to look among.
    const QString &prefix() const { return m_prefix; }
    bool holds(const QString &text) const;

    // Filling, by a pass: a card's or chip's text, not empty; false when
    // the block would grow beyond what it can hold, and the pool then
    // holds nothing to look among.
    void startFilling(const QString &prefix);
    bool addAscii(const char *text, int length);
    bool addText(QStringView text);
    // Once every row was offered: the numbers and blobs met over the cards
    // and over the chips.
    void finishFilling(const QVector<Other> &cardOthers, const QVector<Other> &chipOthers);
    void clear();

    // The window of the suggestions that start with the text (one that
    // extends the pool's prefix) and stand between the bounds, at most
    // `limit` of each end, as DBManager::GetSearchSuggestionWindow gives it.
    SuggestionSelection::Window window(const QString &text, int limit, const QString &after,
                                       const QString &before) const;

    // The texts of the numbers and blobs met over the cards and the chips
    // that start with the text and stand within the selection's bounds,
    // each value once, in the whole list's order.
    static QStringList othersOf(const QVector<Other> &cardOthers, QVector<Other> chipOthers, const QString &text,
                                const SuggestionSelection &bounds);

private:
    struct Text {
        quint32 offset;
        // The length in characters, the top bit set for UTF-16.
        quint32 length;
    };
    static const quint32 s_wide = 0x80000000u;

    QString m_prefix;
    bool m_filled = false;
    bool m_overflowed = false;
    // Appended to by the hundred thousand: a plain vector, which copies and
    // nothing else.
    std::vector<char> m_units;
    std::vector<Text> m_texts;
    QVector<Other> m_cardOthers;
    QVector<Other> m_chipOthers;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONPOOL_H
