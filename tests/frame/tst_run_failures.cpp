// The ends a regression run meets when something goes wrong, as a CI job runs brimlow: an
// answer queued that the question does not offer, an error handler of the script's that fails,
// an error in a child interpreter's callback, the script's events after an `exit`. Each fails
// the run with its words on stderr, or ends it as asked with nothing run after it.

#include "brimlow_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How brimlow runs the script.
struct HOW {
    bool setup = false;  // on a copy of the example, with its project, else on a new setup
    bool regtest = true;
    bool exit_after_script = false;
};

// brimlow running `script` in `dir` (which it may write into: $::env(HERE)); a run that does not
// end within the safety time is killed and fails.
BRIMLOW_RUN run_brimlow(const QTemporaryDir& dir, const QByteArray& script, const HOW& how)
{
    BRIMLOW_RUN r;
    const QString path = dir.filePath(QStringLiteral("script.tcl"));
    const QString setup = dir.filePath(QStringLiteral("setup.lmx"));
    if (!write_bytes(path, "source {" RURU_SOURCE_DIR "/tests/common/setup_copies.tcl}\n" + script))
        return r;
    QStringList args{QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--script"), path};
    if (how.setup) {
        if (!write_bytes(setup, read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx"))))
            return r;
        args << setup << QStringLiteral("--design") << QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn");
    }
    if (how.regtest)
        args << QStringLiteral("--regtest");
    if (how.exit_after_script)
        args << QStringLiteral("--exit-after-script");
    QProcessEnvironment env = offscreen_environment();
    env.insert(QStringLiteral("HERE"), dir.path());
    QProcess process;
    start_brimlow(process, env, args);
    return end_of_run(process, QDeadlineTimer(180000));
}

void expect_clean(const BRIMLOW_RUN& r)
{
    expect_no_sanitizer_report(r.err, r.both);
}

// lumi_0's first trigger level made Advanced: a change the window asks about.
constexpr char CHANGE[] =
    "brimlow::test::process_events\n"
    "brimlow::test::choose {Allow all changes}\n"
    "click Setup\n"
    "ruru_switch_to_advanced_view -combobox_type 3\n"
    "brimlow::test::process_events\n";
// lumi_0's sample depth changed: the design changed since its compile, Run asks to recompile.
constexpr char DEPTH[] =
    "brimlow::test::process_events\n"
    "brimlow::test::choose {Allow all changes}\n"
    "click Setup\n"
    "brimlow::test::choose 512\n"
    "brimlow::test::process_events\n";

}  // namespace

// For every question a queued answer that is none of its buttons fails the run: the question
// is unanswered (it takes the answer that changes nothing), the failure names it, its answer
// and its buttons, the run ends with 2 whatever it asked for, and the window's change is kept
// out of the file.
TEST(QueuedAnswers, AnAnswerTheQuestionDoesNotOfferFailsTheRun)
{
    struct ANSWER_CASE {
        const char* name;
        QByteArray script;  // after the change, with the answers queued
        const char* answers;
        bool exit_after_script;
        const char* said;  // on stderr, once, with %1 the answer the question does not offer
        const char* bad;   // that answer
        const char* change = CHANGE;
    };
    const QByteArray LISTED = "puts \"listed: [brimlow::test::failures]\"\n";
    const char* const SAVE = "unanswered question QHOST_SAVE_CHANGES (the queued answer %1 is none of its buttons: "
                             "6 Yes, 7 No, 2 Cancel)";
    std::vector<ANSWER_CASE> cases;
    // "Save changes?" offers Yes, No and Cancel.
    for (const char* answer : {"1", "0", "3", "5", "8", "99"})
        cases.push_back({"Save changes? at the script's end", "", answer, true, SAVE, answer});
    cases.push_back({"Save changes? at exit 3", "exit 3\n", "1", false, SAVE, "1"});
    cases.push_back({"Save changes? at exit 0 from a callback", "after 0 {exit 0}\n", "99", false, SAVE, "99"});
    // The answers after it are left for later: the question is not asked again.
    cases.push_back({"Save changes? at exit, Yes queued after it", "exit 0\n", "1 6 7", false, SAVE, "1"});
    cases.push_back({"Save changes? at brimlow::test::quit 3", "brimlow::test::quit 3\n", "1", true, SAVE, "1"});
    // A question box of its own (QMessageBox), Yes, No and Cancel.
    cases.push_back({"the recompile question",
                     "click {Scan Chain}\nbrimlow::test::select lumi_0 RURU_INSTANCE_WIDGET\nclick Run\nbrimlow::test::run_until_idle\n" + LISTED
                         + "brimlow::test::answers 7\nexit 3\n",
                     "1", false,
                     "unanswered question QMessageBox: The design has changed. Do you wish to recompile before "
                     "running the logic analyzer? (the queued answer %1 is none of its buttons: 6 Yes, 7 No, 2 "
                     "Cancel)",
                     "1", DEPTH});
    // Yes and No.
    cases.push_back({"the question about a file changed on disk",
                     "set setup [brimlow::test::file]\n"
                     "brimlow::test::answers 7\n"
                     "brimlow::test::save $setup\n"
                     "write_file $setup [string map {lumi_1 lumi_9} [read_file $setup]]\n"
                     "click Setup\nbrimlow::test::choose 512\nbrimlow::test::process_events\n"
                     "brimlow::test::answers 7 2\n"
                     "puts \"saved: [brimlow::test::save $setup]\"\n" + LISTED + "brimlow::test::answers 7\nexit 3\n",
                     "", false,
                     "unanswered question QHOST_CHANGED_ON_DISK (the queued answer %1 is none of its buttons: "
                     "6 Yes, 7 No)",
                     "2"});
    for (const ANSWER_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.answers);
        QTemporaryDir dir;
        const QByteArray script = c.change + QByteArray("brimlow::test::answers ") + c.answers + "\n" + c.script;
        const BRIMLOW_RUN r = run_brimlow(dir, script, {true, true, c.exit_after_script});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 2) << r.both;
        const QString said = QString::fromLatin1(c.said).arg(QLatin1String(c.bad));
        EXPECT_EQ(r.err.count(said), 1) << r.both;
        if (!QByteArray(c.script).contains("listed:"))
            EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("setup.lmx"))),
                      read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx")));
        else
            EXPECT_TRUE(r.out.contains(QLatin1String("listed: {") + said + QLatin1Char('}'))) << r.both;
        if (QByteArray(c.script).contains("saved:"))
            EXPECT_TRUE(r.out.contains(QLatin1String("saved: 0"))) << r.both;
        expect_clean(r);
    }
}

