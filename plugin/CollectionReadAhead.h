#ifndef VELMAR_COLLECTIONREADAHEAD_H
#define VELMAR_COLLECTIONREADAHEAD_H

#include "database/ColorEntry.h"
#include "database/ColorMatchEntry.h"
#include "database/SuggestionList.h"
#include "database/SuggestionTexts.h"

#include <QColor>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <memory>

class QRunnable;

namespace Velmar {

// Reads, on a thread of the read-ahead pool (ReadAheadPool) through a
// connection of its own to the collection's file, what a big deck makes
// slow: the colour-match table and the chips nearest to the host's colour,
// soon asked for after the collection shows, or, once the search field is
// used, every text of its suggestions as they are stored and then their
// whole sorted list. The interface never waits for it: it takes a result
// that is read, takes over the job when it has not begun, and asks it to
// stop when it reads what the interface asks for, reading that itself on
// the spot. Asked to stop, it ends within a few hundred rows, also in the
// middle of a sort or of a wait for a writer's lock; destroying the object
// asks it to stop and lets it go, never waiting for it.
class CollectionReadAhead : public QObject
{
    Q_OBJECT

public:
    // What the job reads, all copied on the interface thread before it
    // starts and never changed after.
    struct Request {
        QUuid collection;
        QString filePath;
        qint64 collectionId = -1;
        QVector<qint64> pageNameSearchOrder;
        QVector<qint64> rowNameSearchOrder;
        bool matchTable = false;
        bool suggestions = false;
        // The colour whose nearest chips are looked for; none when invalid.
        QColor pickColor;
        int pickCandidates = 0;
    };
    // What the nearest-colour pick looks up: the chip within the tolerance
    // (status 0), else the nearest candidates, nearest first.
    struct NearestChips {
        int exactStatus = -1;
        DB::ColorEntry exact;
        QVector<QPair<double, qint64>> matches;
    };

    explicit CollectionReadAhead(const Request &request, QObject *parent = nullptr);
    ~CollectionReadAhead() override;

    // Queues the job on the pool.
    void start();
    // Whether the job has ended, or will never run.
    bool isFinished();
    // Waits up to `msecs` for the job's end; for tests and tools: the
    // interface never waits for it.
    bool wait(int msecs);

    const Request &request() const { return m_request; }

    // Each gives its result once, at once: true and the result when the
    // job read it; false when it has not read it (a job not begun is taken
    // over, and one reading it is asked to stop: the caller reads it on
    // the spot), failed or was not asked for it.
    bool takeMatchTable(QVector<ColorMatchEntry> &out);
    bool takeNearestChips(const QColor &color, NearestChips &out);
    bool takeSuggestionTexts(QSharedPointer<const SuggestionTexts> &out);
    bool takeSuggestions(SuggestionList &out);
    // Whether the job reads the whole list of suggestions at the moment.
    bool readsSuggestions();

    // Asks the job to stop within a few hundred rows; nothing can be taken
    // after.
    void cancel();

signals:
    // Emitted on the job's thread once the suggestions' texts, or their
    // whole list, can be taken.
    void suggestionTextsRead();
    void suggestionsRead();

private:
    // What the job and the interface share; it lives as long as either.
    struct Shared;

    template <typename Result>
    bool take(int stage, Result Shared::*kept, Result &out);
    // The queued job taken back from the pool when it has not begun; with
    // the shared lock held.
    void takeBackIfNotBegun();

    const Request m_request;
    std::shared_ptr<Shared> m_shared;
    // The queued job, until it begins; the pool's.
    QRunnable *m_job = nullptr;
};

} // namespace Velmar

#endif // VELMAR_COLLECTIONREADAHEAD_H
