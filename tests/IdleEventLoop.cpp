/*
 * Runs short blocking event loops until the condition holds, returning false once the timeout has
 * passed.
 */
#include "IdleEventLoop.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool IdleEventLoop::runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        // Each loop processes events for at most 5 ms before the condition is checked again.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
