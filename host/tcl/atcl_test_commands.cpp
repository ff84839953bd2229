// The host's Tcl test commands, brimlow::test::*: what a script run by `brimlow --script` needs
// to check a run (messages, internal errors, failures, the debug log), to answer questions
// ahead, and to open, save and close the editor's document as a user would. The module never
// uses them.

#include "atcl_glue.h"

#include "acf_assignment.h"
#include "host_test.h"
#include "qui_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPrinter>
#include <QTabBar>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The editor frame opened last.
QUI_FRAME_WND* editor_frame()
{
    const QList<QUI_FRAME_WND*> frames =
        QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list(AFC_CLSID_SED_DEFAULT_DOC);
    return frames.isEmpty() ? nullptr : frames.last();
}

// The window a user looks at: the editor frame's, else (brimlow's wizard mode, with no frame)
// the window shown.
QWidget* editor_window()
{
    if (QUI_FRAME_WND* frame = editor_frame())
        return frame->window();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Window)
            return top;
    return nullptr;
}

Tcl_Obj* string_obj(const std::string& text)
{
    return Tcl_NewStringObj(text.c_str(), int(text.size()));
}

int fail(Tcl_Interp* interp, const std::string& text)
{
    Tcl_SetObjResult(interp, string_obj(text));
    return TCL_ERROR;
}

int need_args(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], int min, int max,
              const char* usage)
{
    if (objc - 1 < min || objc - 1 > max) {
        Tcl_WrongNumArgs(interp, 1, objv, usage);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// {kind id text shown posted answer {items}} per message.
int cmd_messages(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const host_test::MESSAGE_RECORD& m : host_test::messages()) {
        Tcl_Obj* items = Tcl_NewListObj(0, nullptr);
        for (const std::string& item : m.items)
            Tcl_ListObjAppendElement(interp, items, string_obj(item));
        Tcl_Obj* row[] = {string_obj(m.kind), string_obj(m.id), string_obj(m.text),
                          Tcl_NewBooleanObj(m.shown), Tcl_NewBooleanObj(m.posted),
                          Tcl_NewIntObj(m.answer), items};
        Tcl_ListObjAppendElement(interp, list, Tcl_NewListObj(7, row));
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// {condition module source line expected} per internal error.
int cmd_internal_errors(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const host_test::INTERNAL_ERROR_RECORD& e : host_test::internal_errors()) {
        Tcl_Obj* row[] = {string_obj(e.condition), string_obj(e.module), string_obj(e.source),
                          Tcl_NewIntObj(e.line), Tcl_NewBooleanObj(e.expected)};
        Tcl_ListObjAppendElement(interp, list, Tcl_NewListObj(5, row));
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_failures(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const std::string& f : host_test::failures())
        Tcl_ListObjAppendElement(interp, list, string_obj(f));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_debug_log(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const std::string& line : host_test::debug_log())
        Tcl_ListObjAppendElement(interp, list, string_obj(line));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// answers ?answer ...?: queues answers for the next questions; the result is the number
// still waiting.
int cmd_answers(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    for (int i = 1; i < objc; ++i) {
        int answer = 0;
        if (Tcl_GetIntFromObj(interp, objv[i], &answer) != TCL_OK)
            return TCL_ERROR;
        host_test::push_answers({answer});
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(host_test::pending_answers()));
    return TCL_OK;
}

// open FILE: as File > Open would, after the question about unsaved changes.
int cmd_open(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK)
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, "no editor window");
    const QString path = QFileInfo(QString::fromUtf8(Tcl_GetString(objv[1]))).absoluteFilePath();
    bool opened = false;
    if (!frame->find_open_file(path, true) && frame->save_modified(true))
        opened = frame->open_file(path, false, false, false);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(opened));
    return TCL_OK;
}

// file: the path of the editor's document, empty while it has none (a new setup).
int cmd_file(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, "no editor window");
    Tcl_SetObjResult(interp, string_obj(frame->get_file_path().toStdString()));
    return TCL_OK;
}

// save ?FILE?: saves the document, under FILE when given (which becomes its file).
int cmd_save(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 1, "?file?") != TCL_OK)
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, "no editor window");
    QString path = frame->get_file_path();
    if (objc == 2)
        path = QFileInfo(QString::fromUtf8(Tcl_GetString(objv[1]))).absoluteFilePath();
    if (path.isEmpty())
        return fail(interp, "the document has no file yet: give one");
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(frame->save_file(path)));
    return TCL_OK;
}

// close: closes the editor window as the user would (the question about unsaved changes
// included); the result tells whether it closed.
int cmd_close(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, "no editor window");
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(frame->close()));
    return TCL_OK;
}

// process_events: lets queued work (the panes' update hints) run.
int cmd_process_events(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return TCL_OK;
}

// grab FILE: renders the editor window (brimlow's wizard window in its wizard mode) into an
// image file (PNG by its name), as on screen.
int cmd_grab(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK)
        return TCL_ERROR;
    QWidget* window = editor_window();
    if (window == nullptr)
        return fail(interp, "no editor window");
    const bool saved = window->grab().save(QString::fromUtf8(Tcl_GetString(objv[1])));
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(saved));
    return TCL_OK;
}

