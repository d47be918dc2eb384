#ifndef VELMAR_SUGGESTIONSCAN_H
#define VELMAR_SUGGESTIONSCAN_H

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

struct sqlite3;
struct sqlite3_value;

namespace Velmar {

class SuggestionTexts;

// One look at a collection's card and chip names and codes, each value
// taken as the text Qt's SQLite driver reads (numbers and blobs too): the
// texts that start with the prefix of `out` are appended to it, as met.
// A function registered on every collection connection as it opens takes
// each row's values where SQLite holds them, in one call a row; only what
// starts with the prefix becomes a text.
class SuggestionScan
{
public:
    enum Result {
        Read,
        // A statement failed; the file may have changed under it.
        Failed,
        // A writer committed between two statements; the connection reads
        // what the file holds now.
        Changed,
        Stopped,
    };

    // The cards through the collection's map; the chips of those cards.
    // Given a number of rows per statement, each table is read in
    // statements of that many rows by id, each stepped to its end before
    // the next, so that no statement stays open for long on a thread that
    // may not be scheduled; a file changed between two ends the look.
    static Result run(QSqlDatabase &connection, qint64 collectionId, const QStringList &cardColumns,
                      const QStringList &chipColumns, int rowsPerStatement,
                      const std::function<bool()> &stopRequested, SuggestionTexts &out);

    // The value's text as the driver reads it, appended when it starts with
    // the prefix and is not empty; false without memory to tell.
    static bool take(sqlite3_value *value, const QByteArray &prefixUtf8, SuggestionTexts &out);

    // "VELMAR_TAKE_SUGGESTIONS", which only the look's own statements can
    // call.
    static bool registerOn(sqlite3 *handle);

private:
    SuggestionScan() = default;
};

} // namespace Velmar

#endif // VELMAR_SUGGESTIONSCAN_H
