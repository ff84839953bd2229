/*
 * Checks how the test host closes modal windows with no user present: message boxes from a queue
 * of answers, file dialogs from a queue of results, and, in regression-test mode, the next modal
 * dialog by a Tcl command armed for it. A test queues or arms first, then calls exec(), which
 * returns once the host or a timer has closed the window, and then reads what the host recorded.
 * Queues, records, failures and time-outs are state shared through host_test, so a test that
 * provokes a failure clears it with reset(). The arming tests add an interpreter whose commands
 * act from inside the open dialog.
 */
#include "afcq_dialog.h"

#include "atcl_glue.h"
#include "host_fixture.h"
#include "msg_base.h"
#include "timers_due.h"
#include "tst_test_mode.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Matches a substring, so a test can name only the part of a failure it cares about, whatever
// other failures were recorded beside it.
bool has_failure(const std::string& part)
{
    for (const auto& f : host_test::failures())
        if (f.find(part) != std::string::npos)
            return true;
    return false;
}

// Accepts the dialog on a timer due at once, started before the dialog shows: due before the
// modal watcher's time-out, which starts as the dialog shows, it fires first however slow the
// machine.
std::unique_ptr<QTimer> accept_first(QDialog* dialog)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, dialog, &QDialog::accept);
    // Nothing fires here: the timer needs an event loop, so accept() arrives inside the exec()
    // that the caller starts next.
    timer->start(0);
    // The caller must hold the timer until exec() has returned. Destroying it earlier stops it,
    // and the dialog would stay open until the modal time-out.
    return timer;
}

class AfcqDialogTest : public HostFixture {};

struct BoxCase {
    int answer;
    QMessageBox::StandardButton clicked;
};

// Pairs the number put in the queue with the button exec() must then return, so a queued 7 has to
// come back as No.
constexpr BoxCase kBoxes[] = {
    {6, QMessageBox::Yes},
    {7, QMessageBox::No},
    {2, QMessageBox::Cancel},
};

// Runs a plain QMessageBox, not a wrapper of the host, to show that the queue also reaches boxes
// opened directly through Qt.
TEST_F(AfcqDialogTest, DirectMessageBoxIsAnsweredFromTheQueue)
{
    for (const auto& c : kBoxes) {
        SCOPED_TRACE(c.answer);
        // Without this the records of the previous case would remain, and both the count of one
        // and the index 0 below would be wrong from the second case on.
        host_test::reset();
        host_test::push_answers({c.answer});
        QMessageBox box(QMessageBox::Question, QStringLiteral("Brimlow"),
                        QStringLiteral("The design has changed."),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.exec(), c.clicked);
        // An ASSERT, since the lines below index the first entry.
        ASSERT_EQ(host_test::messages().size(), 1u);
        EXPECT_EQ(host_test::messages()[0].kind, "QMessageBox");
        EXPECT_EQ(host_test::messages()[0].text, "The design has changed.");
        EXPECT_EQ(host_test::messages()[0].answer, c.answer);
        EXPECT_EQ(host_test::pending_answers(), 0);
    }
}

// With nothing queued the box must not block the run: exec() still returns, with No, and the
// failure names the box by its text.
TEST_F(AfcqDialogTest, UnansweredMessageBoxTakesTheSafeButtonAndFails)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Brimlow"), QStringLiteral("Recompile?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.exec(), QMessageBox::No);
    EXPECT_TRUE(has_failure("unanswered question QMessageBox: Recompile?"));
    host_test::reset();
}

// An answer the box has no button for leaves it unanswered, as an empty queue does.
TEST_F(AfcqDialogTest, AnAnswerTheBoxDoesNotOfferLeavesItUnanswered)
{
    struct Case {
        QMessageBox::StandardButtons buttons;
        int answer;
        QMessageBox::StandardButton clicked;
        const char* offered;
    };
    // Shows which button an unanswered box falls back to: No where there is one, otherwise Cancel,
    // as in the last case. Answer 1 belongs to OK, which the first box lacks, so it is turned down
    // just like the 99 that belongs to no button here.
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 1, QMessageBox::No, "6 Yes, 7 No, 2 Cancel"},
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 99, QMessageBox::No, "6 Yes, 7 No, 2 Cancel"},
        {QMessageBox::Yes | QMessageBox::No, 2, QMessageBox::No, "6 Yes, 7 No"},
        {QMessageBox::Ok | QMessageBox::Cancel, 6, QMessageBox::Cancel, "1 OK, 2 Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered + std::string(": ") + std::to_string(c.answer));
        host_test::reset();
        host_test::push_answers({c.answer});
        QMessageBox box(QMessageBox::Question, QStringLiteral("Brimlow"), QStringLiteral("Recompile?"), c.buttons);
        EXPECT_EQ(box.exec(), c.clicked);
        ASSERT_EQ(host_test::failures().size(), 1u);
        // Compares the whole text, as the message must help to correct the queue. For the third
        // case it ends in "(the queued answer 2 is none of its buttons: 6 Yes, 7 No)".
        EXPECT_EQ(host_test::failures()[0], "unanswered question QMessageBox: Recompile? (the queued answer "
                                                + std::to_string(c.answer) + " is none of its buttons: " + c.offered
                                                + ")");
    }
    host_test::reset();
}

