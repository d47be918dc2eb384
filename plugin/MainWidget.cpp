// The main widget's construction, layout, painting and wiring. Its browsing
// slots are in MainWidgetBrowsing.cpp, the task row, links, dialogs, watch
// and zoom in MainWidgetTasks.cpp, the nearest-colour pick in
// MainWidgetNearestColor.cpp, the reads ahead in MainWidgetReadAhead.cpp.

#include "plugin/MainWidget.h"

#include "database/DBManager.h"
#include "plugin/CollectionReadAhead.h"
#include "plugin/CollectionSelectWidget.h"
#include "plugin/MyPaletteFullWidget.h"
#include "plugin/MyPaletteWidget.h"
#include "plugin/TaskButton.h"
#include "services/CollectionSettings.h"
#include "services/Global.h"
#include "services/Localizer.h"
#include "services/LocalizerKeys.h"
#include "services/Settings.h"
#include "services/Theme.h"
#include "views/CardRollerWidget.h"
#include "views/ColorSchemerSarnexeWidget.h"
#include "views/ColorSchemerWidget.h"
#include "views/ColorWheelWidget.h"
#include "views/HuecastWidget.h"
#include "views/MoodSelectWidget.h"
#include "views/ProductsWidget.h"
#include "views/SearchWidget.h"
#include "views/TabBarWidget.h"
#include "views/TexturesWidget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTemporaryFile>
#include <QTextDocumentFragment>
#include <QTimer>

