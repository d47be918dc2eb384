/*
 * Runs pathwarden-host as a separate process for each case and checks its standard output,
 * standard error and exit status. Each case builds a PaneFixture for its scratch folder, script
 * folder, package and fake system programs. baseArguments gives the headless run its paths inside
 * that folder, and makeMachine adds a package whose pane bundle is linked in from the sample
 * package, with a fake system_profiler report listing one Example.app per folder. run puts the
 * chosen program folder first on PATH, fixes the locale and either sets the offscreen platform or
 * clears everything that would name a display. The statuses expected are 0 for success, 1 for an
 * unusable package or bundle, 2 for argument errors, 3 for a timeout, 4 for a row out of range, 5
 * for no windowing platform and 6 when the target cannot be recorded.
 */
#include "PaneFixture.h"
#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

// pathwarden-host as a real process: it loads the Pathwarden bundle of the
// sample package, and the fake system programs on PATH answer the search.
class tst_PathwardenHostProcess : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function, so all cases below share whatever
    // TestEnvironment::isolate sets up.
    void initTestCase() { TestEnvironment::isolate(); }

    void listsTheSampleMachinesInstallations();
    void picksARow();
    void reportsNothingFound();
    void showsFolderNamesLiterally();
    void failsWhenTheTargetCannotBeRecorded_data();
    void failsWhenTheTargetCannotBeRecorded();
    void quitsWhileAProgramHangs();
    void failsOnBadArguments_data();
    void failsOnBadArguments();
    void helpAndOptionErrorsNeedNoDisplay_data();
    void helpAndOptionErrorsNeedNoDisplay();
    void saysWhatToDoWithoutAWindowingPlatform_data();
    void saysWhatToDoWithoutAWindowingPlatform();

private:
    using Run = ProcessRun;
    // Runs pathwarden-host; without a display it has no platform plug-in
    // named and no X or Wayland display to connect to, except the X
    // display that xDisplay names for DISPLAY when given.
    static Run run(const QStringList &arguments, const QString &programFolder, bool display = true,
                   const QString &xDisplay = QString());
    // Gives the options a headless run needs, with the script folder, vpd file and system version
    // file all inside the fixture's folder; the package path still has to be appended last.
    static QStringList baseArguments(const PaneFixture &fixture);
    // The fixture's package with the built pane bundle as "Built.bundle",
    // the usual rule for "Example.app", and one application in each folder,
    // as the fixture's system_profiler reports them.
    static QStringList makeMachine(PaneFixture &fixture, const QStringList &folders);
};

namespace {
// Stands in the rows for a package of the test's own without a pane.
const char fixturePackage[] = "<package without its pane>";
} // namespace

tst_PathwardenHostProcess::Run tst_PathwardenHostProcess::run(const QStringList &arguments,
                                                              const QString &programFolder, bool display,
                                                              const QString &xDisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program folder comes first, so its fake system_profiler and lsregister are found before
    // any real ones, while /usr/bin and /bin still supply the ordinary tools.
    environment.insert("PATH", programFolder + ":/usr/bin:/bin");
    if (display) {
        // The offscreen plug-in lets the window and the headless run work with no display server
        // at all.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        // Clears each variable that Qt or the session could use to choose a platform or reach a
        // display, so the host finds none of its own.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"})
            environment.remove(name);
        // A runtime folder that does not exist leaves no place to find a Wayland socket in.
        environment.insert("XDG_RUNTIME_DIR", "/nonexistent");
        // An empty xDisplay leaves DISPLAY unset; a given one is the only display the host can
        // try.
        if (!xDisplay.isEmpty())
            environment.insert("DISPLAY", xDisplay);
    }
    // A fixed UTF-8 locale keeps the English texts compared below, and paths containing characters
    // such as '&', the same on every machine.
    environment.insert("LANG", "C.UTF-8");
    environment.insert("LC_ALL", "C.UTF-8");
    environment.remove("LANGUAGE");
    process.setProcessEnvironment(environment);
    return ProcessRun::of(process, PATHWARDEN_HOST, arguments);
}

QStringList tst_PathwardenHostProcess::baseArguments(const PaneFixture &fixture)
{
    return {"--headless", "--script-folder", fixture.path("scripts"), "--vpd-file", fixture.path("none.vpd"),
            "--system-version-file", fixture.path("none.plist")};
}

