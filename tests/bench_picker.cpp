// Times a pick call as the host makes it: picker-host loads the plug-in
// folder, calls PluginMain with selector 1, and tells when the picker has
// painted its first frame and how much resident memory the plug-in has
// added to the host process by then. Each run makes two calls in one
// process; the runs are separate processes, so every first call is a cold
// one. It runs on the demo collection, then on generated decks of 5,000,
// 30,000 and 100,000 chips (each file beside the demo collection, the big
// deck selected), and measures as a floor how long a process of its own
// takes to paint a window with a label and a line edit. On the generated
// decks a call with a host colour also times the offer of the nearest
// chips after the picker's wait. Run by hand, like the other benchmarks; it
// needs no display.
//
// On each generated deck it then plays what a user does through the host:
// the picker shown and closed with nothing typed (the process's processor
// time and peak resident memory), the search field clicked into and three
// keys typed, at once and 500 ms apart (each key's time, and the peak
// memory), and the close right after the keys, while the whole list of
// suggestions may still be read, beside a close with nothing read. Then
// it types G, S, A, Z and F, and longer texts whose first suggestion has a
// twin in another case, each at once and 100 to 500 ms after the field is
// clicked, with Down and Up right after the text typed at once, and SQLite's
// own LIKE statement on the same columns beside the text. Given a
// plug-in folder beside, it plays the same with that plug-in in processes
// of their own, alternated with this one's, and prints both.
//
// Last on each deck, the busy core: the host pinned to one core, once alone
// on it and once beside a process of normal priority that keeps it busy, as
// another program would: the search field pressed, "G" typed and Ctrl+Down
// pressed; the nearest chips offered for a red host colour and one of them
// picked; a colour dragged onto the roller and dropped. On the biggest deck,
// the picker's main widget in a process of this program's pinned to one
// core: the repaint gap after Z typed at once into the search field (from
// the key's handling to the event loop's next idle, the repaint done), and
// how long another program's commit waits beside the interface kept busy
// while the colour-match table is read ahead.
//
//   bench_picker [runs] [plug-in folder beside]   (default 11 runs)

#include "BusyInterface.h"
#include "DemoCollection.h"
#include "GeneratedCollection.h"
#include "IdleEventLoop.h"
#include "PlainPrefixStatement.h"
#include "TestEnvironment.h"

#include "database/DBManager.h"
#include "inc/VelmarTypes.h"
#include "plugin/MainWidget.h"
#include "services/CollectionSettings.h"
#include "services/DragDropHelper.h"
#include "services/Global.h"
#include "services/Settings.h"
#include "views/CardRollerWidget.h"
#include "views/SearchWidget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include <sched.h>

namespace {

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

const QString bareWindowOption = QStringLiteral("--bare-window");
const QString busyLoopOption = QStringLiteral("--busy-loop");
const QString mainWidgetOption = QStringLiteral("--main-widget");

// In a process of its own: from the application object to the first frame
// of a window with a label and a line edit, printed in milliseconds.
int paintBareWindow(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Colour")));
    layout->addWidget(new QLineEdit);
    struct FirstPaint : QObject {
        QElapsedTimer *clock;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                // Once the frame is flushed, as the host measures it.
                QTimer::singleShot(0, [this] {
                    QTextStream(stdout) << "bare window first frame after " << clock->nsecsElapsed() / 1e6 << " ms\n";
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    } firstPaint;
    firstPaint.clock = &clock;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}

// In a process of its own, which the benchmark pins to one core: the main
// widget on the generated deck of `chips` in the look-up folder, and one
// figure printed. "gap": the milliseconds from the handling of Z typed
// into the search field 30 ms after it took the focus to the event loop's
// next idle, the repaint done. "rollback", "truncate": the answer of
// another program's commit, with "truncate" also a TRUNCATE checkpoint of
// the log, told to go as the interface gets busy for 3 s in one handler
// while the colour-match table is read ahead for a drag.
int measureMainWidget(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5)
        return 2;
    TestEnvironment::isolate();
    const QUuid big = GeneratedCollection::bigDeckUuid(arguments.at(3).toInt());
    const QString figure = arguments.at(4);
    if (Velmar::Global::InitializePrerequisites(QString(), arguments.at(2)) != 0)
        return 1;
    Velmar::Settings::setUuidOfLastUsedCollection(big);
    Velmar::DBManager::selectedCollectionChanged(big);
    Velmar::CollectionSettings::selectedCollectionChanged(big);
    QTextStream out(stdout);

    if (figure == QLatin1String("gap")) {
        std::unique_ptr<Velmar::MainWidget> main(Velmar::Global::createMainWidget(nullptr, nullptr));
        main->show();
        QApplication::setActiveWindow(main.get());
        QElapsedTimer clock;
        clock.start();
        IdleEventLoop::runUntil([&clock] { return clock.elapsed() >= 500; });
        QLineEdit *field = main->searchField()->textField();
        field->setFocus(Qt::MouseFocusReason);
        clock.restart();
        IdleEventLoop::runUntil([&clock] { return clock.elapsed() >= 30; });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        // The first idle once the field has painted the key.
        struct Repaint : QObject {
            bool painted = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                painted = painted || event->type() == QEvent::Paint;
                return false;
            }
        } repaint;
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
        clock.restart();
        field->installEventFilter(&repaint);
        qint64 idleNs = -1;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &repaint,
                         [&] {
                             if (idleNs < 0 && repaint.painted)
                                 idleNs = clock.nsecsElapsed();
                         });
        if (!IdleEventLoop::runUntil([&idleNs] { return idleNs >= 0; }, 10000))
            return 1;
        out << "gap " << QString::number(double(idleNs) / 1e6, 'f', 3) << "\n";
        return 0;
    }

