#ifndef VELMAR_SUGGESTIONTEXTS_H
#define VELMAR_SUGGESTIONTEXTS_H

#include <QString>
#include <QStringView>

#include <vector>

namespace Velmar {

// Texts of suggestions as a pass over a collection meets them, unsorted:
// every one that starts with the prefix the pass was given (every text for
// an empty one), so that a longer text is looked up among them in memory.
// The texts stand one after another in one block: a big deck's hundred
// thousand names cost no string each.
class SuggestionTexts
{
public:
    SuggestionTexts() = default;
    explicit SuggestionTexts(const QString &prefix)
        : m_prefix(prefix)
    {
    }

    const QString &prefix() const { return m_prefix; }
    // Whether every suggestion that starts with the text is here.
    bool holds(QStringView text) const;

    int size() const { return int(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QStringView at(int i) const
    {
        const quint32 start = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return QStringView(m_units.data() + start, qsizetype(m_ends[size_t(i)] - start));
    }

    void append(QStringView text);
    // An ASCII text as SQLite hands it.
    void appendAscii(const char *text, int bytes);
    // Forgets the texts, not the prefix.
    void clear();

private:
    QString m_prefix;
    std::vector<char16_t> m_units;
    std::vector<quint32> m_ends;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONTEXTS_H
