// The modal watcher: in test mode no modal window may block a run. A QMessageBox opened
// directly (not through MSG_BASE) is answered from the host's answer queue; any modal window
// still open after the time-out (10 s unless BRIMLOW_MODAL_TIMEOUT_MS says otherwise) is
// rejected and recorded as a failure, which fails the run.
//
// In regression-test mode it also runs the command armed for the next modal dialog. The rule:
// - One armed text at a time; a later arming replaces it. Message boxes never take it: the
//   next modal QDialog that shows does, and the text runs in the interpreter from a 0-ms timer
//   inside that dialog's modal loop.
// - The command ran without a Tcl error and the dialog is still open: the dialog is accepted
//   as a user accepts it, by its OK button (so its own checks run), or by accept() when it has
//   none. The command closed the dialog itself: nothing more. The interpreter's result and
//   error state are the interrupted command's again afterwards.
// - The command failed, or the dialog stayed open after its OK (the dialog refused what it
//   was given): the dialog is rejected, a failure is recorded, and the error waits for the
//   command that opened the dialog (qui_take_modal_dlg_error_if_in_test), which fails with it.
// - No modal dialog within the arming's wait (1000 ms from the module): the text is dropped
//   and a failure recorded.

#include "tst_test_mode.h"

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
quint64 s_arm_generation = 0;
// The error of the last armed command that failed, for the command that opened its dialog.
std::string s_armed_error;

struct ANSWER_BUTTON {
    int answer;
    QMessageBox::StandardButton button;
};

constexpr ANSWER_BUTTON ANSWER_BUTTONS[] = {
    {1, QMessageBox::Ok},
    {2, QMessageBox::Cancel},
    {6, QMessageBox::Yes},
    {7, QMessageBox::No},
};

// Tried in this order when nobody answers: the button that changes nothing.
constexpr ANSWER_BUTTON SAFE_BUTTONS[] = {
    {7, QMessageBox::No},
    {2, QMessageBox::Cancel},
    {1, QMessageBox::Ok},
};

std::string describe(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString()
           + "\"";
}

void answer_message_box(QMessageBox* box)
{
    const std::string text = box->text().toStdString();
    int answer = host_internal::take_answer();
    QAbstractButton* button = nullptr;
    if (answer < 0) {
        host_internal::record_failure("unanswered question QMessageBox: " + text);
    } else {
        for (const ANSWER_BUTTON& a : ANSWER_BUTTONS)
            if (a.answer == answer)
                button = box->button(a.button);
        if (button == nullptr)
            host_internal::record_failure("answer " + std::to_string(answer)
                                          + " has no button in QMessageBox: " + text);
    }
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

void run_armed_command(QPointer<QDialog> dialog, const std::string& command)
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
    }
    if (code != TCL_OK) {
        s_armed_error = result;
        host_internal::record_failure("armed command failed: " + command + ": " + result);
        if (dialog != nullptr && dialog->isVisible())
            dialog->reject();
        return;
    }
    if (dialog == nullptr || !dialog->isVisible())
        return;
    host_ui::press_ok(dialog);
    if (dialog != nullptr && dialog->isVisible()) {
        s_armed_error = command + ": " + describe(dialog) + " refused OK and stayed open";
        host_internal::record_failure("armed command left its dialog open: " + s_armed_error);
        dialog->reject();
    }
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
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (test_mode)
                QTimer::singleShot(0, box, [box] { answer_message_box(box); });
        } else if (auto* dialog = qobject_cast<QDialog*>(w); dialog && !s_armed_command.empty()) {
            const std::string command = s_armed_command;
            host_ui::clear_modal_arming();
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard, command] { run_armed_command(guard, command); });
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

bool press_ok(QDialog* dialog)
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
    for (QAbstractButton* button : candidates) {
        if (button != nullptr && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    dialog->accept();
    return false;
}

bool is_modal_armed()
{
    return !s_armed_command.empty();
}

void clear_modal_arming()
{
    s_armed_command.clear();
    ++s_arm_generation;
}

}  // namespace host_ui

std::string qui_take_modal_dlg_error_if_in_test()
{
    std::string error;
    error.swap(s_armed_error);
    return error;
}

std::string host_test::armed_command()
{
    return s_armed_command;
}

void qui_prepare_for_modal_dlg_if_in_test(const std::string& command, int timeout_ms)
{
    if (!tst_is_regtest_mode())
        return;
    host_test::record_trace("arm " + command);
    // A new chain starts: an error nobody took belongs to none of its commands.
    s_armed_error.clear();
    s_armed_command = command;
    const quint64 generation = ++s_arm_generation;
    if (QCoreApplication::instance() == nullptr)
        return;
    QTimer::singleShot(timeout_ms, QCoreApplication::instance(), [generation, timeout_ms] {
        if (generation != s_arm_generation || s_armed_command.empty())
            return;
        host_internal::record_failure("no modal dialog within " + std::to_string(timeout_ms)
                                      + " ms for the armed command: " + s_armed_command);
        s_armed_command.clear();
    });
}
