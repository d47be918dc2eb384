/*
 * Points the test's home, XDG folders and QSettings paths at one temporary folder that lasts as
 * long as the process, and finds an X display name with no socket. root() and isolate() share one
 * function-local QTemporaryDir, which is made on first use.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QTemporaryDir &temporaryRoot()
{
    // Made on the first call; every later call gets the same folder, removed when the program
    // ends.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void TestEnvironment::isolate()
{
    const QString base = root();
    const QStringList folders{QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("cache"),
                              QStringLiteral("system-data"), QStringLiteral("system-config")};
    // Made before the variables point at them.
    for (const QString &folder : folders)
        QDir(base).mkpath(folder);
    qputenv("HOME", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_DIRS", (base + QStringLiteral("/system-data")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (base + QStringLiteral("/system-config")).toUtf8());
    // The platform plug-in wants a private runtime folder of its own.
    const QString runtime = base + QStringLiteral("/runtime");
    QDir(base).mkpath(QStringLiteral("runtime"));
    // Owner-only access, as the platform plug-in asks of its runtime folder.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Both formats, so settings read or written in either one stay inside the temporary folder.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, base + QStringLiteral("/config"));
        QSettings::setPath(format, QSettings::SystemScope, base + QStringLiteral("/system-config"));
    }
}

QString TestEnvironment::root()
{
    return temporaryRoot().path();
}

QString TestEnvironment::unservedXDisplay()
{
    // Far above the numbers xvfb-run and ssh take (99 and down, 10 and up).
    int display = 4242;
    // Counts up past taken numbers: with X4242 present and X4243 absent, the result is ":4243".
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    return QStringLiteral(":%1").arg(display);
}
