#ifndef VELMAR_SUGGESTIONSELECTION_H
#define VELMAR_SUGGESTIONSELECTION_H

#include <QString>
#include <QStringList>

namespace Velmar {

class SuggestionTexts;

// The first and the last few of the suggestions that start with a text,
// from texts met in any order, without sorting them all: a key typed shows
// the first of them inline, Ctrl+Up from there wraps to the last, and the
// rows between are looked up only when the user moves on to them.
class SuggestionSelection
{
public:
    // What can be shown of the suggestions of a text between two bounds,
    // in the order of SuggestionOrder, each text once. When complete,
    // `first` holds every one of them and `last` none; else rows are left
    // out between the two.
    struct Window {
        QStringList first;
        QStringList last;
        bool complete = true;
    };

    // Of the texts that start with `text` and stand strictly between
    // `after` and `before` (an empty bound is none), the `limit` first and
    // `limit` last, or all of them while there are no more than twice the
    // limit.
    static Window window(const SuggestionTexts &texts, const QString &text, int limit, const QString &after,
                         const QString &before);

private:
    SuggestionSelection() = default;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONSELECTION_H
