// A run ended by a script the user runs, as a separate brimlow process on a copy of the example
// with a change made: the script's exit asks about the change as File > Exit does, and the
// answer holds (Cancel keeps the window and the change, and the script gets an error; No ends
// with the file untouched; Yes saves); quit and File > Exit chosen by the script end as they
// do for the user. A run that no user ends (the script's end, quit, a child interpreter's exit)
// stops an acquisition still running, asks about its captures like any change, and says on
// stderr which file it could not save and why, ending with a code that is not 0; a question
// that finds no answer queued ends it with 2. An `exit` from a callback ends the run as the
// script's own does, and a signal as the run's end does, where only the queued answers answer.
// Every run ends without a sanitizer report.

#include "brimlow_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

// How the ending script is run.
enum class BY {
    MENU,           // Tools > Tcl Scripts..., the file typed into the file dialog
    MENU_EMBEDDED,  // the same in the host's main window (--embedded)
    SOURCED,        // Tools > Tcl Scripts... on a script that sources the ending one
    ARMED,          // the command run by the file dialog of Tools > Tcl Scripts... as it opens
    SCRIPT,         // the --script itself, which sources it
};

struct END_CASE {
    const char* name;
    BY by;
    const char* ending;  // the ending script
    const char* answers;
    int code;
    bool saved;     // else the file is as it was
    bool went_on;   // the driving script went on after the ending script
    const char* said;  // on the output, when not null
};

constexpr char EXIT[] = "exit 3";
constexpr char QUIT[] = "brimlow::test::quit 3";
constexpr char FILE_EXIT[] = "if {![brimlow::test::click Exit]} { error {no File > Exit} }";
constexpr char CANCELLED[] = "failed: the exit was cancelled";
// Answers: 6 Yes, 7 No, 2 Cancel; a save asks whether the setup becomes the project's (7).
constexpr END_CASE END_CASES[] = {
    {"exit, Yes", BY::MENU, EXIT, "6 7", 3, true, false, nullptr},
    {"exit, No", BY::MENU, EXIT, "7", 3, false, false, nullptr},
    // Back in the window, the run ends with the driving script, saving at the question.
    {"exit, Cancel", BY::MENU, EXIT, "2 6 7", 0, true, true, CANCELLED},
    {"exit caught, Cancel", BY::MENU,
     "if {[catch {exit 3} message]} { puts \"exit said: $message\" }", "2 6 7", 0, true, true,
     "exit said: the exit was cancelled"},
    {"exit in a procedure, a catch around it, Yes", BY::MENU,
     "proc leave {} { catch { exit 3 }; puts {not reached} }\nleave\nputs {not reached}", "6 7", 3, true,
     false, nullptr},
    {"embedded exit, Yes", BY::MENU_EMBEDDED, EXIT, "6 7", 3, true, false, nullptr},
    {"embedded exit, No", BY::MENU_EMBEDDED, EXIT, "7", 3, false, false, nullptr},
    {"embedded exit, Cancel", BY::MENU_EMBEDDED, EXIT, "2 6 7", 0, true, true, CANCELLED},
    {"sourced exit, Yes", BY::SOURCED, EXIT, "6 7", 3, true, false, nullptr},
    {"sourced exit, No", BY::SOURCED, EXIT, "7", 3, false, false, nullptr},
    {"sourced exit, Cancel", BY::SOURCED, EXIT, "2 6 7", 0, true, true, CANCELLED},
    {"armed exit, Yes", BY::ARMED, EXIT, "6 7", 3, true, false, nullptr},
    {"armed exit, No", BY::ARMED, EXIT, "7", 3, false, false, nullptr},
    {"--script exit, Yes", BY::SCRIPT, EXIT, "6 7", 3, true, false, nullptr},
    {"--script exit, No", BY::SCRIPT, EXIT, "7", 3, false, false, nullptr},
    {"--script exit, Cancel", BY::SCRIPT, "if {[catch {exit 3} message]} { puts \"exit said: $message\" }",
     "2 6 7", 0, true, true, "exit said: the exit was cancelled"},
    // A child interpreter's exit is the script's: asked the same, Cancel keeps the run.
    {"a child interpreter's exit, Yes", BY::MENU, "interp create child\nchild eval {exit 3}", "6 7", 3, true,
     false, nullptr},
    {"a child interpreter's exit, Cancel", BY::MENU, "interp create child\nchild eval {exit 3}", "2 6 7", 0, true,
     true, CANCELLED},
    // quit ends the loop once the script returns; the end asks, where Cancel cannot keep the
    // window any more.
    {"quit, Yes", BY::MENU, QUIT, "6 7", 3, true, true, "the window is open"},
    {"quit, No", BY::MENU, QUIT, "7", 3, false, true, "the window is open"},
    {"quit, Cancel", BY::MENU, QUIT, "2", 3, false, true, "the window is open"},
    {"File > Exit, Yes", BY::MENU, FILE_EXIT, "6 7", 0, true, true, "the window is closed"},
    {"File > Exit, No", BY::MENU, FILE_EXIT, "7", 0, false, true, "the window is closed"},
    {"File > Exit, Cancel", BY::MENU, FILE_EXIT, "2 6 7", 0, true, true, "the window is open"},
    {"embedded File > Exit, No", BY::MENU_EMBEDDED, FILE_EXIT, "7", 0, false, true, "the window is closed"},
    {"embedded File > Exit, Cancel", BY::MENU_EMBEDDED, FILE_EXIT, "2 6 7", 0, true, true, "the window is open"},
};

}  // namespace

