// The signals that end a run, sent as their senders send them: a time-out sends its signal to
// brimlow and again to brimlow's process group, a closed terminal's SIGHUP comes from the
// terminal and from the shell, a logout sends SIGTERM and SIGHUP, a user types Ctrl+C at the
// terminal. brimlow runs here in a session of its own, with a pseudo-terminal of the test as
// its controlling terminal, so that a signal goes to it alone, to its group, or comes from
// its terminal. The end the first signal starts goes on whatever else a program sends and
// saves with the queued answers; a Ctrl+C typed while it is under way ends the process at once
// and names on stderr what was not saved; no end leaves a safe write's temporary file behind.

#include "brimlow_process.h"
#include "x_display.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: the test types at its master side, brimlow has the other as its
// controlling terminal.
struct TERMINAL {
    int master = -1;
    QByteArray slave;

    TERMINAL()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            const char* name = ::ptsname(master);
            slave = name != nullptr ? QByteArray(name) : QByteArray();
        }
    }
    ~TERMINAL()
    {
        if (master >= 0)
            ::close(master);
    }
    TERMINAL(const TERMINAL&) = delete;
    TERMINAL& operator=(const TERMINAL&) = delete;
};

// A run of run_ends_unsaved.tcl with a change made, in a session of its own whose controlling
// terminal is the test's; the program is brimlow, or `timeout` running it. The script ends as
// `how` says (END_HOW), by default waiting for the signal while the window runs.
class SIGNALLED_RUN {
public:
    SIGNALLED_RUN(const QString& settings_dir, const QString& setup, bool hold, const QStringList& before = {},
                  const QString& how = QStringLiteral("signal"))
    {
        QProcessEnvironment env = offscreen_environment();
        env.insert(QStringLiteral("END_ANSWERS"), QStringLiteral("6 7"));
        env.insert(QStringLiteral("END_HOW"), how);
        env.insert(QStringLiteral("END_CHANGE"), QStringLiteral("1"));
        if (hold)
            env.insert(QStringLiteral("END_HOLD"), QStringLiteral("1"));
        QStringList args = before;
        args << brimlow_path() << setup << QStringLiteral("--design") << QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn")
             << QStringLiteral("--settings-dir") << settings_dir << QStringLiteral("--script")
             << QStringLiteral(RURU_SOURCE_DIR "/tests/frame/run_ends_unsaved.tcl") << QStringLiteral("--regtest");
        const QByteArray slave = m_terminal.slave;
        m_process.setProcessEnvironment(env);
        m_process.setChildProcessModifier([slave] {
            // A session, and so a process group, of its own; the terminal opened first by its
            // leader becomes its controlling terminal, and the descriptor keeps it open.
            ::setsid();
            const int fd = ::open(slave.constData(), O_RDWR);
            if (fd >= 0)
                ::ioctl(fd, TIOCSCTTY, 0);
        });
        m_process.start(args.takeFirst(), args);
    }
    ~SIGNALLED_RUN()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool has_terminal() const { return !m_terminal.slave.isEmpty(); }
    // Waits until stdout has said `line`; false when the run ended or the time ran out first.
    bool wait_for(const QByteArray& line) { return wait_for_line(m_process, m_out, line, m_deadline); }
    // Sends each of a space-separated list: "TERM" to the process, "-TERM" to its group, "^C"
    // typed at the terminal.
    void send(const QString& list)
    {
        // A process that ended has no id: 0 would signal the test's own group.
        const pid_t pid = pid_t(m_process.processId());
        ASSERT_GT(pid, 0) << both();
        for (const QString& what : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (what == QLatin1String("^C")) {
                ASSERT_EQ(::write(m_terminal.master, "\x03", 1), 1) << std::strerror(errno);
                continue;
            }
            const bool group = what.startsWith(QLatin1Char('-'));
            const QString name = group ? what.mid(1) : what;
            const int number = name == QLatin1String("TERM") ? SIGTERM : name == QLatin1String("INT") ? SIGINT : SIGHUP;
            ASSERT_EQ(::kill(group ? -pid : pid, number), 0) << std::strerror(errno);
        }
    }
    // Lets a held save go on.
    void release() { m_process.write("\n"); }
    // Waits for the end: the code it exited with, or minus the signal that ended it; INT_MIN
    // when it did not end in time.
    int wait_for_end()
    {
        const bool finished = finish_by(m_process, m_deadline);
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
        if (!finished)
            return INT_MIN;
        // A process a signal ended gives its number as the code.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -m_process.exitCode();
    }
    QString out() const { return QString::fromLocal8Bit(m_out); }
    QString err() const { return QString::fromLocal8Bit(m_err); }
    std::string both() const { return (QString::fromLocal8Bit(m_out) + QString::fromLocal8Bit(m_err)).toStdString(); }

private:
    TERMINAL m_terminal;
    QProcess m_process;
    // A run that hangs fails its case.
    QDeadlineTimer m_deadline{180000};
    QByteArray m_out;
    QByteArray m_err;
};

