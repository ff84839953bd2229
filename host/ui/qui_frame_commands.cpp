// Host commands of the frames' menus that take more than a line: the document in the project,
// Tcl scripts and the About box.

#include "qui_frame.h"

#include "acf_assignment.h"
#include "afcq_dialog.h"
#include "atcl_glue.h"
#include "host_test.h"
#include "msg_base.h"
#include "msg_watch.h"
#include "ui_internal.h"

#include "../core/host_internal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <tcl.h>

namespace {

// The version setups are written with ("brimlow 1.0").
constexpr char VERSION[] = "1.0";

void show_error(const char* format, const std::vector<MSG_ARG>& args)
{
    MSG_E msg(nullptr);
    msg.fill_args_list(format, args);
    msg.show(0);
}

void post_info(const char* format, const std::vector<MSG_ARG>& args)
{
    MSG_I msg(nullptr);
    msg.fill_args_list(format, args);
    msg.post(0);
}

// What a script run from the menu writes to stdout goes on to stdout and, line by line, to
// the Messages window, where a desktop user sees it: a transform stacked on Tcl's stdout for
// the script's run.
struct SCRIPT_OUTPUT {
    Tcl_Channel top = nullptr;
    std::string pending;  // a line not yet ended

    void post_lines(bool all)
    {
        std::string::size_type end;
        while ((end = pending.find('\n')) != std::string::npos) {
            post_info("%1!s!/IHOST_TCL_SCRIPT_OUTPUT", {pending.substr(0, end)});
            pending.erase(0, end + 1);
        }
        if (all && !pending.empty()) {
            post_info("%1!s!/IHOST_TCL_SCRIPT_OUTPUT", {pending});
            pending.clear();
        }
    }
};

int output_close2(ClientData, Tcl_Interp*, int)
{
    return 0;
}

int output_input(ClientData, char*, int, int* error)
{
    *error = EINVAL;
    return -1;
}

int output_output(ClientData data, const char* bytes, int count, int* error)
{
    auto* out = static_cast<SCRIPT_OUTPUT*>(data);
    const int written = Tcl_WriteRaw(Tcl_GetStackedChannel(out->top), bytes, count);
    if (written < 0) {
        *error = Tcl_GetErrno();
        return -1;
    }
    out->pending.append(bytes, std::size_t(count));
    out->post_lines(false);
    return count;
}

void output_watch(ClientData, int) {}

int output_handle(ClientData, int, ClientData*)
{
    return TCL_ERROR;
}

Tcl_ChannelType s_output_type = {
    "brimlow_script_output", TCL_CHANNEL_VERSION_5, TCL_CLOSE2PROC, output_input, output_output,
    nullptr, nullptr, nullptr, output_watch, output_handle, output_close2, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
};

// The line of the script file the error came from, from what atcl_eval_file added to the
// error's trace; 0 when the trace names none.
int error_line(Tcl_Interp* interp, const QString& script)
{
    const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    if (info == nullptr)
        return 0;
    const QString trace = QString::fromUtf8(info);
    const QRegularExpression at(QStringLiteral("\\(file \"%1\" line (\\d+)\\)")
                                    .arg(QRegularExpression::escape(script)));
    int line = 0;
    for (auto it = at.globalMatch(trace); it.hasNext();)
        line = it.next().captured(1).toInt();
    return line;
}

void set_assignment(ACF_MANAGER* acf, int type, const std::string& value)
{
    ACF_MGR_INPUT_PARAMETERS params;
    params.variable_type = type;
    params.value = value;
    acf->set_global_assignment(params);
}

}  // namespace