namespace Velmar {

// The one size backs setFixedSize and both size hints, so after construction layoutFor is fed 800
// by 600 and the background is decoded for that size.
const QSize MainWidget::s_fixedSize(800, 600);

namespace {

// Height of the header band: used for the band's rectangle, for the size the banner is decoded at,
// and for centring the banner when painting. The chooser starts one row below it.
const int s_headerHeight = 70;

// What a link label shows, without its markup.
QString shownTextOf(const QLabel *label)
{
    // The labels hold rich text with link markup. Measuring that text raw would count the tags as
    // visible characters and widen the label rectangles.
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

} // namespace

// Pure and static: the result depends only on the input, so tests can check the geometry without
// building widgets. QRect's bottom is top plus height minus 1. For example, with h = 600 and a 200
// by 15 motto, the rect is 201 by 17 and moveBottom(592) puts its top at 576.
MainWidget::Layout MainWidget::layoutFor(const LayoutInput &input)
{
    const int w = input.size.width();
    const int h = input.size.height();
    Layout layout;
    layout.header = QRect(0, 0, w, s_headerHeight);
    layout.zoomedPalette = QRect(0, 0, w, h);

    layout.motto = QRect(12, 0, input.motto.width() + 1, input.motto.height() + 2);
    layout.motto.moveBottom(h - 8);
    layout.copyright = QRect(0, 0, input.copyright.width() + 1, input.copyright.height() + 2);
    layout.copyright.moveRight(w - 14);
    layout.copyright.moveBottom(h - 8);

    // The header's bottom row is 69, so the chooser's top at 71 leaves one empty row under the
    // band.
    layout.chooser = QRect(QPoint(0, s_headerHeight + 1), input.chooser);
    const QRect &chooser = layout.chooser;
    // The wheel is centred in the chooser's column and set 10 pixels under it. For example, a
    // 200-wide chooser and a 180-wide wheel give a left edge of 10.
    layout.wheel = QRect(QPoint(chooser.left() + (chooser.width() - input.wheel.width()) / 2, chooser.bottom() + 10),
                         input.wheel);
    layout.moodStrip = QRect(
        QPoint(chooser.left() + (chooser.width() - input.moodStrip.width()) / 2, layout.wheel.bottom() + 10),
        input.moodStrip);
    // The search field leaves one text line plus 13 pixels at the bottom for the motto row. With h
    // = 600, a line height of 15 and a 24-high field, its top is 600 - 13 - 15 - 24 = 548.
    layout.search = QRect(QPoint(12, h - 13 - input.lineHeight - input.search.height()), input.search);
    // When the mood strip is hidden, the roller starts under the wheel instead. It takes the
    // search field's left and right edges and ends 7 pixels above the field.
    const int rollerTop = (input.moodVisible ? layout.moodStrip.bottom() : layout.wheel.bottom()) + 6;
    layout.cardRoller = QRect(QPoint(layout.search.left(), rollerTop),
                              QPoint(layout.search.right(), layout.search.top() - 7));

    // Since the chooser's left is 0, the right corner lands on w - 1. The tab bar spans the rest
    // of the width at the chooser's height; a 200-wide chooser gives columns 200 to 799.
    layout.tabBar = QRect(QPoint(chooser.right() + 1, chooser.top()), QPoint(chooser.left() + w - 1, chooser.bottom()));
    // The schemer rect starts directly under the tab bar, shifted one pixel right, and gets a
    // fixed height of 226 while keeping the tab bar's width.
    layout.schemer = layout.tabBar.translated(1, layout.tabBar.height());
    layout.schemer.setSize(QSize(layout.tabBar.width(), 226));
    // My palette fills the column from under the schemer down to the roller's bottom, so both
    // bottoms line up.
    layout.myPalette = QRect(QPoint(layout.schemer.left(), layout.schemer.bottom() + 1),
                             QPoint(layout.schemer.right(), layout.cardRoller.bottom()));
    return layout;
}

MainWidget::MainWidget(MainWidget *&instance, QWidget *parent)
    : QWidget(parent)
{
    // This is set before anything else, so every child built below can already reach this widget.
    instance = this;
    Global::registerMetaTypes();
    setObjectName(QStringLiteral("MainWidget"));
    setAttribute(Qt::WA_MouseTracking);
    setFixedSize(s_fixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::normalFont(Theme::FontSizeNormal));

    // The fallback exists before any id is registered, so taskButton() has something to return for
    // unknown ids. It stays hidden and never shows in the row.
    m_fallbackButton = new TaskButton(this);
    m_fallbackButton->hide();
    // Ids are unsigned, so -1 is never a registered id and each call appends. This gives the order
    // 1, 2, 3.
    registerTaskButton(1, -1);
    registerTaskButton(2, -1);
    registerTaskButton(3, -1);

    // The policy must exist before prepareForCollection, which calls collectionChanged on it and
    // would otherwise dereference null.
    m_readAheadPolicy = new ReadAheadPolicy(this);
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    // This runs while the labels are still null, so its link-text update is skipped and done at
    // the later updateLinkTexts call instead. It also decodes the background image that the
    // palette below uses, at the fixed size already set.
    prepareForCollection(collection);

    // Children that fill their background show the main background under them.
    QPalette ownPalette = palette();
    // Setting the brush for Window and Base in all three colour groups keeps children looking the
    // same when the window is inactive or disabled.
    const QBrush background(QPixmap::fromImage(m_backgroundImage));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        ownPalette.setBrush(group, QPalette::Window, background);
        ownPalette.setBrush(group, QPalette::Base, background);
    }
    setPalette(ownPalette);

    m_collectionChooser = new CollectionSelectWidget(this);
    m_colorWheel = new ColorWheelWidget(this);
    m_moodStrip = new MoodSelectWidget(this);
    m_searchField = new SearchWidget(this);
    // The policy gets the search field as soon as it exists. Its searchStarted signal is wired to
    // the policy later, in makeConnections.
    m_readAheadPolicy->setSearchField(m_searchField);
    m_cardRoller = new CardRollerWidget(this);
    m_tabBar = new TabBarWidget(this);
    m_colorSchemer = new ColorSchemerWidget(this);
    m_colorSchemer->hide();
    m_sarnexSchemer = new ColorSchemerSarnexeWidget(this);
    m_sarnexSchemer->hide();
    m_huecast = new HuecastWidget(this);
    m_huecast->hide();
    m_textures = new TexturesWidget(this);
    m_textures->hide();
    m_products = new ProductsWidget(this);
    m_products->hide();
    m_myPalette = new MyPaletteWidget(this);
    m_myPaletteFull = new MyPaletteFullWidget(this);
    m_myPaletteFull->hide();
    // The animation moves the zoomed palette's position and is owned by this widget.
    m_zoomAnimation = new QPropertyAnimation(m_myPaletteFull, "pos", this);

