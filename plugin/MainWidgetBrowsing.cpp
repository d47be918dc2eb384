// The browsing requests of the main widget: each slot stores what the user
// asked for under the current collection, finds the card that follows and
// repaints the views that depend on it.

#include "plugin/MainWidget.h"

#include "database/DBManager.h"
#include "services/CollectionSettings.h"
#include "services/Settings.h"
#include "views/CardRollerWidget.h"
#include "views/ColorSchemerSarnexeWidget.h"
#include "views/ColorSchemerWidget.h"
#include "views/ColorWheelWidget.h"
#include "views/HuecastWidget.h"
#include "views/MoodSelectWidget.h"
#include "views/ProductsWidget.h"
#include "views/TabBarWidget.h"
#include "views/TexturesWidget.h"

namespace Velmar {

namespace {

const int s_normalCardType = 1;
const int s_sarnexCardType = 2;

} // namespace

// Repaints only the schemer that matches the current collection's card type, and only while it is
// visible. A card type other than the two constants repaints neither.
void MainWidget::refreshSchemer()
{
    const int cardType = CollectionSettings::cardType(Settings::uuidOfLastUsedCollection());
    if (cardType == s_sarnexCardType && m_sarnexSchemer->isVisible())
        m_sarnexSchemer->update();
    else if (cardType == s_normalCardType && m_colorSchemer->isVisible())
        m_colorSchemer->update();
}

void MainWidget::refreshProducts()
{
    if (m_products->isVisible())
        m_products->selectedColorChanged();
}

void MainWidget::refreshTexturesForPage()
{
    if (m_textures->isVisible())
        m_textures->selectedPageChanged();
}

void MainWidget::refreshTexturesForRow()
{
    if (m_textures->isVisible())
        m_textures->selectedRowChanged();
}

// Uses the page-level textures refresh. A row change calls the row-level one instead, because the
// page stays the same.
void MainWidget::refreshAfterCardChange()
{
    refreshSchemer();
    refreshProducts();
    refreshTexturesForPage();
}

void MainWidget::rowChangedInteractively(int newRow)
{
    // The new row is stored before the roller and the dependent views repaint, so each reads the
    // row it must show.
    Settings::setRowIndex(Settings::uuidOfLastUsedCollection(), newRow);
    m_cardRoller->update();
    refreshSchemer();
    refreshProducts();
    refreshTexturesForRow();
}

void MainWidget::pageChangedInteractively(int newPage)
{
    Settings::setPageIndex(Settings::uuidOfLastUsedCollection(), newPage);
    m_cardRoller->update();
    refreshAfterCardChange();
}

// Changing the scheme leaves the card and row as they are, so the roller is not repainted; only
// the views that draw from the card are.
void MainWidget::schemeKindChangedInteractively(SchemeKind scheme)
{
    Settings::setSchemeKind(Settings::uuidOfLastUsedCollection(), scheme);
    refreshAfterCardChange();
}

void MainWidget::schemeNeutralSubKindChangedInteractively(SchemeKind scheme)
{
    Settings::setSchemeNeutralSubKind(Settings::uuidOfLastUsedCollection(), scheme);
    refreshAfterCardChange();
}

void MainWidget::tabPageSelected(TabBarPage newPage)
{
    // The tab bar reports the page it already shows too.
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    // Returning early here skips hiding and reshowing every page, and skips repainting the tab
    // bar, when nothing changed.
    if (newPage == Settings::tabPage(collection))
        return;
    Settings::setTabPage(collection, newPage);
    m_tabBar->update();
    displayTabPageFor(newPage);
}

void MainWidget::displayTabPageFor(TabBarPage page)
{
    // All five pages are hidden first, so at most one is shown afterwards. An unknown page, or a
    // card type that is neither constant on the schemes tab, leaves all of them hidden.
    const QList<QWidget *> pages{m_colorSchemer, m_sarnexSchemer, m_huecast, m_textures, m_products};
    for (QWidget *shown : pages)
        shown->hide();
    switch (page) {
    case TabBarPageColorSchemes: {
        const int cardType = CollectionSettings::cardType(Settings::uuidOfLastUsedCollection());
        if (cardType == s_normalCardType)
            m_colorSchemer->show();
        else if (cardType == s_sarnexCardType)
            m_sarnexSchemer->show();
        break;
    }
    case TabBarPageProducts:
        m_products->show();
        break;
    case TabBarPageHuecast:
        m_huecast->show();
        // Once shown, the page lays itself out from its current size, given as a rectangle at the
        // origin.
        m_huecast->doResize(QRect(0, 0, m_huecast->width(), m_huecast->height()));
        // Its colours are dragged to the roller, which looks for the nearest chip.
        m_readAheadPolicy->readMatchTableAhead();
        break;
    case TabBarPageTextures:
        m_textures->show();
        m_textures->doResize(QRect(0, 0, m_textures->width(), m_textures->height()));
        break;
    default:
        break;
    }
}

void MainWidget::segmentChangedInteractivelyByWheel(int newSegment)
{
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    Settings::setSegmentIndex(collection, newSegment);
    m_colorWheel->update();
    // This value is written by the lookup and is used only when the lookup returns 0, meaning a
    // card was found.
    int pageIndex = 0;
    if (DBManager::FindFirstCardInSegment(collection, Settings::segmentIndex(collection),
                                          Settings::moodFilter(collection), Settings::exteriorFilter(collection),
                                          pageIndex)
        == 0) {
        Settings::setPageIndex(collection, pageIndex);
        // Only a found card moves the page. If the segment has no card under the current filters,
        // the stored page stays as it was.
        refreshAfterCardChange();
    }
    // The roller repaints even when no card was found, because the segment it reflects has
    // changed.
    m_cardRoller->update();
}

void MainWidget::rollCards(Direction dir)
{
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    const int current = Settings::pageIndex(collection);
    DB::ColorPage card;
    // If the lookup fails or returns the current page, nothing is stored or repainted.
    if (DBManager::FindNextCardByIndex(collection, current, dir, Settings::moodFilter(collection),
                                       Settings::exteriorFilter(collection), card)
            != 0
        || card.pageIndex == current)
        return;
    // When the next card lies in another segment, the wheel is moved to that segment so it follows
    // the card.
    if (card.segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, card.segment);
        m_colorWheel->update();
    }
    Settings::setPageIndex(collection, card.pageIndex);
    m_cardRoller->update();
    refreshAfterCardChange();
}

