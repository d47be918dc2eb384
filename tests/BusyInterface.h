#ifndef HUEFORM_BUSYINTERFACE_H
#define HUEFORM_BUSYINTERFACE_H

#include <QElapsedTimer>
#include <QObject>

#include <functional>

// Keeps the interface thread busy in its handlers for `ms` from the moment
// a read ahead is under way (a few pages of the collection file read by
// another thread), which also calls `started`: in one handler when
// `periodMs` is 0, else in handlers of all but `idleMs` of every
// `periodMs` (a held key, a drag). The read that finds the read ahead
// under way waits, in the middle of its statement, for the spell to begin:
// the spell always finds a statement begun, however fast the rest of the
// read would have gone. Made on the interface thread before the read
// ahead starts; it counts the reads of the file for its life.
class BusyInterface
{
public:
    BusyInterface(int ms, int periodMs, int idleMs, std::function<void()> started);
    ~BusyInterface();
    BusyInterface(const BusyInterface &) = delete;
    BusyInterface &operator=(const BusyInterface &) = delete;

    bool done() const { return m_done; }

private:
    static bool countThreadReads(const char *path);
    void handle();

    const int m_ms;
    const int m_periodMs;
    const int m_idleMs;
    const std::function<void()> m_started;
    QElapsedTimer m_clock;
    bool m_done = false;
    // Ends the handlers still due when the object goes first.
    QObject m_handlers;
};

#endif // HUEFORM_BUSYINTERFACE_H
