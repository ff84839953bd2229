// The host's Tcl test commands, brimlow::test::*: what a script run by `brimlow --script` needs
// to check a run (messages, internal errors, failures, the debug log), to answer questions
// ahead, and to open, save and close the editor's document as a user would. The module never
// uses them.

#include "atcl_glue.h"

#include "acf_assignment.h"
#include "afcq_dialog.h"
#include "fio_safe_write.h"
#include "host_test.h"
#include "qui_frame.h"
#include "tst_test_mode.h"

#include "../core/host_internal.h"
#include "../ui/ui_internal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPixmap>
#include <QPrinter>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <tclTomMath.h>

namespace {

const char* const NO_WINDOW = "no editor window is open";

// The open editor frame opened last. A closed frame stays (hidden) until the run ends: no
// command may act on it, nor on a document of the host's main window once that closed.
QUI_FRAME_WND* editor_frame()
{
    const QList<QUI_FRAME_WND*> frames =
        QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list(AFC_CLSID_SED_DEFAULT_DOC);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (!(*it)->isHidden() && !(*it)->window()->isHidden())
            return *it;
    return nullptr;
}

// While a modal window is open a user's input reaches it alone: the commands that give input act
// on it (a field, a tab, a button of the dialog), not on the editor beneath.
QPointer<QWidget> s_input_window;

// The window a user looks at: the open editor frame's, none once the editor was closed, else
// (brimlow's wizard mode, with no frame) the window shown.
QWidget* editor_window()
{
    if (s_input_window != nullptr)
        return s_input_window;
    if (QUI_FRAME_WND* frame = editor_frame())
        return frame->window();
    if (!QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list(AFC_CLSID_SED_DEFAULT_DOC).isEmpty())
        return nullptr;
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

// A command's file name argument. Tcl holds a NUL character as the bytes C0 80, which would
// reach the file system as they are: no file name holds one, so it is refused.
bool file_name_arg(Tcl_Interp* interp, Tcl_Obj* value, QString* name)
{
    const std::string text = Tcl_GetString(value);
    if (text.find("\xC0\x80") != std::string::npos) {
        std::string shown = text;
        for (size_t at = shown.find("\xC0\x80"); at != std::string::npos; at = shown.find("\xC0\x80", at))
            shown.replace(at, 2, "\\0");
        fail(interp, "the file name \"" + shown + "\" holds a NUL character, which no file name can hold");
        return false;
    }
    *name = QString::fromUtf8(text);
    return true;
}

// The editor window for a command whose arguments are as its usage says; null, with the error
// in the interpreter's result, when they are not or when no editor window is open.
QWidget* window_for(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], int min, int max, const char* usage)
{
    if (need_args(interp, objc, objv, min, max, usage) != TCL_OK)
        return nullptr;
    QWidget* window = editor_window();
    if (window == nullptr)
        fail(interp, NO_WINDOW);
    return window;
}

// QObject::receivers is protected; a pointer to it taken through a derived class is not.
struct SIGNAL_RECEIVERS : QObject {
    static int count(const QObject* sender, const char* signal)
    {
        return (sender->*(&SIGNAL_RECEIVERS::receivers))(signal);
    }
};

// Whether choosing the action reaches a receiver that acts on it. Each menu, menu bar and tool
// button that shows an action connects to its triggered signal for its own bookkeeping, and so
// does its group; the panes connect their slots (the view only while it has the focus).
bool is_handled(QAction* action)
{
    QActionGroup* group = action->actionGroup();
    int own = group != nullptr ? 1 : 0;
    for (QObject* holder : action->associatedObjects())
        if (qobject_cast<QMenu*>(holder) != nullptr || qobject_cast<QMenuBar*>(holder) != nullptr
            || qobject_cast<QToolButton*>(holder) != nullptr)
            ++own;
    return SIGNAL_RECEIVERS::count(action, SIGNAL(triggered(bool))) > own
           || (action->isCheckable() && SIGNAL_RECEIVERS::count(action, SIGNAL(toggled(bool))) > 0)
           || (group != nullptr && SIGNAL_RECEIVERS::count(group, SIGNAL(triggered(QAction*))) > 0);
}

// Whether a user can choose the action from where it shows now: enabled and handled.
bool trigger_if_choosable(const QPointer<QAction>& action)
{
    if (action == nullptr || !action->isEnabled() || !is_handled(action))
        return false;
    action->trigger();
    return true;
}

// As a user choosing the action from a menu that holds it: each menu in turn opens, its
// enablers run, and the action is triggered from the first menu that shows it enabled and that
// something handles. A menu's enablers decide for that menu alone: the Edit menu hides the
// canvas's Copy, which its context menu offers. An action in no menu (a tool bar's) is taken
// as it shows. Whether it was triggered.
bool choose_action(QAction* action)
{
    QPointer<QAction> guard(action);
    QList<QPointer<QMenu>> menus;
    for (QObject* holder : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            menus << QPointer<QMenu>(menu);
    if (menus.isEmpty())
        return trigger_if_choosable(guard);
    for (const QPointer<QMenu>& menu : menus) {
        if (menu == nullptr || guard == nullptr)
            continue;
        emit menu->aboutToShow();
        if (guard != nullptr && guard->isVisible() && trigger_if_choosable(guard))
            return true;
    }
    return false;
}

// A click outside the open popups (menus, list drop-downs) only closes them.
void close_popups()
{
    QPointer<QWidget> under;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (QWidget* parent = popup->parentWidget())
            under = parent->window();
        popup->close();
    }
    // As on a desktop, the window under the menu is active again and its focus widget has the
    // focus back before the entry acts; the offscreen platform leaves no window active.
    if (under != nullptr && QApplication::activeWindow() == nullptr) {
        under->activateWindow();
        QCoreApplication::processEvents();
    }
}

// The actions the window shows: its own, and the entries of its menu bars' menus (at any depth)
// and tool bars, which the panes' actions are, without being the window's.
QList<QAction*> shown_actions(QWidget* window)
{
    QList<QAction*> found = window->findChildren<QAction*>();
    QList<QWidget*> holders;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        holders << bar;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        holders << bar;
    for (int i = 0; i < holders.size(); ++i) {
        for (QAction* action : holders[i]->actions()) {
            if (!found.contains(action))
                found << action;
            QMenu* menu = action->menu<QMenu*>();
            if (menu != nullptr && !holders.contains(menu))
                holders << menu;
        }
    }
    return found;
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

// Whether a listing command was given its one option, -clear; an error for anything else.
int clear_option(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool* clear)
{
    if (need_args(interp, objc, objv, 0, 1, "?-clear?") != TCL_OK)
        return TCL_ERROR;
    *clear = objc == 2;
    if (*clear && std::string(Tcl_GetString(objv[1])) != "-clear")
        return fail(interp, std::string("bad option \"") + Tcl_GetString(objv[1]) + "\": must be -clear");
    return TCL_OK;
}

// internal_errors ?-clear?: {condition module source line expected} per internal error; with
// -clear they are forgotten after this answer.
int cmd_internal_errors(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    bool clear = false;
    if (clear_option(interp, objc, objv, &clear) != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const host_test::INTERNAL_ERROR_RECORD& e : host_test::internal_errors()) {
        Tcl_Obj* row[] = {string_obj(e.condition), string_obj(e.module), string_obj(e.source),
                          Tcl_NewIntObj(e.line), Tcl_NewBooleanObj(e.expected)};
        Tcl_ListObjAppendElement(interp, list, Tcl_NewListObj(5, row));
    }
    if (clear)
        host_test::clear_internal_errors();
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// failures ?-clear?: what fails the run so far; with -clear it is forgotten after this answer
// (a script that provoked a failure on purpose checks it and goes on).
int cmd_failures(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    bool clear = false;
    if (clear_option(interp, objc, objv, &clear) != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const std::string& f : host_test::failures())
        Tcl_ListObjAppendElement(interp, list, string_obj(f));
    if (clear)
        host_test::clear_failures();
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

// Whether the value is an integer, of any size.
bool is_integer(Tcl_Obj* value)
{
    mp_int big;
    if (Tcl_GetBignumFromObj(nullptr, value, &big) != TCL_OK)
        return false;
    mp_clear(&big);
    return true;
}

// answers ?answer ...?: queues answers for the next questions (test mode only); the result is
// the number still waiting.
int cmd_answers(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    // Outside the test mode a user answers every question: queued answers would go nowhere.
    if (objc > 1 && !host_test::is_enabled())
        return fail(interp, "answers go to questions in the regression-test mode only (--regtest)");
    // All or nothing: a line that fails queues none of its answers.
    // Read whole: Tcl's int reading keeps the low 32 bits of a larger number (-4294967290 is 6).
    std::vector<int> answers;
    for (int i = 1; i < objc; ++i) {
        Tcl_WideInt answer = 0;
        const char* why = nullptr;
        if (Tcl_GetWideIntFromObj(nullptr, objv[i], &answer) != TCL_OK)
            why = is_integer(objv[i]) ? "is out of range" : "is no number";
        else if (answer < INT_MIN || answer > INT_MAX)
            why = "is out of range";
        if (why != nullptr)
            return fail(interp, std::string("brimlow::test::answers takes numbers (6 Yes, 7 No, 1 OK, 2 Cancel): \"")
                                    + Tcl_GetString(objv[i]) + "\" " + why);
        answers.push_back(int(answer));
    }
    for (int answer : answers)
        host_test::push_answers({answer});
    Tcl_SetObjResult(interp, Tcl_NewIntObj(host_test::pending_answers()));
    return TCL_OK;
}

// open FILE: as File > Open would, after the question about unsaved changes.
int cmd_open(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QString name;
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK || !file_name_arg(interp, objv[1], &name))
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, NO_WINDOW);
    const QString path = QFileInfo(name).absoluteFilePath();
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
        return fail(interp, NO_WINDOW);
    Tcl_SetObjResult(interp, string_obj(frame->get_file_path().toStdString()));
    return TCL_OK;
}

// save ?FILE?: saves the document, under FILE when given (which becomes its file).
int cmd_save(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QString name;
    if (need_args(interp, objc, objv, 0, 1, "?file?") != TCL_OK || (objc == 2 && !file_name_arg(interp, objv[1], &name)))
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, NO_WINDOW);
    QString path = frame->get_file_path();
    if (objc == 2)
        path = QFileInfo(name).absoluteFilePath();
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
        return fail(interp, NO_WINDOW);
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

// Lets the acquisitions that run go on, the window updating as they report, until none is
// left, `enough` says so or ms milliseconds have passed; then the panes' updates run.
template <typename ENOUGH> void run_acquisitions(int ms, ENOUGH enough)
{
    QElapsedTimer clock;
    clock.start();
    while (host_test::acq().running() > 0 && !enough() && clock.elapsed() < ms) {
        if (host_test::acq().is_manual()) {
            host_test::acq().step(1);
        } else {
            // The target reports on its own timer: wait a little for it. Once the application
            // is ending (quit, its last window closed) no loop runs: nothing will report.
            QEventLoop wait;
            QTimer::singleShot(5, &wait, &QEventLoop::quit);
            if (wait.exec() != 0)
                break;
        }
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A time-out only a hung run reaches, however busy the machine.
constexpr int HUNG_RUN_MS = 300000;

// run_until_idle ?ms?: lets the acquisitions that run go on until none is left or ms
// milliseconds have passed (without: until a hung run's time-out). Answers how many still run
// (0: all ended).
int cmd_run_until_idle(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 1, "?ms?") != TCL_OK)
        return TCL_ERROR;
    int ms = HUNG_RUN_MS;
    if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &ms) != TCL_OK)
        return TCL_ERROR;
    if (editor_window() == nullptr)
        return fail(interp, NO_WINDOW);
    run_acquisitions(ms, [] { return false; });
    Tcl_SetObjResult(interp, Tcl_NewIntObj(host_test::acq().running()));
    return TCL_OK;
}

