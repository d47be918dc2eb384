#ifndef VELMAR_SUGGESTIONSELECTFUNCTION_H
#define VELMAR_SUGGESTIONSELECTFUNCTION_H

#include "database/StartsWithFunction.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace Velmar {

class SuggestionPool;
class SuggestionSelection;

// An aggregate SQLite runs over the rows of a look-up by the beginning of a
// name, so that a big deck's matches are never handed to Qt one by one:
// "VELMAR_SUGGESTIONS(page, chip, R.CODE, R.NAME0)" offers a Pass, set on
// the thread for the statement's time, the texts that start with its prefix
// (case ignored as QString::startsWith ignores it) of the rows whose page is
// one of its cards, and keeps every number and blob with the page, chip and
// column it was met in, as Qt's driver would read them. SQLite tests each
// row once, there, and hands it only the columns of the row: what stays the
// same for every row is the pass's, not an argument SQLite would copy again
// for each. Registered beside StartsWithFunction on every collection
// connection; run without a pass, the statement fails.
class SuggestionSelectFunction
{
public:
    static const QString Name;

    struct Other {
        QVariant value;
        qint64 page = 0;
        qint64 chip = 0;
        int column = 0;
    };

    // What the function's rows are offered to while it lives, on the thread
    // that makes it; one at a time on a thread.
    class Pass
    {
    public:
        // `cards`, ascending, are the pages whose rows count; every page
        // without them. Given `matches`, every text that starts with the
        // prefix is added to it as well; without `texts`, only there.
        Pass(const QString &prefix, const std::vector<qint64> *cards, SuggestionSelection *texts,
             QVector<Other> &others, SuggestionPool *matches = nullptr);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        friend class SuggestionSelectFunction;
        // Whether the rows of the page count; the last page asked about is
        // remembered, as the rows of a page are stored together.
        bool counts(qint64 page);

        StartsWithFunction::Prefix m_prefix;
        const std::vector<qint64> *m_cards;
        SuggestionSelection *m_texts;
        QVector<Other> &m_others;
        SuggestionPool *m_matches;
        qint64 m_lastPage = 0;
        bool m_lastPageKnown = false;
        bool m_lastPageCounts = false;
        Pass *m_outer;
    };

    static bool registerOn(sqlite3 *database);

private:
    SuggestionSelectFunction() = default;

    static void step(sqlite3_context *context, int count, sqlite3_value **arguments);
    static void finish(sqlite3_context *context);
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONSELECTFUNCTION_H
