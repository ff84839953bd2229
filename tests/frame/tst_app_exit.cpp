// The brimlow application run to its end by a script, as a separate process: it ends with the
// code the script asked for, and no run leaves a sanitizer report, offscreen or under X.

#include "brimlow_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

struct RUN_RESULT {
    bool finished = false;
    int code = -1;
    QString output;
};

// Runs brimlow on a new setup with the script text and --exit-after-script; under X through
// xvfb-run. `in_child` runs in the new process before brimlow starts (a limit of its own).
RUN_RESULT run_brimlow(const QString& script, bool under_x, const std::function<void()>& in_child = {},
                       const QStringList& extra = {}, int wait_ms = 180000, bool exit_after_script = true)
{
    QTemporaryDir dir;
    const QString script_file = dir.filePath(QStringLiteral("script.tcl"));
    QFile file(script_file);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    const QString brimlow = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow"));
    QStringList args{QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--script"), script_file};
    if (exit_after_script)
        args << QStringLiteral("--exit-after-script");
    args << extra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess process;
    if (under_x) {
        args.prepend(brimlow);
        args.prepend(QStringLiteral("-a"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProgram(QStringLiteral("xvfb-run"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProgram(brimlow);
    }
    process.setArguments(args);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (in_child)
        process.setChildProcessModifier(in_child);
    process.start();
    RUN_RESULT result;
    result.finished = process.waitForFinished(wait_ms);
    if (!result.finished)
        process.kill();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

void expect_clean(const RUN_RESULT& run)
{
    EXPECT_FALSE(run.output.contains(QLatin1String("Sanitizer"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String("runtime error"))) << run.output.toStdString();
}

struct EXIT_CASE {
    const char* script;
    int code;
};
constexpr EXIT_CASE EXIT_CASES[] = {
    {"brimlow::test::quit 3", 3},
    {"exit 3", 3},
    {"error \"this script fails on purpose\"", 1},
    {"puts done", 0},
    {"brimlow::test::quit", 0},
    {"exit", 0},
    // The last quit wins; a quit does not stop the script, an exit does.
    {"brimlow::test::quit 4\nbrimlow::test::quit 6\nputs after", 6},
    {"proc leave {} { exit 5 }\nleave\nerror \"not reached\"", 5},
    {"brimlow::test::quit 3\nerror \"fails after the quit\"", 1},
};

}  // namespace

TEST(AppExit, ScriptEndsTheRunWithItsCodeAndNoSanitizerReport)
{
    for (const EXIT_CASE& c : EXIT_CASES) {
        SCOPED_TRACE(c.script);
        const RUN_RESULT run = run_brimlow(QString::fromUtf8(c.script), false);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        expect_clean(run);
    }
}

TEST(AppExit, RunsUnderXEndWithTheirCodeAndNoSanitizerReport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    constexpr EXIT_CASE X_CASES[] = {
        {"brimlow::test::quit 3", 3},
        {"exit 3", 3},
        {"puts done", 0},
    };
    for (const EXIT_CASE& c : X_CASES) {
        SCOPED_TRACE(c.script);
        const RUN_RESULT run = run_brimlow(QString::fromUtf8(c.script), true);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        expect_clean(run);
    }
}

// A child interpreter's `exit` is the script's, wherever the child is and however its exit
// runs: the channels the script left open are flushed as at every end (a log of 60 lines keeps
// them all), and in the regression-test mode a recorded background error fails the run as it
// does with the script's own `exit 0`.
TEST(AppExit, AChildInterpretersExitIsTheScripts)
{
    struct CASE {
        const char* name;
        const char* ending;
    };
    const CASE cases[] = {
        {"the script's own exit", "exit %1"},
        {"a child's", "interp create c\nc eval {exit %1}"},
        {"a child's callback", "interp create c\nc eval {after 0 {exit %1}}\nvwait forever"},
        {"a child's child", "interp create c\nc eval {interp create g; g eval {exit %1}}"},
        {"a safe child's hidden exit", "interp create -safe c\ninterp invokehidden c exit %1"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QTemporaryDir dir;
            const QString log = dir.filePath(QStringLiteral("log.txt"));
            const QString script = QStringLiteral("set log [open {%1} w]\n"
                                                  "for {set i 0} {$i < 60} {incr i} { puts $log \"line $i\" }\n")
                                       .arg(log)
                                   + QString::fromLatin1(c.ending).arg(3);
            const RUN_RESULT run = run_brimlow(script, false);
            ASSERT_TRUE(run.finished) << run.output.toStdString();
            EXPECT_EQ(run.code, 3) << run.output.toStdString();
            EXPECT_EQ(read_bytes(log).count('\n'), 60) << run.output.toStdString();
            expect_clean(run);
        }
        // Once the background error is recorded.
        const QString script = QStringLiteral("after 0 {error {a callback fails on purpose}}\n"
                                              "while {[llength [brimlow::test::failures]] == 0} { update }\n")
                               + QString::fromLatin1(c.ending).arg(0);
        const RUN_RESULT run = run_brimlow(script, false, {}, {QStringLiteral("--regtest")});
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, 2) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String("a callback fails on purpose"))) << run.output.toStdString();
        expect_clean(run);
    }
}

// `exit N` in the script's background-error handler (a `bgerror` procedure, an `interp bgerror`
// handler, also a child interpreter's) ends the run with N and tells no error: an exit is not the
// handler's failure. Whether the script waits in `vwait` or has returned, in the regression-test
// mode or not.
TEST(AppExit, AnExitInABackgroundErrorHandlerEndsTheRunTellingNoError)
{
    struct CASE {
        const char* name;
        const char* handler;  // sets the handler, which tells its message and exits with 4
        const char* then;
    };
    constexpr char LEAVE[] = "{puts \"handled: $m\"; exit 4}";
    const CASE cases[] = {
        {"a bgerror procedure, vwait", "proc bgerror {m} %1\nafter 0 {error boom}", "vwait forever"},
        {"a bgerror procedure, the script returned", "proc bgerror {m} %1\nafter 0 {error boom}", ""},
        {"interp bgerror, vwait", "proc handler {m o} %1\ninterp bgerror {} handler\nafter 0 {error boom}",
         "vwait forever"},
        {"interp bgerror, the script returned",
         "proc handler {m o} %1\ninterp bgerror {} handler\nafter 0 {error boom}", ""},
        {"a child's bgerror procedure", "interp create c\nc eval [list proc bgerror {m} %1]\nc eval {after 0 {error boom}}",
         "vwait forever"},
    };
    for (const CASE& c : cases) {
        for (const bool regtest : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (regtest ? ", --regtest" : ""));
            const QString script = QString::fromLatin1(c.handler).arg(QLatin1String(LEAVE)) + QLatin1Char('\n')
                                   + QLatin1String(c.then);
            // Without --exit-after-script: a script that returned leaves its callbacks running.
            const QStringList extra = regtest ? QStringList{QStringLiteral("--regtest")} : QStringList{};
            const RUN_RESULT run = run_brimlow(script, false, {}, extra, 180000, false);
            ASSERT_TRUE(run.finished) << run.output.toStdString();
            EXPECT_EQ(run.code, 4) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains(QLatin1String("handled: boom"))) << run.output.toStdString();
            EXPECT_FALSE(run.output.contains(QLatin1String("error in background error handler"))) << run.output.toStdString();
            EXPECT_FALSE(run.output.contains(QLatin1String("the application is exiting"))) << run.output.toStdString();
            EXPECT_FALSE(run.output.contains(QLatin1String("brimlow:"))) << run.output.toStdString();
            expect_clean(run);
        }
    }
}

// Offscreen and outside the regression-test mode no one can answer: the first question, message
// or dialog that would wait for a user ends the run with code 2, saying on stderr what waited
// and that --regtest answers it, instead of waiting unseen until the run is killed.
TEST(AppExit, AnUnattendedRunEndsAtWhatWouldWaitForAUser)
{
    struct CASE {
        const char* script;
        const char* said;
    };
    constexpr char CHANGE[] = "brimlow::test::choose {Allow all changes}\n"
                              "ruru_set_storage_qualifier -type Start/Stop\n";
    const QString missing = QDir::temp().filePath(QStringLiteral("brimlow_no_such_setup.lmx"));
    const CASE cases[] = {
        // The end of the run asks about the change.
        {"", "the question \"Save changes to \""},
        {"exit 3", "the question \"Save changes to \""},
        {"error {this script fails on purpose}", "the question \"Save changes to \""},
        {"ruru_on_time_units_dialog -time 5 -time_unit_index 3", "the dialog RURU_TIME_UNITS_DLG \"Time Units\""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.script);
        const RUN_RESULT run = run_brimlow(QString::fromLatin1(CHANGE) + QString::fromLatin1(c.script), false, {}, {}, 60000);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, 2) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.said))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String("--regtest answers it"))) << run.output.toStdString();
    }
    // A message: the setup named does not open.
    const RUN_RESULT run = run_brimlow(QStringLiteral("ruru_open_file -filename {%1}").arg(missing), false, {}, {}, 60000);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("the message \"Cannot find file \"%1\"\"").arg(missing)))
        << run.output.toStdString();
}

