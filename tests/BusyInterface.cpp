#include "BusyInterface.h"

#include "database/GuardedVfs.h"

#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// The reads of the collection file made by threads other than the
// interface's: a read ahead is under way once it has made a few.
std::atomic<int> s_threadReads{0};
Qt::HANDLE s_interfaceThread = nullptr;
// Beyond the reads that open the file and look at its tables.
const int readsUnderWay = 150;
// Released when the busy spell begins.
QSemaphore s_spellBegun;

} // namespace

BusyInterface::BusyInterface(int ms, int periodMs, int idleMs, std::function<void()> started)
    : m_ms(ms)
    , m_periodMs(periodMs)
    , m_idleMs(idleMs)
    , m_started(std::move(started))
{
    s_threadReads = 0;
    s_spellBegun.tryAcquire(s_spellBegun.available());
    s_interfaceThread = QThread::currentThreadId();
    Velmar::GuardedVfs::setReadHook(&BusyInterface::countThreadReads);
    QTimer::singleShot(0, &m_handlers, [this] { handle(); });
}

BusyInterface::~BusyInterface()
{
    Velmar::GuardedVfs::setReadHook(nullptr);
    // A read still held goes on.
    s_spellBegun.release();
}

bool BusyInterface::countThreadReads(const char *)
{
    if (QThread::currentThreadId() != s_interfaceThread && ++s_threadReads == readsUnderWay)
        s_spellBegun.tryAcquire(1, 20000);
    return true;
}

void BusyInterface::handle()
{
    if (!m_clock.isValid()) {
        if (s_threadReads.load() < readsUnderWay) {
            QTimer::singleShot(0, &m_handlers, [this] { handle(); });
            return;
        }
        m_clock.start();
        m_started();
        s_spellBegun.release();
    }
    QElapsedTimer spell;
    spell.start();
    volatile unsigned spins = 0;
    while (m_clock.elapsed() < m_ms && (m_periodMs == 0 || spell.elapsed() < m_periodMs - m_idleMs))
        spins = spins + 1;
    if (m_clock.elapsed() < m_ms)
        QTimer::singleShot(m_idleMs, &m_handlers, [this] { handle(); });
    else
        m_done = true;
}
