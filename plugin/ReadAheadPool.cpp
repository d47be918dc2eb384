#include "plugin/ReadAheadPool.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Velmar {

QThreadPool *ReadAheadPool::s_pool = nullptr;

void ReadAheadPool::lowerThisThread(int interfaceCore)
{
#ifdef Q_OS_LINUX
    // Off the core the interface ran on when it asked, where the process's
    // main thread may run on others: the job then runs at once beside the
    // interface rather than waiting for the scheduler to move it. The main
    // thread's set, since a pool thread keeps the one of its last job.
    cpu_set_t allowed;
    if (interfaceCore >= 0 && sched_getaffinity(getpid(), sizeof allowed, &allowed) == 0
        && CPU_ISSET(interfaceCore, &allowed) && CPU_COUNT(&allowed) > 1) {
        CPU_CLR(interfaceCore, &allowed);
        sched_setaffinity(0, sizeof allowed, &allowed);
    }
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
#ifdef Q_OS_LINUX
    const int interfaceCore = sched_getcpu();
#else
    const int interfaceCore = -1;
#endif
    QRunnable *runnable = QRunnable::create([job = std::move(job), interfaceCore] {
        lowerThisThread(interfaceCore);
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