TEST(RunEnd, AScriptsEndAsksAboutTheChangeAndTheAnswerHolds)
{
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_FALSE(example.isEmpty());
    for (const END_CASE& c : END_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
        const QString ending = dir.filePath(QStringLiteral("ending.tcl"));
        const QString sourcing = dir.filePath(QStringLiteral("sourcing.tcl"));
        ASSERT_TRUE(write_bytes(setup, example));
        ASSERT_TRUE(write_bytes(ending, c.ending));
        ASSERT_TRUE(write_bytes(sourcing, "source {" + ending.toUtf8() + "}\n"));

        QProcessEnvironment env = offscreen_environment();
        env.insert(QStringLiteral("END_ANSWERS"), QString::fromLatin1(c.answers));
        env.insert(QStringLiteral("END_SCRIPT"), c.by == BY::SOURCED ? sourcing : ending);
        if (c.by == BY::ARMED)
            env.insert(QStringLiteral("END_ARMED"), QStringLiteral("1"));
        if (c.by == BY::SCRIPT)
            env.insert(QStringLiteral("END_HERE"), QStringLiteral("1"));
        QStringList args{setup,
                         QStringLiteral("--design"),
                         QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                         QStringLiteral("--settings-dir"),
                         dir.path(),
                         QStringLiteral("--regtest"),
                         QStringLiteral("--script"),
                         QStringLiteral(RURU_SOURCE_DIR "/tests/frame/user_ends_run.tcl"),
                         QStringLiteral("--exit-after-script")};
        if (c.by == BY::MENU_EMBEDDED)
            args << QStringLiteral("--embedded");
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        start_brimlow(process, env, args);
        const bool finished = finish_by(process, QDeadlineTimer(180000));
        const QString output = QString::fromLocal8Bit(process.readAll());
        ASSERT_TRUE(finished) << output.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), c.code) << output.toStdString();
        expect_no_sanitizer_report(output, output.toStdString());
        EXPECT_FALSE(output.contains(QLatin1String("not reached"))) << output.toStdString();
        EXPECT_EQ(output.contains(QLatin1String("the run went on")), c.went_on) << output.toStdString();
        if (c.said != nullptr)
            EXPECT_TRUE(output.contains(QLatin1String(c.said))) << output.toStdString();
        const QByteArray saved = read_bytes(setup);
        if (c.saved) {
            // The change is in the file: lumi_0's first level is advanced.
            EXPECT_TRUE(saved.contains("<level index=\"0\" basic=\"0\">")) << saved.toStdString();
        } else {
            EXPECT_EQ(saved, example);
        }
    }
}