    const QString file = Velmar::DBManager::s_installed_collections.value(big).databaseName;
    QProcess writer;
    QStringList writerArguments{QStringLiteral("commit"), file, QStringLiteral("1000")};
    if (figure == QLatin1String("truncate"))
        writerArguments << QStringLiteral("--log") << QStringLiteral("truncate");
    writer.start(QStringLiteral(COLLECTION_FILE_PROCESS), writerArguments);
    if (!writer.waitForReadyRead(20000) || writer.readLine().trimmed() != "ready") {
        QTextStream(stderr) << "the writer is not ready: " << writer.readAllStandardError() << "\n";
        return 1;
    }
    std::unique_ptr<Velmar::MainWidget> main(Velmar::Global::createMainWidget(nullptr, nullptr));
    main->show();
    IdleEventLoop::runUntil([&main] { return main->isVisible(); });
    BusyInterface busy(3000, 0, 0, [&writer] {
        writer.write("go\n");
        writer.waitForBytesWritten(1000);
    });
    const std::unique_ptr<QMimeData> data(Velmar::DragDropHelper::buildMimeData(
        Velmar::DragDropHelper::buildColorData(Velmar::DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main->cardRoller(), &enter);
    if (!IdleEventLoop::runUntil([&busy] { return busy.done(); }, 30000)
        || !IdleEventLoop::runUntil([&writer] { return writer.state() == QProcess::NotRunning; }, 20000)) {
        QTextStream(stderr) << "the interface's busy spell or the writer did not end\n";
        return 1;
    }
    out << QString::fromLatin1(writer.readAllStandardOutput()).trimmed() << "\n";
    return 0;
}

struct Runs {
    QHash<QString, QVector<double>> milliseconds; // by "1 first frame", "2 returned", ...
    QHash<QString, QVector<double>> mebibytes;
};

// The host's environment: a home of its own, the collections of one
// machine-wide folder.
QProcessEnvironment hostEnvironment(const QProcessEnvironment &base, const QTemporaryDir &home,
                                    const QString &machineFolder)
{
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), machineFolder);
    return environment;
}

// The runs of picker-host on the collections of one machine-wide folder.
bool runHost(const QProcessEnvironment &base, const QString &machineFolder, int runs, Runs &result)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = hostEnvironment(base, home, machineFolder);

    // "timing: call 1 first frame after 151.0 ms, resident 27.0 MiB above ..."
    const QRegularExpression line(
        QStringLiteral("^timing: call (\\d) (first frame|returned) after ([0-9.]+) ms, resident ([0-9.]+) MiB"),
        QRegularExpression::MultilineOption);
    for (int run = 0; run < runs; ++run) {
        QProcess host;
        host.setProcessEnvironment(environment);
        // No colour to match: the picker only opens, and is closed once it
        // has surely painted.
        host.start(QStringLiteral(PICKER_HOST),
                   {QStringLiteral("--calls"), QStringLiteral("2"), QStringLiteral("--space"), QStringLiteral("5"),
                    QStringLiteral("--act"), QStringLiteral("close"), QStringLiteral("--act-delay"),
                    QStringLiteral("300"), QStringLiteral("--timing")});
        if (!host.waitForFinished(120000) || host.exitCode() != 0) {
            QTextStream(stderr) << "bench_picker: picker-host failed: " << host.readAllStandardError() << "\n";
            return false;
        }
        const QString output = QString::fromUtf8(host.readAllStandardOutput());
        auto matches = line.globalMatch(output);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString key = match.captured(1) + QLatin1Char(' ') + match.captured(2);
            result.milliseconds[key].append(match.captured(3).toDouble());
            result.mebibytes[key].append(match.captured(4).toDouble());
        }
    }
    if (result.milliseconds.value(QStringLiteral("1 first frame")).size() != runs
        || result.milliseconds.value(QStringLiteral("2 first frame")).size() != runs) {
        QTextStream(stderr) << "bench_picker: a call painted no frame\n";
        return false;
    }
    return true;
}

// A call with a red host colour that no generated chip comes near, so that
// the picker offers its nearest chips once it has waited after its first
// frame; the offer is declined and the picker closed. The host tells the
// first frame's time; when the offer shows is taken from the moment its
// line arrives, beside the arrival of the first frame's line (bench_views
// times the offer from the start of the wait itself).
struct Offers {
    QVector<double> firstFrame;     // ms after the call starts
    QVector<double> afterFirstFrame; // ms from the first frame to the offer
};