namespace host_ui {

// How long the end of a run waits for the acquisitions it stopped to report their end.
constexpr int STOP_WAIT_MS = 30000;

bool stop_acquisitions()
{
    host_test::ACQ_SIMULATOR& acq = host_test::acq();
    if (host_internal::stop_acquisitions() == 0)
        return true;
    QElapsedTimer clock;
    clock.start();
    while (acq.running() > 0 && clock.elapsed() < STOP_WAIT_MS) {
        if (acq.is_manual()) {
            acq.step(1);
        } else {
            QEventLoop wait;
            QTimer::singleShot(5, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return acq.running() == 0;
}

// The project names its analyser setup with the assignments the editor writes when a save
// enables the file: 1181 "On", 1179 and 56 the path relative to the project.
void add_file_to_project(QUI_FRAME_WND* frame)
{
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    const QString path = frame != nullptr ? frame->get_file_path() : QString();
    if (acf == nullptr || !acf->is_project_open()) {
        show_error("Cannot add \"%1!s!\" to the project: no project is open/EHOST_NO_PROJECT",
                   {frame != nullptr ? frame->get_document_title().toStdString() : std::string()});
        return;
    }
    if (path.isEmpty()) {
        show_error("Cannot add \"%1!s!\" to the project: save it to a file first/EHOST_NO_PROJECT",
                   {frame->get_document_title().toStdString()});
        return;
    }
    if (!acf->write_lock(true, false, true)) {
        show_error("Cannot add \"%1!s!\" to the project: its assignments are locked/EHOST_NO_PROJECT",
                   {path.toStdString()});
        return;
    }
    const std::string relative =
        QDir(QString::fromUtf8(acf->get_project_path())).relativeFilePath(path).toStdString();
    set_assignment(acf, 1181, "On");
    set_assignment(acf, 1179, relative);
    set_assignment(acf, 56, relative);
    acf->write_unlock(true);
}

// Tools > Tcl Scripts...: a script of the user's in the application's interpreter, as a
// --script runs; an error is shown, a result goes to the Messages window.
void run_tcl_script(QUI_FRAME_WND* frame)
{
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr)
        return;
    QString script;
    {
        // Gone before the script runs: the script may close the window that owns it.
        AFCQ_FILE_DLG dialog(frame);
        dialog.setWindowTitle(QStringLiteral("Run Tcl Script"));
        dialog.setNameFilter(QStringLiteral("Tcl Script (*.tcl)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        script = dialog.selectedFiles().first();
    }
    const QPointer<QUI_FRAME_WND> guard(frame);
    SCRIPT_OUTPUT output;
    if (Tcl_Channel stdout_channel = Tcl_GetStdChannel(TCL_STDOUT))
        output.top = Tcl_StackChannel(interp, &s_output_type, &output, TCL_WRITABLE, stdout_channel);
    const int code = atcl_eval_file(interp, script.toLocal8Bit().constData());
    atcl_end_exit_unwind(interp);
    // The script's output is flushed through the transform as it comes off.
    if (output.top != nullptr) {
        Tcl_InterpState kept = Tcl_SaveInterpState(interp, code);
        Tcl_UnstackChannel(interp, output.top);
        Tcl_RestoreInterpState(interp, kept);
        output.post_lines(true);
    }
    // After an exit the application ends once back in its loop: nothing to report.
    if (atcl_exit_requested(nullptr))
        return;
    if (code != TCL_OK) {
        const int line = error_line(interp, script);
        if (line > 0)
            show_error("Tcl script \"%1!s!\" failed: %2!s! (line %3!d!)/EHOST_TCL_SCRIPT",
                       {script.toStdString(), std::string(Tcl_GetStringResult(interp)), line});
        else
            show_error("Tcl script \"%1!s!\" failed: %2!s!/EHOST_TCL_SCRIPT",
                       {script.toStdString(), std::string(Tcl_GetStringResult(interp))});
        return;
    }
    const QString result = QString::fromUtf8(Tcl_GetStringResult(interp));
    if (!result.isEmpty() && guard != nullptr)
        guard->append_message(result);
    post_info("Tcl script \"%1!s!\" completed/IHOST_TCL_SCRIPT", {script.toStdString()});
}

bool close_all_windows()
{
    QApplication::closeAllWindows();
    // What closeAllWindows closes, still shown: a window that kept its changes.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::Desktop && !top->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
    return true;
}

namespace {

std::string& ending_signal_name()
{
    static std::string* s_name = new std::string;
    return *s_name;
}

}  // namespace

void set_ending_signal(const std::string& name)
{
    ending_signal_name() = name;
}

const std::string& ending_signal()
{
    return ending_signal_name();
}

bool answer_for_shown_windows(const char* no_one_answers)
{
    // An exit whose question went unanswered ended the run there: its windows are not asked again.
    if (no_one_answers == nullptr)
        no_one_answers = atcl_exit_unanswered_save();
    stop_acquisitions();
    bool all_saved = true;
    const QList<QUI_FRAME_WND*> frames = QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list();
    for (QUI_FRAME_WND* frame : frames) {
        // A window the user closed has answered already.
        if (!frame->isVisible())
            continue;
        const QString file = frame->get_file_path().isEmpty() ? frame->get_document_title() : frame->get_file_path();
        // A signal that ended the run while an earlier window asked leaves no one to answer.
        std::string none_answer;
        if (no_one_answers == nullptr && !ending_signal().empty()) {
            none_answer = "the run was ended by " + ending_signal() + " and no one could answer";
            no_one_answers = none_answer.c_str();
        }
        if (no_one_answers != nullptr) {
            // The documents of an MDI main window are its children, which answer for themselves.
            if (!frame->isWindowModified() || frame->get_mdi_area() != nullptr)
                continue;
            all_saved = false;
            std::fprintf(stderr, "brimlow: %s was not saved: %s\n", qPrintable(file), no_one_answers);
            continue;
        }
        host_internal::last_save_failure().clear();
        const MSG_WATCH watch;
        if (frame->save_modified(true))
            continue;
        all_saved = false;
        // The host's own reason, else what the editor told the user (an acquisition that would
        // not stop), else the answer given.
        std::string why = host_internal::last_save_failure();
        if (why.empty())
            why = watch.get_text();
        if (why.empty())
            why = "the save was cancelled";
        std::fprintf(stderr, "brimlow: %s was not saved: %s\n", qPrintable(file), why.c_str());
    }
    std::fflush(stderr);
    return all_saved;
}

int run_end_code(int asked, bool all_saved)
{
    if (host_internal::unanswered_questions() > 0)
        return 2;
    return !all_saved && asked == 0 ? 1 : asked;
}

void show_about(QWidget* parent)
{
    int major = 0, minor = 0, patch = 0, type = 0;
    Tcl_GetVersion(&major, &minor, &patch, &type);
    const QString text = QStringLiteral("Brimlow %1\nThe design suite that hosts the ruru setup editor.\n\n"
                                        "Qt %2\nTcl %3.%4.%5")
                             .arg(QLatin1String(VERSION), QLatin1String(qVersion()))
                             .arg(major)
                             .arg(minor)
                             .arg(patch);
    if (host_test::is_enabled()) {
        host_test::MESSAGE_RECORD record;
        record.kind = "QMessageBox";
        record.id = "EHOST_ABOUT";
        record.text = text.toStdString();
        record.shown = true;
        record.answer = 1;
        host_internal::state().messages.push_back(record);
        return;
    }
    QMessageBox::about(parent, QStringLiteral("About Brimlow"), text);
}

}  // namespace host_ui
