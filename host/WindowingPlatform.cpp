#include "WindowingPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// The interface every platform plug-in declares, before its version.
const char PlatformInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

// Why there is no X display when none is named.
const char DisplayNotSet[] = "DISPLAY is not set";

// The value Qt takes for one of its own options: the argument after the
// last -name or --name.
QString toolkitOption(const QStringList &arguments, const QString &name)
{
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (argument == QLatin1Char('-') + name)
            value = arguments.at(++i);
    }
    return value;
}

// How long a display server may take to take a connection.
const int ConnectMilliseconds = 2000;

// Whether something takes a stream connection at this address, within
// ConnectMilliseconds. Nothing is sent: the connection is closed at once.
bool answers(int family, const sockaddr *address, socklen_t length)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EAGAIN)) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t errorLength = sizeof error;
        connected = ::poll(&waiting, 1, ConnectMilliseconds) == 1
                    && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

// A local X server's socket, abstract ("@/tmp/.X11-unix/X<n>", which
// Linux servers also listen on) or in the file system, as the X client
// library tries them.
bool localServerAnswers(int display)
{
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(display);
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (offset + std::size_t(path.size()) >= sizeof address.sun_path)
            return true; // not ours to judge
        std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(path.size())
                                           + (abstract ? 0 : 1));
        if (answers(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), length))
            return true;
    }
    return false;
}

// An X server at port 6000 + display of the host (over ssh, for example).
bool remoteServerAnswers(const QString &host, int display)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(QFile::encodeName(host).constData(), QByteArray::number(6000 + display).constData(), &hints,
                      &found)
        != 0)
        return false;
    bool answered = false;
    for (const addrinfo *entry = found; entry != nullptr && !answered; entry = entry->ai_next)
        answered = answers(entry->ai_family, entry->ai_addr, entry->ai_addrlen);
    ::freeaddrinfo(found);
    return answered;
}

// Whether no X server answers on the display named as the X client library
// reads it: [protocol/][host]:display[.screen]. A name it would read
// otherwise (a socket path, DECnet) is left to Qt.
bool nobodyServes(const QString &name)
{
    QString rest = name;
    QString protocol;
    if (rest.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        protocol = rest.left(slash).toLower();
        rest = rest.mid(slash + 1);
    }
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    QString host = rest.left(colon);
    if (host.endsWith(QLatin1Char(':')))
        return false; // DECnet
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const int display = rest.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (!isNumber || display < 0 || display > 59535)
        return false;
    if (protocol != QLatin1String("unix") && !host.isEmpty() && host != QLatin1String("unix")) {
        if (!protocol.isEmpty() && protocol != QLatin1String("tcp") && protocol != QLatin1String("inet")
            && protocol != QLatin1String("inet6"))
            return false;
        return !remoteServerAnswers(host, display);
    }
    return !localServerAnswers(display);
}

} // namespace

QString WindowingPlatform::unavailableReason(const QStringList &arguments)
{
    QString asked = toolkitOption(arguments, QStringLiteral("platform"));
    if (asked.isEmpty())
        asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString pluginPath = toolkitOption(arguments, QStringLiteral("platformpluginpath"));
    if (pluginPath.isEmpty())
        pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QStringList installed = installedPlatforms(pluginPath);

    QStringList names;
    // Looked at once at the most, since it may connect to the display.
    bool xLookedAt = false;
    QString xProblem;
    const auto xDisplay = [&] {
        if (!xLookedAt)
            xProblem = xDisplayProblem(arguments);
        xLookedAt = true;
        return xProblem;
    };
    if (!asked.isEmpty()) {
        // Tried in order, each with its arguments after a colon.
        for (const QString &entry : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names << entry.section(QLatin1Char(':'), 0, 0).toLower();
        if (names.isEmpty())
            return QStringLiteral("no platform is named in \"%1\"").arg(asked);
    } else {
        // Without a request Qt takes the session's display, X or Wayland.
        if (xDisplay().isEmpty())
            names << QStringLiteral("xcb");
        if (hasWaylandDisplay())
            names << QStringLiteral("wayland");
        if (names.isEmpty()) {
            const bool waylandNamed =
                !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
            if (xProblem == QLatin1String(DisplayNotSet) && !waylandNamed)
                return QStringLiteral("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
            return QStringLiteral("there is no display (%1, and %2)")
                .arg(xProblem, waylandNamed ? QStringLiteral("there is no Wayland display")
                                            : QStringLiteral("WAYLAND_DISPLAY is not set"));
        }
    }

    QStringList reasons;
    for (const QString &name : qAsConst(names)) {
        if (!installed.contains(name))
            reasons << QStringLiteral("Qt has no platform plug-in \"%1\" (installed: %2)")
                           .arg(name, installed.isEmpty() ? QStringLiteral("none") : installed.join(QLatin1String(", ")));
        else if (name == QLatin1String("xcb") && !xDisplay().isEmpty())
            reasons << QStringLiteral("the platform \"xcb\" needs an X display, and %1")
                           .arg(xProblem);
        else if (name.startsWith(QLatin1String("wayland")) && !hasWaylandDisplay())
            reasons << QStringLiteral("the platform \"%1\" needs a Wayland display, and there is none").arg(name);
        else
            return QString();
    }
    return reasons.join(QLatin1String("; "));
}

QStringList WindowingPlatform::installedPlatforms(const QString &platformPluginPath)
{
    // Where Qt looks: the folder named for platform plug-ins, then the
    // platforms folder of each plug-in folder, the program's own included.
    QStringList folders;
    if (!platformPluginPath.isEmpty())
        folders << platformPluginPath;
    QStringList pluginFolders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    pluginFolders << QLibraryInfo::path(QLibraryInfo::PluginsPath)
                  << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString &folder : qAsConst(pluginFolders))
        folders << folder + QStringLiteral("/platforms");

    QStringList platforms;
    const auto take = [&platforms](const QJsonObject &metaData) {
        if (!metaData.value(QLatin1String("IID")).toString().startsWith(QLatin1String(PlatformInterface)))
            return;
        const QJsonArray keys = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
        for (const QJsonValue &key : keys)
            platforms << key.toString().toLower();
    };
    // A Qt built with its plug-ins inside has them here.
    const QList<QStaticPlugin> linkedIn = QPluginLoader::staticPlugins();
    for (const QStaticPlugin &plugin : linkedIn)
        take(plugin.metaData());
    for (const QString &folder : qAsConst(folders)) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        // Read from each file's metadata; nothing is loaded.
        for (const QFileInfo &file : files)
            take(QPluginLoader(file.absoluteFilePath()).metaData());
    }
    platforms.removeDuplicates();
    platforms.sort();
    return platforms;
}

QString WindowingPlatform::xDisplayProblem(const QStringList &arguments)
{
    // Qt's X platform takes -display over DISPLAY.
    QString name = toolkitOption(arguments, QStringLiteral("display"));
    QString namedBy = QStringLiteral("-display");
    if (name.isEmpty()) {
        name = qEnvironmentVariable("DISPLAY");
        namedBy = QStringLiteral("DISPLAY");
    }
    if (name.isEmpty())
        return QLatin1String(DisplayNotSet);
    if (nobodyServes(name))
        return QStringLiteral("no X server answers on the display \"%1\" that %2 names").arg(name, namedBy);
    return QString();
}

bool WindowingPlatform::hasWaylandDisplay()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    // As the Wayland client library looks for it: a socket in the runtime
    // folder, "wayland-0" unless named.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("wayland-0");
    if (QDir::isAbsolutePath(display))
        return QFileInfo::exists(display);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1Char('/') + display);
}