bool runHostWithColour(const QProcessEnvironment &base, const QString &machineFolder, int runs, Offers &result)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = hostEnvironment(base, home, machineFolder);
    const QRegularExpression frameLine(QStringLiteral("^timing: call 1 first frame after ([0-9.]+) ms"));
    for (int run = 0; run < runs; ++run) {
        QProcess host;
        host.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        host.start(QStringLiteral(PICKER_HOST),
                   {QStringLiteral("--space"), QStringLiteral("0"), QStringLiteral("--c"), QStringLiteral("65535,0,0,0"),
                    QStringLiteral("--act"), QStringLiteral("await:Nearest colours"), QStringLiteral("--act"),
                    QStringLiteral("close"), QStringLiteral("--act"), QStringLiteral("close"),
                    QStringLiteral("--act-delay"), QStringLiteral("200"), QStringLiteral("--timing")});
        double frame = -1.0;
        qint64 frameArrived = -1;
        qint64 offerArrived = -1;
        for (;;) {
            const bool more = host.waitForReadyRead(120000);
            while (host.canReadLine()) {
                const QString line = QString::fromUtf8(host.readLine()).trimmed();
                const qint64 now = clock.nsecsElapsed();
                const QRegularExpressionMatch match = frameLine.match(line);
                if (match.hasMatch() && frameArrived < 0) {
                    frame = match.captured(1).toDouble();
                    frameArrived = now;
                } else if (line.startsWith(QLatin1String("shown: Velmar::SelectNearestColorDialog"))
                           && offerArrived < 0) {
                    offerArrived = now;
                }
            }
            if (!more)
                break;
        }
        // Already finished once it has nothing more to read.
        if (host.state() != QProcess::NotRunning)
            host.waitForFinished(120000);
        if (host.state() != QProcess::NotRunning || host.exitCode() != 0 || frameArrived < 0 || offerArrived < 0) {
            QTextStream(stderr) << "bench_picker: the call with a host colour offered no chips: "
                                << host.readAllStandardError() << "\n";
            return false;
        }
        result.firstFrame.append(frame);
        result.afterFirstFrame.append(double(offerArrived - frameArrived) / 1e6);
    }
    return true;
}


// One run of the host on a deck, the actions timed: what it printed.
struct Played {
    double cpuMs = -1.0;
    double peakMiB = -1.0;
    double returnedMs = -1.0;
    QVector<double> startedMs; // by action
    QVector<double> tookMs;
};

bool playOnce(const QProcessEnvironment &environment, const QString &plugin, const QStringList &options, Played &out)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    QStringList arguments = options;
    arguments << QStringLiteral("--timing");
    if (!plugin.isEmpty())
        arguments << plugin;
    host.start(QStringLiteral(PICKER_HOST), arguments);
    if (!host.waitForFinished(120000) || host.exitCode() != 0) {
        QTextStream(stderr) << "bench_picker: picker-host failed: " << host.readAllStandardError()
                            << host.readAllStandardOutput() << "\n";
        return false;
    }
    const QString output = QString::fromUtf8(host.readAllStandardOutput());
    const QRegularExpression action(
        QStringLiteral("^timing: call 1 action (\\d+) started after ([0-9.]+) ms, took ([0-9.]+) ms"),
        QRegularExpression::MultilineOption);
    const QRegularExpression returned(QStringLiteral("^timing: call 1 returned after ([0-9.]+) ms"),
                                      QRegularExpression::MultilineOption);
    const QRegularExpression process(
        QStringLiteral("^timing: process processor time ([0-9.]+) ms, peak resident ([0-9.]+) MiB"),
        QRegularExpression::MultilineOption);
    auto actions = action.globalMatch(output);
    while (actions.hasNext()) {
        const QRegularExpressionMatch match = actions.next();
        const int index = match.captured(1).toInt() - 1;
        if (index >= out.tookMs.size()) {
            out.tookMs.resize(index + 1);
            out.startedMs.resize(index + 1);
        }
        out.startedMs[index] = match.captured(2).toDouble();
        out.tookMs[index] = match.captured(3).toDouble();
    }
    const QRegularExpressionMatch returnedMatch = returned.match(output);
    const QRegularExpressionMatch processMatch = process.match(output);
    if (!returnedMatch.hasMatch() || !processMatch.hasMatch())
        return false;
    out.returnedMs = returnedMatch.captured(1).toDouble();
    out.cpuMs = processMatch.captured(1).toDouble();
    out.peakMiB = processMatch.captured(2).toDouble();
    return true;
}

// The figures of one plug-in on one deck, medians over the runs.
struct UserFigures {
    QVector<double> idleCpu, idlePeak, idleClose;
    QVector<double> keyAtOnce, laterKeysAtOnce, closeAfterKeys, peakAfterKeys;
    QVector<double> keyAfterLooking, laterKeysAfterLooking, peakAfterLooking;
};

// Where the picker dialog shows its search field.
const QString searchField = QStringLiteral("press:60,557");