// Each place that runs a script (the table above runs each) leaves an exit to the end of the
// run: it reports nothing for the unwound script and frees nothing under it. A new place must
// do the same; only the host's own fixed texts, which hold no exit, are left out.
TEST(RunEnd, EveryPlaceThatRunsAScriptLeavesAnExitToTheEndOfTheRun)
{
    const QSet<QString> fixed_texts{
        QStringLiteral("host/tcl/atcl.cpp"),                // the package's namespace and imports
        QStringLiteral("host/tcl/atcl_test_commands.cpp"),  // the test commands' namespace
        QStringLiteral("host/tcl/atcl_eval.cpp"),           // the file runner: its callers are checked
    };
    const QRegularExpression evaluation(QStringLiteral("\\b(Tcl_(Global)?Eval\\w*|Tcl_VarEval\\w*|atcl_eval_file)\\s*\\("));
    const QDir root(QStringLiteral(RURU_SOURCE_DIR));
    QStringList runners;
    for (const char* folder : {"host", "rid", "plugins"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = root.relativeFilePath(it.next());
            const QString text = QString::fromUtf8(read_bytes(root.filePath(file)));
            if (!text.contains(evaluation) || fixed_texts.contains(file))
                continue;
            runners << file;
            EXPECT_TRUE(text.contains(QLatin1String("atcl_exit_requested(")))
                << file.toStdString() << " runs scripts without asking whether one exited";
        }
    }
    runners.sort();
    EXPECT_EQ(runners, (QStringList{QStringLiteral("host/app/main.cpp"), QStringLiteral("host/tcl/atcl_background.cpp"),
                                    QStringLiteral("host/tcl/atcl_events.cpp"),
                                    QStringLiteral("host/ui/qui_frame_commands.cpp"),
                                    QStringLiteral("host/ui/qui_modal_watcher.cpp")}));
}

