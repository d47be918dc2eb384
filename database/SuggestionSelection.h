#ifndef VELMAR_SUGGESTIONSELECTION_H
#define VELMAR_SUGGESTIONSELECTION_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace Velmar {

// The first and the last few of the suggestions that start with a text,
// or all of them while they are few, found in one pass over the
// collection's names and codes without sorting them all: a key typed shows
// the first of them inline, Ctrl+Up from there wraps to the last, and the
// rows between are looked up only when the user moves on to them. A pass
// offers it every text of a big deck: a text offered costs a comparison or
// two, and a copy only when it is kept.
class SuggestionSelection
{
public:
    // What can be shown of the suggestions of a text (between two bounds):
    // those known to stand first and last, in the whole list's order. When
    // complete, `first` holds every one of them and `last` none; else rows
    // are left out between the two, because there are more than the limit
    // or because only the whole list's sort puts texts that differ only in
    // case in their order.
    struct Window {
        QStringList first;
        QStringList last;
        bool complete = true;
    };

    // Keeps the `limit` + 1 lowest and highest distinct texts of those
    // offered, in the order of SuggestionOrder::compareDistinct, among those
    // strictly between `after` and `before` (an empty bound is none), and
    // every one while they are few.
    SuggestionSelection(int limit, const QString &after, const QString &before);

    int limit() const { return m_limit; }
    const QString &after() const { return m_after; }
    const QString &before() const { return m_before; }
    bool withinBounds(QStringView text) const;
    // A text within the bounds; a copy is made only of one that is kept.
    void offer(QStringView text);

    // Every distinct text offered is kept as long as there are no more than
    // s_everyPerLimit times the limit: a text a few letters long then shows
    // all its suggestions, and the texts typed after it are looked up among
    // them.
    static const int s_everyPerLimit;

    // Adds the texts of another selection of the same limit and bounds.
    void merge(const SuggestionSelection &other);

    // The window of the texts selected and of other suggestions (the texts
    // of numbers and blobs, within the bounds, not distinct from the texts):
    // what stands certainly first and last, at most the limit of each.
    Window window(const QStringList &others) const;

private:
    // The lowest or the highest texts offered, at most a number of them, in
    // ascending order: a ring whose slots keep their storage, so that texts
    // met in the order they are stored in (ascending, or descending) each
    // take the place of one at an end, with no other text moved or copied.
    class Kept
    {
    public:
        explicit Kept(int capacity);
        int size() const { return m_size; }
        QStringView at(int i) const { return m_slots[size_t(index(i))]; }
        // Keeps the text among the lowest (or the highest) ones; false when
        // the text or one kept before was let go of.
        bool keep(QStringView text, bool lowest);

    private:
        int index(int i) const
        {
            const int slot = m_head + i;
            return slot < m_capacity ? slot : slot - m_capacity;
        }
        QString &slot(int i) { return m_slots[size_t(index(i))]; }
        // The slot's text becomes the given one, in the room it has.
        static void assign(QString &slot, QStringView text);

        int m_capacity;
        std::vector<QString> m_slots;
        int m_head = 0;
        int m_size = 0;
    };

    // Every distinct text offered, while they are few: the texts one after
    // another in one string, found again by a table of their hashes, so that
    // a text already there costs no copy.
    class Every
    {
    public:
        int size() const { return int(m_texts.size()); }
        QStringView at(int i) const;
        void insert(QStringView text);
        void clear();

    private:
        struct Text {
            qsizetype offset;
            qsizetype length;
        };
        QString m_units;
        std::vector<Text> m_texts;
        // Each an index into m_texts plus one, 0 for none.
        std::vector<int> m_table;
    };

    void keepEvery(QStringView text);

    int m_limit;
    QString m_after;
    QString m_before;
    Kept m_lowest;
    Kept m_highest;
    bool m_overflowed = false;
    bool m_keepsEvery = true;
    Every m_every;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONSELECTION_H
