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
    // Inline: a key's pass makes this test on every name and code.
    static int startsWithAscii(const char *text, int bytes, const QByteArray &prefixUtf8)
    {
        // While both are ASCII their bytes are their UTF-16 units, which
        // fold as A to Z to a to z; a letter beyond ASCII may fold to an
        // ASCII one (U+017F to s, U+212A to k), so it leaves the test to
        // UTF-16.
        const auto *have = reinterpret_cast<const unsigned char *>(text);
        const auto *wanted = reinterpret_cast<const unsigned char *>(prefixUtf8.constData());
        const int wantedBytes = int(prefixUtf8.size());
        for (int i = 0; i < wantedBytes; ++i) {
            // Shorter than the prefix, in units as in bytes.
            if (i == bytes)
                return 0;
            if (have[i] >= 0x80 || wanted[i] >= 0x80)
                return -1;
            if (asciiLower(have[i]) != asciiLower(wanted[i]))
                return 0;
        }
        return 1;
    }

    // The rows of the texts, each text once, in this order. False when
    // `stopRequested` says so meanwhile: a big deck's sort takes a while.
    static bool sortedRows(const SuggestionTexts &texts, std::vector<int> &rows,
                           const std::function<bool()> &stopRequested);

private:
    SuggestionOrder() = default;
    static unsigned char asciiLower(unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte; }
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONORDER_H