bool playUserRun(const QProcessEnvironment &environment, const QString &plugin, UserFigures &figures)
{
    const auto keys = [](int delayMs) {
        return QStringList{QStringLiteral("--space"), QStringLiteral("5"), QStringLiteral("--act-delay"),
                           QString::number(delayMs), QStringLiteral("--act"), searchField, QStringLiteral("--act"),
                           QStringLiteral("type:a"), QStringLiteral("--act"), QStringLiteral("type:r"),
                           QStringLiteral("--act"), QStringLiteral("type:d"), QStringLiteral("--act"),
                           QStringLiteral("close")};
    };
    Played idle;
    // Shown, looked at, closed: nothing typed, the search field not even
    // clicked into, and the close once every read has long ended.
    if (!playOnce(environment, plugin,
                  {QStringLiteral("--space"), QStringLiteral("5"), QStringLiteral("--act-delay"), QStringLiteral("1500"),
                   QStringLiteral("--act"), QStringLiteral("close")},
                  idle)
        || idle.startedMs.size() < 1)
        return false;
    figures.idleCpu << idle.cpuMs;
    figures.idlePeak << idle.peakMiB;
    figures.idleClose << idle.returnedMs - idle.startedMs.at(0);
    Played atOnce;
    if (!playOnce(environment, plugin, keys(30), atOnce) || atOnce.tookMs.size() < 5)
        return false;
    figures.keyAtOnce << atOnce.tookMs.at(1);
    figures.laterKeysAtOnce << qMax(atOnce.tookMs.at(2), atOnce.tookMs.at(3));
    figures.closeAfterKeys << atOnce.returnedMs - atOnce.startedMs.at(4);
    figures.peakAfterKeys << atOnce.peakMiB;
    Played looking;
    if (!playOnce(environment, plugin, keys(500), looking) || looking.tookMs.size() < 5)
        return false;
    figures.keyAfterLooking << looking.tookMs.at(1);
    figures.laterKeysAfterLooking << qMax(looking.tookMs.at(2), looking.tookMs.at(3));
    figures.peakAfterLooking << looking.peakMiB;
    return true;
}

// Typing into the search field: each text typed the given time after the
// field is clicked (30 ms: at once), then Down and Up as long after it.
// Beside single letters, texts whose first suggestion has a twin that
// differs only in case on that deck ("F" on the biggest): such a text must
// not wait for the whole list.
QStringList typedTexts(int chips)
{
    QStringList texts = QStringList{"G", "S", "A", "Z", "F"} + GeneratedCollection::textsFirstSuggestingACaseTwin(chips);
    texts.removeDuplicates();
    return texts;
}

const QVector<int> typingDelaysMs{30, 100, 200, 300, 500};

struct TypingFigures {
    // By text, then by delay: each text's time over the runs.
    QVector<QVector<QVector<double>>> keys;
    QVector<QVector<double>> downAfterKeyAtOnce;
    QVector<QVector<double>> upAfterDown;
};

bool playTypingRuns(const QProcessEnvironment &environment, const QString &plugin, const QStringList &texts, int runs,
                    TypingFigures &figures)
{
    figures.keys = QVector<QVector<QVector<double>>>(texts.size(), QVector<QVector<double>>(typingDelaysMs.size()));
    figures.downAfterKeyAtOnce = QVector<QVector<double>>(texts.size());
    figures.upAfterDown = QVector<QVector<double>>(texts.size());
    for (int run = 0; run < runs; ++run) {
        for (int text = 0; text < texts.size(); ++text) {
            for (int delay = 0; delay < typingDelaysMs.size(); ++delay) {
                Played played;
                const QStringList actions{QStringLiteral("--space"), QStringLiteral("5"), QStringLiteral("--act-delay"),
                                          QString::number(typingDelaysMs.at(delay)), QStringLiteral("--act"), searchField,
                                          QStringLiteral("--act"), QStringLiteral("type:") + texts.at(text).toLower(),
                                          QStringLiteral("--act"), QStringLiteral("key:Down"), QStringLiteral("--act"),
                                          QStringLiteral("key:Up"), QStringLiteral("--act"), QStringLiteral("close")};
                if (!playOnce(environment, plugin, actions, played) || played.tookMs.size() < 5)
                    return false;
                figures.keys[text][delay] << played.tookMs.at(1);
                if (delay == 0) {
                    figures.downAfterKeyAtOnce[text] << played.tookMs.at(2);
                    figures.upAfterDown[text] << played.tookMs.at(3);
                }
            }
        }
    }
    return true;
}

// Each figure, and beside it the other plug-in's when it was played; the
// text typed at once also beside SQLite's own statement on the same file.
void reportTyping(QTextStream &out, int chips, const QString &file, const QStringList &texts, int runs,
                  const TypingFigures &figures, const TypingFigures &beside)
{
    const bool besides = !beside.keys.isEmpty();
    const auto ms = [besides](const QVector<double> &values, const QVector<double> &other) {
        QString text = QString::number(median(values), 'f', 1) + QStringLiteral(" ms");
        if (besides)
            text += QStringLiteral(" (beside: ") + QString::number(median(other), 'f', 1) + QStringLiteral(" ms)");
        return text;
    };
    for (int text = 0; text < texts.size(); ++text) {
        const auto key = [&](const TypingFigures &of, int delay) {
            return of.keys.isEmpty() ? QVector<double>() : of.keys.at(text).at(delay);
        };
        const auto after = [&](const QVector<QVector<double>> &of) {
            return of.isEmpty() ? QVector<double>() : of.at(text);
        };
        const double plain = PlainPrefixStatement::milliseconds(file, texts.at(text));
        out << "  " << chips << " chips, \"" << texts.at(text)
            << "\" typed at once (30 ms after the field is clicked): " << ms(key(figures, 0), key(beside, 0))
            << " (median of " << runs << " runs; target under 30 ms); SQLite's own LIKE statement on the same columns: "
            << QString::number(plain, 'f', 1) << " ms, "
            << (plain > 0 ? QString::number(median(key(figures, 0)) / plain, 'f', 2) : QStringLiteral("failed"))
            << "x (target within 1.2x for the first key at 100,000 chips)\n";
        out << "  " << chips << " chips, Down 30 ms after it: " << ms(after(figures.downAfterKeyAtOnce), after(beside.downAfterKeyAtOnce))
            << ", Up 30 ms after that: " << ms(after(figures.upAfterDown), after(beside.upAfterDown)) << " (medians of "
            << runs << " runs; target under 1 ms each)\n";
        out << "  " << chips << " chips, \"" << texts.at(text) << "\" typed";
        for (int delay = 1; delay < typingDelaysMs.size(); ++delay)
            out << (delay > 1 ? "," : "") << " " << typingDelaysMs.at(delay) << " ms after the field is clicked: "
                << ms(key(figures, delay), key(beside, delay));
        out << " (medians of " << runs << " runs; target under 30 ms each)\n";
    }
    out.flush();
}