TEST_F(AfcqDialogTest, ModalDialogStillOpenAfterTimeoutIsRejected)
{
    host_test::modal_timeout_ms(50);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Stuck"));
    // Nothing in the test closes this dialog, so exec() returns only because the time-out of 50 ms
    // set above rejects it.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(has_failure("modal window still open after 50 ms: QDialog \"Stuck\""));
    host_test::reset();
}

TEST_F(AfcqDialogTest, DialogClosedInTimeIsLeftAlone)
{
    host_test::modal_timeout_ms(50);
    QDialog dialog;
    const auto accept = accept_first(&dialog);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Gives a time-out of 50 ms the chance to fire after the dialog has closed. Checked straight
    // after exec(), the empty failure list would not show that the watcher had stopped.
    ASSERT_TRUE(run_timers_started_before(50));
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(AfcqDialogTest, FileDialogTakesQueuedResultsInOrder)
{
    host_test::push_file_dialog_result({"/tmp/one.lmx", "/tmp/two.lmx"});
    // An empty list stands for a cancelled dialog. It is a queued result all the same, unlike an
    // empty queue, which counts as a failure.
    host_test::push_file_dialog_result({});
    AFCQ_FILE_DLG dialog;
    dialog.setWindowTitle(QStringLiteral("Open File"));
    dialog.setNameFilters({QStringLiteral("Lumiscope File (*.lmx)")});
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), (QStringList{"/tmp/one.lmx", "/tmp/two.lmx"}));
    // The same dialog object runs a second time and takes the next entry, the empty one, so it is
    // rejected.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(host_test::pending_file_dialog_results(), 0);
    ASSERT_EQ(host_test::file_dialogs().size(), 2u);
    EXPECT_EQ(host_test::file_dialogs()[0].title, "Open File");
    EXPECT_FALSE(host_test::file_dialogs()[0].save);
    EXPECT_EQ(host_test::file_dialogs()[0].filters,
              std::vector<std::string>{"Lumiscope File (*.lmx)"});
    // The cancelled run is recorded too, with no paths, which is why two entries are expected
    // above.
    EXPECT_TRUE(host_test::file_dialogs()[1].result.empty());
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(AfcqDialogTest, FileDialogWithoutResultIsRejectedAndFails)
{
    AFCQ_FILE_DLG dialog;
    dialog.setWindowTitle(QStringLiteral("Attach SIF File"));
    // No result was queued: the dialog is rejected rather than left open, and its title goes into
    // the failure so that the missing entry can be found.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(has_failure("file dialog without a result: \"Attach SIF File\""));
    host_test::reset();
}