// run_until_captured COUNT: lets the acquisitions that run go on until they have delivered
// COUNT captures more into their logs (a repeated run's passes), none is left, or a hung run's
// time-out passed: a wait for what the machine's speed does not decide. Answers the captures
// delivered meanwhile (more than COUNT when several came in one wait for the target).
int cmd_run_until_captured(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "count") != TCL_OK)
        return TCL_ERROR;
    int count = 0;
    if (Tcl_GetIntFromObj(interp, objv[1], &count) != TCL_OK)
        return TCL_ERROR;
    if (editor_window() == nullptr)
        return fail(interp, NO_WINDOW);
    const int before = host_test::acq().captures();
    run_acquisitions(HUNG_RUN_MS, [&] { return host_test::acq().captures() - before >= count; });
    Tcl_SetObjResult(interp, Tcl_NewIntObj(host_test::acq().captures() - before));
    return TCL_OK;
}

// grab FILE: renders the editor window (brimlow's wizard window in its wizard mode) into an
// image file (PNG by its name), as on screen. 0 when it was not written: the old file stays.
int cmd_grab(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QString file_name;
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK || !file_name_arg(interp, objv[1], &file_name))
        return TCL_ERROR;
    QWidget* window = window_for(interp, objc, objv, 1, 1, "file");
    if (window == nullptr)
        return TCL_ERROR;
    // Encoded in memory, then written through the safe write: a full disk keeps the old
    // picture whole.
    const QByteArray format = QFileInfo(file_name).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool saved = window->grab().save(&buffer, format.constData()) && fio_safe_write_file(file_name, bytes);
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
    QString file;
    if (!file_name_arg(interp, objv[1], &file))
        return TCL_ERROR;
    QUI_FRAME_WND* frame = editor_frame();
    if (frame == nullptr)
        return fail(interp, NO_WINDOW);
    int from = 0;
    int to = 0;
    if (objc == 4
        && (Tcl_GetIntFromObj(interp, objv[2], &from) != TCL_OK || Tcl_GetIntFromObj(interp, objv[3], &to) != TCL_OK))
        return TCL_ERROR;
    if (from < 0 || (from != 0 && to < from))
        return fail(interp, "not a page range");
    QPrinter* printer = frame->get_printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setFromTo(from, from == 0 ? 0 : to);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(frame->print_file()));
    return TCL_OK;
}