constexpr char HOLDING[] = "holding the save of ";
constexpr char CUT[] = " was not saved: a Ctrl+C cut the run's end short";

struct SIGNAL_CASE {
    const char* name;
    const char* first;  // sent once the window runs with the change
    const char* then;   // sent once the end's save of the setup is under way (held), or at once
    bool hold;
    int code;           // minus the signal that ended the process, for one a signal ended
    bool saved;         // else the setup is as it was
    const char* said;   // after the setup's path on stderr, when not null
};

// The answers queued: 6 Yes to "Save changes?", 7 No to making the setup the project's.
constexpr SIGNAL_CASE SIGNAL_CASES[] = {
    // A program's signals again, whichever, change nothing in the end under way.
    {"a time-out's kill: SIGTERM to brimlow, then to its group during the save", "TERM", "-TERM", true, 143, true,
     nullptr},
    {"a time-out's SIGINT: to brimlow, then to its group during the save", "INT", "-INT", true, 130, true, nullptr},
    {"a closed terminal: SIGHUP to the group, then to brimlow from the shell during the save", "-HUP", "HUP", true,
     129, true, nullptr},
    {"a logout: SIGTERM to the group, then SIGHUP during the save", "-TERM", "-HUP", true, 143, true, nullptr},
    {"SIGTERM to brimlow, then SIGINT from a program during the save", "TERM", "INT", true, 143, true, nullptr},
    {"SIGTERM to brimlow and its group at once", "TERM -TERM", "", false, 143, true, nullptr},
    {"SIGINT then SIGTERM to brimlow at once", "INT TERM", "", false, 130, true, nullptr},
    {"Ctrl+C typed, then SIGINT from a program during the save", "^C", "INT", true, 130, true, nullptr},
    // A Ctrl+C typed during the end cuts it short.
    {"a time-out's kill, then Ctrl+C typed during the save", "-TERM", "^C", true, -SIGINT, false, CUT},
    {"Ctrl+C typed twice, the second during the save", "^C", "^C", true, -SIGINT, false, CUT},
};

}  // namespace

TEST(EndSignals, AProgramsSignalsLetTheEndSaveAndACtrlCTypedCutsItShort)
{
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_FALSE(example.isEmpty());
    for (const SIGNAL_CASE& c : SIGNAL_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
        const QString project = dir.filePath(QStringLiteral("project"));
        const QString setup = QDir(project).filePath(QStringLiteral("setup.lmx"));
        ASSERT_TRUE(write_bytes(setup, example));
        SIGNALLED_RUN run(dir.path(), setup, c.hold);
        ASSERT_TRUE(run.has_terminal()) << std::strerror(errno);
        ASSERT_TRUE(run.wait_for("ready\n")) << run.both();
        run.send(QString::fromLatin1(c.first));
        if (c.hold) {
            ASSERT_TRUE(run.wait_for(HOLDING)) << run.both();
            run.send(QString::fromLatin1(c.then));
            // A cut end needs no more; else the save goes on.
            if (c.code != -SIGINT)
                run.release();
        } else {
            run.send(QString::fromLatin1(c.then));
        }
        const int code = run.wait_for_end();
        const QString err = run.err();
        ASSERT_NE(code, INT_MIN) << run.both();
        EXPECT_EQ(code, c.code) << run.both();
        expect_no_sanitizer_report(err, run.both());
        if (c.said != nullptr)
            EXPECT_TRUE(err.contains(QDir::cleanPath(setup) + QLatin1String(c.said))) << run.both();
        else
            EXPECT_FALSE(err.contains(QLatin1String("was not saved"))) << run.both();
        // The setup whole, saved or as it was, and nothing beside it.
        const QByteArray saved = read_bytes(setup);
        if (c.saved)
            EXPECT_TRUE(saved.contains("<level index=\"0\" basic=\"0\">")) << saved.left(400).toStdString();
        else
            EXPECT_EQ(saved, example);
        EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden | QDir::System).join(QLatin1Char(' ')).toStdString(),
                  "setup.lmx");
    }
}