// The words of a change the question about it left unsaved, once for each window, and the
// question listed once: also where the exit asked it and the end of the run found the window
// still open.
TEST(QueuedAnswers, AnUnansweredSaveIsToldAndListedOnce)
{
    struct ONCE_CASE {
        const char* name;
        const char* script;
        const char* answers;
        bool exit_after_script;
        const char* why;
    };
    const ONCE_CASE cases[] = {
        {"exit, nothing queued", "exit 3\n", "", false, "no answer was queued for saving it"},
        {"exit from a callback, nothing queued", "after 0 {exit 0}\n", "", false, "no answer was queued for saving it"},
        {"exit in vwait, nothing queued", "after 0 {exit 0}\nvwait forever\n", "", false,
         "no answer was queued for saving it"},
        {"the script's end, nothing queued", "", "", true, "no answer was queued for saving it"},
        {"exit, OK queued", "exit 0\n", "1", false,
         "the answer queued for saving it (1) is none of its buttons: 6 Yes, 7 No, 2 Cancel"},
    };
    for (const ONCE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, CHANGE + QByteArray("brimlow::test::answers ") + c.answers + "\n" + c.script,
                                  {true, true, c.exit_after_script});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 2) << r.both;
        EXPECT_EQ(r.err.count(QLatin1String("unanswered question QHOST_SAVE_CHANGES")), 1) << r.both;
        EXPECT_EQ(r.err.count(QLatin1String("was not saved: ")), 1) << r.both;
        EXPECT_EQ(r.err.count(QLatin1String("setup.lmx was not saved: ") + QLatin1String(c.why)), 1) << r.both;
        expect_clean(r);
    }
}