TEST_F(AfcqDialogTest, BrowseButtonFillsTheLine)
{
    AFCQ_LINE_EDIT_BROWSE_BUTTON browse(nullptr, Qt::WindowFlags(), false);
    browse.set_filter_list(
        {QStringLiteral("Export Types(*.csv)"), QStringLiteral("All Files(*.*)")});
    QSignalSpy spy(&browse, &AFCQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished);
    host_test::push_file_dialog_result({"/tmp/out.csv"});
    // click() calls the button's slots directly, so the file dialog has opened and closed by the
    // time it returns. The result must therefore be queued before the click.
    browse.get_browse_button()->click();
    EXPECT_EQ(browse.text(), QStringLiteral("/tmp/out.csv"));
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(host_test::file_dialogs().size(), 1u);
    EXPECT_EQ(host_test::file_dialogs()[0].filters,
              (std::vector<std::string>{"Export Types(*.csv)", "All Files(*.*)"}));
    // Cancel keeps the text.
    host_test::push_file_dialog_result({});
    browse.get_browse_button()->click();
    EXPECT_EQ(browse.text(), QStringLiteral("/tmp/out.csv"));
    // Still 1 from the first click: a cancelled dialog does not report that editing finished.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AfcqDialogTest, WaitCursorNestsAndRestores)
{
    {
        AFCQ_WAIT_CURSOR outer(true);
        AFCQ_WAIT_CURSOR inner(true);
        // Built with false, it sets no cursor, so the depth below is 2 although three objects
        // exist.
        AFCQ_WAIT_CURSOR none(false);
        EXPECT_EQ(host_test::wait_cursor_depth(), 2);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        inner.end();
        // Ending the same object twice must count once. The depth goes from 2 to 1, not to 0,
        // which would take away the cursor that outer still holds.
        inner.end();
        EXPECT_EQ(host_test::wait_cursor_depth(), 1);
    }
    // Leaving the block released outer's cursor, while inner, already ended, did not release a
    // second time.
    EXPECT_EQ(host_test::wait_cursor_depth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(AfcqDialogTest, MessageBoxIsRecordedInTestMode)
{
    // No answer is queued: an information prompt returns 1 by itself. The bars in the text must
    // come through unchanged.
    EXPECT_EQ(
        afcq_message_box(AFCQ_PROMPT_INFORMATION, QStringLiteral("state machine: |ctrl|state")), 1);
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "afcq_message_box");
    EXPECT_EQ(host_test::messages()[0].text, "state machine: |ctrl|state");
}

TEST_F(AfcqDialogTest, DialogHelpIsRecorded)
{
    AFCQ_DIALOG dialog;
    dialog.help_button_clicked();
    const auto& trace = host_test::trace();
    // Searched for rather than indexed, so other trace entries do not disturb the test.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "help AFCQ_DIALOG"), trace.end());
}

// The host has no help pages: a dialog's Help button is not shown, also once its button box
// lays its buttons out, and shows, them again. The other buttons show.
TEST_F(AfcqDialogTest, HelpButtonsAreNotShown)
{
    AFCQ_DIALOG dialog;
    auto* box =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    dialog.show();
    EXPECT_FALSE(box->button(QDialogButtonBox::Help)->isVisible());
    EXPECT_TRUE(box->button(QDialogButtonBox::Ok)->isVisible());
    EXPECT_TRUE(box->button(QDialogButtonBox::Cancel)->isVisible());
    box->setOrientation(Qt::Vertical);
    EXPECT_FALSE(box->button(QDialogButtonBox::Help)->isVisible());
    EXPECT_TRUE(box->button(QDialogButtonBox::Ok)->isVisible());
}

// ---- Arming (regression-test mode) ----

int arm_command(ClientData, Tcl_Interp*, int argc, const char* argv[])
{
    // Called from within an armed command, this prepares the dialog that the same script opens
    // next. With a wrong number of arguments it arms nothing and still reports success.
    if (argc == 2)
        qui_prepare_for_modal_dlg_if_in_test(argv[1], 1000);
    return TCL_OK;
}

// Opens a nested modal dialog and answers whether it was accepted.
int open_nested_command(ClientData, Tcl_Interp* interp, int, const char*[])
{
    // exec() blocks the calling script until the nested dialog closes, so whatever is to close it
    // must be armed before this command runs.
    QDialog nested;
    // TCL_STATIC makes Tcl keep the pointer without copying. That holds here because both strings
    // are literals that live as long as the program.
    Tcl_SetResult(interp,
                  const_cast<char*>(nested.exec() == QDialog::Accepted ? "accepted" : "rejected"),
                  TCL_STATIC);
    return TCL_OK;
}

// Types a path into the file name field of the open modal dialog.
int fill_file_name_command(ClientData, Tcl_Interp*, int argc, const char* argv[])
{
    // Null when no modal window is open. The list is then empty and the command does nothing.
    QWidget* modal = QApplication::activeModalWidget();
    const QList<QLineEdit*> edits = modal ? modal->findChildren<QLineEdit*>() : QList<QLineEdit*>();
    if (argc == 2 && !edits.isEmpty())
        edits.first()->setText(QString::fromUtf8(argv[1]));
    return TCL_OK;
}

// What a module command does after its dialog closed: takes the error an armed command left.
int armed_error_command(ClientData, Tcl_Interp* interp, int, const char*[])
{
    // Taking the error also clears it. It is returned as an ordinary result, empty if there was
    // none, so the script itself decides whether to fail.
    const std::string error = qui_take_modal_dlg_error_if_in_test();
    Tcl_SetObjResult(interp, Tcl_NewStringObj(error.c_str(), int(error.size())));
    return TCL_OK;
}

// Switches regression-test mode on and supplies the interpreter in which armed commands run, with
// helper commands for scripts that must act while a dialog is open.
class ArmingTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host_test::set_regtest(true);
        m_interp = Tcl_CreateInterp();
        Tcl_CreateCommand(m_interp, "arm", arm_command, nullptr, nullptr);
        Tcl_CreateCommand(m_interp, "open_nested", open_nested_command, nullptr, nullptr);
        Tcl_CreateCommand(m_interp, "fill_file_name", fill_file_name_command, nullptr, nullptr);
        Tcl_CreateCommand(m_interp, "armed_error", armed_error_command, nullptr, nullptr);
        atcl_set_interpreter(m_interp);
    }
    void TearDown() override
    {
        // Detached before it is deleted, so the host never holds a pointer to a deleted
        // interpreter.
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
        host_test::set_regtest(false);
        HostFixture::TearDown();
    }
    std::string tcl_var(const char* name) const
    {
        // An unset variable reads as an empty string. The scripts set their variables to 1, so an
        // empty value means that the command did not run.
        const char* v = Tcl_GetVar(m_interp, name, TCL_GLOBAL_ONLY);
        return v ? v : "";
    }
    Tcl_Interp* m_interp = nullptr;
};