// Builds the fake machine: one Example.app per folder, a system_profiler that reports each of
// them, an lsregister that reports nothing, and a package whose rule matches them.
QStringList tst_PathwardenHostProcess::makeMachine(PaneFixture &fixture, const QStringList &folders)
{
    // Mimics the text layout of system_profiler: for {"One"} the report is "Applications:\n\n
    // Location: <fixture>/One/Example.app\n\n".
    QByteArray report = "Applications:\n\n";
    for (const QString &folder : folders) {
        // Each copy carries the identifier com.example, so it passes the rule's CFBundleIdentifier
        // condition.
        fixture.makeApp(fixture.path(folder), "Example.app", PaneFixture::appInfo("com.example", "2.0"));
        report += "      Location: " + fixture.path(folder).toUtf8() + "/Example.app\n\n";
    }
    fixture.makeProgram("system_profiler", report);
    fixture.makeProgram("lsregister", "");
    // The backslash makes the dot in the name pattern literal; the rule's third part names
    // install-target.sh.
    fixture.makePackage(PaneFixture::rule("Example\\.app", "CFBundleIdentifier == 'com.example'", "install-target.sh"),
                        PaneFixture::englishStrings());
    // A symbolic link lets the built pane bundle of the sample package load from the fixture's
    // package under the name Built.bundle.
    QFile::link(PATHWARDEN_SAMPLE_PACKAGE "/Contents/Plugins/Pathwarden.bundle",
                fixture.path("Test.pkg/Contents/Plugins/Built.bundle"));
    // --bundle picks the linked bundle, and the package path goes last as the one positional
    // argument.
    return baseArguments(fixture) << "--bundle" << "Built.bundle" << fixture.packagePath();
}

void tst_PathwardenHostProcess::listsTheSampleMachinesInstallations()
{
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // The sample machine's bin folder supplies the fake programs that describe its installations.
    const Run result = run(baseArguments(fixture) << PATHWARDEN_SAMPLE_PACKAGE, PATHWARDEN_SAMPLE_MACHINE "/bin");
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    // The rows show resolved paths, so the expected text resolves any symbolic links in the sample
    // machine's path too.
    const QString apps = QDir(PATHWARDEN_SAMPLE_MACHINE).canonicalPath() + "/Applications";
    const QString script = fixture.path("scripts/hueform-target-path.sh");
    // The CS3 copy is too old for the sample rule.
    QCOMPARE(result.output, "page: Target application\n"
                            "pane title: Target application\n"
                            "message: Several copies of the host application were found. "
                            "Choose the one the colour picker is installed for:\n"
                            "row 0 [x] " + apps + "/Adobe Photoshop 2024\n"
                            "row 1 [ ] " + apps + "/Adobe Photoshop 2023\n"
                            "previous: enabled\n"
                            "next: enabled\n"
                            "script: " + script + " (mode 0755)\n"
                            "#!/bin/sh\n"
                            "echo \"" + apps + "/Adobe Photoshop 2024\"\n");
}

void tst_PathwardenHostProcess::picksARow()
{
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // Rows count from 0, so --pick 1 checks the second copy, Photoshop 2023, and the script echoes
    // that folder instead.
    const Run result = run(baseArguments(fixture) << "--pick" << "1" << PATHWARDEN_SAMPLE_PACKAGE,
                           PATHWARDEN_SAMPLE_MACHINE "/bin");
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    const QString apps = QDir(PATHWARDEN_SAMPLE_MACHINE).canonicalPath() + "/Applications";
    QVERIFY(result.output.contains("row 1 [x] " + apps + "/Adobe Photoshop 2023\n"));
    QVERIFY(result.output.endsWith("#!/bin/sh\necho \"" + apps + "/Adobe Photoshop 2023\"\n"));

    // The sample lists only rows 0 and 1, so row 5 ends the run with status 4 and a message on
    // standard output.
    const Run missing = run(baseArguments(fixture) << "--pick" << "5" << PATHWARDEN_SAMPLE_PACKAGE,
                            PATHWARDEN_SAMPLE_MACHINE "/bin");
    QCOMPARE(missing.exitCode, 4);
    QVERIFY(missing.output.contains("no row 5 to pick"));
}