// Why a change was not saved says what happened to its questions: a queued -1 is an answer
// that is none of the buttons (not "no answer"), and a Yes whose save then asks the project
// question with nothing queued names that question (nobody cancelled the save).
TEST(QueuedAnswers, AnUnsavedChangeNamesTheQuestionAndTheAnswerItFound)
{
    struct WHY_CASE {
        const char* name;
        const char* script;
        const char* answers;
        bool exit_after_script;
        QString why;  // a pattern
    };
    const QString minus_one = QRegularExpression::escape(
        QStringLiteral("the answer queued for saving it (-1) is none of its buttons: 6 Yes, 7 No, 2 Cancel"));
    // The question names the setup as the project finds it.
    const QString project = QStringLiteral(
        "its save asked \"Do you want to enable Lumiscope File \"[^\"]*setup\\.lmx\" for the current project\\?\" and ");
    const WHY_CASE cases[] = {
        {"-1 at the script's end", "", "-1", true, minus_one},
        {"-1 at exit", "exit 0\n", "-1", false, minus_one},
        {"Yes and nothing for the project question at the script's end", "", "6", true,
         project + QStringLiteral("no answer was queued for it")},
        {"Yes and nothing for the project question at exit", "exit 0\n", "6", false,
         project + QStringLiteral("no answer was queued for it")},
        {"Yes and 1 for the project question at exit", "exit 0\n", "6 1", false,
         project + QStringLiteral("the answer queued for it \\(1\\) is none of its buttons")},
    };
    for (const WHY_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, CHANGE + QByteArray("brimlow::test::answers ") + c.answers + "\n" + c.script,
                                          {true, true, c.exit_after_script});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 2) << r.both;
        EXPECT_EQ(r.err.count(QLatin1String("was not saved: ")), 1) << r.both;
        EXPECT_EQ(r.err.count(QRegularExpression(QStringLiteral("setup\\.lmx was not saved: ") + c.why + QLatin1Char('\n'))),
                  1)
            << r.both;
        EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("setup.lmx"))),
                  read_bytes(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.lmx")));
        expect_clean(r);
    }
}

// brimlow::test::answers queues all of its answers or, when one is no number, none.
TEST(QueuedAnswers, AQueueLineThatFailsQueuesNothing)
{
    QTemporaryDir dir;
    const BRIMLOW_RUN r = run_brimlow(dir,
                              "puts \"refused: [catch {brimlow::test::answers 6 x}]\"\n"
                              "puts \"queued: [brimlow::test::answers]\"\n"
                              "brimlow::test::answers 6 7\n"
                              "puts \"then: [brimlow::test::answers]\"\n",
                              {false, true, true});
    ASSERT_TRUE(r.finished) << r.both;
    EXPECT_TRUE(r.out.contains(QLatin1String("refused: 1"))) << r.both;
    EXPECT_TRUE(r.out.contains(QLatin1String("queued: 0"))) << r.both;
    EXPECT_TRUE(r.out.contains(QLatin1String("then: 2"))) << r.both;
    expect_clean(r);
}

namespace {

// The failures listed once the background errors so far were handled: the idle callback after
// the handling Tcl queued for them.
constexpr char REPORT[] = "after 0 {after idle {puts \"listed: [brimlow::test::failures]\"; exit 0}}\n";

}  // namespace

