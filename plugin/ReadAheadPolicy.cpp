#include "plugin/ReadAheadPolicy.h"

#include "database/DBManager.h"
#include "views/SearchWidget.h"

#include <QTimer>

namespace Velmar {

namespace {

// Suggestions read for other search orders are not the ones asked for.
bool readsTheSearchOrders(const CollectionReadAhead *readAhead)
{
    return readAhead && readAhead->request().pageNameSearchOrder == DBManager::s_page_name_search_order
        && readAhead->request().rowNameSearchOrder == DBManager::s_row_name_search_order;
}

} // namespace

ReadAheadPolicy::ReadAheadPolicy(QObject *parent)
    : QObject(parent)
{
}

ReadAheadPolicy::~ReadAheadPolicy()
{
    // The jobs go with their objects, each asked to stop.
    m_readAheadPending = false;
    retire(m_readAhead);
    retire(m_suggestionReader);
}

void ReadAheadPolicy::collectionChanged(const QUuid &collection)
{
    m_matchTable.clear();
    m_collection = collection;
    m_matchTableRead = false;
    m_matchTableWanted = false;
    retire(m_readAhead);
    retire(m_suggestionReader);
    m_readAheadPending = true;
}

void ReadAheadPolicy::painted()
{
    if (m_readAheadPending && !m_readAheadPosted) {
        m_readAheadPosted = true;
        // Once this paint is done, so that the reads take none of its time.
        QTimer::singleShot(0, this, SLOT(startReadAhead()));
    }
}

void ReadAheadPolicy::readAheadNearestColor(const QColor &color)
{
    m_readAheadColor = color;
    // The pick is offered a moment after the first paint: its chips are
    // read from now on, on the pool, whose low priority leaves the
    // interface the processor.
    startReadAhead();
}

void ReadAheadPolicy::retire(CollectionReadAhead *&job)
{
    if (!job)
        return;
    job->cancel();
    // Never waited for: a job under way ends on its own.
    delete job;
    job = nullptr;
}

CollectionReadAhead *ReadAheadPolicy::start(const CollectionReadAhead::Request &request)
{
    auto *job = new CollectionReadAhead(request, this);
    const bool connected = connect(job, SIGNAL(suggestionTextsRead()), this, SLOT(suggestionTextsRead()))
        && connect(job, SIGNAL(suggestionsRead()), this, SLOT(suggestionsRead()));
    if (!connected)
        qWarning("ReadAheadPolicy: a connection of the read-ahead failed");
    job->start();
    return job;
}

void ReadAheadPolicy::startReadAhead()
{
    m_readAheadPosted = false;
    if (!m_readAheadPending)
        return;
    m_readAheadPending = false;
    const auto installed = DBManager::s_installed_collections.constFind(m_collection);
    if (installed == DBManager::s_installed_collections.constEnd())
        return;

    CollectionReadAhead::Request request;
    request.collection = m_collection;
    request.filePath = installed->databaseName;
    request.collectionId = installed->id;
    request.matchTable = !m_matchTableRead && (m_matchTableWanted || m_readAheadColor.isValid());
    if (m_readAheadColor.isValid()) {
        request.pickColor = m_readAheadColor;
        request.pickCandidates = s_nearestCandidates;
    }
    // All read on the spot already.
    if (!request.matchTable && !request.pickColor.isValid())
        return;
    m_readAhead = start(request);
}

void ReadAheadPolicy::readMatchTableAhead()
{
    if (m_matchTableRead)
        return;
    m_matchTableWanted = true;
    // Before the collection's paint, which starts the reads; or under way
    // (a read-ahead without the table exists only once it was read here).
    if (m_readAheadPending || m_readAhead)
        return;
    m_readAheadPending = true;
    startReadAhead();
}

void ReadAheadPolicy::searchStarted(QUuid collection)
{
    // Once the key that started the search is answered: starting a job is
    // no part of that answer.
    QMetaObject::invokeMethod(this, "startSuggestionReader", Qt::QueuedConnection, Q_ARG(QUuid, collection));
}

void ReadAheadPolicy::startSuggestionReader(QUuid collection)
{
    // Not for a field that completes for another collection by now, or
    // from its whole list already.
    const auto installed = DBManager::s_installed_collections.constFind(collection);
    if (collection != m_collection || m_suggestionReader || !m_searchField
        || !m_searchField->awaitsSuggestions(collection)
        || installed == DBManager::s_installed_collections.constEnd())
        return;
    CollectionReadAhead::Request request;
    request.collection = collection;
    request.filePath = installed->databaseName;
    request.collectionId = installed->id;
    request.pageNameSearchOrder = DBManager::s_page_name_search_order;
    request.rowNameSearchOrder = DBManager::s_row_name_search_order;
    request.suggestions = true;
    m_suggestionReader = start(request);
}

CollectionReadAhead *ReadAheadPolicy::readAheadFor(const QUuid &collection) const
{
    return m_readAhead && m_readAhead->request().collection == collection ? m_readAhead : nullptr;
}

CollectionReadAhead *ReadAheadPolicy::suggestionReaderFor(const QUuid &collection) const
{
    return m_suggestionReader && m_suggestionReader->request().collection == collection
            && readsTheSearchOrders(m_suggestionReader)
        ? m_suggestionReader
        : nullptr;
}

void ReadAheadPolicy::suggestionTextsRead()
{
    CollectionReadAhead *reader = suggestionReaderFor(m_collection);
    if (!reader || sender() != reader || !m_searchField || !m_searchField->awaitsSuggestions(m_collection))
        return;
    QSharedPointer<const SuggestionTexts> texts;
    if (reader->takeSuggestionTexts(texts))
        m_searchField->offerSuggestionTexts(m_collection, texts);
}

void ReadAheadPolicy::suggestionsRead()
{
    CollectionReadAhead *reader = suggestionReaderFor(m_collection);
    if (!reader || sender() != reader || !m_searchField || !m_searchField->awaitsSuggestions(m_collection))
        return;
    auto suggestions = QSharedPointer<SuggestionList>::create();
    if (reader->takeSuggestions(*suggestions))
        m_searchField->offerSuggestions(m_collection, suggestions);
}

bool ReadAheadPolicy::takeNearestChips(const QUuid &collection, const QColor &color,
                                       CollectionReadAhead::NearestChips &out)
{
    m_readAheadColor = QColor();
    CollectionReadAhead *readAhead = readAheadFor(collection);
    return readAhead && readAhead->takeNearestChips(color, out);
}

const QVector<ColorMatchEntry> &ReadAheadPolicy::matchTable() const
{
    if (!m_matchTableRead) {
        m_matchTableRead = true;
        CollectionReadAhead *readAhead = readAheadFor(m_collection);
        if (!readAhead || !readAhead->takeMatchTable(m_matchTable))
            DBManager::GetAllColorMatchEntryFor(m_collection, m_matchTable);
    }
    return m_matchTable;
}

} // namespace Velmar
