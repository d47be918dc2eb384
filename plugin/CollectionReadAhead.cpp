#include "plugin/CollectionReadAhead.h"

#include "database/CollectionFileConnection.h"
#include "database/DBManager.h"
#include "plugin/ReadAheadPool.h"
#include "services/ColorManager.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QSqlDatabase>
#include <QWaitCondition>

#include <atomic>

namespace Velmar {

struct CollectionReadAhead::Shared {
    enum Stage { StageMatchTable, StageNearestChips, StageSuggestionTexts, StageSuggestions, StageCount };
    enum State { Pending, Running, Done, Failed, LeftOut };

    // Guards all but the stop flag, which the job's reads look at.
    QMutex lock;
    QWaitCondition ended;
    std::atomic<bool> stop{false};
    bool begun = false;
    bool finished = false;
    State states[StageCount];
    // Null once it has gone: its signals are emitted under the lock.
    CollectionReadAhead *owner = nullptr;
    // Results, read by the job, kept until taken.
    QVector<ColorMatchEntry> matchTable;
    NearestChips nearestChips;
    QSharedPointer<const SuggestionTexts> suggestionTexts;
    SuggestionList suggestions;

    void run(const Request &request);
    void readStages(const Request &request, const QSqlDatabase &file);
    // Whether the job goes on with the stage; it then runs.
    bool begin(Stage stage);
    // The stage's result is kept when it was read whole and nobody asked
    // the job to stop meanwhile.
    template <typename Result>
    bool finish(Stage stage, bool read, Result &&result, Result &kept);
    void notify(void (CollectionReadAhead::*signal)());
    // The queued job taken back: it never runs.
    void takenBack();
};

void CollectionReadAhead::Shared::run(const Request &request)
{
    {
        QMutexLocker locker(&lock);
        begun = true;
    }
    if (!stop) {
        DBManager::setStopFlag(&stop);
        // Unique while the job runs: the connection goes before it ends.
        const QString connectionName = QStringLiteral("read ahead %1").arg(quintptr(this), 0, 16);
        {
            QSqlDatabase file = CollectionFileConnection::add(connectionName, request.filePath);
            if (CollectionFileConnection::open(file))
                readStages(request, file);
            file.close();
        }
        CollectionFileConnection::remove(connectionName);
        DBManager::setStopFlag(nullptr);
    }
    // What was not read is read by whoever asks for it.
    QMutexLocker locker(&lock);
    for (State &state : states) {
        if (state == Pending)
            state = Failed;
    }
    finished = true;
    ended.wakeAll();
}

void CollectionReadAhead::Shared::readStages(const Request &request, const QSqlDatabase &file)
{
    const qint64 id = request.collectionId;
    // The nearest chips are looked for in the table, also when the
    // interface has read the table itself meanwhile.
    const bool tableStage = begin(StageMatchTable);
    QVector<ColorMatchEntry> table;
    bool tableRead = false;
    if (tableStage || request.pickColor.isValid())
        tableRead = DBManager::GetAllColorMatchEntryFor(file, id, table) == 0;
    if (tableStage)
        finish(StageMatchTable, tableRead, QVector<ColorMatchEntry>(table), matchTable);

    if (begin(StageNearestChips)) {
        // As the pick looks them up: the chip within the tolerance first,
        // the nearest candidates only without one.
        NearestChips nearest;
        if (tableRead) {
            nearest.exactStatus = DBManager::GetColorEntryByColor(file, id, request.pickColor, nearest.exact);
            if (nearest.exactStatus != 0 && !stop)
                ColorManager::MatchColor(ColorManager::fromRgb(request.pickColor), table, nearest.matches,
                                         request.pickCandidates);
        }
        finish(StageNearestChips, tableRead, std::move(nearest), nearestChips);
    }
    table.clear();

    // The texts in one pass first: the keys typed meanwhile are looked up
    // among them while the whole list is sorted.
    QSharedPointer<const SuggestionTexts> texts;
    if (begin(StageSuggestionTexts)) {
        auto read = QSharedPointer<SuggestionTexts>::create();
        if (DBManager::GetSuggestionTexts(file, id, request.pageNameSearchOrder, request.rowNameSearchOrder, *read)
            == 0)
            texts = read;
        if (finish(StageSuggestionTexts, !texts.isNull(), QSharedPointer<const SuggestionTexts>(texts),
                   suggestionTexts))
            notify(&CollectionReadAhead::suggestionTextsRead);
    }

    // The texts read are sorted, not read again.
    if (begin(StageSuggestions)) {
        SuggestionList list;
        const bool read = (texts ? DBManager::GetAvailableSearchSuggestions(texts, list)
                                 : DBManager::GetAvailableSearchSuggestions(file, id, request.pageNameSearchOrder,
                                                                            request.rowNameSearchOrder, list))
            == 0;
        if (finish(StageSuggestions, read, std::move(list), suggestions))
            notify(&CollectionReadAhead::suggestionsRead);
    }
}

bool CollectionReadAhead::Shared::begin(Stage stage)
{
    QMutexLocker locker(&lock);
    if (states[stage] != Pending || stop)
        return false;
    states[stage] = Running;
    return true;
}

template <typename Result>
bool CollectionReadAhead::Shared::finish(Stage stage, bool read, Result &&result, Result &kept)
{
    QMutexLocker locker(&lock);
    const bool done = read && !stop && states[stage] == Running;
    if (done)
        kept = std::move(result);
    if (states[stage] == Running)
        states[stage] = done ? Done : Failed;
    return done;
}

void CollectionReadAhead::Shared::notify(void (CollectionReadAhead::*signal)())
{
    QMutexLocker locker(&lock);
    if (owner)
        (owner->*signal)();
}

void CollectionReadAhead::Shared::takenBack()
{
    for (State &state : states) {
        if (state == Pending)
            state = LeftOut;
    }
    finished = true;
    ended.wakeAll();
}

CollectionReadAhead::CollectionReadAhead(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    m_shared->states[Shared::StageMatchTable] = request.matchTable ? Shared::Pending : Shared::LeftOut;
    m_shared->states[Shared::StageNearestChips] = request.pickColor.isValid() ? Shared::Pending : Shared::LeftOut;
    m_shared->states[Shared::StageSuggestionTexts] = request.suggestions ? Shared::Pending : Shared::LeftOut;
    m_shared->states[Shared::StageSuggestions] = request.suggestions ? Shared::Pending : Shared::LeftOut;
}

CollectionReadAhead::~CollectionReadAhead()
{
    Shared *const shared = m_shared.get();
    QMutexLocker locker(&shared->lock);
    shared->owner = nullptr;
    shared->stop.store(true);
    takeBackIfNotBegun();
}

void CollectionReadAhead::takeBackIfNotBegun()
{
    if (m_job && !m_shared->begun && !m_shared->finished && ReadAheadPool::tryTake(m_job)) {
        delete m_job;
        m_shared->takenBack();
    }
}

void CollectionReadAhead::start()
{
    if (m_job)
        return;
    std::shared_ptr<Shared> shared = m_shared;
    m_job = ReadAheadPool::start([shared, request = m_request] { shared->run(request); });
}

bool CollectionReadAhead::isFinished()
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->finished;
}