namespace {

// How a run that no user ends finds what it cannot simply close (run_ends_unsaved.tcl).
struct UNSAVED_CASE {
    const char* name;
    bool acquire;       // lumi_1 runs repeatedly at the end
    bool change;        // lumi_0's level 1 made Advanced
    bool break_folder;  // the setup's folder is gone, so a save fails
    // "end", "quit CODE", "child CODE", "callback CODE", "callback-vwait CODE", or "signal
    // NAME..." and "signal-vwait NAME...": the signals sent one right after the other
    const char* how;
    const char* answers;
    int code;           // -1: ended by a signal of its own, not by an exit
    bool saved;         // the captures (or the change) are in the file; else it is as it was
    const char* said;   // on stderr, after the setup's path, when not null
    bool regtest = true;  // else no one can answer (no display)
};

constexpr char KEPT[] = " was not saved: Cancel was answered to saving it";
constexpr char NOT_QUEUED[] = " was not saved: no answer was queued for saving it";
constexpr char NO_FOLDER[] = " was not saved: its folder does not exist";
// Answers: 6 Yes, 7 No, 2 Cancel; a save asks whether the setup becomes the project's (7).
constexpr UNSAVED_CASE UNSAVED_CASES[] = {
    // The acquisition stops, and its captures are a change like any other.
    {"Run Repeatedly, the script's end, Yes", true, false, false, "end", "6 7", 0, true, nullptr},
    {"Run Repeatedly, quit, Yes", true, false, false, "quit 0", "6 7", 0, true, nullptr},
    {"Run Repeatedly, a child interpreter's exit, Yes", true, false, false, "child 4", "6 7", 4, true, nullptr},
    {"Run Repeatedly, the script's end, No", true, false, false, "end", "7", 0, false, nullptr},
    // Kept: the run says so and does not end with 0.
    {"Run Repeatedly, the script's end, Cancel", true, false, false, "end", "2", 1, false, KEPT},
    {"Run Repeatedly, quit 3, Cancel", true, false, false, "quit 3", "2", 3, false, KEPT},
    {"a change, the script's end, Cancel", false, true, false, "end", "2", 1, false, KEPT},
    // A save that fails.
    {"a change, no folder, the script's end, Yes", false, true, true, "end", "6 7", 1, false, NO_FOLDER},
    {"a change, no folder, quit, Yes", false, true, true, "quit 0", "6 7", 1, false, NO_FOLDER},
    {"a change, no folder, quit 3, Yes", false, true, true, "quit 3", "6 7", 3, false, NO_FOLDER},
    // A child interpreter's exit is the script's: the failed save keeps the window, the exit
    // fails, and the run's end finds no answer left for the question asked again.
    {"a change, no folder, a child interpreter's exit, Yes", false, true, true, "child 0", "6 7", 2, false,
     NOT_QUEUED},
    {"Run Repeatedly, no folder, the script's end, Yes", true, false, true, "end", "6 7", 1, false, NO_FOLDER},
    // A question that finds no answer queued ends the run with 2, wherever it is asked.
    {"a change, the script's end, no answer", false, true, false, "end", "", 2, false, NOT_QUEUED},
    {"Run Repeatedly, quit 3, no answer", true, false, false, "quit 3", "", 2, false, NOT_QUEUED},
    {"a change, a child interpreter's exit, no answer", false, true, false, "child 3", "", 2, false, NOT_QUEUED},
    // An exit from a callback ends the run as the script's own exit does, the window left
    // running or the script waiting in vwait: the acquisition stops and the answer holds.
    {"Run Repeatedly, exit 3 from a callback, Yes", true, false, false, "callback 3", "6 7", 3, true, nullptr},
    {"Run Repeatedly, exit 3 from a callback, No", true, false, false, "callback 3", "7", 3, false, nullptr},
    {"Run Repeatedly, exit 3 from a callback, no answer", true, false, false, "callback 3", "", 2, false,
     NOT_QUEUED},
    {"Run Repeatedly, exit 3 from a callback in vwait, Yes", true, false, false, "callback-vwait 3", "6 7", 3, true,
     nullptr},
    {"Run Repeatedly, exit 3 from a callback in vwait, no answer", true, false, false, "callback-vwait 3", "", 2,
     false, NOT_QUEUED},
    {"a change, exit 0 from a callback, Yes", false, true, false, "callback 0", "6 7", 0, true, nullptr},
    // A signal ends the run as its end does, with 128 and the signal's number; a program's
    // signals again change nothing in that end (tst_end_signals.cpp).
    {"Run Repeatedly, SIGTERM, Yes", true, false, false, "signal TERM", "6 7", 143, true, nullptr},
    {"Run Repeatedly, SIGINT in vwait, No", true, false, false, "signal-vwait INT", "7", 130, false, nullptr},
    {"Run Repeatedly, SIGHUP, no answer", true, false, false, "signal HUP", "", 129, false, NOT_QUEUED},
    {"a change, SIGHUP in vwait, Yes", false, true, false, "signal-vwait HUP", "6 7", 129, true, nullptr},
    {"Run Repeatedly, SIGTERM, no one to answer", true, false, false, "signal TERM", "", 143, false,
     " was not saved: the run was ended by SIGTERM and no one could answer", false},
    {"a change, SIGINT in vwait, no one to answer", false, true, false, "signal-vwait INT", "", 130, false,
     " was not saved: the run was ended by SIGINT and no one could answer", false},
    {"Run Repeatedly, SIGHUP and SIGTERM", true, false, false, "signal HUP TERM", "6 7", 129, true, nullptr},
    {"a change, SIGINT and SIGTERM in vwait", false, true, false, "signal-vwait INT TERM", "6 7", 130, true, nullptr},
};

int signal_number(const QString& name)
{
    if (name == QLatin1String("TERM"))
        return SIGTERM;
    if (name == QLatin1String("INT"))
        return SIGINT;
    return name == QLatin1String("HUP") ? SIGHUP : 0;
}

// A run of run_ends_unsaved.tcl on the setup.
BRIMLOW_RUN end_unsaved(const UNSAVED_CASE& c, const QString& settings_dir, const QString& setup)
{
    QProcessEnvironment env = offscreen_environment();
    env.insert(QStringLiteral("END_ANSWERS"), QString::fromLatin1(c.answers));
    env.insert(QStringLiteral("END_HOW"), QString::fromLatin1(c.how));
    if (c.acquire)
        env.insert(QStringLiteral("END_ACQUIRE"), QStringLiteral("1"));
    if (c.change)
        env.insert(QStringLiteral("END_CHANGE"), QStringLiteral("1"));
    if (c.break_folder)
        env.insert(QStringLiteral("END_BREAK"), QStringLiteral("1"));
    const QStringList how = QString::fromLatin1(c.how).split(QLatin1Char(' '));
    QStringList args{setup,
                     QStringLiteral("--design"),
                     QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"),
                     QStringLiteral("--settings-dir"),
                     settings_dir,
                     QStringLiteral("--script"),
                     QStringLiteral(RURU_SOURCE_DIR "/tests/frame/run_ends_unsaved.tcl")};
    if (c.regtest)
        args << QStringLiteral("--regtest");
    // The window left running once the script has returned.
    if (how[0] != QLatin1String("callback") && how[0] != QLatin1String("signal"))
        args << QStringLiteral("--exit-after-script");
    QProcess process;
    start_brimlow(process, env, args);
    // A run that hangs fails the case: the time-out kills it.
    QDeadlineTimer deadline(180000);
    QByteArray out;
    if (how[0].startsWith(QLatin1String("signal"))) {
        if (!wait_for_line(process, out, "ready\n", deadline)) {
            // Never ready for the signals: the case fails as a run that hangs.
            process.kill();
            BRIMLOW_RUN never_ready = end_of_run(process, deadline, out);
            never_ready.finished = false;
            return never_ready;
        }
        for (int i = 1; i < how.size(); ++i)
            signal_process(process, signal_number(how[i]));
    }
    return end_of_run(process, deadline, out);
}

}  // namespace

