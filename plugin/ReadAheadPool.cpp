#include "plugin/ReadAheadPool.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Velmar {

QThreadPool *ReadAheadPool::s_pool = nullptr;

void ReadAheadPool::lowerThisThread()
{
#ifdef Q_OS_LINUX
    // Qt gives threads of the normal policy no lower priority on Linux, but
    // each thread has a nice value of its own; lowering it needs no
    // privilege, and nothing raises it again.
    if (setpriority(PRIO_PROCESS, id_t(gettid()), 19) == 0)
        return;
#endif
    QThread::currentThread()->setPriority(QThread::LowestPriority);
}

QRunnable *ReadAheadPool::start(std::function<void()> job)
{
    if (!s_pool) {
        s_pool = new QThreadPool;
        s_pool->setMaxThreadCount(2);
        qAddPostRoutine(&ReadAheadPool::finish);
    }
    QRunnable *runnable = QRunnable::create([job = std::move(job)] {
        lowerThisThread();
        job();
    });
    s_pool->start(runnable);
    return runnable;
}

bool ReadAheadPool::tryTake(QRunnable *job)
{
    return s_pool && s_pool->tryTake(job);
}

bool ReadAheadPool::waitForDone(int msecs)
{
    return !s_pool || s_pool->waitForDone(msecs);
}

void ReadAheadPool::finish()
{
    delete s_pool;
    s_pool = nullptr;
}

} // namespace Velmar