double bareWindowFloor(const QProcessEnvironment &environment, int runs)
{
    const QRegularExpression line(QStringLiteral("bare window first frame after ([0-9.]+) ms"));
    QVector<double> milliseconds;
    for (int run = 0; run < runs; ++run) {
        QProcess bare;
        bare.setProcessEnvironment(environment);
        bare.start(QCoreApplication::applicationFilePath(), {bareWindowOption});
        if (!bare.waitForFinished(60000))
            return 0.0;
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bare.readAllStandardOutput()));
        if (match.hasMatch())
            milliseconds.append(match.captured(1).toDouble());
    }
    return median(milliseconds);
}

// The busy core: processes started pinned to one core, and a process of
// this program's that keeps that core busy at normal priority while it
// lives.
class BusyCore
{
public:
    explicit BusyCore(int core)
        : m_core(core)
    {
    }
    ~BusyCore() { setBusy(false); }

    bool setBusy(bool busy)
    {
        if (!busy) {
            if (m_loop) {
                m_loop->kill();
                m_loop->waitForFinished(10000);
                m_loop.reset();
            }
            return true;
        }
        m_loop = std::make_unique<QProcess>();
        pin(*m_loop);
        m_loop->start(QCoreApplication::applicationFilePath(), {busyLoopOption});
        return m_loop->waitForStarted(10000);
    }
    void pin(QProcess &process) const
    {
        const int core = m_core;
        process.setChildProcessModifier([core] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            sched_setaffinity(0, sizeof one, &one);
        });
    }

private:
    int m_core;
    std::unique_ptr<QProcess> m_loop;
};

// One pinned run of the host: the times its action lines tell, and when
// the offer of the nearest chips arrived after the first frame's line.
struct PinnedRun {
    QVector<double> startedMs;
    QVector<double> tookMs;
    double offerAfterFrameMs = -1.0;
};

bool playPinned(const QProcessEnvironment &environment, const BusyCore &core, const QStringList &options,
                PinnedRun &out)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    core.pin(host);
    QElapsedTimer clock;
    clock.start();
    host.start(QStringLiteral(PICKER_HOST), QStringList(options) << QStringLiteral("--timing"));
    const QRegularExpression action(QStringLiteral("^timing: call 1 action (\\d+) started after ([0-9.]+) ms, took ([0-9.]+) ms"));
    qint64 frameArrived = -1;
    qint64 offerArrived = -1;
    QString output;
    for (;;) {
        const bool more = host.waitForReadyRead(300000);
        while (host.canReadLine()) {
            const QString line = QString::fromUtf8(host.readLine()).trimmed();
            const qint64 now = clock.nsecsElapsed();
            output += line + QLatin1Char('\n');
            if (line.startsWith(QLatin1String("timing: call 1 first frame")) && frameArrived < 0)
                frameArrived = now;
            else if (line.startsWith(QLatin1String("shown: Velmar::SelectNearestColorDialog")) && offerArrived < 0)
                offerArrived = now;
            const QRegularExpressionMatch match = action.match(line);
            if (match.hasMatch()) {
                const int index = match.captured(1).toInt() - 1;
                out.startedMs.resize(qMax(int(out.startedMs.size()), index + 1));
                out.tookMs.resize(out.startedMs.size());
                out.startedMs[index] = match.captured(2).toDouble();
                out.tookMs[index] = match.captured(3).toDouble();
            }
        }
        if (!more)
            break;
    }
    if (host.state() != QProcess::NotRunning)
        host.waitForFinished(300000);
    if (host.state() != QProcess::NotRunning || host.exitCode() != 0) {
        QTextStream(stderr) << "bench_picker: a pinned picker-host run failed: " << output
                            << host.readAllStandardError() << "\n";
        return false;
    }
    if (frameArrived >= 0 && offerArrived >= 0)
        out.offerAfterFrameMs = double(offerArrived - frameArrived) / 1e6;
    return true;
}

// The last core this process may run on; -1 when none is known.
int lastAllowedCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int core = -1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                core = cpu;
        }
    }
    return core;
}

