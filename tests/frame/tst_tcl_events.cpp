// Tcl's events in a running brimlow, as a script's author expects them: an `after` timer and a
// `fileevent` handler fire while the window runs, without the script calling `update` or
// `vwait`; a run that ends with its script drops what the script left pending. A script run
// from Tools > Tcl Scripts... tells its end and its output in the Messages window.

#include "brimlow_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RESULT {
    bool finished = false;
    int code = -1;
    QString output;
};

// brimlow on a new setup in the regression-test mode, running `script`; a run that does not
// end within the time is killed.
RESULT run_brimlow(const QTemporaryDir& dir, const QByteArray& script, bool exit_after_script,
                   const QStringList& env_pairs = {})
{
    const QString path = dir.filePath(QStringLiteral("script.tcl"));
    RESULT r;
    if (!write_bytes(path, script))
        return r;
    QProcessEnvironment env = offscreen_environment();
    for (int i = 0; i + 1 < env_pairs.size(); i += 2)
        env.insert(env_pairs[i], env_pairs[i + 1]);
    QStringList args{QStringLiteral("--settings-dir"), dir.path(), QStringLiteral("--regtest"),
                     QStringLiteral("--script"), path};
    if (exit_after_script)
        args << QStringLiteral("--exit-after-script");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    start_brimlow(process, env, args);
    r.finished = finish_by(process, QDeadlineTimer(300000));
    r.code = process.exitCode();
    r.output = QString::fromLocal8Bit(process.readAll());
    return r;
}

struct EVENT_CASE {
    const char* name;
    const char* script;
    bool exit_after_script;
    int code;
    const char* said;      // on the output, when not null
    const char* not_said;  // never on the output, when not null
};

constexpr EVENT_CASE EVENT_CASES[] = {
    {"an after timer fires while the window runs", "after 200 {puts fired; exit 3}\n", false, 3, "fired", nullptr},
    {"after 0 as the script's last line", "puts started\nafter 0 {exit 4}\n", false, 4, "started", nullptr},
    {"an idle callback", "after idle {puts idle; exit 6}\n", false, 6, "idle", nullptr},
    {"a channel's readable handler",
     "set f [open {|echo hello} r]\n"
     "fconfigure $f -blocking 0\n"
     "fileevent $f readable [list apply {{f} {\n"
     "    if {[gets $f line] >= 0} { puts \"read $line\"; close $f; exit 5 }\n"
     "}} $f]\n",
     false, 5, "read hello", nullptr},
    {"a timer re-armed by its own handler leaves the window its events",
     "set ::n 0\n"
     "proc tick {} { if {[incr ::n] < 50} { after 0 tick } else { puts ticked; exit 7 } }\n"
     "after 0 tick\n",
     false, 7, "ticked", nullptr},
    // The run ends with the script: the pending timer is dropped, the code is the script's.
    {"a pending after is dropped at the end of the run", "after 0 {puts fired; exit 3}\n", true, 0, nullptr,
     "fired"},
};

}  // namespace

TEST(TclEvents, TimersChannelsAndIdleCallbacksFireWhileTheWindowRuns)
{
    for (const EVENT_CASE& c : EVENT_CASES) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const RESULT r = run_brimlow(dir, c.script, c.exit_after_script);
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        EXPECT_EQ(r.code, c.code) << r.output.toStdString();
        if (c.said != nullptr)
            EXPECT_TRUE(r.output.contains(QLatin1String(c.said))) << r.output.toStdString();
        if (c.not_said != nullptr)
            EXPECT_FALSE(r.output.contains(QLatin1String(c.not_said))) << r.output.toStdString();
        expect_no_sanitizer_report(r.output, r.output.toStdString());
    }
}