// click TEXT: as a user clicking what shows the text in the editor window: with a menu open,
// its entry of that text only (any other text closes the menu and answers 0); else a tab of
// that title, else an action the window shows (in a menu, a tool bar) that is enabled and
// handled, else an enabled button shown of that text or tooltip (mnemonic ampersands ignored).
// 1 when it found one, 0 when not.
int cmd_click(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 1, "text");
    if (window == nullptr)
        return TCL_ERROR;
    const QString text = QString::fromUtf8(Tcl_GetString(objv[1]));
    auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
    // Nothing a user can click shows no text: an empty one would match any unnamed button.
    if (plain(text).trimmed().isEmpty())
        return fail(interp, "click: the text is empty; name what to click as it shows");
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // Only the open menu's entries can be clicked: a click anywhere else closes it.
        QAction* entry = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(popup))
            for (QAction* action : menu->actions())
                if (entry == nullptr && action->isVisible() && !action->isSeparator()
                    && plain(action->text()) == text)
                    entry = action;
        // The click closes the menu, then the entry acts as the open menu showed it: its
        // enablers ran as it opened.
        QPointer<QAction> chosen(entry);
        close_popups();
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(chosen != nullptr && trigger_if_choosable(chosen)));
        return TCL_OK;
    }
    bool done = false;
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (int i = 0; !done && i < bar->count(); ++i)
            if (bar->isVisibleTo(window) && plain(bar->tabText(i)) == text) {
                bar->setCurrentIndex(i);
                done = true;
            }
    }
    for (QAction* action : shown_actions(window))
        if (!done && action->isVisible() && plain(action->text()) == text)
            done = choose_action(action);
    // A button on a page not shown (another instance's form) cannot be clicked.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!done && button->isEnabled() && button->isVisibleTo(window)
            && (plain(button->text()) == text || button->toolTip() == text)) {
            button->click();
            done = true;
        }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(done));
    return TCL_OK;
}