// The figures of the busy core on one deck, each beside the same on the
// core alone; medians of `runs`.
bool playBusyCore(const QProcessEnvironment &environment, int chips, int runs, QTextStream &out)
{
    const int core = lastAllowedCore();
    if (core < 0) {
        QTextStream(stderr) << "bench_picker: no core to pin the host to\n";
        return false;
    }
    BusyCore busyCore(core);
    const std::unique_ptr<QMimeData> dropped(Velmar::DragDropHelper::buildMimeData(
        Velmar::DragDropHelper::buildColorData(Velmar::DragSourceHuecast, QColor(10, 20, 30), QString(), QString())));
    const QString dragged = QStringLiteral("Velmar::CardRollerWidget:%1:%2")
                                .arg(Velmar::DragDropHelper::MimeType,
                                     QString::fromLatin1(dropped->data(Velmar::DragDropHelper::MimeType).toHex()));
    const auto act = [](const QStringList &actions, int delayMs) {
        QStringList options{QStringLiteral("--act-delay"), QString::number(delayMs)};
        for (const QString &action : actions)
            options << QStringLiteral("--act") << action;
        return options;
    };
    // The field pressed, "G" typed and Ctrl+Down pressed: from the press to the
    // end of the Down.
    const QStringList search = QStringList{QStringLiteral("--space"), QStringLiteral("5")}
        + act({searchField, QStringLiteral("type:G"), QStringLiteral("key:Ctrl+Down"), QStringLiteral("close")}, 30);
    // A red host colour: the offer after the picker's wait, the nearest
    // chip picked from it (the first of the dialog's two rows of three).
    // The picker shows the chip once the dialog's loop has ended: the pick
    // lasts until the host can play its next action, less the delay.
    const int pickDelayMs = 20;
    const QStringList offer = QStringList{QStringLiteral("--space"), QStringLiteral("0"), QStringLiteral("--c"),
                                          QStringLiteral("65535,0,0,0")}
        + act({QStringLiteral("await:Nearest colours"), QStringLiteral("press:60,40"), QStringLiteral("close")},
              pickDelayMs);
    // A colour dragged onto the roller, which starts the read of the
    // colour-match table, and dropped 30 ms later.
    const QStringList drop = QStringList{QStringLiteral("--space"), QStringLiteral("5")}
        + act({QStringLiteral("drag:") + dragged, QStringLiteral("drop:") + dragged, QStringLiteral("close")}, 30);

    // By figure: the quiet core's times, then the busy core's.
    QVector<double> times[2][4];
    for (int run = 0; run < runs; ++run) {
        for (int busy = 0; busy < 2; ++busy) {
            if (!busyCore.setBusy(busy == 1))
                return false;
            PinnedRun searched;
            PinnedRun offered;
            PinnedRun dropped;
            const bool played = playPinned(environment, busyCore, search, searched)
                && playPinned(environment, busyCore, offer, offered)
                && playPinned(environment, busyCore, drop, dropped);
            busyCore.setBusy(false);
            if (!played || searched.tookMs.size() < 3 || offered.tookMs.size() < 3 || dropped.tookMs.size() < 2
                || offered.offerAfterFrameMs < 0) {
                QTextStream(stderr) << "bench_picker: a busy-core run played not every action\n";
                return false;
            }
            times[busy][0] << searched.startedMs.at(2) + searched.tookMs.at(2) - searched.startedMs.at(0);
            times[busy][1] << offered.offerAfterFrameMs;
            times[busy][2] << offered.startedMs.at(2) - offered.startedMs.at(1) - pickDelayMs;
            times[busy][3] << dropped.tookMs.at(1);
        }
    }
    const char *names[4] = {"the field pressed, \"G\" typed and Ctrl+Down pressed, from the press to its end",
                            "the nearest chips of a red host colour offered, after the first frame",
                            "a chip picked from the offer, to the host's next action (10 ms steps)",
                            "a colour dropped on the roller 30 ms after it entered"};
    for (int figure = 0; figure < 4; ++figure) {
        const double quiet = median(times[0][figure]);
        const double busy = median(times[1][figure]);
        out << "  " << chips << " chips, one core kept busy by another process: " << names[figure] << ": "
            << QString::number(busy, 'f', 1) << " ms (alone on the core: " << QString::number(quiet, 'f', 1)
            << " ms) (median of " << runs << " runs; target within 2.5x alone plus 1 s: under "
            << QString::number(2.5 * quiet + 1000.0, 'f', 1) << " ms)\n";
    }
    out.flush();
    return true;
}

