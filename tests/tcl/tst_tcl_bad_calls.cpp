// Bad calls of the commands that reach the manager, the files and the printer fail with a Tcl
// error that says why, in the words the user was given where a message told them; none raises
// an internal error, and none changes the saved setup. brimlow runs them on a copy of the shipped
// example, as a GUI test script would. Opening another file over unsaved changes asks first, as
// the window's Open does.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <vector>

namespace {

// One call in the example's instance lumi_1 (one trigger level, continuous storage): the
// script lines before it, the call, and the whole result it must fail with ("@" stands for the
// run's folder). `told`: the text after the last "<command>: " is a message the user was given
// during the call.
struct BAD_CALL {
    const char* before;
    const char* call;
    const char* error;
    bool told;
};

const BAD_CALL BAD_CALLS[] = {
    // Storage qualifier types are the manager's texts, letter for letter.
    {"", "ruru_set_storage_qualifier -type start/stop",
     "ruru_set_storage_qualifier: no storage qualifier type \"start/stop\": expected Continuous, Conditional, "
     "Start/Stop, Transitional, State-based or Input port",
     false},
    {"", "ruru_set_storage_qualifier",
     "ruru_set_storage_qualifier: no storage qualifier type \"\": expected Continuous, Conditional, Start/Stop, "
     "Transitional, State-based or Input port",
     false},
    // Active names: each one of the level above it.
    {"", "ruru_set_active -signal_set_name set_9",
     "ruru_set_active: no signal set \"set_9\" in instance \"lumi_1\": expected \"set_1\"", false},
    {"", "ruru_set_active -signal_set_name set_1 -trigger_name trig_9",
     "ruru_set_active: no trigger \"trig_9\" in signal set \"set_1\": expected \"trig_1\"", false},
    {"", "ruru_set_active -signal_set_name set_1 -trigger_name trig_1 -log_name log_9",
     "ruru_set_active: no log \"log_9\" in trigger \"trig_1\": it has none", false},
    {"", "ruru_set_active -trigger_name trig_1",
     "ruru_set_active: a trigger or log is named without its signal set", false},
    {"", "ruru_set_active -signal_set_name set_1 -log_name log_9",
     "ruru_set_active: a log is named without its trigger", false},
    // An instance always has a trigger: Run would capture nothing without one.
    {"", "ruru_set_active -signal_set_name set_1",
     "ruru_set_active: a signal set is named without its trigger (-trigger_name): expected \"trig_1\"", false},
    {"", "ruru_set_active",
     "ruru_set_active: no signal set and trigger named: an instance always has both active; name them with "
     "-signal_set_name and -trigger_name",
     false},
    // Nothing to undo or redo in the setup as opened: the Edit menu shows both disabled.
    {"", "ruru_undo_view", "ruru_undo_view: Undo is disabled: nothing to undo", false},
    {"", "ruru_redo_view", "ruru_redo_view: Redo is disabled: nothing to redo", false},
    // A node is named by more than blanks.
    {"", "ruru_add_node -filename @/setup.lmx -nodename {}", "ruru_add_node: the node name is empty", false},
    {"", "ruru_add_node -filename @/setup.lmx -nodename {   }", "ruru_add_node: the node name \"   \" is blank",
     false},
    {"", "ruru_do_locate -schema {-file @/setup.lmx -nodes {ctrl|busy { }}}",
     "ruru_do_locate: node 1 of the location: the node name \" \" is blank", false},
    // Only the lists the view shows: here trigger level 1's.
    {"", "ruru_switch_to_advanced_view -combobox_type 4",
     "ruru_switch_to_advanced_view: the trigger has no level for Basic/Advanced list 4: its lists are 3 "
     "(trigger level 1)",
     false},
    {"", "ruru_switch_to_advanced_view -combobox_type 12",
     "ruru_switch_to_advanced_view: the trigger has no level for Basic/Advanced list 12: its lists are 3 "
     "(trigger level 1)",
     false},
    {"", "ruru_switch_to_advanced_view -combobox_type 0",
     "ruru_switch_to_advanced_view: the trigger has no level for Basic/Advanced list 0: its lists are 3 "
     "(trigger level 1)",
     false},
    {"", "ruru_switch_to_advanced_view -combobox_type 2",
     "ruru_switch_to_advanced_view: the trigger has no level for Basic/Advanced list 2: its lists are 3 "
     "(trigger level 1)",
     false},
    // Files that cannot be opened: the window keeps its setup.
    {"", "ruru_open_file -filename @/missing.lmx", "ruru_open_file: Cannot find file \"@/missing.lmx\"", true},
    {"", "ruru_open_file -filename @", "ruru_open_file: \"@\" is a directory", true},
    {"", "ruru_open_file -filename @/notes.lmx",
     "ruru_open_file: Cannot open Lumiscope File \"@/notes.lmx\": Start tag expected. (line 1)",
     true},
    // No capture to list yet.
    {"", "ruru_show_list_view -filename @/list.txt",
     "ruru_show_list_view: Cannot create List File \"@/list.txt\": the instance has no captured data to list: run "
     "an acquisition first",
     true},
    {"", "ruru_show_list_view -filename @/none/list.txt",
     "ruru_show_list_view: Cannot create List File \"@/none/list.txt\": the instance has no captured data to list: "
     "run an acquisition first",
     true},
    // Nothing printed: no file to print to, or a file that cannot be written.
    {"brimlow::test::print @/none/print.pdf", "ruru_on_print_file",
     "ruru_on_print_file: Cannot print to \"@/none/print.pdf\": No such file or directory", true},
    // (Last of the printing cases: the host's printer stays active after a job that could not
    // begin, and refuses every file after it.)
    {"brimlow::test::print {}", "ruru_on_print_file",
     "ruru_on_print_file: the printer has no output file: nothing is printed", false},
    // A file that is no setup has no tables to import.
    {"", "ruru_on_mnemonic_dialog -action {import file} -import_filename @/notes.lmx",
     "ruru_on_mnemonic_dialog: ruru_dlg_trigger_file_dialog: ruru_dlg_trigger_import_dialog_accept: Invalid "
     "Lumiscope File \"@/notes.lmx\"",
     true},
};

// The script's helpers: the setup as a save writes it, and each case with what it left.
constexpr const char* SCRIPT_HEAD = R"TCL(
proc read_file {path} {
    set channel [open $path]
    set text [read $channel]
    close $channel
    return $text
}
proc settle {} {
    for {set i 0} {$i < 5} {incr i} {
        brimlow::test::process_events
    }
}
# With the example design open, each save asks whether to enable the file in the project: no.
proc saved {} {
    brimlow::test::answers 7
    if {![brimlow::test::save]} {
        error "cannot save [brimlow::test::file]"
    }
    if {[brimlow::test::answers] != 0} {
        error "the save asked nothing"
    }
    return [read_file [brimlow::test::file]]
}
# The texts of the messages given since message number `from`.
proc told_since {from} {
    set texts {}
    foreach message [lrange [brimlow::test::messages] $from end] {
        lappend texts [lindex $message 2]
    }
    return $texts
}
# {code result internal-errors unchanged told} of one call.
proc run_case {before call} {
    brimlow::test::click lumi_1
    uplevel #0 $before
    settle
    set was [saved]
    set errors [llength [brimlow::test::internal_errors]]
    set messages [llength [brimlow::test::messages]]
    set code [catch {uplevel #0 $call} result]
    settle
    set told [told_since $messages]
    set internal [lrange [brimlow::test::internal_errors] $errors end]
    set unchanged [expr {[saved] eq $was}]
    return [list $code $result $internal $unchanged $told]
}
if {[brimlow::test::click lumi_1] != 1 || [brimlow::test::choose {Allow all changes}] != 1} {
    error "no instance lumi_1"
}
settle
)TCL";

// Opening another file over unsaved changes: Cancel keeps the file and the change, No drops the
// change and opens, Yes saves it first. Each gives {question code result file sq-of-file
// sq-of-other}, sq being lumi_1's storage qualifier code in the file on disk.
constexpr const char* SCRIPT_OPEN = R"TCL(
proc sq {path} {
    regexp {<instance name="lumi_1".*?sq="(\d)"} [read_file $path] -> value
    return $value
}
proc open_over_change {type answers path} {
    brimlow::test::click lumi_1
    brimlow::test::choose {Allow all changes}
    settle
    ruru_set_storage_qualifier -type $type
    settle
    set messages [llength [brimlow::test::messages]]
    brimlow::test::answers {*}$answers
    set code [catch {ruru_open_file -filename $path} result]
    settle
    set question [lrange [lindex [lrange [brimlow::test::messages] $messages end] 0] 0 2]
    set file [brimlow::test::file]
    # What the window holds now, written to its file.
    saved
    return [list $question $code $result $file [sq $file] [sq $::other]]
}
lappend open_results [open_over_change Start/Stop 2 $other]
lappend open_results [open_over_change Transitional 7 $other]
lappend open_results [open_over_change Start/Stop {6 7} $setup]
)TCL";

struct RUN_RESULT {
    bool finished = false;
    int code = -1;
    QString output;
};

RUN_RESULT run_brimlow(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimlow")));
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    RUN_RESULT result;
    result.finished = process.waitForFinished(600000);
    if (!result.finished)
        process.kill();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

std::string with_folder(const char* text, const QString& folder)
{
    return QString::fromUtf8(text).replace(QLatin1Char('@'), folder).toStdString();
}

// A Tcl list as its elements.
std::vector<std::string> split(Tcl_Interp* interp, const std::string& list)
{
    int count = 0;
    const char** words = nullptr;
    std::vector<std::string> out;
    if (Tcl_SplitList(interp, list.c_str(), &count, &words) != TCL_OK) {
        ADD_FAILURE() << "not a list: " << list;
        return out;
    }
    for (int i = 0; i < count; ++i)
        out.emplace_back(words[i]);
    Tcl_Free(reinterpret_cast<char*>(words));
    return out;
}

std::string braced(Tcl_Interp*, const std::string& text)
{
    const char* argv[] = {text.c_str()};
    char* merged = Tcl_Merge(1, argv);
    std::string out = merged;
    Tcl_Free(merged);
    return out;
}

class TclBadCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_interp = Tcl_CreateInterp();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = QDir::cleanPath(m_dir.path());
        const QString examples = QFileInfo(QStringLiteral(RURU_DEMO_DESIGN)).absolutePath();
        m_setup = m_folder + QStringLiteral("/setup.lmx");
        m_other = m_folder + QStringLiteral("/other.lmx");
        for (const QString& copy : {m_setup, m_other})
            ASSERT_TRUE(QFile::copy(examples + QStringLiteral("/demo.lmx"), copy));
        QFile notes(m_folder + QStringLiteral("/notes.lmx"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("These are notes, not a setup.\n");
    }
    void TearDown() override { Tcl_DeleteInterp(m_interp); }

    // Runs the script on the copy of the example; the script's results come back as a list.
    std::vector<std::string> run(const std::string& body)
    {
        const std::string results = (m_folder + QStringLiteral("/results.txt")).toStdString();
        std::string script = "set work " + braced(m_interp, m_folder.toStdString()) + "\n"
                             + "set setup " + braced(m_interp, m_setup.toStdString()) + "\n"
                             + "set other " + braced(m_interp, m_other.toStdString()) + "\n" + SCRIPT_HEAD
                             + body + "set channel [open " + braced(m_interp, results)
                             + " w]\nputs -nonewline $channel $results\nclose $channel\n";
        const QString script_file = m_folder + QStringLiteral("/script.tcl");
        QFile file(script_file);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(script));
        file.close();
        const RUN_RESULT run = run_brimlow(
            {m_setup, QStringLiteral("--regtest"), QStringLiteral("--design"), QStringLiteral(RURU_DEMO_DESIGN),
             QStringLiteral("--settings-dir"), m_folder, QStringLiteral("--script"), script_file,
             QStringLiteral("--exit-after-script")});
        EXPECT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QLatin1String("Sanitizer"))) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QLatin1String("runtime error"))) << run.output.toStdString();
        m_output = run.output.toStdString();
        m_code = run.code;
        QFile in(QString::fromStdString(results));
        if (!in.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the script wrote no results (exit code " << run.code << "):\n" << m_output;
            return {};
        }
        return split(m_interp, in.readAll().toStdString());
    }

    Tcl_Interp* m_interp = nullptr;
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_setup;
    QString m_other;
    std::string m_output;
    int m_code = -1;
};