// arm SCRIPT: as a module command that opens a dialog, arms SCRIPT for the next modal dialog
// (regression-test mode only); see qui_prepare_for_modal_dlg_if_in_test for the rule. The
// script's next steps open the dialog, serving the window's events on the way (a menu, a
// click): however slow the machine, the arming lapses only for a dialog that never opens.
int cmd_arm(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "script") != TCL_OK)
        return TCL_ERROR;
    if (!tst_is_regtest_mode())
        return fail(interp, "arming works in the regression-test mode only (--regtest)");
    qui_prepare_for_modal_dlg_if_in_test(Tcl_GetString(objv[1]), 300000);
    return TCL_OK;
}

// armed_error: takes the error a failed armed command left for the command that opened its
// dialog, as a module command does after its dialog closed; "" when there is none.
int cmd_armed_error(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_SetObjResult(interp, string_obj(qui_take_modal_dlg_error_if_in_test()));
    return TCL_OK;
}

// As a click into the widget: its window becomes active and it takes the keyboard focus.
void take_click_focus(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Why a user's mouse cannot act at (x, y) of the widget, or "" when it can: the point must be
// inside the widget. Every command that acts at a point checks it.
std::string outside_widget(const QWidget* widget, const char* name, int x, int y)
{
    if (widget->rect().contains(x, y))
        return std::string();
    return "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside " + name + ", which is "
           + std::to_string(widget->width()) + " x " + std::to_string(widget->height())
           + " pixels: x from 0 to " + std::to_string(widget->width() - 1) + ", y from 0 to "
           + std::to_string(widget->height() - 1);
}

// focus CLASS: as a user clicking into the editor's first visible widget of that Qt class
// (the node list "RURU_VIEW", the canvas "RURU_OBJECT_WIDGET"): its window becomes active and
// it takes the keyboard focus. 1 when it found one.
int cmd_focus(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 1, "class");
    if (window == nullptr)
        return TCL_ERROR;
    const char* name = Tcl_GetString(objv[1]);
    QWidget* target = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (target == nullptr && w->isVisible() && w->inherits(name))
            target = w;
    if (target != nullptr)
        take_click_focus(target);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(target != nullptr && target->hasFocus()));
    return TCL_OK;
}


// The editor's first visible widget of a Qt class, or null.
QWidget* editor_widget(QWidget* window, const char* class_name)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->inherits(class_name))
            return w;
    return nullptr;
}

// While `context` delivers its right click: a menu the widget shows modally (QMenu::exec, whose
// own event loop would wait for a person to choose) is hidden from inside that loop once it
// shows, which ends the loop; `context` then opens it again where it was, without a loop, as a
// widget that pops its menu up does. A menu popped up is left as it is.
class MODAL_MENU_CATCHER : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
        if (menu != nullptr && menu->isWindow() && m_menu == nullptr) {
            m_menu = menu;
            m_at = menu->pos();
            // Runs only inside the menu's own loop: the catcher goes when the click returns.
            QTimer::singleShot(0, this, [this] {
                if (m_menu != nullptr && m_menu->isVisible()) {
                    m_caught = true;
                    m_menu->hide();
                }
            });
        }
        return false;
    }

    // Opens again the menu caught in its loop, if one was.
    void reopen() const
    {
        if (m_caught && m_menu != nullptr)
            m_menu->popup(m_at);
    }

