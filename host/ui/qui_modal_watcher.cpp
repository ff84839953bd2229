// The modal watcher: in test mode no modal window may block a run. A QMessageBox opened
// directly (not through MSG_BASE) is answered from the host's answer queue; any modal window
// still open after the time-out (10 s unless BRIMLOW_MODAL_TIMEOUT_MS says otherwise) is
// rejected and recorded as a failure, which fails the run.
//
// In regression-test mode it also runs the command armed for the next modal dialog. The rule:
// - One armed text at a time. Each arming has a number, counted up; a later arming replaces a
//   text still waiting, and that is recorded as a failure (the replaced command never ran).
//   Message boxes never take it: the next modal QDialog that shows does, and the text runs in
//   the interpreter from a 0-ms timer inside that dialog's modal loop.
// - The command ran without a Tcl error and the dialog is still open: the dialog is accepted
//   as a user accepts it, by its OK button (so its own checks run), or by accept() when it has
//   none. The command closed the dialog itself: nothing more. The interpreter's result and
//   error state are the interrupted command's again afterwards.
// - The command failed, the dialog's OK was disabled, or the dialog stayed open after its OK
//   (it refused what it was given, with the messages it showed as its reason): the dialog is
//   rejected, a failure is recorded, and the error waits, with the number of the arming, for
//   the command that opened the dialog (qui_take_modal_dlg_error_if_in_test), which fails.
// - The command that armed drops its arming when its dialog did not open
//   (qui_drop_modal_dlg_arming_if_in_test); an arming nobody drops lapses after its wait
//   (1000 ms from the module) and is recorded as a failure.

#include "tst_test_mode.h"
#include "tst_unattended.h"

#include "atcl_glue.h"
#include "ui_internal.h"

#include "../core/host_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <tcl.h>

namespace {

std::string s_armed_command;
// The number of the last arming, and of the one whose text waits in s_armed_command.
quint64 s_arm_generation = 0;
quint64 s_armed_arming = 0;
// The error of the last armed command that failed, for the command that opened its dialog,
// and the number of the arming that command came from.
std::string s_armed_error;
quint64 s_armed_error_arming = 0;

struct ANSWER_BUTTON {
    int answer;
    QMessageBox::StandardButton button;
    const char* name;
};

// In the order the failure of an answer the box does not offer names them.
constexpr ANSWER_BUTTON ANSWER_BUTTONS[] = {
    {6, QMessageBox::Yes, "Yes"},
    {7, QMessageBox::No, "No"},
    {1, QMessageBox::Ok, "OK"},
    {2, QMessageBox::Cancel, "Cancel"},
};

// Tried in this order when nobody answers: the button that changes nothing.
constexpr ANSWER_BUTTON SAFE_BUTTONS[] = {
    {7, QMessageBox::No, "No"},
    {2, QMessageBox::Cancel, "Cancel"},
    {1, QMessageBox::Ok, "OK"},
};

std::string describe(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString()
           + "\"";
}

void answer_message_box(QMessageBox* box)
{
    const std::string text = box->text().toStdString();
    std::vector<host_internal::OFFERED_ANSWER> offered;
    for (const ANSWER_BUTTON& a : ANSWER_BUTTONS)
        if (box->button(a.button) != nullptr)
            offered.push_back({a.answer, a.name});
    int answer = host_internal::take_answer("QMessageBox: " + text, offered);
    QAbstractButton* button = nullptr;
    for (const ANSWER_BUTTON& a : ANSWER_BUTTONS)
        if (answer >= 0 && a.answer == answer)
            button = box->button(a.button);
    if (button == nullptr) {
        answer = 0;
        for (const ANSWER_BUTTON& a : SAFE_BUTTONS) {
            if (button == nullptr && box->button(a.button) != nullptr) {
                button = box->button(a.button);
                answer = a.answer;
            }
        }
    }
    host_test::MESSAGE_RECORD r;
    r.kind = "QMessageBox";
    r.text = text;
    r.shown = true;
    r.answer = answer;
    host_internal::state().messages.push_back(r);
    if (button != nullptr)
        button->click();
    else
        box->reject();
}

void fail_armed_command(quint64 arming, const std::string& error, const std::string& failure)
{
    s_armed_error = error;
    s_armed_error_arming = arming;
    host_internal::record_failure(failure + error);
}

void run_armed_command(QPointer<QDialog> dialog, const std::string& command, quint64 arming)
{
    Tcl_Interp* interp = atcl_get_interpreter();
    int code = TCL_ERROR;
    std::string result = "no Tcl interpreter";
    if (interp != nullptr) {
        // The command that opened the dialog is still running in the interpreter: its result
        // and error state stay as they were.
        Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
        code = Tcl_EvalEx(interp, command.c_str(), -1, TCL_EVAL_GLOBAL);
        result = Tcl_GetStringResult(interp);
        Tcl_RestoreInterpState(interp, state);
        atcl_end_exit_unwind(interp);
    }
    // An exit in the command closed the windows, this dialog among them: the application ends.
    if (atcl_exit_requested(nullptr))
        return;
    if (code != TCL_OK) {
        fail_armed_command(arming, result, "armed command failed: " + command + ": ");
        if (dialog != nullptr && dialog->isVisible())
            dialog->reject();
        return;
    }
    if (dialog == nullptr || !dialog->isVisible())
        return;
    // What the dialog shows while it refuses OK is its reason.
    const size_t shown = host_internal::state().messages.size();
    const host_ui::OK_PRESS press = host_ui::press_ok(dialog);
    if (dialog == nullptr || !dialog->isVisible())
        return;
    std::string error = command + ": " + describe(dialog);
    if (press == host_ui::OK_PRESS::DISABLED) {
        error += " kept its OK disabled";
    } else {
        error += " refused OK and stayed open";
        const auto& messages = host_internal::state().messages;
        for (size_t i = shown; i < messages.size(); ++i)
            error += (i == shown ? ": " : "; ") + messages[i].text;
    }
    fail_armed_command(arming, error, "armed command left its dialog open: ");
    dialog->reject();
}

class QUI_MODAL_WATCHER : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && !m_tokens.isEmpty())
            m_tokens.remove(w);
        if (event->type() != QEvent::Show)
            return false;
        if (!w->isWindow() || w->windowModality() == Qt::NonModal)
            return false;
        const bool test_mode = host_test::is_enabled();
        // A box the host's messages did not show, or a dialog, in a run no one can answer.
        if (!test_mode) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                host_internal::end_if_unattended("the message box \"" + box->text().toStdString() + "\"",
                                                 "queue its answer with --answers or brimlow::test::answers");
            else
                host_internal::end_if_unattended("the dialog " + describe(w),
                                                 "the command that opened it fills it, or brimlow::test::arm");
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (test_mode)
                QTimer::singleShot(0, box, [box] { answer_message_box(box); });
        } else if (auto* dialog = qobject_cast<QDialog*>(w); dialog && !s_armed_command.empty()) {
            const std::string command = s_armed_command;
            const quint64 arming = s_armed_arming;
            host_ui::clear_modal_arming();
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard, command, arming] { run_armed_command(guard, command, arming); });
        }
        if (test_mode)
            start_timeout(w);
        return false;
    }