// print FILE ?FROM TO?: File > Print as a user who picks, in the printer dialog, a PDF file
// and the pages FROM to TO (all pages without them, or with FROM 0). 1 when the file was
// written.
int cmd_print(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 3, "file ?from to?") != TCL_OK)
        return TCL_ERROR;
    if (objc == 3)
        return fail(interp, "give both pages of the range");
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, "no editor window");
    int from = 0;
    int to = 0;
    if (objc == 4
        && (Tcl_GetIntFromObj(interp, objv[2], &from) != TCL_OK || Tcl_GetIntFromObj(interp, objv[3], &to) != TCL_OK))
        return TCL_ERROR;
    if (from < 0 || (from != 0 && to < from))
        return fail(interp, "not a page range");
    const QString file = QString::fromUtf8(Tcl_GetString(objv[1]));
    QFile::remove(file);
    QPrinter* printer = frame->get_printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setFromTo(from, from == 0 ? 0 : to);
    frame->on_print_file();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(QFileInfo(file).size() > 0));
    return TCL_OK;
}

// click TEXT: as a user clicking what shows the text in the editor window: a tab of that
// title, else an enabled action, else an enabled button of that text or tooltip (mnemonic
// ampersands ignored). 1 when it found one, 0 when not.
int cmd_click(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "text") != TCL_OK)
        return TCL_ERROR;
    QWidget* window = editor_window();
    if (window == nullptr)
        return fail(interp, "no editor window");
    const QString text = QString::fromUtf8(Tcl_GetString(objv[1]));
    auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
    bool done = false;
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (int i = 0; !done && i < bar->count(); ++i)
            if (bar->isVisibleTo(window) && plain(bar->tabText(i)) == text) {
                bar->setCurrentIndex(i);
                done = true;
            }
    }
    for (QAction* action : window->findChildren<QAction*>())
        if (!done && action->isEnabled() && plain(action->text()) == text) {
            action->trigger();
            done = true;
        }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!done && button->isEnabled() && (plain(button->text()) == text || button->toolTip() == text)) {
            button->click();
            done = true;
        }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(done));
    return TCL_OK;
}

// Whether brimlow::test::quit has run, and the code it asked for last.
bool s_quit_asked = false;
int s_quit_code = 0;

// family ?name?: the project's device family (its global assignment 283), "" when it has none;
// with a name, first sets it under a write lock, which tells every notification target when
// the family changed. An error without a project or while another client holds a lock.
int cmd_family(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 1, "?name?") != TCL_OK)
        return TCL_ERROR;
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    if (!acf->is_project_open())
        return fail(interp, "no project is open");
    if (objc == 2) {
        if (!acf->write_lock(true, true, true))
            return fail(interp, "the project's assignments are locked");
        ACF_MGR_INPUT_PARAMETERS params;
        params.set_variable_type(283);
        params.value = Tcl_GetString(objv[1]);
        acf->set_global_assignment(params);
        acf->write_unlock(true);
    }
    const ACF_ASSIGNMENT* family = acf->get_global_assignment(283);
    Tcl_SetObjResult(interp, string_obj(family != nullptr ? family->get_value() : ""));
    return TCL_OK;
}

// open_project file: opens the project of a design description (closing the one open).
int cmd_open_project(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK)
        return TCL_ERROR;
    if (!host_test::load_design_file(Tcl_GetString(objv[1])))
        return fail(interp, host_test::design_error());
    return TCL_OK;
}

// close_project: closes the open project, if any.
int cmd_close_project(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    host_test::unload_design();
    return TCL_OK;
}

// quit ?code?: ends the application's event loop once the script returns.
int cmd_quit(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 1, "?code?") != TCL_OK)
        return TCL_ERROR;
    int code = 0;
    if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK)
        return TCL_ERROR;
    s_quit_asked = true;
    s_quit_code = code;
    QCoreApplication::exit(code);
    return TCL_OK;
}

struct COMMAND_ROW {
    const char* name;
    Tcl_ObjCmdProc* proc;
};
constexpr COMMAND_ROW COMMANDS[] = {
    {"messages", cmd_messages},     {"internal_errors", cmd_internal_errors},
    {"failures", cmd_failures},     {"debug_log", cmd_debug_log},
    {"answers", cmd_answers},       {"open", cmd_open},
    {"file", cmd_file},
    {"save", cmd_save},             {"close", cmd_close},
    {"process_events", cmd_process_events}, {"grab", cmd_grab},
    {"click", cmd_click},           {"print", cmd_print},
    {"quit", cmd_quit},
    {"family", cmd_family},         {"open_project", cmd_open_project},
    {"close_project", cmd_close_project},
};

}  // namespace

bool atcl_quit_requested(int* code)
{
    if (!s_quit_asked)
        return false;
    if (code != nullptr)
        *code = s_quit_code;
    return true;
}

int atcl_register_host_test_commands(Tcl_Interp* interp)
{
    if (interp == nullptr)
        return TCL_ERROR;
    if (Tcl_Eval(interp, "namespace eval ::brimlow::test {}") != TCL_OK)
        return TCL_ERROR;
    for (const COMMAND_ROW& row : COMMANDS) {
        const std::string name = std::string("::brimlow::test::") + row.name;
        Tcl_CreateObjCommand(interp, name.c_str(), row.proc, nullptr, nullptr);
    }
    return TCL_OK;
}