// One armed script, the dialog result it must lead to, and whether it must leave a failure behind.
struct ArmCase {
    const char* command;
    int result;
    bool fails;
};

// The command's result does not matter: a command that ran without error accepts the dialog.
constexpr ArmCase kArmCases[] = {
    {"set ::ran 1; expr 1", QDialog::Accepted, false},
    {"set ::ran 1; expr 0", QDialog::Accepted, false},
    {"set ::ran 1; error boom", QDialog::Rejected, true},
};

TEST_F(ArmingTest, ArmedCommandDecidesTheNextModalDialog)
{
    for (const auto& c : kArmCases) {
        SCOPED_TRACE(c.command);
        host_test::reset();
        // Otherwise the 1 left by the previous case would pass for a run of this one.
        Tcl_UnsetVar(m_interp, "ran", TCL_GLOBAL_ONLY);
        qui_prepare_for_modal_dlg_if_in_test(c.command, 1000);
        QDialog dialog;
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(tcl_var("ran"), "1");
        EXPECT_EQ(has_failure("armed command failed"), c.fails);
        // Used up: the next dialog is not touched.
        host_test::modal_timeout_ms(30);
        QDialog next;
        const auto accept = accept_first(&next);
        EXPECT_EQ(next.exec(), QDialog::Accepted);
    }
    host_test::reset();
}

TEST_F(ArmingTest, ArmedCommandMayArmANestedDialog)
{
    // The outer dialog takes this script, which arms "expr 1" and opens the nested dialog. That
    // one takes "expr 1" and is accepted, and its result goes into ::nested. Only then does the
    // script end without an error, which accepts the outer dialog. Arming inside the script
    // replaces nothing, as the outer arming is already used up.
    qui_prepare_for_modal_dlg_if_in_test("arm {expr 1}; set ::nested [open_nested]; expr 0", 1000);
    QDialog outer;
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_EQ(tcl_var("nested"), "accepted");
}

// A dialog that refuses its OK stays open after the armed command: it is rejected, and the
// error goes to whoever opened it (once); so does the error of a failed command.
class RefusingDialog : public QDialog {
public:
    // Leaves out QDialog::accept(), so the dialog stays open, as one does whose input check fails.
    void accept() override { ++m_refused; }
    int m_refused = 0;
};

