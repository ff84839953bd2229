#pragma once
// Waiting for work the code left on a timer, whatever the machine's speed: a timer started now
// with the same delay fires after every timer started before it with that delay or less (Qt
// fires its timers in the order they are due; a coarse timer may be due up to 5% late, which
// the delay here allows for), so once it has fired, they have.

#include <QObject>
#include <QTest>
#include <QTimer>

// A time-out only a hung run reaches.
constexpr int SAFETY_TIMEOUT_MS = 300000;

// Runs the events until the timers started so far with a delay of `ms` or less have fired.
// False only when the safety time-out passed first.
[[nodiscard]] inline bool run_timers_started_before(int ms)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(ms + ms / 20 + 1, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, SAFETY_TIMEOUT_MS);
}