    // Only ids 1 and 2 get a localized text here; id 3 is left as it is.
    updateTaskButtonTexts(collection);
    connectChecked(taskButton(1), SIGNAL(clicked()), this, SLOT(saveButtonClicked()));
    connectChecked(taskButton(2), SIGNAL(clicked()), this, SLOT(loadButtonClicked()));
    connectChecked(taskButton(3), SIGNAL(clicked()), this, SLOT(helpButtonClicked()));

    m_copyrightLabel = new QLabel(this);
    m_mottoLabel = new QLabel(this);
    for (QLabel *label : {m_copyrightLabel, m_mottoLabel}) {
        // With external links off, a click emits linkActivated, which the linkActivated slot
        // handles, instead of Qt opening the href itself.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label->setOpenExternalLinks(false);
        label->setFont(Theme::normalFont(Theme::FontSizeSmaller));
    }
    // Now that both labels exist, their texts can be filled; recalculateLayout measures these
    // texts.
    updateLinkTexts(collection);

    m_paletteFileDialog = new QFileDialog(this);
    // Both filters read as a localized name followed by the pattern, for example "Palette files
    // (*.palette)".
    m_paletteFilter = QStringLiteral("%1 (*.palette)")
                          .arg(Localizer::getTextByKey(collection, LocalizerKeys::KeyOfCommonFiledialogPalettefileFiltername));
    m_textFilter = QStringLiteral("%1 (*.txt)")
                       .arg(Localizer::getTextByKey(collection, LocalizerKeys::KeyOfCommonFiledialogTextfileFiltername));

    // The layout must come after the link texts, since it measures them, and after every child
    // exists, since it reads and sets their geometry.
    recalculateLayout();
    // prepareForCollection has already stored a tab page when the collection offers one.
    displayTabPageFor(Settings::tabPage(collection));
    // A colour dragged towards the roller or My palette may be dropped.
    m_cardRoller->installEventFilter(this);
    m_myPalette->installEventFilter(this);

    m_dizevizWatcher = new QFileSystemWatcher(this);
    // The watcher is made with its signals blocked before prepareDizevizWatcher adds the current
    // collection's paths.
    m_dizevizWatcher->blockSignals(true);
    prepareDizevizWatcher();