private:
    QPointer<QMenu> m_menu;
    QPoint m_at;
    bool m_caught = false;
};

// The editor's widget of the class named, for a click at (X, Y) in it: a menu still open closes
// first (its own loop, were it shown again, would wait for a person), then the focus goes as any
// click gives it, to the first widget under the point, from the target up, whose focus policy
// takes clicks. nullptr, with the error, when no window or no such widget shows the point.
QWidget* press_point(Tcl_Interp* interp, Tcl_Obj* class_name, int x, int y)
{
    QWidget* window = editor_window();
    if (window == nullptr) {
        fail(interp, NO_WINDOW);
        return nullptr;
    }
    QWidget* target = editor_widget(window, Tcl_GetString(class_name));
    if (target == nullptr) {
        fail(interp, std::string("the editor shows no ") + Tcl_GetString(class_name));
        return nullptr;
    }
    const std::string outside = outside_widget(target, Tcl_GetString(class_name), x, y);
    if (!outside.empty()) {
        fail(interp, outside);
        return nullptr;
    }
    close_popups();
    QPoint at(x, y);
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        if (w->isEnabled() && w->rect().contains(at) && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            take_click_focus(w);
            break;
        }
        if (w->isWindow())
            break;
        at += w->pos();
    }
    return target;
}

// context CLASS X Y: as a user's right click at (X, Y) in the editor's widget of that Qt class:
// a menu still open closes, the click gives the focus as the widget's focus policy takes it,
// the widget shows its context menu there and the command returns with it open (one that
// would wait in a loop of its own is opened without). `click TEXT` then picks its entry TEXT,
// `action ID` its action. 1 when a menu is open; an error for a point outside the widget.
int cmd_context(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 3, 3, "class x y") != TCL_OK)
        return TCL_ERROR;
    int x = 0;
    int y = 0;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK || Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK)
        return TCL_ERROR;
    QWidget* target = press_point(interp, objv[1], x, y);
    if (target == nullptr)
        return TCL_ERROR;
    const QPoint local(x, y);
    const QPoint global = target->mapToGlobal(local);
    host_test::set_cursor_pos(global.x(), global.y());
    MODAL_MENU_CATCHER catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, global);
    QCoreApplication::sendEvent(target, &menu);
    QCoreApplication::instance()->removeEventFilter(&catcher);
    catcher.reopen();
    host_test::clear_cursor_pos();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(QApplication::activePopupWidget() != nullptr));
    return TCL_OK;
}

// click_at CLASS X Y ?MODIFIER ...?: as a user's left click at (X, Y) in the editor's widget of
// that Qt class with the keys named held ("shift", "ctrl"): a menu still open closes, the widget
// takes the focus as its focus policy takes clicks, and the press and release reach it. 1 when
// it was clicked; an error for a point outside the widget or a key it does not know.
int cmd_click_at(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "class x y ?modifier ...?");
        return TCL_ERROR;
    }
    int x = 0;
    int y = 0;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK || Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK)
        return TCL_ERROR;
    Qt::KeyboardModifiers modifiers;
    for (int i = 4; i < objc; ++i) {
        const std::string key = Tcl_GetString(objv[i]);
        if (key == "shift")
            modifiers |= Qt::ShiftModifier;
        else if (key == "ctrl")
            modifiers |= Qt::ControlModifier;
        else
            return fail(interp, "no key \"" + key + "\": expected shift or ctrl");
    }
    QWidget* target = press_point(interp, objv[1], x, y);
    if (target == nullptr)
        return TCL_ERROR;
    const QPoint local(x, y);
    const QPoint global = target->mapToGlobal(local);
    // The keys are held for the click: what the widget asks of the keyboard meanwhile says so.
    host_test::set_keyboard_modifiers(int(modifiers));
    host_test::set_cursor_pos(global.x(), global.y());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(target, &release);
    host_test::clear_cursor_pos();
    host_test::clear_keyboard_modifiers();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(true));
    return TCL_OK;
}

// choose TEXT: as a user picking the entry TEXT of the editor's first visible, enabled list
// that has it. 1 when one had it.
int cmd_choose(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 1, "text");
    if (window == nullptr)
        return TCL_ERROR;
    const QString text = QString::fromUtf8(Tcl_GetString(objv[1]));
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        const int index = combo->findText(text);
        if (index < 0 || !combo->isVisible() || !combo->isEnabled())
            continue;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(text);
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(true));
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(false));
    return TCL_OK;
}