// coreutils' `timeout` itself, told to end by its own caller: it sends the signal to brimlow
// and then to the group, and passes on brimlow's code.
TEST(EndSignals, ATimeOutsKillSavesWithTheQueuedAnswers)
{
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    if (timeout.isEmpty())
        GTEST_SKIP() << "no timeout (coreutils)";
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_FALSE(example.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
    const QString project = dir.filePath(QStringLiteral("project"));
    const QString setup = QDir(project).filePath(QStringLiteral("setup.lmx"));
    ASSERT_TRUE(write_bytes(setup, example));
    SIGNALLED_RUN run(dir.path(), setup, false, {timeout, QStringLiteral("600")});
    ASSERT_TRUE(run.wait_for("ready\n")) << run.both();
    run.send(QStringLiteral("TERM"));
    const int code = run.wait_for_end();
    ASSERT_NE(code, INT_MIN) << run.both();
    EXPECT_EQ(code, 143) << run.both();
    EXPECT_FALSE(run.err().contains(QLatin1String("was not saved"))) << run.both();
    EXPECT_TRUE(read_bytes(setup).contains("<level index=\"0\" basic=\"0\">"));
    EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden | QDir::System).join(QLatin1Char(' ')).toStdString(),
                  "setup.lmx");
}

namespace {

struct BUSY_CASE {
    const char* state;  // END_HOW's "busy STATE": where the script is when the signals come
    const char* sent;   // as `timeout` sends them: to brimlow, then to its group
    int code;
    bool script_returned;  // the state is a callback's: the script itself had ended
};

// The script serves no event in any of them; only the run's end answers the questions.
constexpr BUSY_CASE BUSY_CASES[] = {
    {"compute", "TERM -TERM", 143, false},
    {"sleep", "INT -INT", 130, false},
    {"poll", "-HUP HUP", 129, false},
    {"vwait", "TERM -TERM", 143, false},
    {"armed", "INT -INT", 130, false},
    {"child", "-HUP HUP", 129, false},
    {"callback", "TERM -TERM", 143, true},
    {"child-callback", "INT -INT", 130, true},
    // The program takes the group's signal and ends; the script does not go on past it.
    {"exec", "TERM -TERM", 143, false},
    // `timeout --foreground`: brimlow alone.
    {"compute", "TERM", 143, false},
    {"sleep", "HUP", 129, false},
};

// A setup copy in a project folder of its own, for a run that saves it.
struct PROJECT_COPY {
    QTemporaryDir dir;
    QString project;
    QString setup;
    QByteArray example;

    PROJECT_COPY()
    {
        example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
        QDir(dir.path()).mkdir(QStringLiteral("project"));
        project = dir.filePath(QStringLiteral("project"));
        setup = QDir(project).filePath(QStringLiteral("setup.lmx"));
        write_bytes(setup, example);
    }
    bool ready() const { return !example.isEmpty() && read_bytes(setup) == example; }
    bool saved() const { return read_bytes(setup).contains("<level index=\"0\" basic=\"0\">"); }
    // The setup and nothing beside it: no safe write's temporary file.
    std::string files() const
    {
        return QDir(project).entryList(QDir::Files | QDir::Hidden | QDir::System).join(QLatin1Char(' ')).toStdString();
    }
};

}  // namespace

// A script that serves no event (it computes, sleeps in a blocking `after`, polls, computes in
// an armed command, a child interpreter or a callback) is cancelled where it is: the run ends
// as a signal's end does, the queued answers save the change, the code is 128 + N, and nothing
// is told as an error. The net time-out below is for a run that never ends.
TEST(EndSignals, ABusyScriptIsCancelledAndTheEndSavesWithTheQueuedAnswers)
{
    for (const BUSY_CASE& c : BUSY_CASES) {
        SCOPED_TRACE(std::string(c.state) + ", " + c.sent);
        PROJECT_COPY copy;
        ASSERT_TRUE(copy.ready());
        SIGNALLED_RUN run(copy.dir.path(), copy.setup, false, {}, QStringLiteral("busy ") + QLatin1String(c.state));
        ASSERT_TRUE(run.wait_for("ready\n")) << run.both();
        run.send(QString::fromLatin1(c.sent));
        const int code = run.wait_for_end();
        ASSERT_NE(code, INT_MIN) << run.both();
        EXPECT_EQ(code, c.code) << run.both();
        expect_no_sanitizer_report(run.err(), run.both());
        EXPECT_EQ(run.out().contains(QLatin1String("the script went on")), c.script_returned) << run.both();
        // Neither the cancelled script nor a callback is told as an error, nor a failure listed.
        EXPECT_FALSE(run.err().contains(QLatin1String("brimlow:"))) << run.both();
        EXPECT_FALSE(run.err().contains(QLatin1String("background"))) << run.both();
        EXPECT_TRUE(copy.saved()) << run.both();
        EXPECT_EQ(copy.files(), "setup.lmx");
    }
}