// In the regression-test mode a handler of the script's that fails (a `bgerror` procedure, an
// `interp bgerror` handler, one naming no command) fails the run with both errors, the one it
// was given and its own; an error in a child interpreter's callback fails it as the main
// interpreter's does. A handler that succeeds decides, as before.
TEST(CallbackErrors, AFailingHandlerFailsTheRunWithTheErrorItWasGiven)
{
    struct HANDLER_CASE {
        const char* name;
        QByteArray script;
        int code;
        std::vector<const char*> listed;  // each on the list of failures and once on stderr
        const char* not_said;             // nowhere on the output, when not null
    };
    const char* const ORIGINAL = "background error: it broke (\"after\" script, line 1)";
    const QByteArray BREAK = "after 0 {error {it broke}}\n";
    const HANDLER_CASE cases[] = {
        {"a bgerror procedure that fails", "proc bgerror {message} { error {handler broke} }\n" + BREAK + REPORT, 2,
         {ORIGINAL, "background error handler failed: handler broke (bgerror)"}, nullptr},
        {"a bgerror procedure calling no command", "proc bgerror {message} { no_such_command }\n" + BREAK + REPORT, 2,
         {ORIGINAL, "background error handler failed: invalid command name \"no_such_command\" (bgerror)"}, nullptr},
        {"an interp bgerror handler naming no command", "interp bgerror {} no_such_handler\n" + BREAK + REPORT, 2,
         {ORIGINAL, "background error handler failed: invalid command name \"no_such_handler\" (no_such_handler)"},
         nullptr},
        {"an interp bgerror handler that fails",
         "proc handler {message options} { error {handler broke} }\ninterp bgerror {} handler\n" + BREAK + REPORT, 2,
         {ORIGINAL, "background error handler failed: handler broke (handler)"}, nullptr},
        {"the handler asked for is the script's",
         "interp bgerror {} [list apply {{m o} {}}]\nputs \"handler: [interp bgerror {}]\"\n" + QByteArray(REPORT), 0,
         {}, nullptr},
        {"a handler put back as it was", "set was [interp bgerror {}]\ninterp bgerror {} no_such_handler\n"
                                         "interp bgerror {} $was\n" + BREAK + REPORT, 2, {ORIGINAL}, "no_such_handler"},
        {"a child interpreter's callback", "interp create child\nchild eval {after 0 {error {child broke}}}\n"
                                          + QByteArray(REPORT), 2,
         {"background error: child broke (\"after\" script, line 1, interpreter child)"}, nullptr},
        {"a child of a child", "interp create child\nchild eval {interp create inner}\n"
                               "child eval {inner eval {after 0 {error {inner broke}}}}\n" + QByteArray(REPORT), 2,
         {"background error: inner broke (\"after\" script, line 1, interpreter child inner)"}, nullptr},
        {"a child interpreter's handler that fails",
         "interp create child\nchild eval {interp bgerror {} no_such_handler; after 0 {error {child broke}}}\n"
             + QByteArray(REPORT), 2,
         {"background error: child broke (\"after\" script, line 1, interpreter child)",
          "background error handler failed: invalid command name \"no_such_handler\" (no_such_handler, interpreter "
          "child)"},
         nullptr},
        {"a child interpreter's bgerror that succeeds decides",
         "interp create child\nchild eval {proc bgerror {m} { puts \"child handled: $m\" }; after 0 {error {child broke}}}\n"
             + QByteArray(REPORT), 0, {}, "background error"},
        {"a safe child interpreter's callback",
         "interp create -safe child\nchild eval {after 0 {error {safe broke}}}\n" + QByteArray(REPORT), 2,
         {"background error: safe broke (\"after\" script, line 1, interpreter child)"}, nullptr},
    };
    for (const HANDLER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, c.script, {false, true, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, c.code) << r.both;
        for (const char* failure : c.listed) {
            EXPECT_TRUE(r.out.contains(QLatin1String(failure))) << failure << "\n" << r.both;
            EXPECT_EQ(r.err.count(QLatin1String("brimlow: ") + QLatin1String(failure)), 1) << failure << "\n" << r.both;
        }
        if (c.listed.empty())
            EXPECT_TRUE(r.out.contains(QLatin1String("listed: \n"))) << r.both;
        if (c.not_said != nullptr)
            EXPECT_FALSE((r.out + r.err).contains(QLatin1String(c.not_said))) << r.both;
        if (QByteArray(c.name).contains("asked for"))
            EXPECT_TRUE(r.out.contains(QLatin1String("handler: apply {{m o} {}}"))) << r.both;
        expect_clean(r);
    }
}