void MainWidget::searchForPhrase(QString phrase)
{
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    // These start at -1 so that an index the search does not set fails the positive checks below.
    // An index of 0 is likewise never applied.
    int pageIndex = -1;
    int rowIndex = -1;
    int segment = -1;
    Mood mood = MoodNone;
    bool exterior = false;
    if (DBManager::SearchForPhrase(collection, phrase, pageIndex, rowIndex, segment, mood, exterior) != 0)
        return;

    // Settings are written first and views repainted last, so each view repaints at most once and
    // reads the final state.
    bool wheelChanged = false;
    bool filtersChanged = false;
    bool cardChanged = false;
    if (segment > 0 && segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, segment);
        wheelChanged = true;
    }
    // The filters open up just enough for the hit to be on the cards shown.
    if (!exterior && Settings::exteriorFilter(collection)) {
        Settings::setExteriorFilter(collection, false);
        filtersChanged = true;
    }
    const Mood moodFilter = Settings::moodFilter(collection);
    // A hit in the off-white or neutral mood narrows the filter to exactly that mood. For any
    // other mood, the filter opens to MoodAll unless it is already MoodAll or equals the hit's
    // mood. For example, if the filter is Neutral and the hit's mood is some other one, the filter
    // becomes MoodAll.
    if (mood == MoodOffwhite || mood == MoodNeutral) {
        if (mood != moodFilter) {
            Settings::setMoodFilter(collection, mood);
            filtersChanged = true;
        }
    } else if (moodFilter != MoodAll && moodFilter != mood) {
        Settings::setMoodFilter(collection, MoodAll);
        filtersChanged = true;
    }
    if (pageIndex > 0 && pageIndex != Settings::pageIndex(collection)) {
        Settings::setPageIndex(collection, pageIndex);
        cardChanged = true;
    }
    if (rowIndex > 0 && rowIndex != Settings::rowIndex(collection)) {
        Settings::setRowIndex(collection, rowIndex);
        cardChanged = true;
    }

    if (wheelChanged)
        m_colorWheel->update();
    if (filtersChanged)
        m_moodStrip->update();
    // A change to the filters alone repaints only the mood strip. The roller and the card views
    // repaint only when the page or row moved.
    if (cardChanged) {
        m_cardRoller->update();
        refreshAfterCardChange();
    }
}

void MainWidget::moodFilterChangedInteractively(Mood newMood)
{
    Settings::setMoodFilter(Settings::uuidOfLastUsedCollection(), newMood);
    m_moodStrip->update();
    updateCardSelectionIfNecessaryAfterFilterChanges();
}

void MainWidget::exteriorFilterChangedInteractively(bool exteriorFilter)
{
    Settings::setExteriorFilter(Settings::uuidOfLastUsedCollection(), exteriorFilter);
    m_moodStrip->update();
    updateCardSelectionIfNecessaryAfterFilterChanges();
}

void MainWidget::showMtoChangedInteractively(bool newValue)
{
    Settings::setShowMto(Settings::uuidOfLastUsedCollection(), newValue);
    m_moodStrip->update();
    updateCardSelectionIfNecessaryAfterFilterChanges();
}

