// The end of a run inside the host's main window (--embedded) with an instance page other than
// the first current: every way a run ends (the script's end, quit, SIGTERM) tears the windows
// down without a sanitizer report, the page made current by a click or as the setup was saved.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(EmbeddedRunEnd, EveryEndOfARunWithAnotherInstanceCurrentFreesNothingStillUsed)
{
    const QByteArray example = read_all(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    const QByteArray first = "<value name=\"active instance\">0</value>";
    ASSERT_TRUE(example.contains(first));
    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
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

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
        process.setProcessEnvironment(env);
        process.start(brimlow, args);
        // A run that hangs fails the case: the time-out kills it.
        QDeadlineTimer deadline(180000);
        QByteArray out;
        if (signal) {
            while (!out.contains("ready\n") && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
                process.waitForReadyRead(1000);
                out += process.readAllStandardOutput();
            }
            if (out.contains("ready\n"))
                ::kill(pid_t(process.processId()), SIGTERM);
        }
        const bool finished = process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        out += process.readAllStandardOutput();
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        const std::string both = (QString::fromLocal8Bit(out) + err).toStdString();
        ASSERT_TRUE(finished) << both;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << both;
        EXPECT_EQ(process.exitCode(), c.code) << both;
        EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << both;
        EXPECT_FALSE(err.contains(QLatin1String("runtime error"))) << both;
    }
}