void tst_PathwardenHostProcess::reportsNothingFound()
{
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // A report with only its heading lists no copies: the pane turns Continue off and writes no
    // script.
    fixture.makeProgram("system_profiler", "Applications:\n");
    fixture.makeProgram("lsregister", "");
    const Run result = run(baseArguments(fixture) << PATHWARDEN_SAMPLE_PACKAGE, fixture.path("bin"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    QVERIFY(result.output.contains("message: No suitable copy of the host application was found."));
    QVERIFY(result.output.contains("previous: enabled\nnext: disabled\nscript: none\n"));
    // The fixture logs each call to a fake program, in order, so both searches are shown to run
    // even though neither finds anything.
    QCOMPARE(fixture.ranLog(), (QStringList{"system_profiler SPApplicationsDataType", "lsregister -dump"}));
}

void tst_PathwardenHostProcess::showsFolderNamesLiterally()
{
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // An '&' in a folder name has to reach the rows and the script unchanged.
    QStringList arguments = makeMachine(fixture, {"R&D One", "R&D Two"});
    const Run result = run(arguments << "--pick" << "1", fixture.path("bin"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.errors));
    // The message text comes from the fixture's strings and not from the sample package's.
    QVERIFY2(result.output.contains("message: MoreThanOneApp text\n"
                                    "row 0 [ ] " + fixture.path("R&D One") + "\n"
                                    "row 1 [x] " + fixture.path("R&D Two") + "\n"),
             qPrintable(result.output));
    QVERIFY(result.output.endsWith("echo \"" + fixture.path("R&D Two") + "\"\n"));
}

void tst_PathwardenHostProcess::failsWhenTheTargetCannotBeRecorded_data()
{
    QTest::addColumn<QString>("folder"); // the script folder, in the fixture's folder unless absolute
    QTest::addColumn<QStringList>("pick");
    // The test writes "blocker" as a plain file, so the script folder cannot be that path or any
    // path below it.
    QTest::newRow("a plain file") << "blocker" << QStringList();
    QTest::newRow("a folder below a plain file") << "blocker/scripts" << QStringList();
    // "missing" is never created, so the host has to fail without making the folder.
    QTest::newRow("a missing folder") << "missing" << QStringList();
    QTest::newRow("a folder nobody writes into") << "/proc" << QStringList();
    // Another choice is written to the same place, and fails as well.
    QTest::newRow("the second row picked") << "missing" << QStringList{"--pick", "1"};
}

void tst_PathwardenHostProcess::failsWhenTheTargetCannotBeRecorded()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, pick);
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.writeFile("blocker", "file");
    // Relative names are taken inside the fixture's folder; absolute ones such as /proc are used
    // as they are.
    const QString scriptFolder = QDir::isAbsolutePath(folder) ? folder : fixture.path(folder);
    QStringList arguments = baseArguments(fixture);
    // Overwrites only the value that follows --script-folder and keeps the other base arguments.
    arguments[arguments.indexOf("--script-folder") + 1] = scriptFolder;
    // For most rows pick is empty and adds nothing to the arguments.
    const Run result = run(arguments << pick << PATHWARDEN_SAMPLE_PACKAGE, PATHWARDEN_SAMPLE_MACHINE "/bin");
    // The pane says so and keeps Continue off; a caller that only looks at
    // the status learns it too.
    QVERIFY2(result.exitCode == 6, qPrintable(QString::number(result.exitCode) + ": " + result.output + result.errors));
    // The recording failure is reported ahead of the usual message about several copies.
    QVERIFY2(result.output.contains("message: The folder of the host application could not be recorded for the "
                                    "installation, so the colour picker cannot be installed now. Run this installer "
                                    "again later.\n"
                                    "message: Several copies of the host application were found."),
             qPrintable(result.output));
    // The last lines give the full path of the script that was not written, with Continue off.
    QVERIFY2(result.output.endsWith("previous: enabled\nnext: disabled\nscript: not written: " + scriptFolder
                                    + "/hueform-target-path.sh\n"),
             qPrintable(result.output));
}

void tst_PathwardenHostProcess::quitsWhileAProgramHangs()
{
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    QStringList arguments = makeMachine(fixture, {"One"});
    const QString pidFile = fixture.path("hung.pid");
    // This system_profiler writes its own PID, ignores SIGTERM and loops forever, so a plain TERM
    // signal cannot end it.
    fixture.makeProgram("system_profiler", "", 0,
                        "echo $$ > '" + pidFile + "'\ntrap '' TERM\nwhile :; do sleep 1; done");
    QElapsedTimer timer;
    timer.start();
    // A one-second timeout ends the wait for the hung search with status 3.
    const Run result = run(arguments << "--timeout" << "1", fixture.path("bin"));
    QCOMPARE(result.exitCode, 3);
    QVERIFY(result.output.contains("timed out waiting for the pane"));
    // Fifteen seconds is far above the one-second timeout but well short of an endless wait.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t program = pid_t(file.readAll().trimmed().toInt());
    QVERIFY(program > 0);
    // Signal 0 only tests whether the process exists; kill returns -1 once the hung program is
    // gone, and it has to be gone within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(::kill(program, 0), -1, 5000);
}