// action ID ?DATA?: as a user choosing the editor's action of that id (the one whose data is
// DATA, when given) from a menu that holds it: the menus' enablers run as they open, then the
// action is triggered when enabled. It acts on what is selected, as the user's choice does.
// 1 when it was triggered, 0 when there is no such action, it is disabled or nothing handles
// it (the view's actions while the view lacks the focus).
int cmd_action(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 2, "id ?data?") != TCL_OK)
        return TCL_ERROR;
    int id = 0;
    if (Tcl_GetIntFromObj(interp, objv[1], &id) != TCL_OK)
        return TCL_ERROR;
    if (editor_window() == nullptr)
        return fail(interp, NO_WINDOW);
    const QString data = objc == 3 ? QString::fromUtf8(Tcl_GetString(objv[2])) : QString();
    bool done = false;
    for (QAction* action : host_ui::actions_with_id(id))
        if (!done && (objc != 3 || action->data().toString() == data))
            done = choose_action(action);
    // Choosing closes the menu it was chosen from.
    close_popups();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(done));
    return TCL_OK;
}

QString plain_label(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// The fields a label names: its buddy, else the widgets beside it in its grid row.
QList<QWidget*> fields_of(QLabel* label)
{
    if (label->buddy() != nullptr)
        return {label->buddy()};
    QList<QWidget*> fields;
    QWidget* parent = label->parentWidget();
    const QList<QGridLayout*> grids = parent != nullptr ? parent->findChildren<QGridLayout*>() : QList<QGridLayout*>();
    QList<QGridLayout*> all = grids;
    if (auto* own = qobject_cast<QGridLayout*>(parent != nullptr ? parent->layout() : nullptr))
        all.prepend(own);
    for (QGridLayout* grid : all) {
        const int at = grid->indexOf(label);
        if (at < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        for (int c = column + columns; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            if (item != nullptr && item->widget() != nullptr && !fields.contains(item->widget()))
                fields.append(item->widget());
        }
        break;
    }
    return fields;
}

// Sets one field as a user would: text into a line edit (also one inside a composite field),
// an entry of a list by its text, a check box by 0 or 1, a spin box by number.
bool set_field(QWidget* field, const QString& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        const int index = combo->findText(value);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(value);
        return index >= 0 || combo->isEditable();
    }
    if (auto* check = qobject_cast<QCheckBox*>(field)) {
        check->setChecked(value == QLatin1String("1"));
        return true;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        spin->setValue(value.toInt());
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (edit == nullptr) {
        const QList<QLineEdit*> edits = field->findChildren<QLineEdit*>();
        edit = edits.isEmpty() ? nullptr : edits.first();
    }
    if (edit == nullptr || !afcq_line_edit_takes(edit, value))
        return false;
    edit->setText(value);
    emit edit->editingFinished();
    return true;
}

// What Enter presses in the dialog, as the dialog's own key handling finds it: its visible
// default button; null when it has none.
QPushButton* enter_button(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible())
            return button;
    return nullptr;
}

// For the error of a text a list lacks: the texts it offers.
std::string offered_texts(QWidget* field)
{
    auto* combo = qobject_cast<QComboBox*>(field);
    if (combo == nullptr || combo->count() == 0)
        return std::string();
    std::string text = ": expected ";
    for (int i = 0; i < combo->count(); ++i) {
        if (i > 0)
            text += i + 1 == combo->count() ? " or " : ", ";
        text += "\"" + combo->itemText(i).toStdString() + "\"";
    }
    return text;
}

// fill ?LABEL VALUE ...?: as a user filling the open modal dialog: each field named by its
// label (ampersands and the blanks around it ignored) gets its value (a row of several fields
// takes a list of values), then Enter is pressed: the dialog's default button (OK, or Find
// Next in Find Bus Value), unless the dialog shows it disabled. 1 when the dialog closed, 0
// when it stayed open; an error for a dialog without a default button (before any field is
// set), a label the dialog does not show or a value a field cannot take (a list names the
// texts it offers).
int cmd_fill(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc % 2 != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "?label value ...?");
        return TCL_ERROR;
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
        return fail(interp, "no modal dialog is open");
    // Closing it otherwise (accept) would skip what its button does: the search of Find Next.
    if (enter_button(dialog) == nullptr)
        return fail(interp, "the dialog \"" + dialog->windowTitle().toStdString()
                                + "\" has no OK: no default button for Enter to press");
    for (int i = 1; i < objc; i += 2) {
        const QString wanted = plain_label(QString::fromUtf8(Tcl_GetString(objv[i])));
        QList<QWidget*> fields;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (fields.isEmpty() && label->isVisibleTo(dialog) && plain_label(label->text()) == wanted)
                fields = fields_of(label);
        if (fields.isEmpty())
            return fail(interp, "the dialog shows no field labelled \"" + wanted.toStdString() + "\"");
        QStringList values{QString::fromUtf8(Tcl_GetString(objv[i + 1]))};
        if (fields.size() > 1) {
            int count = 0;
            Tcl_Obj** words = nullptr;
            if (Tcl_ListObjGetElements(interp, objv[i + 1], &count, &words) != TCL_OK)
                return TCL_ERROR;
            values.clear();
            for (int w = 0; w < count; ++w)
                values << QString::fromUtf8(Tcl_GetString(words[w]));
        }
        for (int f = 0; f < fields.size() && f < values.size(); ++f)
            if (!set_field(fields[f], values[f]))
                return fail(interp, "the field labelled \"" + wanted.toStdString() + "\" cannot take \""
                                        + values[f].toStdString() + "\"" + offered_texts(fields[f]));
    }
    QPointer<QDialog> guard(dialog);
    QPushButton* enter = enter_button(dialog);
    if (enter != nullptr && enter->isEnabled())
        enter->click();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(guard == nullptr || !guard->isVisible()));
    return TCL_OK;
}

