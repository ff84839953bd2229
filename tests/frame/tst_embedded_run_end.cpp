// The end of a run inside the host's main window (--embedded) with an instance page other than
// the first current: every way a run ends (the script's end, quit, SIGTERM) tears the windows
// down without a sanitizer report, the page made current by a click or as the setup was saved.

#include "brimlow_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct END_CASE {
    const char* name;
    bool click;       // lumi_1's tab clicked; else the setup was saved with lumi_1 current
    const char* how;  // "end", "quit" or "signal" (SIGTERM)
    int code;
};

constexpr END_CASE END_CASES[] = {
    {"a click on lumi_1, the script's end", true, "end", 0},
    {"a click on lumi_1, quit", true, "quit", 0},
    {"a click on lumi_1, SIGTERM", true, "signal", 128 + SIGTERM},
    {"saved with lumi_1 current, the script's end", false, "end", 0},
    {"saved with lumi_1 current, quit", false, "quit", 0},
    {"saved with lumi_1 current, SIGTERM", false, "signal", 128 + SIGTERM},
};

}  // namespace

TEST(EmbeddedRunEnd, EveryEndOfARunWithAnotherInstanceCurrentFreesNothingStillUsed)
{
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    const QByteArray first = "<value name=\"active instance\">0</value>";
    ASSERT_TRUE(example.contains(first));
    for (const END_CASE& c : END_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = example;
        if (!c.click)
            text.replace(first, "<value name=\"active instance\">1</value>");
        ASSERT_EQ(file.write(text), text.size());
        file.close();

        QProcessEnvironment env = offscreen_environment();
        env.insert(QStringLiteral("END_HOW"), QString::fromLatin1(c.how));
        if (c.click)
            env.insert(QStringLiteral("END_CLICK"), QStringLiteral("1"));
        const bool signal = QLatin1String(c.how) == QLatin1String("signal");
        QStringList args{setup,
                         QStringLiteral("--embedded"),
                         QStringLiteral("--design"),
                         QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                         QStringLiteral("--settings-dir"),
                         dir.path(),
                         QStringLiteral("--script"),
                         QStringLiteral(RURU_SOURCE_DIR "/tests/frame/embedded_run_end.tcl")};
        if (!signal)
            args << QStringLiteral("--exit-after-script");
        QProcess process;
        start_brimlow(process, env, args);
        // A run that hangs fails the case: the time-out kills it.
        QDeadlineTimer deadline(180000);
        QByteArray out;
        if (signal && wait_for_line(process, out, "ready\n", deadline))
            signal_process(process, SIGTERM);
        const BRIMLOW_RUN r = end_of_run(process, deadline, out);
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << r.both;
        EXPECT_EQ(process.exitCode(), c.code) << r.both;
        expect_no_sanitizer_report(r.err, r.both);
    }
}