TEST_F(TclBadCallsTest, BadCallsFailWithTheirReasonAndChangeNothing)
{
    std::string body = "set results {}\n";
    for (const BAD_CALL& c : BAD_CALLS)
        body += "lappend results [run_case " + braced(m_interp, with_folder(c.before, m_folder)) + " "
                + braced(m_interp, with_folder(c.call, m_folder)) + "]\n";
    const std::vector<std::string> results = run(body);
    ASSERT_EQ(results.size(), std::size(BAD_CALLS)) << m_output;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const BAD_CALL& c = BAD_CALLS[i];
        SCOPED_TRACE(c.call);
        const std::vector<std::string> r = split(m_interp, results[i]);
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0], "1");
        const std::string error = with_folder(c.error, m_folder);
        EXPECT_EQ(r[1], error);
        EXPECT_EQ(r[2], "") << "internal errors";
        EXPECT_EQ(r[3], "1") << "the saved setup changed";
        const std::vector<std::string> told = split(m_interp, r[4]);
        if (c.told) {
            // The reason is the message, word for word, and the message is still given.
            const std::string reason = error.substr(error.rfind(": ", error.find('"')) + 2);
            EXPECT_NE(std::find(told.begin(), told.end(), reason), told.end()) << r[4];
        }
    }
    // The failed import chain is the run's only recorded failure.
    EXPECT_TRUE(m_code == 0 || m_code == 2) << m_output;
    EXPECT_EQ(m_output.find("unexpected internal error"), std::string::npos) << m_output;
}