// modal_dialogs: the titles of the modal windows open now, "" for none.
int cmd_modal_dialogs(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 0, 0, "") != TCL_OK)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isWindow() && top->windowModality() != Qt::NonModal)
            Tcl_ListObjAppendElement(interp, list, string_obj(top->windowTitle().toStdString()));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// The first index at or below parent whose text is text, searched row by row.
QModelIndex find_item(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = find_item(model, text, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// select TEXT ?PANE?: as a user clicking the row that shows the text in a list, tree or table
// of the editor window, or of its pane of that Qt class (the instance manager's "lumi_1" in
// RURU_INSTANCE_WIDGET): it becomes the current, selected row. 1 when one showed it.
int cmd_select(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 2, "text ?pane?");
    if (window == nullptr)
        return TCL_ERROR;
    const QString text = QString::fromUtf8(Tcl_GetString(objv[1]));
    const QByteArray pane = objc == 3 ? QByteArray(Tcl_GetString(objv[2])) : QByteArray();
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(window) || !view->isEnabled() || view->model() == nullptr
            || view->selectionModel() == nullptr)
            continue;
        if (!pane.isEmpty()) {
            bool inside = false;
            for (QWidget* w = view; w != nullptr && !inside; w = w->parentWidget())
                inside = w->inherits(pane.constData());
            if (!inside)
                continue;
        }
        const QModelIndex index = find_item(view->model(), text, QModelIndex());
        if (!index.isValid())
            continue;
        view->setFocus(Qt::MouseFocusReason);
        view->selectionModel()->setCurrentIndex(index,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(true));
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(false));
    return TCL_OK;
}

// tooltips CLASS: what a user reads hovering over the editor window's widgets of that Qt class
// (shown or not) that have a tool tip, in the window's order: a field flagged as wrong says why.
int cmd_tooltips(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 1, "class");
    if (window == nullptr)
        return TCL_ERROR;
    const QByteArray name(Tcl_GetString(objv[1]));
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->inherits(name.constData()) && !widget->toolTip().isEmpty())
            Tcl_ListObjAppendElement(interp, list, string_obj(widget->toolTip().toStdString()));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// labels: what the editor window's shown labels and read-only fields read (the instance
// manager's status line among them), in the window's order.
int cmd_labels(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 0, 0, "");
    if (window == nullptr)
        return TCL_ERROR;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            Tcl_ListObjAppendElement(interp, list, string_obj(label->text().toStdString()));
        else if (auto* field = qobject_cast<QLineEdit*>(widget); field != nullptr && field->isReadOnly())
            Tcl_ListObjAppendElement(interp, list, string_obj(field->text().toStdString()));
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// type TEXT: as a user typing TEXT: each character pressed and released on the widget of the
// editor window that has the keyboard focus then (a newline presses Return). 1 when one had it.
int cmd_type(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 1, 1, "text");
    if (window == nullptr)
        return TCL_ERROR;
    const QString text = QString::fromUtf8(Tcl_GetString(objv[1]));
    bool typed = false;
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || focus->window() != window)
            break;
        const bool enter = c == QLatin1Char('\n');
        const int key = enter ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        const QString typed_text = enter ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed_text);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed_text);
        QApplication::sendEvent(focus, &release);
        typed = true;
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(typed));
    return TCL_OK;
}

// click_text CLASS TEXT: as a user's left click on the first TEXT that the editor's first
// visible text field of that Qt class shows (a dialog the click opens is answered by what is
// armed). 1 when the field shows the text.
int cmd_click_text(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    QWidget* window = window_for(interp, objc, objv, 2, 2, "class text");
    if (window == nullptr)
        return TCL_ERROR;
    auto* edit = qobject_cast<QTextEdit*>(editor_widget(window, Tcl_GetString(objv[1])));
    const QString text = QString::fromUtf8(Tcl_GetString(objv[2]));
    const int at = edit != nullptr && !text.isEmpty() ? int(edit->toPlainText().indexOf(text)) : -1;
    if (at < 0) {
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(false));
        return TCL_OK;
    }
    take_click_focus(edit);
    // Inside the first character, clear of its edges.
    QTextCursor cursor(edit->document());
    cursor.setPosition(at);
    const QRect left = edit->cursorRect(cursor);
    cursor.setPosition(at + 1);
    const QRect right = edit->cursorRect(cursor);
    const QPointF point(left.left() + qMax(1, (right.left() - left.left()) / 4), left.center().y());
    QWidget* viewport = edit->viewport();
    const QPointF global = viewport->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(true));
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
    QString file;
    if (!file_name_arg(interp, objv[1], &file))
        return TCL_ERROR;
    if (!host_test::load_design_file(file.toStdString()))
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

