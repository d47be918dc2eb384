// The built plug-in end to end: the stand-in host loads the plug-in folder
// from the build tree in a process of its own and calls PluginMain as the
// image editor would, with the demo collection installed where the plug-in
// looks for collections. The picker dialog's own calls are in
// tst_pickerhostdialog.

#include "PickerHostRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Every test runs the host process through m_host and checks its exit code, its standard output
// and its error text. Each _data slot supplies the rows of the test of the same name.
class tst_PickerHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pluginFolderExportsOnlyTheEntry();
    void helpNamesEveryAction();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void saysWhatToDoWithoutAWindowingPlatform_data();
    void saysWhatToDoWithoutAWindowingPlatform();
    void otherSelectorsDoNothing();
    void aboutBoxShowsAndCloses_data();
    void aboutBoxShowsAndCloses();
    void pickCallLeavesTheBlockAndMakesTheSwatchFolder_data();
    void pickCallLeavesTheBlockAndMakesTheSwatchFolder();
    void noCollectionReturnsPromptly_data();
    void noCollectionReturnsPromptly();
    void suitesBalancedOverSeveralCalls();
    void failureSwitches_data();
    void failureSwitches();
    void actionsNotPlayedFailTheRun_data();
    void actionsNotPlayedFailTheRun();
    void actionsThatCannotBePlayedFailTheRun_data();
    void actionsThatCannotBePlayedFailTheRun();
    void watchdogEndsAHang();

private:
    using Run = PickerHostRunner::Result;
    // Runs the host with the default environment. When withCollection is false, the demo
    // collection is not installed for the run.
    Run run(const QStringList &arguments, bool withCollection = true) const
    {
        return m_host.run(arguments, withCollection);
    }
    QString dataHome() const { return m_host.dataHome(); }

    // Set up once in initTestCase. init gives it a new home before each test, so settings and
    // created folders never carry over from one test to the next.
    PickerHostRunner m_host;
};

void tst_PickerHost::initTestCase()
{
    TestEnvironment::isolate();
    QString error;
    // If setup fails here, every test is skipped, and the error text says why.
    QVERIFY2(m_host.setUp(&error), qPrintable(error));
}

void tst_PickerHost::init()
{
    // Each test its own settings and data folder.
    QVERIFY(m_host.newHome());
}

void tst_PickerHost::pluginFolderExportsOnlyTheEntry()
{
    // The build supplies the folder path as a macro. The checks pin the folder's name and the two
    // files it must hold.
    const QDir folder(QStringLiteral(HUEFORM_PLUGIN_FOLDER));
    QCOMPARE(folder.dirName(), QStringLiteral("zumo.photoshop.addon"));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Contents/Resources/help/main.html"))).isFile());
    const QString library = folder.filePath(QStringLiteral("zumo.photoshop.addon.so"));
    QVERIFY(QFileInfo(library).isFile());

    QProcess nm;
    // With -D and --defined-only, nm lists only the dynamic symbols the library itself defines,
    // one per line, as address, type letter and name.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    QVERIFY(nm.waitForFinished(30000));
    QCOMPARE(nm.exitCode(), 0);
    QStringList symbols;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        symbols << line.section(QLatin1Char(' '), 1);
    // Exactly one symbol may be exported: PluginMain, in the text section (type T).
    QCOMPARE(symbols, QStringList{QStringLiteral("T PluginMain")});
}

void tst_PickerHost::helpNamesEveryAction()
{
    const Run result = run({QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.output.startsWith(QStringLiteral("Usage: picker-host [options] plug-in\n")), qPrintable(result.output));
    // Folded as the parser folds the help: one line of words.
    const QString help = result.output.simplified();
    for (const char *action : {"close (", "click:<text> (", "invoke:<slot> (", "key:<key> (", "type:<text> (",
                               "screenshot:<file> (", "await:<class or title> (", "press:<x>,<y> (", "buttons ("}) {
        QVERIFY2(help.contains(QLatin1String(action)), action);
    }
}

void tst_PickerHost::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Rows 1 to 3 give out-of-range values for --calls and --watchdog; row 4 gives one component
    // too many for --c. Each row adds a valid "--act close", so only the bad value is to blame.
    QTest::newRow("no calls") << QStringList{"--calls", "0", "--act", "close"};
    QTest::newRow("more calls than the host makes") << QStringList{"--calls", "1001", "--act", "close"};
    QTest::newRow("no time for the watchdog") << QStringList{"--watchdog", "0", "--act", "close"};
    QTest::newRow("five components") << QStringList{"--c", "1,2,3,4,5", "--act", "close"};
}