// Answers go to questions only in the regression-test mode: queued without it they are refused
// at once, naming --regtest; an answer that is no number is named.
TEST(AppExit, AnswersWithoutTheRegressionTestModeAreRefused)
{
    struct CASE {
        QStringList args;
        const char* script;
        int code;
        const char* said;
    };
    const CASE cases[] = {
        {{QStringLiteral("--answers"), QStringLiteral("7")}, "puts done", 1,
         "brimlow: --answers needs --regtest"},
        {{QStringLiteral("--regtest"), QStringLiteral("--answers"), QStringLiteral("x")}, "puts done", 1,
         "brimlow: --answers takes numbers separated by commas (6 Yes, 7 No, 1 OK, 2 Cancel): \"x\" is no number"},
        {{QStringLiteral("--regtest"), QStringLiteral("--answers"), QStringLiteral("6,x7")}, "puts done", 1,
         "\"x7\" is no number"},
        {{}, "brimlow::test::answers 6", 1, "answers go to questions in the regression-test mode only (--regtest)"},
        {{QStringLiteral("--regtest"), QStringLiteral("--answers"), QStringLiteral("6,7")},
         "if {[brimlow::test::answers] != 2} { error {answers lost} }\nbrimlow::test::answers 1 1", 0, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString() + " " + c.script);
        const RUN_RESULT run = run_brimlow(QString::fromLatin1(c.script), false, {}, c.args, 60000);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.said))) << run.output.toStdString();
        expect_clean(run);
    }
}

