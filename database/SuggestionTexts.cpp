/*
 * Stores texts one after another in a single block of UTF-16 units and records where each ends, so
 * that at() finds text i between the end of text i-1 and its own.
 */
#include "database/SuggestionTexts.h"

#include "database/SuggestionOrder.h"

namespace Velmar {

bool SuggestionTexts::holds(QStringView text) const
{
    return SuggestionOrder::startsWith(text, m_prefix);
}

void SuggestionTexts::append(QStringView text)
{
    m_units.insert(m_units.end(), text.utf16(), text.utf16() + text.size());
    m_ends.push_back(quint32(m_units.size()));
}

void SuggestionTexts::appendAscii(const char *text, int bytes)
{
    // Each ASCII byte widens to one UTF-16 unit.
    m_units.insert(m_units.end(), reinterpret_cast<const unsigned char *>(text),
                   reinterpret_cast<const unsigned char *>(text) + bytes);
    m_ends.push_back(quint32(m_units.size()));
}

void SuggestionTexts::clear()
{
    m_units = std::vector<char16_t>();
    m_ends = std::vector<quint32>();
}

} // namespace Velmar
