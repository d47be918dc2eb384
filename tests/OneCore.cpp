#include "OneCore.h"

#include <cerrno>

#include <QDir>
#include <QStringList>

OneCore::OneCore()
{
    CPU_ZERO(&m_before);
    if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
        return;
    const int core = sched_getcpu();
    if (core < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    m_pinned = pinEveryThread(one);
}

OneCore::~OneCore()
{
    if (m_pinned)
        pinEveryThread(m_before);
}

bool OneCore::pinEveryThread(const cpu_set_t &cores)
{
    // Threads started before, a pool's waiting ones too, are pinned as well.
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool pinned = !threads.isEmpty();
    for (const QString &thread : threads) {
        // One that ended meanwhile needs no pinning.
        if (sched_setaffinity(pid_t(thread.toInt()), sizeof cores, &cores) != 0 && errno != ESRCH)
            pinned = false;
    }
    return pinned;
}