// The main widget pinned to one core, each figure a process of its own
// (measureMainWidget): the repaint gap after a key, and another program's
// commit beside the busy interface; medians of `runs`.
bool playMainWidgetOnOneCore(const QProcessEnvironment &environment, const QString &folder, int chips, int runs,
                             QTextStream &out)
{
    const BusyCore core(lastAllowedCore());
    const QRegularExpression answer(QStringLiteral("^(gap|ok|busy) ([0-9.]+)"), QRegularExpression::MultilineOption);
    const QStringList figures{QStringLiteral("gap"), QStringLiteral("rollback"), QStringLiteral("truncate")};
    QVector<double> milliseconds[3];
    int busy[3] = {0, 0, 0};
    // The log mode last: the picker's readers keep the file from leaving it.
    for (int figure = 0; figure < figures.size(); ++figure) {
        for (int run = 0; run < runs; ++run) {
            QProcess measured;
            measured.setProcessEnvironment(environment);
            core.pin(measured);
            measured.start(QCoreApplication::applicationFilePath(),
                           {mainWidgetOption, folder, QString::number(chips), figures.at(figure)});
            const QRegularExpressionMatch match =
                measured.waitForFinished(120000) && measured.exitCode() == 0
                ? answer.match(QString::fromUtf8(measured.readAllStandardOutput()))
                : QRegularExpressionMatch();
            if (!match.hasMatch()) {
                QTextStream(stderr) << "bench_picker: the main widget on one core gave no figure: "
                                    << measured.readAllStandardError() << "\n";
                return false;
            }
            milliseconds[figure] << match.captured(2).toDouble();
            if (match.captured(1) == QLatin1String("busy"))
                ++busy[figure];
        }
    }
    out << "  " << chips << " chips, one core: the repaint after Z typed at once, from the key's handling to the "
        << "event loop's next idle: " << QString::number(median(milliseconds[0]), 'f', 2) << " ms (median of "
        << runs << " runs; target under 0.5 ms)\n";
    const char *names[2] = {"another program's commit", "another program's commit and TRUNCATE checkpoint"};
    for (int figure = 1; figure < 3; ++figure) {
        out << "  " << chips << " chips, one core: " << names[figure - 1]
            << " beside the interface busy 3 s in one handler while the table is read ahead, its wait: "
            << QString::number(median(milliseconds[figure]), 'f', 1) << " ms, the longest "
            << QString::number(*std::max_element(milliseconds[figure].begin(), milliseconds[figure].end()), 'f', 1)
            << " ms, " << busy[figure] << " of " << runs << " given up after 1 s (median of " << runs
            << " runs; target under 1000 ms each)\n";
    }
    out.flush();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == bareWindowOption)
        return paintBareWindow(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == mainWidgetOption)
        return measureMainWidget(argc, argv);
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == busyLoopOption) {
        // Killed by the benchmark once its run is over.
        for (volatile unsigned spins = 0;; spins = spins + 1) {
        }
    }

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 11;
    const QString beside = app.arguments().size() > 2 ? QFileInfo(app.arguments().at(2)).absoluteFilePath() : QString();
    if (runs < 1 || app.arguments().size() > 3 || (!beside.isEmpty() && !QFileInfo(beside).isDir())) {
        err << "usage: bench_picker [runs] [plug-in folder beside]\n";
        return 2;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QT_PLUGIN_PATH"));

    // The machine-wide collection folder and a home of the bench's own.
    QTemporaryDir machine;
    QString error;
    const QString collections = QStringLiteral("Tavo Rindel/Hueform/SQLite");
    if (!machine.isValid() || !DemoCollection::write(machine.filePath(collections), &error)) {
        err << "bench_picker: the demo collection could not be written: " << error << "\n";
        return 1;
    }
    Runs demo;
    if (!runHost(environment, machine.path(), runs, demo))
        return 1;

    auto report = [&](const QString &name, const QString &target, double value, const QString &unit) {
        out << name << ": " << QString::number(value, 'f', 1) << " " << unit << " (median of " << runs
            << " runs; target " << target << ")\n";
    };
    const QString first = QStringLiteral("1 first frame");
    const QString second = QStringLiteral("2 first frame");
    out << "PluginMain selector 1 through picker-host, demo collection, offscreen:\n";
    report(QStringLiteral("  to the first painted frame, first call in the process"), QStringLiteral("under 150 ms"),
           median(demo.milliseconds.value(first)), QStringLiteral("ms"));
    report(QStringLiteral("  to the first painted frame, second call in the same process"),
           QStringLiteral("under 150 ms"), median(demo.milliseconds.value(second)), QStringLiteral("ms"));
    report(QStringLiteral("  resident memory added at the first frame, first call"), QStringLiteral("under 38.1 MiB, 40 MB"),
           median(demo.mebibytes.value(first)), QStringLiteral("MiB"));
    report(QStringLiteral("  resident memory added at the first frame, second call"), QStringLiteral("under 38.1 MiB, 40 MB"),
           median(demo.mebibytes.value(second)), QStringLiteral("MiB"));
    report(QStringLiteral("  resident memory added after the first call returned"), QStringLiteral("none set"),
           median(demo.mebibytes.value(QStringLiteral("1 returned"))), QStringLiteral("MiB"));
    report(QStringLiteral("  resident memory added after the second call returned"), QStringLiteral("none set"),
           median(demo.mebibytes.value(QStringLiteral("2 returned"))), QStringLiteral("MiB"));
    out.flush();

    // The targets were set where the floor took 10 ms; each is also given
    // as a multiple of the floor, for machines of another speed.
    const double floor = bareWindowFloor(environment, runs);
    out << "Generated decks, each file beside the demo collection, the big deck selected (floor: a process of its own "
           "paints a window with a label and a line edit in "
        << QString::number(floor, 'f', 1) << " ms, median of " << runs << " runs):\n";
    const QHash<int, double> firstFrameTargets{{30000, 150.0}, {100000, 400.0}};
    const QHash<int, double> memoryTargets{{30000, 36.0}};
    // The picker's wait between its first frame and the pick; the wait
    // starts as the first frame is done.
    const double pickWaitMs = 100.0;
    for (int chips : {5000, 30000, 100000}) {
        QTemporaryDir generated;
        Runs deck;
        if (!generated.isValid()
            || !GeneratedCollection::writeBesideDemo(generated.filePath(collections), chips, &error)) {
            err << "bench_picker: the generated collection of " << chips << " chips could not be written: " << error
                << "\n";
            return 1;
        }
        if (!runHost(environment, generated.path(), runs, deck))
            return 1;
        const double frame = median(deck.milliseconds.value(first));
        const double memory = median(deck.mebibytes.value(first));
        const QString frameTarget = firstFrameTargets.contains(chips)
            ? QStringLiteral("under %1 ms, %2x the floor").arg(firstFrameTargets.value(chips)).arg(firstFrameTargets.value(chips) / 10.0)
            : QStringLiteral("none set");
        out << "  " << chips << " chips, to the first painted frame, first call: " << QString::number(frame, 'f', 1)
            << " ms, " << QString::number(floor > 0 ? frame / floor : 0.0, 'f', 1) << "x the floor (median of " << runs
            << " runs; target " << frameTarget << ")\n";
        out << "  " << chips << " chips, resident memory added at the first frame, first call: "
            << QString::number(memory, 'f', 1) << " MiB (median of " << runs << " runs; target "
            << (memoryTargets.contains(chips) ? QStringLiteral("under %1 MiB").arg(memoryTargets.value(chips))
                                              : QStringLiteral("none set"))
            << ")\n";
        Offers offers;
        if (!runHostWithColour(environment, generated.path(), runs, offers))
            return 1;
        const double offerFrame = median(offers.firstFrame);
        const double afterFrame = median(offers.afterFirstFrame);
        out << "  " << chips << " chips, host colour red: the nearest chips offered "
            << QString::number(offerFrame + afterFrame, 'f', 1) << " ms after the call starts, "
            << QString::number(afterFrame, 'f', 1) << " ms after the first frame (medians of " << runs
            << " runs; target under " << pickWaitMs + 30.0 << " ms after the first frame: the wait and 30 ms)\n";
        out.flush();

        // What a user does, this plug-in's runs alternated with those of
        // the one beside.
        UserFigures mine;
        UserFigures theirs;
        QTemporaryDir home;
        const QProcessEnvironment deckEnvironment = hostEnvironment(environment, home, generated.path());
        for (int run = 0; run < runs; ++run) {
            if (!playUserRun(deckEnvironment, QString(), mine)
                || (!beside.isEmpty() && !playUserRun(deckEnvironment, beside, theirs)))
                return 1;
        }
        const auto figure = [&](const QString &name, const QVector<double> &ours, const QVector<double> &other,
                                const QString &unit, const QString &target) {
            out << "  " << chips << " chips, " << name << ": " << QString::number(median(ours), 'f', 1) << " " << unit;
            if (!beside.isEmpty()) {
                out << " (beside: " << QString::number(median(other), 'f', 1) << " " << unit << ", "
                    << QString::number(median(other) > 0 ? median(ours) / median(other) : 0.0, 'f', 2) << "x)";
            }
            out << " (median of " << runs << " runs; target " << target << ")\n";
        };
        figure(QStringLiteral("shown and closed with nothing typed, processor time"), mine.idleCpu, theirs.idleCpu,
               QStringLiteral("ms"), QStringLiteral("within 1.2x of the plug-in beside"));
        figure(QStringLiteral("shown and closed with nothing typed, peak resident memory"), mine.idlePeak,
               theirs.idlePeak, QStringLiteral("MiB"), QStringLiteral("within 1.2x of the plug-in beside"));
        figure(QStringLiteral("first key typed at once (30 ms after the field is clicked, 60 ms after the picker shows)"),
               mine.keyAtOnce, theirs.keyAtOnce, QStringLiteral("ms"), QStringLiteral("under 30 ms"));
        figure(QStringLiteral("the two keys after it"), mine.laterKeysAtOnce, theirs.laterKeysAtOnce,
               QStringLiteral("ms"), QStringLiteral("under 30 ms"));
        figure(QStringLiteral("first key typed 500 ms after the field is clicked"), mine.keyAfterLooking,
               theirs.keyAfterLooking, QStringLiteral("ms"), QStringLiteral("under 30 ms"));
        figure(QStringLiteral("the two keys after it"), mine.laterKeysAfterLooking, theirs.laterKeysAfterLooking,
               QStringLiteral("ms"), QStringLiteral("under 30 ms"));
        figure(QStringLiteral("peak resident memory once the search is used"), mine.peakAfterLooking,
               theirs.peakAfterLooking, QStringLiteral("MiB"), QStringLiteral("no higher than the plug-in beside"));
        figure(QStringLiteral("close right after the keys, to the call's return"), mine.closeAfterKeys,
               theirs.closeAfterKeys, QStringLiteral("ms"),
               QStringLiteral("within 5 ms of a close with nothing read: ")
                   + QString::number(median(mine.idleClose), 'f', 1) + QStringLiteral(" ms"));
        out.flush();

        // Each text at once and later, with Down and Up after it; a few
        // runs of each, as they are many.
        TypingFigures typing;
        TypingFigures typingBeside;
        const int typingRuns = qMin(runs, 5);
        const QStringList texts = typedTexts(chips);
        if (!playTypingRuns(deckEnvironment, QString(), texts, typingRuns, typing)
            || (!beside.isEmpty() && !playTypingRuns(deckEnvironment, beside, texts, typingRuns, typingBeside)))
            return 1;
        reportTyping(out, chips, GeneratedCollection::filePath(generated.filePath(collections), chips), texts,
                     typingRuns, typing, typingBeside);

        if (!playBusyCore(deckEnvironment, chips, qMin(runs, 5), out))
            return 1;
        // Last: the writer leaves the deck's file in the log mode.
        if (chips == 100000 && !playMainWidgetOnOneCore(environment, generated.filePath(collections), chips, runs, out))
            return 1;
    }
    return 0;
}