// hold_save FILE: the next save of FILE stops at its first write, its temporary file made,
// says "holding the save of FILE" on stdout and goes on once a line (or the end) comes on
// stdin, so that a test acts while a save is under way.
int cmd_hold_save(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (need_args(interp, objc, objv, 1, 1, "file") != TCL_OK)
        return TCL_ERROR;
    QString name;
    if (!file_name_arg(interp, objv[1], &name))
        return TCL_ERROR;
    const std::string path = name.toStdString();
    host_test::during_safe_write(
        1,
        [path] {
            std::printf("holding the save of %s\n", path.c_str());
            std::fflush(stdout);
            char c = 0;
            ssize_t got = 0;
            while ((got = ::read(STDIN_FILENO, &c, 1)) != 0 && (got > 0 ? c != '\n' : errno == EINTR)) {
            }
        },
        path);
    return TCL_OK;
}

// What a command acts on while a modal window is open.
enum class UNDER_MODAL {
    ANY,      // reads, serves events, answers, arms, fills the modal window
    INPUT,    // a user's input: it goes to the modal window
    BENEATH,  // the editor's file, its menus' actions, the project: refused, as no user can
};

struct COMMAND_ROW {
    const char* name;
    Tcl_ObjCmdProc* proc;
    // The modal window works on what the editor holds until it closes: a command on the editor
    // beneath it (opening a setup, Delete Instance, Undo...) would free it under the window.
    UNDER_MODAL under_modal = UNDER_MODAL::ANY;
};
constexpr UNDER_MODAL INPUT = UNDER_MODAL::INPUT;
constexpr UNDER_MODAL BENEATH = UNDER_MODAL::BENEATH;
constexpr COMMAND_ROW COMMANDS[] = {
    {"messages", cmd_messages},     {"internal_errors", cmd_internal_errors},
    {"failures", cmd_failures},     {"debug_log", cmd_debug_log},
    {"answers", cmd_answers},       {"open", cmd_open, BENEATH},
    {"file", cmd_file},
    {"save", cmd_save},             {"close", cmd_close, BENEATH},
    {"process_events", cmd_process_events}, {"run_until_idle", cmd_run_until_idle},
    {"run_until_captured", cmd_run_until_captured},
    {"grab", cmd_grab},
    {"click", cmd_click, INPUT},    {"select", cmd_select, INPUT},
    {"tooltips", cmd_tooltips},     {"labels", cmd_labels},
    {"type", cmd_type, INPUT},      {"click_text", cmd_click_text, INPUT},
    {"print", cmd_print},
    {"quit", cmd_quit},
    {"family", cmd_family},         {"open_project", cmd_open_project, BENEATH},
    {"close_project", cmd_close_project, BENEATH},
    {"arm", cmd_arm},               {"armed_error", cmd_armed_error},
    {"focus", cmd_focus, INPUT},    {"action", cmd_action, BENEATH},
    {"fill", cmd_fill},             {"modal_dialogs", cmd_modal_dialogs},
    {"context", cmd_context, INPUT}, {"choose", cmd_choose, INPUT},
    {"click_at", cmd_click_at, INPUT},
    {"hold_save", cmd_hold_save},
};

// A command of the rows marked INPUT or BENEATH while a modal window is open (a command armed
// for a dialog runs inside it, as does one a child interpreter reaches from there).
int cmd_under_modal(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* row = static_cast<const COMMAND_ROW*>(data);
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return row->proc(nullptr, interp, objc, objv);
    if (row->under_modal == UNDER_MODAL::BENEATH)
        return fail(interp, std::string(Tcl_GetString(objv[0])) + ": refused while the modal window \""
                                + modal->windowTitle().toStdString()
                                + "\" is open: it acts on the window beneath, whose contents the open window "
                                  "works on; run it once the window has closed");
    // A dialog the input opens runs its own armed command inside: that one's input goes there.
    const QPointer<QWidget> outer = s_input_window;
    s_input_window = modal;
    const int code = row->proc(nullptr, interp, objc, objv);
    s_input_window = outer;
    return code;
}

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
        if (row.under_modal != UNDER_MODAL::ANY)
            Tcl_CreateObjCommand(interp, name.c_str(), cmd_under_modal, const_cast<COMMAND_ROW*>(&row), nullptr);
        else
            Tcl_CreateObjCommand(interp, name.c_str(), row.proc, nullptr, nullptr);
    }
    atcl_serve_background_errors(interp);
    return TCL_OK;
}