TEST_F(ArmingTest, ARefusedOkOrAFailedCommandRejectsAndTellsTheOpener)
{
    qui_prepare_for_modal_dlg_if_in_test("set ::ran 1", 1000);
    RefusingDialog refusing;
    refusing.setWindowTitle(QStringLiteral("Picky"));
    EXPECT_EQ(refusing.exec(), QDialog::Rejected);
    // OK is tried once only; a refusal is not retried until the time-out.
    EXPECT_EQ(refusing.m_refused, 1);
    // The class reads QDialog since RefusingDialog has no Q_OBJECT macro and so keeps the
    // meta-object of its base.
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "set ::ran 1: QDialog \"Picky\" refused OK and stayed open");
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "");
    EXPECT_TRUE(has_failure("armed command left its dialog open"));
    host_test::reset();

    qui_prepare_for_modal_dlg_if_in_test("error {no such field}", 1000);
    QDialog failing;
    EXPECT_EQ(failing.exec(), QDialog::Rejected);
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "no such field");
    EXPECT_TRUE(has_failure("armed command failed: error {no such field}: no such field"));
    host_test::reset();

    // A nested dialog's failure reaches the command that opened it, which fails the outer one.
    qui_prepare_for_modal_dlg_if_in_test(
        "arm {error inner}; open_nested; set e [armed_error]; if {$e ne {}} {error \"outer: $e\"}", 1000);
    QDialog outer;
    EXPECT_EQ(outer.exec(), QDialog::Rejected);
    // The nested dialog failed with "inner", armed_error fetched that into e, and as e was not
    // empty the script raised "outer: inner". The outer dialog is rejected with that text, and the
    // inner error is not reported a second time.
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "outer: inner");
    host_test::reset();
}

// Message boxes never take the armed command; the next dialog does.
TEST_F(ArmingTest, MessageBoxesNeverTakeTheArmedCommand)
{
    qui_prepare_for_modal_dlg_if_in_test("set ::ran 1", 1000);
    // The box is closed by this answer, 1 for OK, so the armed command is not needed for it.
    host_test::push_answers({1});
    QMessageBox box(QMessageBox::Information, QStringLiteral("Brimlow"), QStringLiteral("note"), QMessageBox::Ok);
    box.exec();
    // Read between the two windows: the command must still be waiting after the box has closed.
    EXPECT_EQ(tcl_var("ran"), "");
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(tcl_var("ran"), "1");
}

// A dialog whose OK is disabled cannot be accepted by a user: the armed command does not
// accept it either. A refusal carries what the dialog showed as its reason.
class OkDialog : public QDialog {
public:
    explicit OkDialog(const char* title)
    {
        setWindowTitle(QString::fromLatin1(title));
        m_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // Connected to a virtual function, so a click on OK reaches the override in
        // ExplainingDialog as well.
        connect(m_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Owned by the dialog, its parent. Public so that a test can disable the OK button.
    QDialogButtonBox* m_box;
};

class ExplainingDialog : public OkDialog {
public:
    using OkDialog::OkDialog;
    void accept() override
    {
        // Shows a message instead of closing. The text before the slash turns up as the reason in
        // the error expected below; the slash and the name after it do not.
        MSG_O message(nullptr);
        message.fill_args("Enter a value between 0 and 9/ID_RANGE");
        message.show(0);
    }
};

TEST_F(ArmingTest, ADisabledOkOrAnExplainedRefusalRejectsWithTheReason)
{
    qui_prepare_for_modal_dlg_if_in_test("set ::ran 1", 1000);
    OkDialog disabled("Blocked");
    disabled.m_box->button(QDialogButtonBox::Ok)->setEnabled(false);
    EXPECT_EQ(disabled.exec(), QDialog::Rejected);
    // The command runs even though OK is disabled; the disabled button only prevents the accept
    // that would follow it.
    EXPECT_EQ(tcl_var("ran"), "1");
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "set ::ran 1: QDialog \"Blocked\" kept its OK disabled");
    EXPECT_TRUE(has_failure("armed command left its dialog open: set ::ran 1"));
    host_test::reset();

    qui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);
    ExplainingDialog explaining("Range");
    EXPECT_EQ(explaining.exec(), QDialog::Rejected);
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(),
              "expr 1: QDialog \"Range\" refused OK and stayed open: Enter a value between 0 and 9");
    host_test::reset();
}