bool CollectionReadAhead::wait(int msecs)
{
    QDeadlineTimer deadline(msecs);
    QMutexLocker locker(&m_shared->lock);
    while (!m_shared->finished) {
        if (!m_shared->ended.wait(&m_shared->lock, deadline))
            return m_shared->finished;
    }
    return true;
}

template <typename Result>
bool CollectionReadAhead::take(int stage, Result Shared::*kept, Result &out)
{
    QMutexLocker locker(&m_shared->lock);
    Shared &shared = *m_shared;
    // Not begun: taken over, with nothing read; the caller reads what it
    // needs itself.
    takeBackIfNotBegun();
    Shared::State &state = shared.states[stage];
    switch (state) {
    case Shared::Running:
        // Read on the spot rather than waited for.
        shared.stop = true;
        return false;
    case Shared::Pending:
        state = Shared::LeftOut;
        return false;
    case Shared::Done:
        // Given once: a second caller reads it itself.
        state = Shared::LeftOut;
        out = std::move(shared.*kept);
        shared.*kept = Result();
        return true;
    case Shared::Failed:
    case Shared::LeftOut:
        break;
    }
    return false;
}

bool CollectionReadAhead::takeMatchTable(QVector<ColorMatchEntry> &out)
{
    return take(Shared::StageMatchTable, &Shared::matchTable, out);
}

bool CollectionReadAhead::takeNearestChips(const QColor &color, NearestChips &out)
{
    return color == m_request.pickColor && take(Shared::StageNearestChips, &Shared::nearestChips, out);
}

bool CollectionReadAhead::takeSuggestionTexts(QSharedPointer<const SuggestionTexts> &out)
{
    return take(Shared::StageSuggestionTexts, &Shared::suggestionTexts, out);
}

bool CollectionReadAhead::takeSuggestions(SuggestionList &out)
{
    return take(Shared::StageSuggestions, &Shared::suggestions, out);
}

bool CollectionReadAhead::readsSuggestions()
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->states[Shared::StageSuggestions] == Shared::Running;
}

void CollectionReadAhead::cancel()
{
    QMutexLocker locker(&m_shared->lock);
    Shared &shared = *m_shared;
    shared.stop = true;
    // A stage under way ends as failed, the job being asked to stop.
    for (Shared::State &state : shared.states) {
        if (state != Shared::Running)
            state = Shared::LeftOut;
    }
    shared.suggestions = SuggestionList();
    shared.suggestionTexts.reset();
    shared.matchTable = QVector<ColorMatchEntry>();
    shared.nearestChips = NearestChips();
}

} // namespace Velmar