// A harness's own way: coreutils' `timeout` ends a script that computes.
TEST(EndSignals, ATimeOutEndsAComputingScriptAndTheEndSaves)
{
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    if (timeout.isEmpty())
        GTEST_SKIP() << "no timeout (coreutils)";
    PROJECT_COPY copy;
    ASSERT_TRUE(copy.ready());
    SIGNALLED_RUN run(copy.dir.path(), copy.setup, false, {timeout, QStringLiteral("600")}, QStringLiteral("busy compute"));
    ASSERT_TRUE(run.wait_for("ready\n")) << run.both();
    // `timeout` told to end sends its SIGTERM to brimlow and then to the group.
    run.send(QStringLiteral("TERM"));
    const int code = run.wait_for_end();
    ASSERT_NE(code, INT_MIN) << run.both();
    EXPECT_EQ(code, 143) << run.both();
    EXPECT_FALSE(run.err().contains(QLatin1String("brimlow:"))) << run.both();
    EXPECT_TRUE(copy.saved()) << run.both();
}

// brimlow keeps the signals blocked in each of its threads for the thread that takes them; a
// program a script starts takes them as usual: one that sends itself SIGTERM ends there.
TEST(EndSignals, AProgramAScriptStartsTakesTheSignalsAsUsual)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("child.tcl"));
    ASSERT_TRUE(write_bytes(script, "if {[catch {exec sh -c {kill -TERM $$; echo went on}} message]} {\n"
                                  "    puts \"ended: $message\"\n"
                                  "} else {\n"
                                  "    puts \"not ended: $message\"\n"
                                  "}\n"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    start_brimlow(process, offscreen_environment(),
                  {QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--script"), script,
                   QStringLiteral("--exit-after-script")});
    const bool finished = finish_by(process, QDeadlineTimer(180000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("ended: child killed"))) << output.toStdString();
}

namespace {

struct WAITING_CASE {
    const char* name;
    const char* how;     // END_HOW of run_ends_unsaved.tcl
    bool change;         // a change made before
    int number;          // the signal sent once the question shows
    const char* said;    // after the setup's path on stderr
};

constexpr WAITING_CASE WAITING_CASES[] = {
    {"the end's Save changes?, SIGTERM", "end", true, SIGTERM,
     " was not saved: the run was ended by SIGTERM before the question about saving it was answered"},
    {"the end's Save changes?, SIGINT", "end", true, SIGINT,
     " was not saved: the run was ended by SIGINT before the question about saving it was answered"},
    {"exit's Save changes? from a callback, SIGTERM", "callback 3", true, SIGTERM,
     " was not saved: the run was ended by SIGTERM before the question about saving it was answered"},
    {"Run's question to recompile, SIGTERM", "recompile", false, SIGTERM,
     " was not saved: the run was ended by SIGTERM and no one could answer"},
};

}  // namespace

// On a display, outside the regression-test mode, a question waits for a user. A signal then
// ends the run as a signal's end does: the script goes no further, nothing more is asked, and
// stderr says that nothing was answered.
TEST(EndSignals, ASignalWhileAQuestionWaitsOnADisplayAnswersNothing)
{
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_FALSE(example.isEmpty());
    for (const WAITING_CASE& c : WAITING_CASES) {
        SCOPED_TRACE(c.name);
        XVFB_DISPLAY display;
        const QString name = display.start();
        if (name.isEmpty())
            GTEST_SKIP() << "no Xvfb (scripts/setup installs xvfb)";
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
        const QString setup = dir.filePath(QStringLiteral("project/setup.lmx"));
        ASSERT_TRUE(write_bytes(setup, example));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("END_ANSWERS"), QString());
        env.insert(QStringLiteral("END_HOW"), QString::fromLatin1(c.how));
        if (c.change)
            env.insert(QStringLiteral("END_CHANGE"), QStringLiteral("1"));
        QProcess process;
        start_brimlow(process, env,
                      {setup, QStringLiteral("--design"), QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                       QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--script"),
                       QStringLiteral(RURU_SOURCE_DIR "/tests/frame/run_ends_unsaved.tcl"),
                       QStringLiteral("--exit-after-script")});
        // The question's box (the main window is titled by its setup).
        const QDeadlineTimer deadline(180000);
        bool asked = false;
        while (!(asked = display.shows_window("Brimlow")) && !deadline.hasExpired() && !process.waitForFinished(100)) {
        }
        if (asked)
            signal_process(process, c.number);
        const bool finished = finish_by(process, deadline);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        const std::string both = (out + err).toStdString();
        ASSERT_TRUE(asked) << both;
        ASSERT_TRUE(finished) << both;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << both;
        EXPECT_EQ(process.exitCode(), 128 + c.number) << both;
        EXPECT_FALSE(out.contains(QLatin1String("the script went on"))) << both;
        EXPECT_FALSE(err.contains(QLatin1String("Cancel was answered"))) << both;
        EXPECT_TRUE(err.contains(QDir::cleanPath(setup) + QLatin1String(c.said))) << both;
        EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << both;
        EXPECT_EQ(read_bytes(setup), example);
    }
}