TEST_F(TclBadCallsTest, OpenFileOverUnsavedChangesAsksAsTheWindowsOpenDoes)
{
    const std::vector<std::string> results = run(std::string("set open_results {}\n") + SCRIPT_OPEN
                                                 + "set results $open_results\n");
    ASSERT_EQ(results.size(), 3u) << m_output;
    const std::string setup = m_setup.toStdString();
    const std::string other = m_other.toStdString();
    struct EXPECTED {
        const char* answer;
        std::string question;
        const char* code;
        std::string result;
        std::string file;
        const char* sq_file;
        const char* sq_other;
    };
    auto question = [](const std::string& path) {
        return "YNC QHOST_SAVE_CHANGES {Save changes to \"" + path + "\"?}";
    };
    const EXPECTED expected[] = {
        // Cancel: the setup stays open with its change (Start/Stop, 2).
        {"Cancel", question(setup), "1",
         "ruru_open_file: \"" + other + "\" is not opened: the changes to \"" + setup + "\" are kept", setup, "2",
         "0"},
        // No: the change (Transitional) goes; the other file opens as it is on disk (Continuous).
        {"No", question(setup), "0", "", other, "0", "0"},
        // Yes: the change goes to the other file before the setup opens again.
        {"Yes", question(other), "0", "", setup, "2", "2"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].answer);
        const std::vector<std::string> r = split(m_interp, results[i]);
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0], expected[i].question);
        EXPECT_EQ(r[1], expected[i].code);
        EXPECT_EQ(r[2], expected[i].result);
        EXPECT_EQ(r[3], expected[i].file);
        EXPECT_EQ(r[4], expected[i].sq_file);
        EXPECT_EQ(r[5], expected[i].sq_other);
    }
    EXPECT_EQ(m_code, 0) << m_output;
}