    // Connections come after every child exists: connectChecked records a null sender or receiver
    // as a failure.
    makeConnections();
    // The chooser shows or hides its Dizeviz button from the start.
    emit onDizevizFileChanged(m_dizevizFile);
}

MainWidget::~MainWidget()
{
    // The global is cleared only when it still points here, so a newer main widget registered
    // meanwhile is left alone.
    if (Global::g_mainWidget == this)
        Global::g_mainWidget = nullptr;
    // The children go after this part of the object; what they or the
    // application report while they go must not reach its slots.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
    // Disconnecting each child's signals to this widget keeps their teardown from calling slots of
    // a half-destroyed object.
    for (QObject *child : children())
        disconnect(child, nullptr, this, nullptr);
    // The jobs reading ahead are asked to stop, and never waited for: the
    // pool waits for them once the application goes.
    delete m_readAheadPolicy;
    // Deleting the policy here removes it from the children list, so QObject's teardown does not
    // delete it again. Nulling the pointer keeps later code from using it.
    m_readAheadPolicy = nullptr;
    // The files stay for the browser that may still be reading them.
    for (QTemporaryFile *file : qAsConst(m_linkFiles)) {
        // With auto-remove off, deleting the QTemporaryFile object closes it but leaves the file
        // on disk.
        file->setAutoRemove(false);
        delete file;
    }
}

QSize MainWidget::sizeHint() const
{
    return s_fixedSize;
}

QSize MainWidget::minimumSizeHint() const
{
    return s_fixedSize;
}

bool MainWidget::connectChecked(const QObject *sender, const char *signal, const QObject *receiver, const char *method)
{
    // The count goes up for every attempt, failed ones included, so connectionCount() is the
    // number of attempts and failedConnections() the ones that went wrong.
    ++m_connectionCount;
    // A null sender or receiver never reaches connect; it goes straight to the failure record.
    if (sender && receiver && connect(sender, signal, receiver, method))
        return true;
    // SIGNAL() and SLOT() put a digit before the signature.
    const QString description = QStringLiteral("%1 %2 -> %3 %4")
                                    .arg(QLatin1String(sender ? sender->metaObject()->className() : "(none)"),
                                         QLatin1String(signal ? signal + 1 : ""),
                                         QLatin1String(receiver ? receiver->metaObject()->className() : "(none)"),
                                         QLatin1String(method ? method + 1 : ""));
    // For example, an entry reads "TaskButton clicked() -> MainWidget saveButtonClicked()" once
    // the digits are skipped.
    m_failedConnections.append(description);
    qWarning("MainWidget: connection failed: %s", qPrintable(description));
    return false;
}

void MainWidget::makeConnections()
{
    connectChecked(m_collectionChooser, SIGNAL(collectionSelectedInteractively(QUuid)), this,
                   SLOT(collectionChangedInteractively(QUuid)));
    // The constructor emits this signal once right after makeConnections, so the chooser learns
    // the first Dizeviz file path.
    connectChecked(this, SIGNAL(onDizevizFileChanged(QString)), m_collectionChooser, SLOT(dizevizFileChanged(QString)));
    connectChecked(m_colorWheel, SIGNAL(segmentChangedInteractively(int)), this,
                   SLOT(segmentChangedInteractivelyByWheel(int)));
    connectChecked(m_moodStrip, SIGNAL(moodFilterChangedInteractively(Mood)), this,
                   SLOT(moodFilterChangedInteractively(Mood)));
    connectChecked(m_moodStrip, SIGNAL(exteriorFilterChangedInteractively(bool)), this,
                   SLOT(exteriorFilterChangedInteractively(bool)));
    connectChecked(m_moodStrip, SIGNAL(showMtoChangedInteractively(bool)), this,
                   SLOT(showMtoChangedInteractively(bool)));
    connectChecked(m_cardRoller, SIGNAL(roll(Direction)), this, SLOT(rollCards(Direction)));
    connectChecked(m_cardRoller, SIGNAL(pageChangedInteractively(int)), this, SLOT(pageChangedInteractively(int)));
    connectChecked(m_cardRoller, SIGNAL(rowChangedInteractively(int)), this, SLOT(rowChangedInteractively(int)));
    connectChecked(m_cardRoller, SIGNAL(collectionSelectedInteractively(QUuid)), this,
                   SLOT(collectionChangedInteractively(QUuid)));
    connectChecked(m_searchField, SIGNAL(roll(Direction)), this, SLOT(rollCards(Direction)));
    connectChecked(m_searchField, SIGNAL(searchForPhrase(QString)), this, SLOT(searchForPhrase(QString)));
    // The search field's start goes to the policy directly, not through a slot of this widget.
    connectChecked(m_searchField, SIGNAL(searchStarted(QUuid)), m_readAheadPolicy, SLOT(searchStarted(QUuid)));
    connectChecked(m_tabBar, SIGNAL(tabPageSelected(TabBarPage)), this, SLOT(tabPageSelected(TabBarPage)));
    connectChecked(m_colorSchemer, SIGNAL(schemeKindChangedInteractively(SchemeKind)), this,
                   SLOT(schemeKindChangedInteractively(SchemeKind)));
    connectChecked(m_colorSchemer, SIGNAL(schemeNeutralSubKindChangedInteractively(SchemeKind)), this,
                   SLOT(schemeNeutralSubKindChangedInteractively(SchemeKind)));
    connectChecked(this, SIGNAL(savePaletteTo(PaletteFileFormat,QString)), m_myPalette,
                   SLOT(savePaletteTo(PaletteFileFormat,QString)));
    connectChecked(this, SIGNAL(loadPaletteFrom(PaletteFileFormat,QString)), m_myPalette,
                   SLOT(loadPaletteFrom(PaletteFileFormat,QString)));
    connectChecked(m_myPalette, SIGNAL(myPaletteChanged()), this, SLOT(onMyPaletteChanged()));
    connectChecked(m_myPalette, SIGNAL(myPaletteSelectionChanged()), this, SLOT(onMyPaletteSelectionChanged()));
    connectChecked(m_myPalette, SIGNAL(zoomMyPaletteClicked()), this, SLOT(zoomMyPaletteClicked()));
    connectChecked(m_myPaletteFull, SIGNAL(backButtonClicked()), this, SLOT(unzoomMyPaletteClicked()));
    // Every view but the zoomed palette reloads on a collection switch.
    const QList<QObject *> followers{m_collectionChooser, m_colorWheel, m_moodStrip,    m_cardRoller,
                                     m_searchField,       m_tabBar,     m_colorSchemer, m_sarnexSchemer,
                                     m_huecast,           m_textures,   m_products,     m_myPalette};
    // Each of the twelve followers gets the same collection-change signal.
    for (QObject *follower : followers)
        connectChecked(this, SIGNAL(selectedCollectionChanged(QUuid)), follower, SLOT(selectedCollectionChanged(QUuid)));
    connectChecked(m_collectionChooser, SIGNAL(dizevizItemSelectedInteractively(QUuid,DB::ColorEntry)), this,
                   SLOT(dizevizItemSelectedInteractively(QUuid,DB::ColorEntry)));
    connectChecked(m_copyrightLabel, SIGNAL(linkActivated(QString)), this, SLOT(linkActivated(QString)));
    connectChecked(m_mottoLabel, SIGNAL(linkActivated(QString)), this, SLOT(linkActivated(QString)));
    // Focus changes come from the application object; the destructor disconnects it from this
    // widget before the children go.
    connectChecked(qApp, SIGNAL(focusChanged(QWidget*,QWidget*)), this, SLOT(onKeyboardFocusChanged(QWidget*,QWidget*)));
}

void MainWidget::prepareForCollection(const QUuid &collection)
{
    // The system-wide background is the same for every collection: decoded
    // once for the widget's size.
    if (m_backgroundImage.isNull() || m_backgroundRequestSize != size()) {
        m_backgroundRequestSize = size();
        m_backgroundImage = Theme::getImageByKey(Theme::KeyOfWidgetMainBackgroundImage, size());
    }
    // The banner is decoded per collection, at the widget's width and the header band's height.
    m_headerImage = Theme::getImageByKey(collection, Theme::KeyOfHeaderImage, QSize(width(), s_headerHeight));
    m_headerLink = CollectionSettings::headerLink(collection);

    // Only when no page is stored is the first page of the collection's order that it offers
    // stored. If it offers none, the stored page stays TabBarPageNone.
    if (Settings::tabPage(collection) == TabBarPageNone) {
        const TabBarPages available = CollectionSettings::availableTabBarPages(collection);
        const QVector<TabBarPage> order = CollectionSettings::tabBarPagesOrder(collection);
        for (TabBarPage page : order) {
            if (available.testFlag(page)) {
                Settings::setTabPage(collection, page);
                break;
            }
        }
    }
    // With no stored scheme, the first scheme of the collection's order is stored, or SchemeNone
    // when that order is empty.
    if (Settings::schemeKind(collection) == SchemeNone) {
        const QVector<SchemeKind> schemes = CollectionSettings::schemesOrder(collection);
        Settings::setSchemeKind(collection, schemes.isEmpty() ? SchemeNone : schemes.first());
    }

    // During the constructor's first call these labels do not exist yet.
    if (m_copyrightLabel && m_mottoLabel)
        updateLinkTexts(collection);

    // The next paint starts the reads ahead for this collection.
    m_readAheadPolicy->collectionChanged(collection);

    // Both paths are cleared first, so a collection without Dizeviz leaves them empty rather than
    // keeping the previous collection's.
    m_dizevizFolder.clear();
    m_dizevizFile.clear();
    if (CollectionSettings::dizevizAvailable(collection)) {
        m_dizevizFolder = CollectionSettings::dizevizWatchFolder(collection);
        // The file path is the watch folder, the platform's separator, then the collection's file
        // name.
        m_dizevizFile = m_dizevizFolder + QDir::separator() + CollectionSettings::dizevizWatchFileName(collection);
    }
}

void MainWidget::updateTaskButtonTexts(const QUuid &collection)
{
    // The contains test avoids calling setText on the null pointer that value() gives for a
    // missing id.
    if (m_taskButtons.contains(1))
        m_taskButtons.value(1)->setText(Localizer::getTextByKey(collection, LocalizerKeys::KeyOfMypalettePaletteSave));
    if (m_taskButtons.contains(2))
        m_taskButtons.value(2)->setText(Localizer::getTextByKey(collection, LocalizerKeys::KeyOfMypalettePaletteLoad));
}

void MainWidget::updateLinkTexts(const QUuid &collection)
{
    buildDecoratedLinkTextFor(m_copyrightLabel, QStringLiteral("links/copyright"),
                              Localizer::getTextByKey(collection, LocalizerKeys::KeyOfColorPaletteCopyright));
    buildDecoratedLinkTextFor(m_mottoLabel, QStringLiteral("links/motto"),
                              Localizer::getTextByKey(collection, LocalizerKeys::KeyOfColorPaletteMotto));
}

void MainWidget::recalculateLayout()
{
    // The collection is taken from the settings, not passed in, so these must already name the
    // current collection when this runs.
    const QUuid collection = Settings::uuidOfLastUsedCollection();
    const bool moodVisible = CollectionSettings::moodVisible(collection);
    // Visibility is set before measuring, because layoutFor places the roller under the strip or
    // the wheel depending on it.
    m_moodStrip->setVisible(moodVisible);

    LayoutInput input;
    input.size = size();
    input.moodVisible = moodVisible;
    input.chooser = m_collectionChooser->size();
    input.wheel = m_colorWheel->size();
    // The strip lays itself out first so that its size hint reflects the current contents.
    m_moodStrip->recalculateUiLayout();
    input.moodStrip = m_moodStrip->sizeHint();
    input.search = m_searchField->size();
    // One font serves both texts, since the constructor gives both labels the same font.
    const QFontMetrics metrics(m_copyrightLabel->font());
    input.motto = metrics.size(Qt::TextSingleLine, shownTextOf(m_mottoLabel));
    input.copyright = metrics.size(Qt::TextSingleLine, shownTextOf(m_copyrightLabel));
    input.lineHeight = metrics.height();
    const Layout layout = layoutFor(input);

    m_headerBand = layout.header;
    m_searchRect = layout.search;
    m_myPaletteFull->setGeometry(layout.zoomedPalette);
    m_mottoLabel->setGeometry(layout.motto);
    m_copyrightLabel->setGeometry(layout.copyright);
    // The chooser, wheel and search field keep their own sizes and are only moved; every other
    // child gets the whole computed rectangle.
    m_collectionChooser->move(layout.chooser.topLeft());
    m_colorWheel->move(layout.wheel.topLeft());
    m_moodStrip->setGeometry(layout.moodStrip);
    m_searchField->move(layout.search.topLeft());
    m_cardRoller->setGeometry(layout.cardRoller);
    m_tabBar->setGeometry(layout.tabBar);
    // All five tab pages share one rectangle; displayTabPageFor decides which of them shows.
    m_colorSchemer->setGeometry(layout.schemer);
    m_sarnexSchemer->setGeometry(layout.schemer);
    m_huecast->setGeometry(layout.schemer);
    m_textures->setGeometry(layout.schemer);
    m_products->setGeometry(layout.schemer);
    m_myPalette->setGeometry(layout.myPalette);
    // The field blends into the window.
    m_searchField->setBackgroundImage(m_backgroundImage.copy(m_searchField->geometry()));
    // The task row comes last: it is placed from the search rectangle and My palette's edges set
    // just above.
    recalculateTaskButtonsLayout();
}

void MainWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The background is drawn at the origin, so its pixels line up with the slices given to
    // children.
    painter.drawImage(0, 0, m_backgroundImage);
    // The banner is centred in the header band. For example, a 600 by 50 banner in an 800-wide
    // widget is drawn at x 100 and y 10.
    if (!m_headerImage.isNull())
        painter.drawImage((width() - m_headerImage.width()) / 2, (s_headerHeight - m_headerImage.height()) / 2,
                          m_headerImage);
    // The line between the chooser's column and the tab pages.
    const QRect chooser = m_collectionChooser->geometry();
    painter.setPen(QColor(188, 188, 188));
    // The separator runs one column right of the chooser, from the chooser's top down to the
    // bottom of the widget.
    painter.drawLine(chooser.right() + 1, chooser.top(), chooser.right() + 1, height());

