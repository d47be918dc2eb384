#include "database/SuggestionSelectFunction.h"

#include "database/SuggestionPool.h"
#include "database/SuggestionSelection.h"

#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace Velmar {

namespace {

const char functionName[] = "VELMAR_SUGGESTIONS";
// The page and the chip: the values follow.
const int s_firstValue = 2;

thread_local SuggestionSelectFunction::Pass *t_pass = nullptr;

inline unsigned char asciiLower(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
}

// Whether every byte is below 0x80, eight at a time: every name and code of
// a big deck goes through here.
bool isAscii(const unsigned char *bytes, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < count; ++i) {
        if (bytes[i] >= 0x80)
            return false;
    }
    return true;
}

} // namespace

const QString SuggestionSelectFunction::Name = QString::fromLatin1(functionName);

SuggestionSelectFunction::Pass::Pass(const QString &prefix, const std::vector<qint64> *cards,
                                     SuggestionSelection *texts, QVector<Other> &others, SuggestionPool *matches)
    : m_cards(cards)
    , m_texts(texts)
    , m_others(others)
    , m_matches(matches)
    , m_outer(t_pass)
{
    m_prefix.utf16 = prefix;
    m_prefix.utf8 = prefix.toUtf8();
    t_pass = this;
}

SuggestionSelectFunction::Pass::~Pass()
{
    t_pass = m_outer;
}

bool SuggestionSelectFunction::Pass::counts(qint64 page)
{
    if (!m_cards)
        return true;
    if (!m_lastPageKnown || page != m_lastPage) {
        m_lastPage = page;
        m_lastPageKnown = true;
        m_lastPageCounts = std::binary_search(m_cards->begin(), m_cards->end(), page);
    }
    return m_lastPageCounts;
}

bool SuggestionSelectFunction::registerOn(sqlite3 *database)
{
    return database
        && sqlite3_create_function_v2(database, functionName, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, nullptr, &SuggestionSelectFunction::step,
                                      &SuggestionSelectFunction::finish, nullptr)
        == SQLITE_OK;
}

void SuggestionSelectFunction::step(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    Pass *const pass = t_pass;
    if (!pass) {
        sqlite3_result_error(context, "VELMAR_SUGGESTIONS runs only within a look-up", -1);
        return;
    }
    if (count < s_firstValue + 1) {
        sqlite3_result_error(context, "VELMAR_SUGGESTIONS takes a page, a chip and values", -1);
        return;
    }
    // Whether the row's page is one whose rows count, looked at once the
    // row holds something to keep.
    int pageCounts = -1;
    const auto countsHere = [pass, &pageCounts, arguments] {
        if (pageCounts < 0) {
            pageCounts = !pass->m_cards
                || (sqlite3_value_type(arguments[0]) == SQLITE_INTEGER && pass->counts(sqlite3_value_int64(arguments[0])));
        }
        return pageCounts == 1;
    };
    const auto *wanted = reinterpret_cast<const unsigned char *>(pass->m_prefix.utf8.constData());
    const int wantedBytes = int(pass->m_prefix.utf8.size());
    for (int i = s_firstValue; i < count; ++i) {
        sqlite3_value *value = arguments[i];
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL)
            continue;
        if (type != SQLITE_TEXT) {
            if (!countsHere())
                return;
            QVariant kept;
            if (type == SQLITE_INTEGER)
                kept = QVariant(qlonglong(sqlite3_value_int64(value)));
            else if (type == SQLITE_FLOAT)
                kept = QVariant(sqlite3_value_double(value));
            else
                kept = QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
            pass->m_others.append({kept, sqlite3_value_int64(arguments[0]), sqlite3_value_int64(arguments[1]), i});
            continue;
        }
        const auto *utf8 = static_cast<const unsigned char *>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        if (!utf8) {
            sqlite3_result_error_nomem(context);
            return;
        }
        // As long as both are ASCII, their bytes are their UTF-16 units,
        // which Qt folds as A to Z to a to z: most texts are told apart from
        // the prefix there; the others as StartsWithFunction tells them.
        int same = 0;
        while (same < wantedBytes && same < bytes && utf8[same] < 0x80 && wanted[same] < 0x80
               && asciiLower(utf8[same]) == asciiLower(wanted[same]))
            ++same;
        // The test reads the value as UTF-16, which frees SQLite's UTF-8 of
        // it: the text is then taken from the UTF-16.
        bool readAsUtf16 = false;
        if (same < wantedBytes) {
            if (same == bytes || (utf8[same] < 0x80 && wanted[same] < 0x80))
                continue;
            const int passes = StartsWithFunction::test(pass->m_prefix, value);
            if (passes < 0) {
                sqlite3_result_error_nomem(context);
                return;
            }
            if (passes == 0)
                continue;
            readAsUtf16 = true;
        }
        if (!countsHere())
            return;
        if (bytes == 0)
            continue;
        // ASCII text, as most names and codes are, is widened in place for
        // the selection; other text is read as the driver reads it.
        SuggestionSelection *const selection = pass->m_texts;
        const bool ascii = !readAsUtf16 && isAscii(utf8, bytes);
        QVarLengthArray<char16_t, 128> units(ascii && selection ? bytes : 0);
        if (ascii && selection)
            std::copy(utf8, utf8 + bytes, units.begin());
        QStringView text;
        if (ascii) {
            text = QStringView(units.constData(), units.size());
            if (pass->m_matches)
                pass->m_matches->addAscii(reinterpret_cast<const char *>(utf8), bytes);
        } else {
            const void *utf16 = sqlite3_value_text16(value);
            if (!utf16) {
                sqlite3_result_error_nomem(context);
                return;
            }
            text = QStringView(static_cast<const char16_t *>(utf16), sqlite3_value_bytes16(value) / 2);
            if (pass->m_matches)
                pass->m_matches->addText(text);
        }
        if (selection && selection->withinBounds(text))
            selection->offer(text);
    }
}

void SuggestionSelectFunction::finish(sqlite3_context *context)
{
    sqlite3_result_int(context, t_pass ? 1 : 0);
}

} // namespace Velmar
