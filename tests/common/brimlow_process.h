#pragma once
// What the tests that run brimlow as a process of its own share: the files they hand it and
// read back, where it is and the environment it runs in without a display, the waits for a line
// of its output and for its end, and the check that it ended without a sanitizer report.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

// The file's bytes, empty when it cannot be read.
inline QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes in place of the file's; false when they were not all written.
inline bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The application built beside the test executable.
inline QString brimlow_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
}

// The test's own environment, with no display for brimlow's windows.
inline QProcessEnvironment offscreen_environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Starts brimlow with the arguments in the environment.
inline void start_brimlow(QProcess& process, const QProcessEnvironment& env, const QStringList& args)
{
    process.setProcessEnvironment(env);
    process.start(brimlow_path(), args);
}

// Reads stdout into `out` until it holds `line`; false when the process ended or the deadline
// passed first.
inline bool wait_for_line(QProcess& process, QByteArray& out, const QByteArray& line, const QDeadlineTimer& deadline)
{
    while (!out.contains(line) && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        out += process.readAllStandardOutput();
    }
    out += process.readAllStandardOutput();
    return out.contains(line);
}

// Sends `number` to the process while it runs: one that ended has no id, and 0 would signal the
// test's own group.
inline void signal_process(const QProcess& process, int number)
{
    const pid_t pid = pid_t(process.processId());
    if (pid > 0)
        ::kill(pid, number);
}

// Waits for the end until the deadline; a run still going then is killed and counts as hung.
inline bool finish_by(QProcess& process, const QDeadlineTimer& deadline)
{
    if (process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

// What a run with stdout and stderr apart gave once it ended.
struct BRIMLOW_RUN {
    bool finished = false;  // else it hung and was killed
    int code = -1;          // the exit code; -1 for a process a signal ended
    QString out;
    QString err;
    std::string both;  // for failure reports
};

// Waits for the run's end (finish_by) and takes what it gave; `out` is the stdout read before.
inline BRIMLOW_RUN end_of_run(QProcess& process, const QDeadlineTimer& deadline, const QByteArray& out = {})
{
    BRIMLOW_RUN r;
    r.finished = finish_by(process, deadline);
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(out + process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    r.both = (r.out + QLatin1String("\n--- stderr ---\n") + r.err).toStdString();
    return r;
}

// The sanitizers report on stderr (or on the output a run merged it into).
inline void expect_no_sanitizer_report(const QString& err, const std::string& both)
{
    EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << both;
    EXPECT_FALSE(err.contains(QLatin1String("runtime error"))) << both;
}