// Every arming has a number; a command takes back only what belongs to its own arming: the
// text no dialog took, and the error of a dialog opened from it, never an earlier one's.
TEST_F(ArmingTest, ACommandTakesBackOnlyItsOwnArmingAndError)
{
    // An earlier dialog's error stays for whoever armed it.
    const unsigned long long earlier = qui_prepare_for_modal_dlg_if_in_test("error early", 1000);
    QDialog first;
    EXPECT_EQ(first.exec(), QDialog::Rejected);
    // An empty command also gets a number, higher than those before it, which marks the point from
    // which errors count as one's own.
    const unsigned long long later = qui_prepare_for_modal_dlg_if_in_test("", 1000);
    EXPECT_GT(later, earlier);
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(later), "");
    host_test::reset();

    const unsigned long long own = qui_prepare_for_modal_dlg_if_in_test("error mine", 1000);
    QDialog second;
    EXPECT_EQ(second.exec(), QDialog::Rejected);
    // Nothing to drop, as the second dialog has already taken the command. Its error is kept
    // separately and is still there.
    EXPECT_EQ(qui_drop_modal_dlg_arming_if_in_test(own), "");
    // Asking with a later number finds nothing and must not clear the error either, or the next
    // line would get an empty string.
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(own + 1), "");
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(own), "mine");
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(own), "");
    host_test::reset();

    // Not taken: dropped once, by its own number or an earlier one, and then no dialog runs it.
    const unsigned long long waiting = qui_prepare_for_modal_dlg_if_in_test("set ::ran 1", 1000);
    EXPECT_EQ(qui_drop_modal_dlg_arming_if_in_test(waiting + 1), "");
    // The number is a lower bound: an arming made at or after it is dropped, so one less than
    // waiting still matches while one more did not.
    EXPECT_EQ(qui_drop_modal_dlg_arming_if_in_test(waiting - 1), "set ::ran 1");
    EXPECT_EQ(qui_drop_modal_dlg_arming_if_in_test(waiting), "");
    EXPECT_EQ(host_test::armed_command(), "");
    host_test::modal_timeout_ms(30);
    QDialog third;
    // With nothing armed, only the time-out of 30 ms closes this dialog.
    EXPECT_EQ(third.exec(), QDialog::Rejected);
    EXPECT_EQ(tcl_var("ran"), "");
    // Waits out the 1000 ms of the dropped arming, so that a lapse still pending would be reported
    // before the next check.
    ASSERT_TRUE(run_timers_started_before(1000));
    EXPECT_FALSE(has_failure("no modal dialog within"));
    host_test::reset();
}

TEST_F(ArmingTest, ReplacingAWaitingArmingIsAFailure)
{
    qui_prepare_for_modal_dlg_if_in_test("set ::first 1", 1000);
    // The later command wins, and the failure names the one that was lost, since its dialog never
    // came.
    qui_prepare_for_modal_dlg_if_in_test("set ::second 1", 1000);
    EXPECT_TRUE(has_failure("armed command replaced before a dialog took it: set ::first 1"));
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(tcl_var("first"), "");
    EXPECT_EQ(tcl_var("second"), "1");
    host_test::reset();
    // Nothing waits once a dialog took it: arming again is the next step of a chain.
    qui_prepare_for_modal_dlg_if_in_test("", 1000);
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(ArmingTest, ArmingLapsesWithoutADialog)
{
    // The second argument is how long the command waits for a dialog, here 20 ms, and the failure
    // repeats it.
    qui_prepare_for_modal_dlg_if_in_test("expr 1", 20);
    ASSERT_TRUE(run_timers_started_before(20));
    EXPECT_TRUE(has_failure("no modal dialog within 20 ms for the armed command: expr 1"));
    host_test::reset();
}

TEST_F(ArmingTest, ArmingOutsideRegressionTestModeDoesNothing)
{
    // SetUp() switched the mode on. With it off the command is not stored, so the dialog below
    // runs into its time-out and is rejected.
    host_test::set_regtest(false);
    qui_prepare_for_modal_dlg_if_in_test("set ::ran 1; expr 1", 1000);
    host_test::modal_timeout_ms(30);
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(tcl_var("ran"), "");
    host_test::reset();
}

TEST_F(ArmingTest, ArmedFileDialogRunsForReal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("armed.lmx"));
    // The braces keep the path one Tcl word even if it holds spaces.
    qui_prepare_for_modal_dlg_if_in_test("fill_file_name {" + path.toStdString() + "}; expr 1",
                                         1000);
    AFCQ_FILE_DLG dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file does not exist yet; a mode that asks for an existing file would refuse the name on
    // accept.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(dir.path());
    // No result is queued, yet this is no failure: the armed command takes over, and the dialog
    // works out its selection from the typed name.
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{path});
    EXPECT_TRUE(host_test::failures().empty());
}

}  // namespace