// In the regression-test mode an error in a callback fails the run: told on stderr with its
// script and line, listed by brimlow::test::failures, and the run does not end with 0; also
// when the run ends in the same event pass, or with its script. A script's own `bgerror` or
// `interp bgerror` handler answers for it instead.
TEST(TclEvents, AnErrorInACallbackFailsARegressionRun)
{
    struct BACKGROUND_CASE {
        const char* name;
        QByteArray script;
        bool exit_after_script;
        int code;
        const char* said;      // on the output, when not null
        const char* not_said;  // never on the output, when not null
    };
    constexpr char TOLD[] = "background error: it broke (\"after\" script, line 3)";
    const QByteArray BROKE = "after 0 {\n    set x 1\n    error {it broke}\n}\n";
    // The ends below come once Tcl is idle, after it has reported the error, however late the
    // window serves the timers.
    const QByteArray LISTED =
        "after 300 {after idle {\n    puts \"listed: [brimlow::test::failures]\"\n    exit 0\n}}\n";
    const BACKGROUND_CASE cases[] = {
        {"an after callback, the window running", BROKE + LISTED, false, 2, TOLD, nullptr},
        {"listed by failures", BROKE + LISTED, false, 2, "listed: {background error: it broke", nullptr},
        {"an idle callback",
         QByteArray("after idle {after 0 {after idle {exit 0}}; error {idle broke}}\n"), false, 2,
         "background error: idle broke (\"after\" script, line 1)", nullptr},
        {"a channel's readable handler",
         QByteArray("set f [open {|echo hello} r]\n"
                    "fileevent $f readable [list apply {{f} { close $f; after 0 {after idle {exit 0}}; error {handler broke} }} $f]\n"),
         false, 2, "background error: handler broke", nullptr},
        {"an exit's own code is kept", BROKE + "after 300 {after idle {exit 3}}\n", false, 3, TOLD, nullptr},
        {"the run ends in the same event pass", BROKE + "after 0 {exit 0}\n", false, 2, TOLD, nullptr},
        {"the run ends with the script",
         BROKE + "after 0 {set ::done 1}\nvwait ::done\n", true, 2, TOLD, nullptr},
        {"a script's bgerror answers for it",
         "proc bgerror {message} { puts \"own: $message\" }\n" + BROKE + "after 300 {after idle {exit 0}}\n", false, 0,
         "own: it broke", "background error"},
        {"a script's interp bgerror answers for it",
         "interp bgerror {} [list apply {{message options} { puts \"handled: $message\" }}]\n" + BROKE
             + "after 300 {after idle {exit 0}}\n",
         false, 0, "handled: it broke", "background error"},
        // A callback's exit unwinds it; that is no error.
        {"an exit from a callback", QByteArray("after 0 {exit 0}\n"), false, 0, nullptr, "background error"},
    };
    for (const BACKGROUND_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const RESULT r = run_brimlow(dir, c.script, c.exit_after_script);
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        EXPECT_EQ(r.code, c.code) << r.output.toStdString();
        if (c.said != nullptr)
            EXPECT_TRUE(r.output.contains(QLatin1String(c.said))) << r.output.toStdString();
        if (c.not_said != nullptr)
            EXPECT_FALSE(r.output.contains(QLatin1String(c.not_said))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("Sanitizer"))) << r.output.toStdString();
    }
}

// Tools > Tcl Scripts... as a user picks a script in its file dialog: the Messages window says
// that it completed and shows what it wrote to stdout (which still goes to stdout too); a
// failing script's message names its line.
TEST(TclEvents, AScriptRunFromTheMenuTellsItsEndAndOutputInTheMessagesWindow)
{
    struct MENU_CASE {
        const char* name;
        const char* script;
        const char* message;  // a message of the window, kind and text
    };
    const MENU_CASE cases[] = {
        {"its output", "puts {hello from the script}\n", "I hello from the script"},
        {"an output without a newline", "puts -nonewline {no newline}\n", "I no newline"},
        {"its end", "set x 1\n", "completed"},
        {"a failing script names its line", "set x 1\n\nerror {it broke}\n", "failed: it broke (line 3)"},
    };
    const QByteArray driver =
        "brimlow::test::arm [list brimlow::test::fill {File name:} $::env(MENU_SCRIPT)]\n"
        "if {![brimlow::test::click {Tcl Scripts...}]} { error {no Tools > Tcl Scripts...} }\n"
        "puts \"output went on\"\n"
        "foreach message [brimlow::test::messages] {\n"
        "    puts \"message: [lindex $message 0] [lindex $message 2]\"\n"
        "}\n";
    for (const MENU_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString menu_script = dir.filePath(QStringLiteral("picked.tcl"));
        ASSERT_TRUE(write_bytes(menu_script, c.script));
        const RESULT r = run_brimlow(dir, driver, true, {QStringLiteral("MENU_SCRIPT"), menu_script});
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        EXPECT_EQ(r.code, 0) << r.output.toStdString();
        bool shown = false;
        for (const QString& line : r.output.split(QLatin1Char('\n')))
            shown = shown || (line.startsWith(QLatin1String("message: ")) && line.contains(QLatin1String(c.message)));
        EXPECT_TRUE(shown) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("Sanitizer"))) << r.output.toStdString();
    }
}