void MainWidget::updateCardSelectionIfNecessaryAfterFilterChanges()
{
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    // Sarnex cards are not looked up again here. Only the visible Sarnex schemer and the roller
    // repaint.
    if (CollectionSettings::cardType(collection) == s_sarnexCardType) {
        if (m_sarnexSchemer->isVisible())
            m_sarnexSchemer->update();
        m_cardRoller->update();
        return;
    }
    DB::ColorPage card;
    // Looks up the first card under the new filters, starting from the current segment. The card
    // found may lie in another segment, and the wheel then follows it.
    if (DBManager::FindFirstCardInSegment(collection, Settings::segmentIndex(collection),
                                          Settings::moodFilter(collection), Settings::exteriorFilter(collection), card)
        == 0) {
        if (card.segment != Settings::segmentIndex(collection)) {
            Settings::setSegmentIndex(collection, card.segment);
            m_colorWheel->update();
        }
        if (card.pageIndex != Settings::pageIndex(collection)) {
            Settings::setPageIndex(collection, card.pageIndex);
            // The card type is known to be something other than Sarnex at this point, so the
            // visible normal schemer is repainted directly, without going through refreshSchemer.
            if (m_colorSchemer->isVisible())
                m_colorSchemer->update();
            refreshProducts();
            refreshTexturesForPage();
        }
    }
    // The neighbours the roller shows follow the filters even when the
    // current card stays.
    m_cardRoller->update();
}

void MainWidget::collectionChangedInteractively(QUuid collection)
{
    // Selecting the collection already in use, or one that is not installed, changes nothing.
    if (collection == Settings::uuidOfLastUsedCollection()
        || !DBManager::GetInstalledCollectionUuidsInOrder().contains(collection))
        return;

    // The old collection's folder is no longer watched.
    m_dizevizFolder.clear();
    m_dizevizFile.clear();
    // The watcher is prepared here with the folder and file cleared, and prepared again once the
    // new collection is in place.
    prepareDizevizWatcher();

    // Every service knows the new collection before anything reads it.
    Settings::setUuidOfLastUsedCollection(collection);
    DBManager::selectedCollectionChanged(collection);
    CollectionSettings::selectedCollectionChanged(collection);
    prepareForCollection(collection);

    // The widget is disabled, shows a wait cursor and stops painting while the views switch, so
    // there is no input and no partial paint. These steps are undone in reverse order at the end.
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    emit selectedCollectionChanged(collection);
    displayTabPageFor(Settings::tabPage(collection));
    updateTaskButtonTexts(collection);
    recalculateLayout();
    prepareDizevizWatcher();
    // Passes on the file set by the second preparation of the watcher.
    emit onDizevizFileChanged(m_dizevizFile);
    setUpdatesEnabled(true);
    setCursor(Qt::ArrowCursor);
    setEnabled(true);
}

void MainWidget::dizevizItemSelectedInteractively(QUuid collectionId, DB::ColorEntry colorEntry)
{
    DB::ColorPage card;
    // A negative result from the lookup abandons the selection before any collection switch
    // happens.
    if (DBManager::GetColorPageById(collectionId, colorEntry.pageId, true, card) < 0)
        return;
    if (collectionId != Settings::uuidOfLastUsedCollection())
        collectionChangedInteractively(collectionId);
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    // The switch can be refused, for instance when the collection is not installed. In that case
    // the entry does not belong to the collection shown, and nothing more happens.
    if (collection != collectionId)
        return;
    // Segment, page and row go through their interactive handlers in this order, so each one is
    // stored and repainted. The segment handler may already move to the segment's first card, and
    // the page check then compares against that card.
    if (card.segment != Settings::segmentIndex(collection))
        segmentChangedInteractivelyByWheel(card.segment);
    if (card.pageIndex != Settings::pageIndex(collection))
        pageChangedInteractively(card.pageIndex);
    if (colorEntry.rowIndex != Settings::rowIndex(collection))
        rowChangedInteractively(colorEntry.rowIndex);
}

void MainWidget::selectColorEntry(const QUuid &collection, const DB::ColorEntry &entry)
{
    DB::ColorPage card;
    if (DBManager::GetColorPageById(collection, entry.pageId, true, card) != 0)
        return;
    // The wheel follows the card, as it does when the deck rolls.
    if (card.segment > 0 && card.segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, card.segment);
        m_colorWheel->update();
    }
    if (card.pageIndex != Settings::pageIndex(collection))
        pageChangedInteractively(card.pageIndex);
    if (entry.rowIndex != Settings::rowIndex(collection))
        rowChangedInteractively(entry.rowIndex);
}

} // namespace Velmar