// Outside the regression-test mode too, a handler of the script's that fails is told on stderr
// with the error it was given (Tcl would tell only its own failure), each once; nothing fails
// the run there.
TEST(CallbackErrors, OutsideTheRegressionTestModeAFailingHandlerIsToldWithTheErrorItWasGiven)
{
    struct TOLD_CASE {
        const char* name;
        QByteArray script;
        std::vector<const char*> told;
    };
    const char* const ORIGINAL = "background error: it broke (\"after\" script, line 1)";
    const QByteArray BREAK = "after 0 {error {it broke}}\n";
    const TOLD_CASE cases[] = {
        {"a bgerror procedure that fails", "proc bgerror {message} { error {handler broke} }\n" + BREAK + REPORT,
         {ORIGINAL, "background error handler failed: handler broke (bgerror)"}},
        {"an interp bgerror handler naming no command", "interp bgerror {} no_such_handler\n" + BREAK + REPORT,
         {ORIGINAL, "background error handler failed: invalid command name \"no_such_handler\" (no_such_handler)"}},
        {"a child interpreter's handler that fails",
         "interp create child\nchild eval {interp bgerror {} no_such_handler; after 0 {error {child broke}}}\n"
             + QByteArray(REPORT),
         {"background error: child broke (\"after\" script, line 1, interpreter child)",
          "background error handler failed: invalid command name \"no_such_handler\" (no_such_handler, interpreter "
          "child)"}},
    };
    for (const TOLD_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, c.script, {false, false, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 0) << r.both;
        for (const char* told : c.told)
            EXPECT_EQ(r.err.count(QLatin1String("brimlow: ") + QLatin1String(told)), 1) << told << "\n" << r.both;
        expect_clean(r);
    }
}

// An `exit` from a callback is the run's end, no background error: a script's handler never
// hears of it, in the regression-test mode or not, and nothing is printed for it (the `exit 3`
// of a timer a script set, as one run from Tools > Tcl Scripts... sets it).
TEST(CallbackErrors, AnExitFromACallbackIsNoError)
{
    struct EXIT_CASE {
        const char* name;
        const char* script;
        bool regtest;
    };
    const EXIT_CASE cases[] = {
        {"interp bgerror, --regtest", "interp bgerror {} [list apply {{m o} {write_file $::env(HERE)/heard $m}}]\n",
         true},
        {"interp bgerror", "interp bgerror {} [list apply {{m o} {write_file $::env(HERE)/heard $m}}]\n", false},
        {"bgerror, --regtest", "proc bgerror {m} {write_file $::env(HERE)/heard $m}\n", true},
        {"bgerror", "proc bgerror {m} {write_file $::env(HERE)/heard $m}\n", false},
        {"no handler, --regtest", "", true},
        {"no handler", "", false},
    };
    for (const EXIT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, QByteArray(c.script) + "after 0 {exit 3}\n", {false, c.regtest, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 3) << r.both;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("heard")))) << read_bytes(dir.filePath(QStringLiteral("heard"))).toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("the application is exiting"))) << r.both;
        EXPECT_FALSE(r.err.contains(QLatin1String("while executing"))) << r.both;
        expect_clean(r);
    }
}