    // This runs on every paint, not only the first.
    m_readAheadPolicy->painted();
}

void MainWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The hand cursor shows only while a header link exists and the pointer is inside the header
    // band.
    const bool onLink = !m_headerLink.isEmpty() && m_headerBand.contains(event->position().toPoint());
    setCursor(onLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    // The header is opened through the same slot as the labels, under the key "links/header".
    if (!m_headerLink.isEmpty() && m_headerBand.contains(event->position().toPoint()))
        linkActivated(QStringLiteral("links/header"));
}

void MainWidget::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first.
    QWidget::resizeEvent(event);
    // The children exist only once the constructor has made them.
    if (m_myPalette)
        recalculateLayout();
}

void MainWidget::onKeyboardFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    const bool editBox = now
        && ((m_searchField && now == static_cast<QWidget *>(m_searchField->textField()))
            || (m_myPalette && now == static_cast<QWidget *>(m_myPalette->descriptionField())));
    if (editBox)
        emit anEditBoxGotFocus();
    else
        emit anEditBoxLostFocus();
}

void MainWidget::onMyPaletteChanged()
{
    // This relays My palette's change to whoever listens to the main widget.
    emit myPaletteChanged();
}

void MainWidget::onMyPaletteSelectionChanged()
{
    // This relays My palette's selection change in the same way.
    emit myPaletteSelectionChanged();
}

void MainWidget::readAheadNearestColor(const QColor &color)
{
    // The policy decides when this colour's nearest chips are read ahead.
    m_readAheadPolicy->readAheadNearestColor(color);
}

bool MainWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only a drag the roller takes may end in a drop it matches; a chip
    // dragged from the roller to My palette needs no table.
    if (event->type() == QEvent::DragEnter
        && (watched == static_cast<QObject *>(m_cardRoller) || watched == static_cast<QObject *>(m_myPalette))
        && CardRollerWidget::acceptsDrag(static_cast<QDragEnterEvent *>(event)->mimeData()))
        m_readAheadPolicy->readMatchTableAhead();
    // The filter never consumes an event; the watched widgets still get their drag enters.
    return QWidget::eventFilter(watched, event);
}

} // namespace Velmar