void tst_PathwardenHostProcess::failsOnBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // A missing package is an argument error (status 2), whereas a path that is not a package, or
    // a bundle the package lacks, parses but fails with status 1.
    QTest::newRow("no package") << QStringList{"--headless"} << 2;
    QTest::newRow("not a package") << QStringList{"--headless", "/nonexistent/Package.pkg"} << 1;
    QTest::newRow("other bundle") << QStringList{"--headless", "--bundle", "Other.bundle", PATHWARDEN_SAMPLE_PACKAGE}
                                  << 1;
    // A row that is not a number is also an argument error.
    QTest::newRow("bad row") << QStringList{"--headless", "--pick", "x", PATHWARDEN_SAMPLE_PACKAGE} << 2;
}

void tst_PathwardenHostProcess::failsOnBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // With the default display the offscreen platform is set, so only the arguments decide the
    // status.
    const Run result = run(arguments, fixture.path("bin"));
    QCOMPARE(result.exitCode, exitCode);
}

void tst_PathwardenHostProcess::helpAndOptionErrorsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage:" << "";
    // Help wins over a package that is named too, and it still exits with 0.
    QTest::newRow("help with a package") << QStringList{"-h", PATHWARDEN_SAMPLE_PACKAGE} << 0 << "--headless" << "";
    // Every argument error has the one status for bad arguments.
    QTest::newRow("unknown option") << QStringList{"--no-such-option", PATHWARDEN_SAMPLE_PACKAGE} << 2 << ""
                                    << "pathwarden-host: Unknown option 'no-such-option'. See --help.\n";
    // --pick placed last has no value to take.
    QTest::newRow("option without its value") << QStringList{PATHWARDEN_SAMPLE_PACKAGE, "--pick"} << 2 << ""
                                              << "Missing value after '--pick'";
    // Both no package and two packages report that exactly one package folder is needed, followed
    // by the usage text.
    QTest::newRow("no package") << QStringList{} << 2 << "" << "name one package folder\n\nUsage:";
    QTest::newRow("two packages") << QStringList{"a.pkg", "b.pkg"} << 2 << "" << "name one package folder\n\nUsage:";
    QTest::newRow("bad row") << QStringList{"--pick", "x", PATHWARDEN_SAMPLE_PACKAGE} << 2 << ""
                             << "--pick takes a row number";
    // The toolkit's own options are accepted and left to it.
    QTest::newRow("toolkit options") << QStringList{"-style", "fusion", "-reverse", "--platform=offscreen", "--help"}
                                     << 0 << "Usage:" << "";
    // A toolkit option that takes a value consumes it, so the unknown option that follows is still
    // the one reported.
    QTest::newRow("toolkit option, then an unknown one")
        << QStringList{"-platform", "offscreen", "--no-such-option", PATHWARDEN_SAMPLE_PACKAGE} << 2 << ""
        << "Unknown option 'no-such-option'";
    // The accepted range is 1 to 2147483 seconds: 2147483 × 1000 = 2,147,483,000 ms still fits a
    // signed 32-bit int (maximum 2,147,483,647), while 2147484 would not; 0 falls below the range.
    QTest::newRow("bad timeout") << QStringList{"--headless", "--timeout", "0", PATHWARDEN_SAMPLE_PACKAGE} << 2 << ""
                                 << "--timeout a number of seconds";
    // Its milliseconds would overflow, and the wait have no limit.
    QTest::newRow("a timeout past what the wait counts")
        << QStringList{"--headless", "--timeout", "3000000", PATHWARDEN_SAMPLE_PACKAGE} << 2 << ""
        << "--timeout a number of seconds from 1 to 2147483\n";
}

void tst_PathwardenHostProcess::helpAndOptionErrorsNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // Runs with no platform and no display, so help and argument errors have to be settled before
    // the host needs either.
    const Run result = run(arguments, fixture.path("bin"), false);
    QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + ": " + result.errors));
    QVERIFY2(result.output.contains(output), qPrintable(result.output));
    QVERIFY2(result.errors.contains(errors), qPrintable(result.errors));
}