private:
    void start_timeout(QWidget* w)
    {
        // A window shown again gets a new token, so the earlier time-out lets it be.
        const quint64 token = ++m_next_token;
        m_tokens.insert(w, token);
        const int ms = host_ui::ui_state().modal_timeout_ms;
        QTimer::singleShot(ms, w, [this, w, token, ms] {
            if (m_tokens.value(w) != token)
                return;
            m_tokens.remove(w);
            if (!w->isVisible() || w->windowModality() == Qt::NonModal)
                return;
            host_internal::record_failure("modal window still open after " + std::to_string(ms)
                                          + " ms: " + describe(w));
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        });
    }

    QHash<const QWidget*, quint64> m_tokens;
    quint64 m_next_token = 0;
};

void install_modal_watcher()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new QUI_MODAL_WATCHER(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install_modal_watcher)

namespace host_ui {

OK_PRESS press_ok(QDialog* dialog)
{
    QList<QAbstractButton*> candidates;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        candidates << box->button(QDialogButtonBox::Ok);
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                candidates << button;
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
            candidates << button;
    bool disabled = false;
    for (QAbstractButton* button : candidates) {
        if (button == nullptr || !button->isVisible())
            continue;
        if (button->isEnabled()) {
            button->click();
            return OK_PRESS::CLICKED;
        }
        disabled = true;
    }
    // A user cannot press an OK the dialog disabled.
    if (disabled)
        return OK_PRESS::DISABLED;
    dialog->accept();
    return OK_PRESS::ACCEPTED;
}

bool is_modal_armed()
{
    return !s_armed_command.empty();
}

void clear_modal_arming()
{
    s_armed_command.clear();
    s_armed_arming = 0;
}

}  // namespace host_ui

std::string qui_take_modal_dlg_error_if_in_test()
{
    std::string error;
    error.swap(s_armed_error);
    s_armed_error_arming = 0;
    return error;
}

std::string qui_take_modal_dlg_error_if_in_test(unsigned long long arming)
{
    // Errors of the dialogs opened before this arming belong to the commands before it.
    if (arming == 0 || s_armed_error.empty() || s_armed_error_arming < arming)
        return std::string();
    return qui_take_modal_dlg_error_if_in_test();
}

std::string qui_drop_modal_dlg_arming_if_in_test(unsigned long long arming)
{
    if (arming == 0 || s_armed_command.empty() || s_armed_arming < arming)
        return std::string();
    const std::string command = s_armed_command;
    host_test::record_trace("drop " + command);
    host_ui::clear_modal_arming();
    return command;
}

std::string host_test::armed_command()
{
    return s_armed_command;
}

unsigned long long qui_prepare_for_modal_dlg_if_in_test(const std::string& command, int timeout_ms)
{
    if (!tst_is_regtest_mode())
        return 0;
    host_test::record_trace("arm " + command);
    if (!s_armed_command.empty())
        host_internal::record_failure("armed command replaced before a dialog took it: " + s_armed_command);
    // A new chain starts: an error nobody took belongs to none of its commands.
    s_armed_error.clear();
    s_armed_error_arming = 0;
    s_armed_command = command;
    const quint64 arming = ++s_arm_generation;
    s_armed_arming = command.empty() ? 0 : arming;
    if (QCoreApplication::instance() != nullptr) {
        QTimer::singleShot(timeout_ms, QCoreApplication::instance(), [arming, timeout_ms] {
            if (s_armed_arming != arming || s_armed_command.empty())
                return;
            host_internal::record_failure("no modal dialog within " + std::to_string(timeout_ms)
                                          + " ms for the armed command: " + s_armed_command);
            host_ui::clear_modal_arming();
        });
    }
    return arming;
}