// A setup named on the command line that does not open ends the run with code 1 and a message
// naming it, before any script runs: the script would edit an untitled setup instead.
TEST(AppExit, ASetupOnTheCommandLineThatDoesNotOpenEndsTheRun)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.lmx"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("These are notes, not a setup.\n");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("missing.lmx"));
    struct CASE {
        QString setup;
        QString said;
    };
    const CASE cases[] = {
        {missing, QStringLiteral("brimlow: cannot open the setup %1: Cannot find file \"%1\"").arg(missing)},
        {dir.path(), QStringLiteral("brimlow: cannot open the setup %1: \"%1\" is a directory").arg(dir.path())},
        {notes, QStringLiteral("brimlow: cannot open the setup %1: Cannot open Lumiscope File \"%1\"").arg(notes)},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.setup.toStdString());
        const RUN_RESULT run =
            run_brimlow(QStringLiteral("puts {the script ran}"), false, {}, {QStringLiteral("--regtest"), c.setup}, 60000);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.code, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.said)) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QLatin1String("the script ran"))) << run.output.toStdString();
        expect_clean(run);
    }
}

// brimlow::test::grab saves a PNG of the window as it looks, offscreen too; a file it cannot
// write answers 0.
TEST(AppExit, GrabSavesAPictureOfTheWindow)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("window.png"));
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::grab {%1}]} { error \"not saved\" }\n"
                                          "if {[brimlow::test::grab {%2}]} { error \"saved where it cannot\" }\n")
                               .arg(png, dir.filePath(QStringLiteral("no/such/folder/window.png")));
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    QImage image;
    ASSERT_TRUE(image.load(png, "PNG"));
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
    // The window, not an empty picture: its menu bar and panes give many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

// A grab onto a full disk answers 0 and leaves the old picture as it was, with no temporary
// file beside it. The disk fills within the write: brimlow runs under a file size limit far
// below the picture's size (the write that crosses it takes part of its bytes, the next fails).
TEST(AppExit, AGrabOntoAFullDiskKeepsTheOldPicture)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("window.png"));
    QImage old_picture(8, 8, QImage::Format_RGB32);
    old_picture.fill(Qt::darkGreen);
    ASSERT_TRUE(old_picture.save(png, "PNG"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old_bytes = file.readAll();
    file.close();
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {[brimlow::test::grab {%1}]} { error \"saved onto a full disk\" }\n")
                               .arg(png);
    const RUN_RESULT run = run_brimlow(script, false, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old_bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("window.png")});
}

// brimlow::test::click reaches what a user clicks by its text: a tab, an action, a button;
// it answers 0 when nothing shows the text.
TEST(AppExit, ClickFindsTabsActionsAndButtonsByTheirText)
{
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::click Data]} { error \"no Data tab\" }\n"
                                          "if {![brimlow::test::click {Scan Chain}]} { error \"no Scan Chain\" }\n"
                                          "if {[brimlow::test::click {No such thing}]} { error \"clicked nothing\" }\n");
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
}

// brimlow::test::print prints as File > Print does after the printer dialog: to the PDF file
// and over the page range given; a range without its end or running backwards is an error.
TEST(AppExit, PrintWritesThePdfFileAsThePrinterDialogWouldHaveIt)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    const QString script = QStringLiteral("brimlow::test::process_events\n"
                                          "if {![brimlow::test::print {%1}]} { error \"not printed\" }\n"
                                          "if {![catch {brimlow::test::print {%1} 2}]} { error \"half a range\" }\n"
                                          "if {![catch {brimlow::test::print {%1} 3 2}]} { error \"backwards\" }\n"
                                          "if {![brimlow::test::print {%1} 1 1]} { error \"no first page\" }\n")
                               .arg(pdf);
    const RUN_RESULT run = run_brimlow(script, false);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    expect_clean(run);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
