#ifndef HUEFORM_IDLEEVENTLOOP_H
#define HUEFORM_IDLEEVENTLOOP_H

#include <functional>

// Runs the event loop as the picker's runs, blocking while it has nothing
// to do, until the condition holds: the reads ahead go on only then (the
// QTest waits poll and sleep, never blocking in the loop, so the interface
// looks busy to the readers all along).
class IdleEventLoop
{
public:
    static bool runUntil(const std::function<bool()> &condition, int timeoutMs = 60000);
};

#endif // HUEFORM_IDLEEVENTLOOP_H
