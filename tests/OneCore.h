#ifndef HUEFORM_ONECORE_H
#define HUEFORM_ONECORE_H

#include <sched.h>

// Every thread of the test process pinned to the core the calling thread
// runs on, for the object's life, and the threads and processes started
// meanwhile with them: the interface, the jobs that read ahead for it and
// another program then share that core. The threads are let free again
// when it goes.
class OneCore
{
public:
    OneCore();
    ~OneCore();
    OneCore(const OneCore &) = delete;
    OneCore &operator=(const OneCore &) = delete;

    bool pinned() const { return m_pinned; }

private:
    static bool pinEveryThread(const cpu_set_t &cores);

    cpu_set_t m_before;
    bool m_pinned = false;
};

#endif // HUEFORM_ONECORE_H