void tst_PickerHost::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    // Exit code 2 is kept for rejected arguments, apart from 3 (watchdog), 4 (actions) and 5 (no
    // platform), which the other tests check.
    QVERIFY2(result.exitCode == 2, qPrintable(result.output + result.errors));
    QVERIFY2(result.errors.startsWith(QStringLiteral("picker-host: ")), qPrintable(result.errors));
    // Refused before the plug-in was called.
    QCOMPARE(result.output, QString());
}

void tst_PickerHost::saysWhatToDoWithoutAWindowingPlatform_data()
{
    using Environment = PickerHostRunner::Environment;
    QTest::addColumn<Environment>("environment");
    // reason is the text expected after the fixed prefix of the error message.
    QTest::addColumn<QString>("reason"); // empty when the picker opens
    // No display of either kind, nor a Wayland socket where one is looked
    // for; the host's options are those the README's users give.
    const Environment noDisplay{{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()},
                                {"WAYLAND_DISPLAY", QString()}, {"WAYLAND_SOCKET", QString()},
                                {"XDG_SESSION_TYPE", QString()}, {"XDG_RUNTIME_DIR", QStringLiteral("/nonexistent")}};
    // Copies noDisplay and changes only QT_QPA_PLATFORM, so each row differs from the bare case in
    // the platform alone.
    const auto with = [noDisplay](const QString &platform) {
        Environment environment = noDisplay;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        return environment;
    };
    QTest::newRow("no display") << noDisplay << "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    // Only the start of the reason is checked, because the list of installed platforms that
    // follows depends on the Qt build.
    QTest::newRow("a platform Qt lacks") << with("nosuch") << "Qt has no platform plug-in \"nosuch\" (installed: ";
    QTest::newRow("X without a display") << with("xcb") << "the platform \"xcb\" needs an X display";
    // A DISPLAY that nothing serves (an ssh session whose forwarding
    // failed, an Xvfb that has ended) is no display either.
    const QString unserved = TestEnvironment::unservedXDisplay();
    Environment unservedDisplay = noDisplay;
    unservedDisplay.insert(QStringLiteral("DISPLAY"), unserved);
    QTest::newRow("a display nobody serves")
        << unservedDisplay
        << "there is no display (no X server answers on the display \"" + unserved
               + "\" that DISPLAY names, and WAYLAND_DISPLAY is not set)";
    // Adding xcb to the unserved display makes the reason join both facts: the platform needs X,
    // and nothing answers on that display.
    unservedDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QTest::newRow("X on a display nobody serves")
        << unservedDisplay
        << "the platform \"xcb\" needs an X display, and no X server answers on the display \"" + unserved + "\"";
    // Qt tries the platforms named in turn: one that can be had is enough.
    QTest::newRow("a platform Qt lacks, then offscreen") << with("nosuch;offscreen") << QString();
}

void tst_PickerHost::saysWhatToDoWithoutAWindowingPlatform()
{
    QFETCH(PickerHostRunner::Environment, environment);
    QFETCH(QString, reason);
    // Space 5 with a single close action opens the main window and closes it at once.
    const Run result = m_host.run({"--space", "5", "--act", "close"}, true, {}, environment);
    if (reason.isEmpty()) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
        QVERIFY2(result.output.contains(QStringLiteral("shown: AddOnMainWindow")), qPrintable(result.output));
        return;
    }
    // Refused before the plug-in was called, instead of Qt's abort in it.
    QVERIFY2(result.exitCode == 5, qPrintable(QString::number(result.exitCode) + ": " + result.errors));
    QCOMPARE(result.output, QString());
    QVERIFY2(result.errors.startsWith(QStringLiteral("picker-host: no windowing platform for the plug-in's windows: ")
                                      + reason),
             qPrintable(result.errors));
    // Every refusal ends with the same advice on how to get a platform, whatever the reason.
    QVERIFY2(result.errors.endsWith(QStringLiteral("\nRun it on a display, under xvfb-run, with QT_QPA_PLATFORM=offscreen, "
                                                   "or through tools/run-picker.sh --offscreen.\n")),
             qPrintable(result.errors));
}