// Setting the active objects drops the instance's undo history: a user who keeps it (No) keeps
// the active objects, and the command says so.
TEST_F(TclBadCallsTest, SetActiveThatTheUserDeclinesFails)
{
    const std::vector<std::string> results = run(R"TCL(
ruru_set_storage_qualifier -type Start/Stop
settle
set messages [llength [brimlow::test::messages]]
brimlow::test::answers 7
set code [catch {ruru_set_active -signal_set_name set_1 -trigger_name trig_1} result]
set question [lindex [lrange [brimlow::test::messages] $messages end] 0]
set results [list $code $result [lindex $question 0] [lindex $question 5] [brimlow::test::internal_errors]]
# The change goes unsaved when the run ends.
brimlow::test::answers 7
)TCL");
    ASSERT_EQ(results.size(), 5u) << m_output;
    EXPECT_EQ(results[0], "1");
    EXPECT_EQ(results[1], "ruru_set_active: the active signal set, trigger and log stay as they were");
    EXPECT_EQ(results[2], "YN");
    EXPECT_EQ(results[3], "7");
    EXPECT_EQ(results[4], "");
    EXPECT_EQ(m_code, 0) << m_output;
}

// Nodes for the file of an editor the user closed go nowhere: the commands fail, and say so.
TEST_F(TclBadCallsTest, NodesForAClosedEditorFail)
{
    const std::vector<std::string> results = run(R"TCL(
if {![brimlow::test::close]} {
    error "the editor did not close"
}
set results {}
foreach line [list [list ruru_add_node -filename $setup -nodename ctrl|busy] \
                   [list ruru_do_locate -schema [list -file $setup -nodes ctrl|busy]]] {
    lappend results [list [catch $line result] $result]
}
)TCL");
    ASSERT_EQ(results.size(), 2u) << m_output;
    EXPECT_EQ(results[0], "1 {ruru_add_node: no editor window is open}");
    EXPECT_EQ(results[1], "1 {ruru_do_locate: no editor window is open}");
    EXPECT_EQ(m_code, 0) << m_output;
}

}  // namespace
