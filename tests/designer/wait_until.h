#pragma once

// Waiting in GUI tests. Qt Test's QTRY_* macros only log and return from the
// function when they time out, so inside a GoogleTest test they never fail it:
// wait with this instead, under a GoogleTest assertion.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Processes events until `condition` holds; false when it still does not after
// `timeoutMs`. Use as ASSERT_TRUE(WaitUntil([&] { ... })).
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(10);
    }
    return true;
}
