#ifndef VELMAR_READAHEADPOLICY_H
#define VELMAR_READAHEADPOLICY_H

#include "database/ColorMatchEntry.h"
#include "database/SuggestionList.h"
#include "plugin/CollectionReadAhead.h"

#include <QColor>
#include <QObject>
#include <QSharedPointer>
#include <QUuid>
#include <QVector>

namespace Velmar {

class SearchWidget;

// What the main widget reads ahead for the collection it shows, each only
// once something asks for it: once the host's colour is known, a job reads
// the chips nearest to it, with the colour-match table, so that the pick
// finds them read; the table alone, once the collection has painted, when
// a drop may follow;
// once the search field is used, another job reads every text of the
// suggestions, which the field looks texts up among, and then their whole
// list, which the field completes from when it is there. What the
// interface asks for before a job has read it, it reads on the spot.
class ReadAheadPolicy : public QObject
{
    Q_OBJECT

public:
    // How many chips the pick offers at most.
    static constexpr int s_nearestCandidates = 6;

    explicit ReadAheadPolicy(QObject *parent);
    // Asks every job to stop, and waits for none.
    ~ReadAheadPolicy() override;

    // The field whose suggestions are read ahead, once it exists.
    void setSearchField(SearchWidget *searchField) { m_searchField = searchField; }
    // The collection shown from now on: what was read for the one before
    // goes, and the reads for this one start with its next paint.
    void collectionChanged(const QUuid &collection);
    // The collection painted: the reads start once that paint is done.
    void painted();
    // The colour the picker matches once it has shown: its chips are read
    // from now on.
    void readAheadNearestColor(const QColor &color);
    // The chips nearest to the colour, when read ahead; the picker matches
    // its colour once, so nothing more is read ahead for it.
    bool takeNearestChips(const QUuid &collection, const QColor &color, CollectionReadAhead::NearestChips &out);
    // L, a, b and row id of every chip of the collection, read on first use.
    const QVector<ColorMatchEntry> &matchTable() const;
    // A drop may follow: the table is read ahead, once the collection has
    // painted, unless it is read or being read.
    void readMatchTableAhead();

    CollectionReadAhead *readAhead() const { return m_readAhead; }
    CollectionReadAhead *suggestionReader() const { return m_suggestionReader; }

public slots:
    void searchStarted(QUuid collection);

private slots:
    void startReadAhead();
    void startSuggestionReader(QUuid collection);
    void suggestionTextsRead();
    void suggestionsRead();

private:
    void retire(CollectionReadAhead *&job);
    CollectionReadAhead *start(const CollectionReadAhead::Request &request);
    CollectionReadAhead *readAheadFor(const QUuid &collection) const;
    CollectionReadAhead *suggestionReaderFor(const QUuid &collection) const;

    SearchWidget *m_searchField = nullptr;
    QUuid m_collection;
    mutable QVector<ColorMatchEntry> m_matchTable;
    mutable bool m_matchTableRead = false;
    bool m_matchTableWanted = false;
    // The job that reads ahead for the current collection, started once the
    // host's colour is known or the widget has painted the collection.
    CollectionReadAhead *m_readAhead = nullptr;
    bool m_readAheadPending = false;
    bool m_readAheadPosted = false;
    QColor m_readAheadColor;
    // The whole list of suggestions, read only once the search field is
    // used: most showings of a deck never ask for it.
    CollectionReadAhead *m_suggestionReader = nullptr;
};

} // namespace Velmar

#endif // VELMAR_READAHEADPOLICY_H