void tst_PathwardenHostProcess::saysWhatToDoWithoutAWindowingPlatform_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // DISPLAY; unset when empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason"); // what status 5 says
    const QString sample = PATHWARDEN_SAMPLE_PACKAGE;
    QTest::newRow("the window") << QStringList{sample} << QString() << 5
                                << "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    // A display that nothing serves (an ssh session whose forwarding
    // failed, an Xvfb that has ended) is no display either.
    const QString unserved = TestEnvironment::unservedXDisplay();
    QTest::newRow("the window, on a display nobody serves")
        << QStringList{sample} << unserved << 5
        << "there is no display (no X server answers on the display \"" + unserved
               + "\" that DISPLAY names, and WAYLAND_DISPLAY is not set)";
    // The same display given as -display; the message names the argument instead of the variable.
    QTest::newRow("the window, on a -display nobody serves")
        << QStringList{"-display", unserved, sample} << QString() << 5
        << "there is no display (no X server answers on the display \"" + unserved
               + "\" that -display names, and WAYLAND_DISPLAY is not set)";
    // The platform of the arguments counts over the headless run's own,
    // and over the session's display.
    QTest::newRow("headless, on a platform Qt lacks")
        << QStringList{"-platform", "nosuch", "--headless", sample} << QString() << 5
        << "Qt has no platform plug-in \"nosuch\" (installed: ";
    // Qt takes --platform for -platform, and so does the look before it.
    QTest::newRow("headless, on a platform Qt lacks, given with two dashes")
        << QStringList{"--platform", "nosuch", "--headless", sample} << QString() << 5
        << "Qt has no platform plug-in \"nosuch\" (installed: ";
    // The window has its platform without a display: what ends it is the
    // package's pane that is not there.
    QTest::newRow("the window on --platform offscreen, without its pane")
        << QStringList{"--platform", "offscreen", fixturePackage} << QString() << 1 << QString();
    QTest::newRow("the window on --platform offscreen, on a display nobody serves, without its pane")
        << QStringList{"--platform", "offscreen", fixturePackage} << unserved << 1 << QString();
    // Headless runs on the sample succeed with no display, whether DISPLAY is unset or points at a
    // display nobody serves.
    QTest::newRow("headless") << QStringList{"--headless", sample} << QString() << 0 << QString();
    QTest::newRow("headless, on a display nobody serves") << QStringList{"--headless", sample} << unserved << 0
                                                         << QString();
}

void tst_PathwardenHostProcess::saysWhatToDoWithoutAWindowingPlatform()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    PaneFixture fixture;
    QVERIFY(fixture.isValid());
    // Swaps the placeholder for the path of an empty Empty.pkg folder, which is created on the
    // next line.
    arguments.replaceInStrings(QString(fixturePackage), fixture.path("Empty.pkg"));
    QVERIFY(QDir().mkpath(fixture.path("Empty.pkg")));
    // The script folder goes first, so headless runs that succeed write their script inside the
    // fixture.
    const Run result = run(QStringList{"--script-folder", fixture.path("scripts")} + arguments,
                           PATHWARDEN_SAMPLE_MACHINE "/bin", false, display);
    QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + ": " + result.errors));
    // A successful run has found a copy and turned Continue on.
    if (exitCode == 0) {
        QVERIFY2(result.output.contains("next: enabled\n"), qPrintable(result.output));
        return;
    }
    if (exitCode != 5) {
        // The application object was built, and the pane looked for.
        QVERIFY2(!result.errors.contains("no windowing platform"), qPrintable(result.errors));
        QVERIFY2(result.errors.startsWith("pathwarden-host: "), qPrintable(result.errors));
        return;
    }
    // Said before the application object is built, instead of Qt's abort.
    QCOMPARE(result.output, QString());
    // The reason depends on the row: an unset display, an unserved one named by DISPLAY or
    // -display, or a plug-in Qt lacks.
    QVERIFY2(result.errors.startsWith("pathwarden-host: no windowing platform for the installer: " + reason),
             qPrintable(result.errors));
    QVERIFY2(result.errors.endsWith("\nRun it on a display, under xvfb-run or with QT_QPA_PLATFORM=offscreen; "
                                    "--headless needs no display unless -platform names one.\n"),
             qPrintable(result.errors));
}

// The test runner itself needs no GUI; only the child processes load a platform.
QTEST_GUILESS_MAIN(tst_PathwardenHostProcess)
#include "tst_PathwardenHostProcess.moc"