void tst_PickerHost::otherSelectorsDoNothing()
{
    const Run result = run({QStringLiteral("--selector"), QStringLiteral("2"), QStringLiteral("--c"),
                            QStringLiteral("1,2,3,4")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    // The common start runs (the host's result word was -1 before), nothing shows.
    QCOMPARE(result.output, QStringLiteral("application object built, plug-in attribute on\n"
                                           "library paths at exit: %1\n"
                                           "call 1: result 0, space 0, components 1,2,3,4\n"
                                           "suites: acquired 0, released 0\n")
                                .arg(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
}

void tst_PickerHost::aboutBoxShowsAndCloses_data()
{
    QTest::addColumn<QString>("action");
    // The three rows close the box through its button, the Return key and the window's own close.
    QTest::newRow("close button") << "click:Close";
    QTest::newRow("Return") << "key:Return";
    QTest::newRow("window closed") << "close";
}

void tst_PickerHost::aboutBoxShowsAndCloses()
{
    QFETCH(QString, action);
    const Run result = run({QStringLiteral("--selector"), QStringLiteral("0"), QStringLiteral("--act"), action,
                            QStringLiteral("--act-delay"), QStringLiteral("20")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    // The texts of the demo collection reached the box: the database driver
    // was found among Qt's own plug-ins.
    QCOMPARE(result.output, QStringLiteral("application object built, plug-in attribute on\n"
                                           "shown: Velmar::AboutBox \"About the colour picker\" 680x480\n"
                                           "action: %1\n"
                                           "library paths at exit: %2\n"
                                           "call 1: result 0, space 0, components 0,0,0,0\n"
                                           "suites: acquired 1, released 1\n")
                                .arg(action, QLibraryInfo::path(QLibraryInfo::PluginsPath)));
}

void tst_PickerHost::pickCallLeavesTheBlockAndMakesTheSwatchFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    // Host version 13 and version 9 each create their own swatch folder under the data home.
    // Version 14, and version 13 without the property suite, create none.
    QTest::newRow("version 13") << QStringList{"--host-version", "13"} << "Adobe/Adobe Photoshop CS6/Presets/Color Swatches";
    QTest::newRow("version 9") << QStringList{"--host-version", "9"} << "Adobe/Adobe Photoshop CS2/Presets/Color Swatches";
    QTest::newRow("version 14") << QStringList{"--host-version", "14"} << QString();
    QTest::newRow("no property suite") << QStringList{"--host-version", "13", "--no-property-procs"} << QString();
}

void tst_PickerHost::pickCallLeavesTheBlockAndMakesTheSwatchFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    // A grey in Lab: the picker offers the nearest chips, and both windows are closed.
    const Run result = run(arguments
                           + QStringList{"--space", "3", "--c", "5000,65336,200,0", "--prompt", "Pick", "--act",
                                         "await:Velmar::SelectNearestColorDialog", "--act", "close", "--act",
                                         "await:AddOnMainWindow", "--act", "close", "--act-delay", "20"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    QVERIFY2(result.output.contains(QStringLiteral("call 1: result 0, space 0, components 5000,65336,200,0\n")),
             qPrintable(result.output));
    QVERIFY(result.output.contains(QStringLiteral("shown: AddOnMainWindow \"Pick\" 800x600\n")));
    const QString adobe = dataHome() + QStringLiteral("/Adobe");
    // Checks the top folder under the data home, so no part of the path may be created when no
    // folder is expected.
    if (folder.isEmpty())
        QVERIFY(!QFileInfo::exists(adobe));
    else
        QVERIFY(QFileInfo(dataHome() + QLatin1Char('/') + folder).isDir());
}

void tst_PickerHost::noCollectionReturnsPromptly_data()
{
    QTest::addColumn<QString>("selector");
    QTest::newRow("about") << "0";
    QTest::newRow("pick") << "1";
}

void tst_PickerHost::noCollectionReturnsPromptly()
{
    QFETCH(QString, selector);
    // Without the collection, the watchdog (10) is left as a backstop; the plug-in must return by
    // itself.
    const Run result = run({QStringLiteral("--selector"), selector, QStringLiteral("--c"), QStringLiteral("9,8,7,6"),
                            QStringLiteral("--watchdog"), QStringLiteral("10")},
                           false);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    QVERIFY(!result.output.contains(QStringLiteral("shown:")));
    // Even a call that shows nothing acquires one suite and releases it again.
    QVERIFY2(result.output.contains(QStringLiteral("call 1: result 0, space 0, components 9,8,7,6\n"
                                                   "suites: acquired 1, released 1\n")),
             qPrintable(result.output));
    // Nothing was made for a call that did not start.
    QVERIFY(!QFileInfo::exists(dataHome() + QStringLiteral("/Adobe")));
    // Under 5000 ms is well inside the 10-second watchdog, so the return did not depend on it.
    QVERIFY2(result.milliseconds < 5000, qPrintable(QString::number(result.milliseconds)));
}

void tst_PickerHost::suitesBalancedOverSeveralCalls()
{
    const Run result = run({QStringLiteral("--calls"), QStringLiteral("3"), QStringLiteral("--c"),
                            QStringLiteral("52428,26214,13107,0"), QStringLiteral("--act"),
                            QStringLiteral("await:Velmar::SelectNearestColorDialog"), QStringLiteral("--act"),
                            QStringLiteral("close"), QStringLiteral("--act"), QStringLiteral("await:AddOnMainWindow"),
                            QStringLiteral("--act"), QStringLiteral("close"), QStringLiteral("--act-delay"),
                            QStringLiteral("20")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    // One application object is built per call, three in all.
    QCOMPARE(result.output.count(QStringLiteral("application object built")), 3);
    for (int call = 1; call <= 3; ++call) {
        // The suite counts add up across calls: call n reports n acquired and n released. This
        // shows each call releases what it took.
        QVERIFY(result.output.contains(
            QStringLiteral("call %1: result 0, space 0, components 52428,26214,13107,0\nsuites: acquired %1, released %1\n")
                .arg(call)));
    }
}

void tst_PickerHost::failureSwitches_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("acquired");
    // With no basic suite, or a failing acquire, nothing is acquired. The other two failures come
    // after one suite is acquired.
    QTest::newRow("no basic suite") << "--no-basic-suite" << 0;
    QTest::newRow("acquire fails") << "--acquire-fails" << 0;
    QTest::newRow("plug-in file look-up fails") << "--file-spec-fails" << 1;
    QTest::newRow("no property procs") << "--no-property-procs" << 1;
}

void tst_PickerHost::failureSwitches()
{
    QFETCH(QString, failure);
    QFETCH(int, acquired);
    // Whatever the failure, acquired and released must match.
    const QString suites = QStringLiteral("suites: acquired %1, released %1\n").arg(acquired);
    // The about box still opens: the plug-in's path only serves the help link.
    const Run about = run({failure, QStringLiteral("--selector"), QStringLiteral("0"), QStringLiteral("--act"),
                           QStringLiteral("click:Close"), QStringLiteral("--act-delay"), QStringLiteral("10")});
    QVERIFY2(about.exitCode == 0, qPrintable(about.output + about.errors));
    QVERIFY(about.output.contains(QStringLiteral("shown: Velmar::AboutBox")));
    // Both the about call and the pick call must end with their call line and the balanced suite
    // counts.
    QVERIFY2(about.output.endsWith(QStringLiteral("call 1: result 0, space 0, components 0,0,0,0\n") + suites),
             qPrintable(about.output));

    // A pick in space 5 that only opens the main window and closes it.
    const Run pick = run({failure, QStringLiteral("--space"), QStringLiteral("5"), QStringLiteral("--c"),
                          QStringLiteral("1,2,3,4"), QStringLiteral("--act"), QStringLiteral("close")});
    QVERIFY2(pick.exitCode == 0, qPrintable(pick.output + pick.errors));
    QVERIFY(pick.output.contains(QStringLiteral("shown: AddOnMainWindow")));
    QVERIFY2(pick.output.endsWith(QStringLiteral("call 1: result 0, space 0, components 1,2,3,4\n") + suites),
             qPrintable(pick.output));
}

void tst_PickerHost::actionsNotPlayedFailTheRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withCollection");
    QTest::addColumn<QStringList>("notPlayed");
    // The screenshot's file name is filled in by the test.
    QTest::newRow("the first action closes the about box")
        << QStringList{"--selector", "0", "--act", "click:Close", "--act", "click:Close", "--act", "screenshot:"} << true
        << QStringList{"click:Close", "screenshot:"};
    QTest::newRow("no collection, no window") << QStringList{"--act", "buttons", "--act", "screenshot:"} << false
                                              << QStringList{"buttons", "screenshot:"};
    QTest::newRow("a selector that shows nothing") << QStringList{"--selector", "2", "--act", "close"} << true
                                                   << QStringList{"close"};
    QTest::newRow("after a failed action")
        << QStringList{"--selector", "0", "--act", "click:No such button", "--act", "screenshot:"} << true
        << QStringList{"screenshot:"};
}

void tst_PickerHost::actionsNotPlayedFailTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withCollection);
    QFETCH(QStringList, notPlayed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString screenshot = folder.filePath(QStringLiteral("picture.png"));
    // The anchored pattern replaces only entries that are exactly "screenshot:", in both lists, so
    // the expected names match the arguments passed.
    for (QStringList *list : {&arguments, &notPlayed})
        list->replaceInStrings(QRegularExpression(QStringLiteral("^screenshot:$")), QStringLiteral("screenshot:") + screenshot);

    const Run result = run(arguments + QStringList{"--act-delay", "20", "--watchdog", "20"}, withCollection);
    // Exit code 4 marks a run where some action was not played, or failed.
    QVERIFY2(result.exitCode == 4, qPrintable(result.output + result.errors));
    // Each named when its call returns, in the order given.
    QString lines;
    for (const QString &action : qAsConst(notPlayed))
        lines += QStringLiteral("action not played: %1\n").arg(action);
    QVERIFY2(result.output.contains(lines + QStringLiteral("call 1: result 0")), qPrintable(result.output));
    // The count rules out any further not-played line beyond those listed.
    QCOMPARE(result.output.count(QStringLiteral("action not played: ")), notPlayed.size());
    // The screenshot action never ran, so no file was written.
    QVERIFY(!QFileInfo::exists(screenshot));
}

void tst_PickerHost::actionsThatCannotBePlayedFailTheRun_data()
{
    QTest::addColumn<QString>("action");
    // Each row is a key text or action word that the host cannot turn into an input event.
    QTest::newRow("a key name nobody knows") << "key:Retrun";
    QTest::newRow("a known modifier on an unknown key") << "key:Ctrl+Retrun";
    QTest::newRow("two keys, of which one would be pressed") << "key:Return, Escape";
    QTest::newRow("no key") << "key:";
    QTest::newRow("an action word nobody knows") << "shut";
}

void tst_PickerHost::actionsThatCannotBePlayedFailTheRun()
{
    QFETCH(QString, action);
    // The about box, whose Return would close it as the action after it does.
    const Run result = run({"--selector", "0", "--act", action, "--act", "close", "--act-delay", "20", "--watchdog", "20"});
    QVERIFY2(result.exitCode == 4, qPrintable(result.output + result.errors));
    QVERIFY2(result.output.contains(QStringLiteral("shown: Velmar::AboutBox \"About the colour picker\" 680x480\n"
                                                   "action failed: %1\n")
                                        .arg(action)),
             qPrintable(result.output));
    // The failure closed the box: nothing after it was played.
    QVERIFY2(result.output.contains(QStringLiteral("action not played: close\ncall 1: result 0")), qPrintable(result.output));
    // No action was reported as played.
    QVERIFY(!result.output.contains(QStringLiteral("action: ")));
}

void tst_PickerHost::watchdogEndsAHang()
{
    // An about box nobody closes. The watchdog leaves time for the box to
    // show on a slow build too (a sanitized one takes about a second).
    const Run result = run({QStringLiteral("--selector"), QStringLiteral("0"), QStringLiteral("--watchdog"),
                            QStringLiteral("5")});
    // Exit code 3 marks a run ended by the watchdog.
    QCOMPARE(result.exitCode, 3);
    QVERIFY(result.output.contains(QStringLiteral("shown: Velmar::AboutBox")));
    QVERIFY(result.output.endsWith(QStringLiteral("watchdog: the plug-in did not return in time\n")));
    // The plug-in never returned, so no call line was printed.
    QVERIFY(!result.output.contains(QStringLiteral("call 1:")));
}

// Runs the tests under a QCoreApplication. Windows only appear in the host's own process.
QTEST_GUILESS_MAIN(tst_PickerHost)
#include "tst_pickerhost.moc"
