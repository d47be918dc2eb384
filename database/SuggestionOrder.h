#ifndef VELMAR_SUGGESTIONORDER_H
#define VELMAR_SUGGESTIONORDER_H

#include <QByteArray>
#include <QStringView>

#include <functional>
#include <vector>

namespace Velmar {

class SuggestionTexts;

// How the search field's suggestions are ordered and which of them a typed
// text offers. The order is total: without regard to case as
// QString::compare(left, right, Qt::CaseInsensitive) orders texts, and texts
// that differ only in case by their UTF-16 code units. So the suggestions
// that start with a text stand together, and the first and last of them are
// known from one pass over the names without sorting them all.
class SuggestionOrder
{
public:
    // The sign of QString::compare(left, right, Qt::CaseInsensitive), at a
    // fraction of its cost per character.
    static int compareCaseInsensitive(QStringView left, QStringView right);
    // The order of the suggestions: negative, 0 (the same text) or positive.
    static int compare(QStringView left, QStringView right);
    static bool less(QStringView left, QStringView right) { return compare(left, right) < 0; }

    // QStringView::startsWith(prefix, Qt::CaseInsensitive).
    static bool startsWith(QStringView text, QStringView prefix);
    // The same test on UTF-8 as SQLite hands it, told from its ASCII part:
    // 1 or 0, or -1 when a character beyond ASCII comes before the test is
    // decided and only the UTF-16 text can tell.
    static int startsWithAscii(const char *text, int bytes, const QByteArray &prefixUtf8);

    // The rows of the texts, each text once, in this order. False when
    // `stopRequested` says so meanwhile: a big deck's sort takes a while.
    static bool sortedRows(const SuggestionTexts &texts, std::vector<int> &rows,
                           const std::function<bool()> &stopRequested);

private:
    SuggestionOrder() = default;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONORDER_H