// A handler of the script's may end the run with `exit`: that is its decision, no failure of
// the handler.
TEST(CallbackErrors, AHandlerThatExitsEndsTheRunAsAsked)
{
    struct HANDLER_EXIT_CASE {
        const char* name;
        const char* handler;
        bool regtest;
    };
    const HANDLER_EXIT_CASE cases[] = {
        {"bgerror, --regtest", "proc bgerror {m} { exit 4 }\n", true},
        {"bgerror", "proc bgerror {m} { exit 4 }\n", false},
        {"interp bgerror, --regtest", "interp bgerror {} [list apply {{m o} { exit 4 }}]\n", true},
        {"interp bgerror", "interp bgerror {} [list apply {{m o} { exit 4 }}]\n", false},
    };
    for (const HANDLER_EXIT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const BRIMLOW_RUN r = run_brimlow(dir, QByteArray(c.handler) + "after 0 {error {it broke}}\n", {false, c.regtest, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 4) << r.both;
        EXPECT_FALSE(r.err.contains(QLatin1String("the application is exiting"))) << r.both;
        EXPECT_FALSE(r.err.contains(QLatin1String("handler"))) << r.both;
        expect_clean(r);
    }
}

// A background error is told on stderr once, with its trace, when it happens: the end of the
// run does not list it again.
TEST(CallbackErrors, EachBackgroundErrorIsToldOnce)
{
    QTemporaryDir dir;
    const BRIMLOW_RUN r = run_brimlow(dir, "after 0 {error {it broke}}\nafter 0 {error {it broke again}}\n" + QByteArray(REPORT),
                              {false, true, false});
    ASSERT_TRUE(r.finished) << r.both;
    EXPECT_EQ(r.code, 2) << r.both;
    EXPECT_EQ(r.err.count(QLatin1String("background error: it broke (")), 1) << r.both;
    EXPECT_EQ(r.err.count(QLatin1String("background error: it broke again (")), 1) << r.both;
    EXPECT_EQ(r.err.count(QLatin1String("while executing")), 2) << r.both;
    expect_clean(r);
}

// Once a callback's `exit` was answered, no more of the script's events run, as in tclsh: not
// the callbacks due at the same moment (timers, idle callbacks, a child interpreter's), not
// those due after it, not a channel's handler; the question about the change is still asked
// and answered. An exit that Cancel kept from ending leaves them to run.
TEST(AfterExit, NothingOfTheScriptRunsAfterAnExit)
{
    struct AFTER_CASE {
        const char* name;
        const char* exit;  // the callback that exits
        const char* wait;  // how the script waits: "" the window runs, else its own loop
        bool change;
        const char* answers;
        int code;
        bool ran;  // the other callbacks ran (the exit was cancelled)
    };
    const AFTER_CASE cases[] = {
        {"a timer, the window running", "after 100 {exit 3}", "", false, "", 3, false},
        {"a timer, in vwait", "after 100 {exit 3}", "vwait forever", false, "", 3, false},
        {"a timer, in an update loop", "after 100 {exit 3}", "while 1 { update }", false, "", 3, false},
        {"an idle callback", "after idle {exit 3}", "", false, "", 3, false},
        {"a channel's handler", "set f [open $::env(HERE)/script.tcl]\nfileevent $f readable {exit 3}", "", false, "",
         3, false},
        {"a timer, the change saved", "after 100 {exit 3}", "", true, "6 7", 3, false},
        {"a timer, in vwait, the change dropped", "after 100 {exit 3}", "vwait forever", true, "7", 3, false},
        {"a timer, Cancel keeps the run", "after 100 {catch {exit 3}}", "", true, "2 7", 0, true},
        // A busy start: every timer is due by the time the window first runs.
        {"a timer, Cancel keeps the run, all due at once", "after 100 {catch {exit 3}}", "after 400", true, "2 7", 0,
         true},
    };
    // Each writes a file of its name when it runs; those due at the exit's moment come after
    // it. If the exit did not end the run, the last one ends it once the others have run and the
    // failing one is recorded: those queued by a callback run after every timer already due.
    const QByteArray OTHERS =
        "proc ran {what} { write_file [file join $::env(HERE) ran.$what] $what }\n"
        "after 100 {ran same}\n"
        "after 100 {after idle {ran idle}}\n"
        "after 100 {after 0 {ran next}}\n"
        "after 100 {error {a failing callback}}\n"
        "after 120 {ran later}\n"
        "interp create child\n"
        "interp alias child ran {} ran\n"
        "child eval {after 100 {ran child}}\n"
        "proc last {tries} {\n"
        "    set waiting [expr {![llength [brimlow::test::failures]]}]\n"
        "    foreach what {same idle next later child} {\n"
        "        if {![file exists [file join $::env(HERE) ran.$what]]} { set waiting 1 }\n"
        "    }\n"
        "    if {$waiting && [incr tries -1] > 0} { after 20 [list last $tries]; return }\n"
        "    ran last; brimlow::test::failures -clear; exit 0\n"
        "}\n"
        "after 300 {last 1000}\n";
    for (const AFTER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QByteArray script = c.change ? QByteArray(CHANGE) : QByteArray("brimlow::test::process_events\n");
        script += QByteArray("brimlow::test::answers ") + c.answers + "\n" + c.exit + "\n" + OTHERS + c.wait + "\n";
        const BRIMLOW_RUN r = run_brimlow(dir, script, {c.change, true, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, c.code) << r.both;
        for (const char* what : {"same", "idle", "next", "later", "child", "last"})
            EXPECT_EQ(QFile::exists(dir.filePath(QLatin1String("ran.") + QLatin1String(what))), c.ran) << what << "\n"
                                                                                                   << r.both;
        if (!c.ran)
            EXPECT_FALSE(r.err.contains(QLatin1String("a failing callback"))) << r.both;
        if (c.change) {
            const QByteArray saved = read_bytes(dir.filePath(QStringLiteral("setup.lmx")));
            EXPECT_EQ(saved.contains("<level index=\"0\" basic=\"0\">"), QByteArray(c.answers).startsWith("6"))
                << r.both;
        }
        expect_clean(r);
    }
}

// A child interpreter's `after` timers and idle callbacks pending at an exit are dropped as the
// script's own are, whichever interpreter exits and however the script waits: an idle callback
// would otherwise run at the run's end, where the background errors made so far are told.
TEST(AfterExit, AChildInterpretersCallbacksAreDroppedAtAnExit)
{
    struct CASE {
        const char* name;
        const char* exit;  // queues the child's callbacks, then exits
        const char* wait;
    };
    const CASE cases[] = {
        {"the script's timer exits, the window running",
         "after 100 {child eval {after idle {ran idle}; after 0 {ran next}}; exit 3}", ""},
        {"the script's timer exits, in vwait",
         "after 100 {child eval {after idle {ran idle}; after 0 {ran next}}; exit 3}", "vwait forever"},
        {"the child's timer exits, the window running",
         "child eval {after 100 {after idle {ran idle}; after 0 {ran next}; exit 3}}", ""},
        {"the child's timer exits, in vwait",
         "child eval {after 100 {after idle {ran idle}; after 0 {ran next}; exit 3}}", "vwait forever"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QByteArray script = QByteArray("proc ran {what} { write_file [file join $::env(HERE) ran.$what] $what }\n"
                                             "interp create child\n"
                                             "interp alias child ran {} ran\n")
                                  + c.exit + "\n" + c.wait + "\n";
        const BRIMLOW_RUN r = run_brimlow(dir, script, {false, true, false});
        ASSERT_TRUE(r.finished) << r.both;
        EXPECT_EQ(r.code, 3) << r.both;
        for (const char* what : {"idle", "next"})
            EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String("ran.") + QLatin1String(what)))) << what << "\n"
                                                                                                  << r.both;
        expect_clean(r);
    }
}