TEST(RunEnd, ARunNoUserEndsStopsTheAcquisitionAndSaysWhatItCouldNotSave)
{
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_FALSE(example.isEmpty());
    for (const UNSAVED_CASE& c : UNSAVED_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
        const QString setup = dir.filePath(QStringLiteral("project/setup.lmx"));
        ASSERT_TRUE(write_bytes(setup, example));
        const BRIMLOW_RUN ended = end_unsaved(c, dir.path(), setup);
        const QString& err = ended.err;
        const std::string& both = ended.both;
        ASSERT_TRUE(ended.finished) << both;
        EXPECT_EQ(ended.code, c.code) << both;
        expect_no_sanitizer_report(err, both);
        if (c.said != nullptr)
            EXPECT_TRUE(err.contains(QDir::cleanPath(setup) + QLatin1String(c.said))) << both;
        else
            EXPECT_FALSE(err.contains(QLatin1String("was not saved"))) << both;
        if (c.break_folder)
            continue;
        const QByteArray saved = read_bytes(setup);
        if (!c.saved) {
            EXPECT_EQ(saved, example);
        } else if (c.acquire) {
            // A few captures of the repeated run, each a log.
            EXPECT_GE(saved.count("<log "), 2) << saved.toStdString();
        } else {
            EXPECT_TRUE(saved.contains("<level index=\"0\" basic=\"0\">")) << saved.toStdString();
        }
    }
}

// The setup's folder read-only, as for a user without the right to write there (here a
// read-only mount in a mount namespace of this test's own, which even root cannot write):
// the end of the run says why the system refused the save.
TEST(RunEnd, ARunEndingWithASaveTheSystemRefusesSaysWhy)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("project"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
    const QString setup = QDir(project).filePath(QStringLiteral("setup.lmx"));
    const QByteArray example = read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"));
    ASSERT_TRUE(write_bytes(setup, example));
    const QByteArray folder = QFile::encodeName(project);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    const bool read_only =
        ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!read_only) {
        ::umount2(folder.constData(), MNT_DETACH);
        GTEST_SKIP() << "cannot make the folder read-only: " << std::strerror(errno);
    }
    for (const UNSAVED_CASE& c : {UNSAVED_CASE{"a change, the script's end, Yes", false, true, false, "end", "6 7", 1,
                                               false, nullptr},
                                  UNSAVED_CASE{"Run Repeatedly, quit, Yes", true, false, false, "quit 0", "6 7", 1,
                                               false, nullptr}}) {
        SCOPED_TRACE(c.name);
        const BRIMLOW_RUN ended = end_unsaved(c, dir.path(), setup);
        ASSERT_TRUE(ended.finished) << ended.both;
        EXPECT_EQ(ended.code, c.code) << ended.both;
        // The system's reason, as the safe write words it.
        const QString said = QDir::cleanPath(setup) + QLatin1String(" was not saved: ");
        const int at = ended.err.indexOf(said);
        ASSERT_GE(at, 0) << ended.both;
        const QString why = ended.err.mid(at + said.size()).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(why.contains(QLatin1String("not writable")) || why.contains(QString::fromLocal8Bit(std::strerror(EROFS))))
            << ended.both;
        EXPECT_FALSE(ended.err.contains(QLatin1String("Sanitizer"))) << ended.both;
        EXPECT_EQ(read_bytes(setup), example);
    }
    ::umount2(folder.constData(), MNT_DETACH);
}
