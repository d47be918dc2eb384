#ifndef VELMAR_READAHEADPOOL_H
#define VELMAR_READAHEADPOOL_H

#include <functional>

class QRunnable;
class QThreadPool;

namespace Velmar {

// The threads that work ahead for the interface: two, each at the lowest
// priority the system gives without privilege (nice 19 on Linux), so that
// they never stand between the interface and its next repaint and use only
// what the interface and other programs leave of the processor. Nothing
// waits for them but the application's end, after its windows have gone:
// the interface takes over what they have not done instead. Used on the
// interface thread.
class ReadAheadPool
{
public:
    // Queues the job, which the pool deletes once it has run; it may be
    // taken back until it begins.
    static QRunnable *start(std::function<void()> job);
    // True when the job had not begun: it is no longer queued, and the
    // caller deletes it.
    static bool tryTake(QRunnable *job);
    // Waits up to `msecs` (-1: without limit) for every job to end.
    static bool waitForDone(int msecs = -1);

private:
    ReadAheadPool() = default;

    // The calling thread from now on at the lowest priority, and off the
    // interface's core when it may run elsewhere.
    static void lowerThisThread(int interfaceCore);
    // Once the application goes: waits for the jobs, which were asked to
    // stop with their windows, and lets the threads go, so that no thread
    // runs the plug-in's code after its call returns.
    static void finish();

    static QThreadPool *s_pool;
};

} // namespace Velmar

#endif // VELMAR_READAHEADPOOL_H
