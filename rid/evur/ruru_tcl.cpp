#include "ruru_tcl.h"

#include "ruru_assert.h"
#include "gen_util.h"
#include "msg_location.h"
#include "qui_frame.h"
#include "ruru_find_dlg.h"
#include "ruru_frame_wnd.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_property_dlg.h"
#include "ruru_storage_qualifier_types.h"
#include "ruru_test.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"
#include "tst_test_mode.h"

#include <QApplication>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* SOURCE = "rid/evur/ruru_tcl";

// Every arming gives the dialog this long to open.
constexpr int RURU_ARMING_TIMEOUT_MS = 1000;

typedef std::string (*RURU_ARMING)(const RURU_TCL_OPTIONS& values);

// One call of a command once its line is good: what its hook works on and, when the hook
// fails, why (the command then ends with a Tcl error that says so).
struct RURU_TCL_CALL {
    Tcl_Interp* interp;
    RURU_FRAME_WND* frame;  // the main editor frame; null for the commands that need none
    const RURU_TCL_OPTIONS& values;
    QString error;
};
typedef bool (*RURU_HOOK)(RURU_TCL_CALL& call);

// The open editor frames in opening order.
QList<RURU_FRAME_WND*> open_editor_frames()
{
    QList<RURU_FRAME_WND*> frames;
    QUI_APP* app = qui_get_app();
    QUI_FRAME_MGR* manager = app != nullptr ? app->get_frame_wnd_mgr() : QUI_FRAME_MGR::get_frame_wnd_mgr();
    for (QUI_FRAME_WND* frame : manager->get_opened_frame_wnd_list(AFC_CLSID_SED_DEFAULT_DOC))
        if (auto* editor = qobject_cast<RURU_FRAME_WND*>(frame))
            frames.append(editor);
    return frames;
}

// The host keeps a frame the user closed (hidden, until the run ends): it is no open editor.
// A frame never shown (an editor built by a program) is open.
bool is_open(const QWidget* frame)
{
    return !(frame->isHidden() && frame->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// The main editor frame: the one activated last while it is open, else the open one opened
// last; null when no editor is open.
RURU_FRAME_WND* main_editor_frame()
{
    auto* main = qobject_cast<RURU_FRAME_WND*>(qui_get_main_frame_wnd());
    if (main != nullptr && is_open(main))
        return main;
    const QList<RURU_FRAME_WND*> frames = open_editor_frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (is_open(*it))
            return *it;
    return nullptr;
}

// Whether the lock or a running acquisition of the frame's current instance refuses an edit of
// that kind (RURU_TX_MANAGER::is_edit_allowed, the rule the menus, keys and drops follow); the
// command then fails with the message that names which.
bool refuses_edit(RURU_TCL_CALL& call, RURU_FRAME_WND* frame, RURU_EDIT_KIND kind)
{
    return !frame->get_tx_manager()->is_edit_allowed(kind, &call.error);
}

// The editors a user can still see, in opening order: a frame the user closed takes no node.
QList<RURU_FRAME_WND*> shown_editor_frames()
{
    QList<RURU_FRAME_WND*> frames;
    for (RURU_FRAME_WND* frame : open_editor_frames())
        if (is_open(frame))
            frames.append(frame);
    return frames;
}

// Why no shown editor takes nodes for the file.
QString no_editor_for(const QList<RURU_FRAME_WND*>& frames, const QString& file)
{
    if (frames.isEmpty())
        return QStringLiteral("no editor window is open");
    return QStringLiteral("no open editor shows \"%1\"").arg(file);
}

// A node is named by a text with more than blanks in it: a blank name is no design node.
QString blank_node_name(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the node name is empty");
    if (name.trimmed().isEmpty())
        return QStringLiteral("the node name \"%1\" is blank").arg(name);
    return QString();
}

// ruru_do_locate: every node of the location goes to the editor that shows its source file;
// the untitled name stands for the editor opened last.
bool hook_do_locate(RURU_TCL_CALL& call)
{
    const QList<RURU_FRAME_WND*> frames = shown_editor_frames();
    const std::string text = call.values.get_text(RURU_AUTO_ARGUMENT_SCHEMA).toStdString();
    MSG_GEN_LOCATION_SCHEMA* schema = ruru_get_schema_from_tcl_string(text.c_str());
    // A text the host cannot read as a location is a bad argument, not a broken invariant.
    if (schema == nullptr) {
        // The host's parser left its message as the result.
        const char* message = call.interp != nullptr ? Tcl_GetStringResult(call.interp) : "";
        call.error = QStringLiteral("not a location: ") + QString::fromUtf8(*message != '\0' ? message : text.c_str());
        return false;
    }
    const QString source = QString::fromLocal8Bit(schema->get_source().get_string().c_str());
    if (call.interp != nullptr)
        Tcl_ResetResult(call.interp);
    RURU_FRAME_WND* target = nullptr;
    for (RURU_FRAME_WND* frame : frames) {
        if (source == QLatin1String("New Lumiscope File")) {
            target = frames.last();
            break;
        }
        if (frame->get_file_path() == source) {
            target = frame;
            break;
        }
    }
    if (target == nullptr) {
        call.error = no_editor_for(frames, source);
        return false;
    }
    if (refuses_edit(call, target, RURU_EDIT_SETUP))
        return false;
    // Every node is checked before the first goes in: a refused location adds nothing.
    QStringList names;
    for (int i = 0; i < schema->get_object_count(); ++i) {
        const auto* node = dynamic_cast<const MSG_GEN_LOC_NODE*>(schema->get_object(i));
        if (!RURU_CHECK(node != NULL, SOURCE)) {
            call.error = QStringLiteral("location object %1 is no node").arg(i);
            return false;
        }
        names.append(QString::fromLocal8Bit(node->get_name().c_str()));
        const QString blank = blank_node_name(names.last());
        if (!blank.isEmpty()) {
            call.error = QStringLiteral("node %1 of the location: %2").arg(i).arg(blank);
            return false;
        }
    }
    for (const QString& name : names)
        target->add_node(name);
    return true;
}

// ruru_add_node: the node goes to the first editor whose file path is the one given.
bool hook_add_node(RURU_TCL_CALL& call)
{
    const QString file = call.values.get_text(RURU_AUTO_ARGUMENT_FILENAME);
    const QString name = call.values.get_text(RURU_AUTO_ARGUMENT_NODENAME);
    const QList<RURU_FRAME_WND*> frames = shown_editor_frames();
    for (RURU_FRAME_WND* frame : frames) {
        if (frame->get_file_path() == file) {
            call.error = blank_node_name(name);
            if (!call.error.isEmpty())
                return false;
            if (refuses_edit(call, frame, RURU_EDIT_SETUP))
                return false;
            frame->add_node(name);
            return true;
        }
    }
    call.error = no_editor_for(frames, file);
    return false;
}

// What one command does once its line is good.
struct RURU_TCL_COMMAND {
    int (*parser)(ATCL_ARGS* args, bool* help, int argc, const char** argv);
    const ATCL_CMD_DEFINITION* def;
    // Arms the command that runs inside the dialog this command opens; null: opens none.
    RURU_ARMING arming;
    // The command works on the main editor frame.
    bool uses_frame;
    // The command acts inside an open dialog and answers "1".
    bool result;
    // What the command does; null: nothing beyond its arming and result.
    RURU_HOOK hook;
    // Why the command cannot do this line, or "" when it can; null: it can do any good line.
    QString (*refusal)(const RURU_TCL_OPTIONS& values) = nullptr;
};


// ---- The commands' hooks on the main editor frame ----

RURU_VIEW* view_of(const RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::get_test_view(call.frame);
}

RURU_OBJECT_WIDGET* canvas_of(const RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::get_test_object_widget(call.frame);
}

QString text(const RURU_TCL_CALL& call, RURU_AUTO_ARGUMENT_ENUM option)
{
    return call.values.get_text(option);
}

// The current dialog as the class a hook works on; null for none or another class.
template <class DIALOG>
DIALOG* current_dialog()
{
    return dynamic_cast<DIALOG*>(RURU_TEST_FRAME_WND::ruru_find_current_dialog());
}

bool hook_show_list_view(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_show_list_view(view_of(call), text(call, RURU_AUTO_ARGUMENT_FILENAME), &call.error);
}

bool hook_open_file(RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::test_open_file(call.frame, text(call, RURU_AUTO_ARGUMENT_FILENAME), &call.error);
}

bool hook_on_print_file(RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::test_on_print_file(call.frame, &call.error);
}

// While ruru_on_mnemonic_dialog's dialog is open: the table its action works on, as -table_name
// named it ("" for the table the dialog shows first). The armed step picks it in the Table list.
QString& chosen_mnemonic_table()
{
    static QString s_table;
    return s_table;
}

bool hook_on_mnemonic_dialog(RURU_TCL_CALL& call)
{
    // "add table" names the new table with it.
    chosen_mnemonic_table() = text(call, RURU_AUTO_ARGUMENT_ACTION) == QLatin1String("add table")
                                  ? QString()
                                  : text(call, RURU_AUTO_ARGUMENT_TABLE_NAME);
    RURU_TEST_VIEW::test_on_mnemonic_table_setup(view_of(call));
    chosen_mnemonic_table().clear();
    return true;
}

// The table named to ruru_on_mnemonic_dialog, picked in the dialog's Table list as a user picks it.
bool choose_mnemonic_table(RURU_TCL_CALL& call)
{
    const QString table = chosen_mnemonic_table();
    return table.isEmpty() || RURU_TEST_VIEW::test_choose_table(current_dialog<RURU_MNEMONIC_DLG>(), table, &call.error);
}

bool hook_add_table(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_on_add_table(current_dialog<RURU_MNEMONIC_DLG>(), &call.error);
}

bool hook_add_table_accept(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_on_add_table_set_data(text(call, RURU_AUTO_ARGUMENT_TABLE_NAME),
                                                      text(call, RURU_AUTO_ARGUMENT_TABLE_WIDTH), &call.error);
}

bool hook_add_entry(RURU_TCL_CALL& call)
{
    return choose_mnemonic_table(call)
           && RURU_TEST_VIEW::test_on_add_entry(current_dialog<RURU_MNEMONIC_DLG>(), &call.error);
}

bool hook_add_entry_accept(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_on_add_entry_set_data(text(call, RURU_AUTO_ARGUMENT_ENTRY_VALUE),
                                                      text(call, RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC),
                                                      text(call, RURU_AUTO_ARGUMENT_ENTRY_RADIX), &call.error);
}

bool hook_file_dialog(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_on_import(current_dialog<RURU_MNEMONIC_DLG>(), &call.error);
}

bool hook_file_dialog_accept(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_on_file_set_data(text(call, RURU_AUTO_ARGUMENT_IMPORT_FILENAME), &call.error);
}

bool hook_import_dialog_accept(RURU_TCL_CALL& call)
{
    if (!RURU_CHECK(qui_get_app() != NULL, "rid/evur/ruru_test")) {
        call.error = QStringLiteral("no host application");
        return false;
    }
    QWidget* active_modal_widget = QApplication::activeModalWidget();
    if (!RURU_CHECK(active_modal_widget != NULL, "rid/evur/ruru_test")) {
        call.error = QStringLiteral("no mnemonic import dialog is open");
        return false;
    }
    return RURU_TEST_VIEW::test_on_import_set_data(qobject_cast<RURU_MNEMONIC_IMPORT_DLG*>(active_modal_widget),
                                                   &call.error);
}

bool hook_delete_table(RURU_TCL_CALL& call)
{
    return choose_mnemonic_table(call)
           && RURU_TEST_VIEW::test_on_delete_table(current_dialog<RURU_MNEMONIC_DLG>(), &call.error);
}

bool hook_delete_entry(RURU_TCL_CALL& call)
{
    return choose_mnemonic_table(call)
           && RURU_TEST_VIEW::test_on_delete_entry(text(call, RURU_AUTO_ARGUMENT_ENTRY_ROW),
                                                   current_dialog<RURU_MNEMONIC_DLG>(), &call.error);
}

bool hook_switch_to_advanced_view(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_advanced_view(view_of(call), call.values.get_int(RURU_AUTO_ARGUMENT_COMBOBOX_TYPE),
                                              &call.error);
}

bool hook_on_property_dialog(RURU_TCL_CALL& call)
{
    RURU_TEST_OBJECT_WIDGET::test_on_l_double_click(canvas_of(call), call.values.get_int(RURU_AUTO_ARGUMENT_X_COORD),
                                                    call.values.get_int(RURU_AUTO_ARGUMENT_Y_COORD));
    return true;
}

bool hook_property_dialog(RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::test_property_dialog(&call.error);
}

// It fills nothing: the dialog it runs in is accepted through its OK once it returns. Outside
// one it fails as the other steps of the chain do.
bool hook_property_dialog_accept(RURU_TCL_CALL& call)
{
    if (current_dialog<RURU_OBJECT_PROPERTIES_DLG>() != nullptr)
        return true;
    call.error = QStringLiteral("no object properties dialog is open");
    return false;
}

bool hook_advanced_menu_actions(RURU_TCL_CALL& call)
{
    return RURU_TEST_OBJECT_WIDGET::test_advanced_context_menu(
        canvas_of(call), text(call, RURU_AUTO_ARGUMENT_ACTION), call.values.get_int(RURU_AUTO_ARGUMENT_X_COORD),
        call.values.get_int(RURU_AUTO_ARGUMENT_Y_COORD), &call.error);
}

bool hook_advanced_focus_in(RURU_TCL_CALL& call)
{
    RURU_TEST_OBJECT_WIDGET::test_advanced_focus_in(canvas_of(call));
    return true;
}

bool hook_property_dialog_insert(RURU_TCL_CALL& call)
{
    return RURU_TEST_OBJECT_WIDGET::test_advanced_insert(current_dialog<RURU_OBJECT_PROPERTIES_DLG>(), &call.error);
}

bool hook_on_time_units(RURU_TCL_CALL& call)
{
    RURU_TEST_VIEW::test_on_time_units(view_of(call));
    return true;
}

bool hook_time_units_dialog(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_time_units_set_data(text(call, RURU_AUTO_ARGUMENT_TIME),
                                                    text(call, RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX),
                                                    current_dialog<RURU_TIME_UNITS_DLG>(), &call.error);
}

bool hook_on_insert_time_bar(RURU_TCL_CALL& call)
{
    RURU_TEST_VIEW::test_on_insert_time_bar(view_of(call));
    return true;
}

bool hook_insert_time_bar_dialog(RURU_TCL_CALL& call)
{
    return RURU_TEST_VIEW::test_insert_time_bar_set_data(
        view_of(call), text(call, RURU_AUTO_ARGUMENT_TIME), text(call, RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX),
        text(call, RURU_AUTO_ARGUMENT_SAMPLE_NUMBER), RURU_TEST_FRAME_WND::ruru_find_current_dialog(), &call.error);
}

bool hook_advanced_key_press(RURU_TCL_CALL& call)
{
    // The keys that change the condition's objects: D, I, R and A alone, Shift+Up and Shift+Down.
    const QString key = text(call, RURU_AUTO_ARGUMENT_KEYBOARD_KEY);
    const unsigned modifier = call.values.get_uint(RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER);
    static const QStringList s_editing_keys{QStringLiteral("D"), QStringLiteral("I"), QStringLiteral("R"),
                                            QStringLiteral("A")};
    const bool editing = (modifier == 1 && s_editing_keys.contains(key))
                         || (modifier == 2 && (key == QLatin1String("Up") || key == QLatin1String("Down")));
    if (editing && refuses_edit(call, call.frame, RURU_EDIT_SETUP))
        return false;
    RURU_TEST_OBJECT_WIDGET::test_advanced_key_press(canvas_of(call), text(call, RURU_AUTO_ARGUMENT_KEYBOARD_KEY),
                                                     int(call.values.get_uint(RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER)));
    return true;
}

bool hook_find(RURU_TCL_CALL& call)
{
    const QByteArray find = text(call, RURU_AUTO_ARGUMENT_FIND_STRING).toLocal8Bit();
    RURU_TEST_OBJECT_WIDGET::test_find_dlg(canvas_of(call), find.constData(),
                                           int(call.values.get_uint(RURU_AUTO_ARGUMENT_DIRECTION)));
    return true;
}

bool hook_find_dialog(RURU_TCL_CALL& call)
{
    return RURU_TEST_OBJECT_WIDGET::test_find_next(current_dialog<RURU_FIND_DLG>(), &call.error);
}

bool hook_check_locate_enable(RURU_TCL_CALL& call)
{
    RURU_TEST_VIEW::test_check_locate_enable(view_of(call), call.frame->get_locate_menu());
    return true;
}

bool hook_set_storage_qualifier(RURU_TCL_CALL& call)
{
    const QString type = text(call, RURU_AUTO_ARGUMENT_TYPE);
    // The manager takes any other text for a broken invariant.
    QStringList names;
    for (const char* name : RURU_SQ_TYPE_STR)
        names.append(QLatin1String(name));
    if (!names.contains(type)) {
        const QString last = names.takeLast();
        call.error = QStringLiteral("no storage qualifier type \"%1\": expected %2 or %3")
                         .arg(type, names.join(QStringLiteral(", ")), last);
        return false;
    }
    if (refuses_edit(call, call.frame, RURU_EDIT_SETUP))
        return false;
    call.frame->get_tx_manager()->set_storage_qualifier_type(type);
    return true;
}

// Undo and Redo act only while the Edit menu shows them enabled.
bool hook_undo_view(RURU_TCL_CALL& call)
{
    // A step could change what the running acquisition's device was programmed with.
    if (refuses_edit(call, call.frame, RURU_EDIT_RUNTIME))
        return false;
    RURU_TX_MANAGER* manager = call.frame->get_tx_manager();
    // The step itself may be one the lock no longer allows.
    if (manager->get_tx_instance() != nullptr && manager->get_tx_instance()->is_undo_available()
        && !manager->is_step_allowed(true, &call.error))
        return false;
    if (!manager->on_update_edit_undo()) {
        call.error = manager->is_instance_acquiring(-1) ? QStringLiteral("Undo is disabled while the instance acquires")
                                                         : QStringLiteral("Undo is disabled: nothing to undo");
        return false;
    }
    manager->on_edit_undo();
    return true;
}

bool hook_redo_view(RURU_TCL_CALL& call)
{
    if (refuses_edit(call, call.frame, RURU_EDIT_RUNTIME))
        return false;
    RURU_TX_MANAGER* manager = call.frame->get_tx_manager();
    // The step itself may be one the lock no longer allows.
    if (manager->get_tx_instance() != nullptr && manager->get_tx_instance()->is_redo_available()
        && !manager->is_step_allowed(false, &call.error))
        return false;
    if (!manager->on_update_edit_redo()) {
        call.error = manager->is_instance_acquiring(-1) ? QStringLiteral("Redo is disabled while the instance acquires")
                                                         : QStringLiteral("Redo is disabled: nothing to redo");
        return false;
    }
    manager->on_edit_redo();
    return true;
}

bool hook_set_active(RURU_TCL_CALL& call)
{
    return RURU_TEST_FRAME_WND::test_set_active(call.frame, text(call, RURU_AUTO_ARGUMENT_SIGNAL_SET_NAME),
                                                text(call, RURU_AUTO_ARGUMENT_TRIGGER_NAME),
                                                text(call, RURU_AUTO_ARGUMENT_LOG_NAME), &call.error);
}

bool hook_delete_all_node_in_view(RURU_TCL_CALL& call)
{
    if (refuses_edit(call, call.frame, RURU_EDIT_ROUTE))
        return false;
    RURU_TX_MANAGER* manager = call.frame->get_tx_manager();
    const int before = manager->get_node_count(-1);
    RURU_TEST_VIEW::test_delete_all_node_in_view(view_of(call));
    if (before > 0 && manager->get_node_count(-1) == before) {
        call.error = QStringLiteral("no node of the list can be deleted");
        return false;
    }
    return true;
}

std::string arm_add_table_accept(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_add_table_dialog_accept",
                                {RURU_AUTO_ARGUMENT_TABLE_NAME, RURU_AUTO_ARGUMENT_TABLE_WIDTH}, v);
}

std::string arm_add_entry_accept(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_add_entry_dialog_accept",
                                {RURU_AUTO_ARGUMENT_ENTRY_VALUE, RURU_AUTO_ARGUMENT_ENTRY_RADIX,
                                 RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC},
                                v);
}

std::string arm_file_accept(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_file_dialog_accept", {RURU_AUTO_ARGUMENT_IMPORT_FILENAME}, v);
}

std::string arm_import_accept(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_import_dialog_accept", {}, v);
}

std::string arm_property_dialog(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog", {}, v);
}

std::string arm_time_units(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_time_units_dialog",
                                {RURU_AUTO_ARGUMENT_TIME, RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX}, v);
}

std::string arm_insert_time_bar(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_insert_time_bar_dialog",
                                {RURU_AUTO_ARGUMENT_TIME, RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX,
                                 RURU_AUTO_ARGUMENT_SAMPLE_NUMBER},
                                v);
}

std::string arm_find(const RURU_TCL_OPTIONS& v)
{
    return ruru_tcl_arming_text("ruru_dlg_trigger_find_dialog", {}, v);
}

// The first action that matches arms its command; any other arms nothing.
std::string arm_by_mnemonic_action(const RURU_TCL_OPTIONS& v)
{
    const QString action = v.get_text(RURU_AUTO_ARGUMENT_ACTION);
    if (action == QLatin1String("add table"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_add_table_dialog",
                                    {RURU_AUTO_ARGUMENT_TABLE_NAME, RURU_AUTO_ARGUMENT_TABLE_WIDTH}, v);
    if (action == QLatin1String("import file"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_file_dialog", {RURU_AUTO_ARGUMENT_IMPORT_FILENAME}, v);
    if (action == QLatin1String("delete table"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_delete_table", {}, v);
    if (action == QLatin1String("add entry"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_add_entry_dialog",
                                    {RURU_AUTO_ARGUMENT_ENTRY_VALUE, RURU_AUTO_ARGUMENT_ENTRY_RADIX,
                                     RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC},
                                    v);
    if (action == QLatin1String("delete entry"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_delete_entry", {RURU_AUTO_ARGUMENT_ENTRY_ROW}, v);
    return std::string();
}

// "a", "b" or "c".
QString one_of_quoted(const QStringList& texts)
{
    QString text;
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0)
            text += i + 1 == texts.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        text += QLatin1Char('"') + texts[i] + QLatin1Char('"');
    }
    return text;
}

// The actions of the mnemonic table dialog, in the order arm_by_mnemonic_action tries them.
const QStringList& mnemonic_actions()
{
    static const QStringList s_actions{QStringLiteral("add table"), QStringLiteral("import file"),
                                       QStringLiteral("delete table"), QStringLiteral("add entry"),
                                       QStringLiteral("delete entry")};
    return s_actions;
}

// The options each action of the mnemonic table dialog uses, in the order its help names them.
struct MNEMONIC_ACTION_OPTIONS {
    const char* action;
    RURU_AUTO_ARGUMENT_ENUM options[4];
};
constexpr MNEMONIC_ACTION_OPTIONS MNEMONIC_ACTION_USES[] = {
    {"add table", {RURU_AUTO_ARGUMENT_TABLE_NAME, RURU_AUTO_ARGUMENT_TABLE_WIDTH}},
    {"import file", {RURU_AUTO_ARGUMENT_IMPORT_FILENAME}},
    {"delete table", {RURU_AUTO_ARGUMENT_TABLE_NAME}},
    {"add entry", {RURU_AUTO_ARGUMENT_TABLE_NAME, RURU_AUTO_ARGUMENT_ENTRY_VALUE, RURU_AUTO_ARGUMENT_ENTRY_RADIX,
                   RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC}},
    {"delete entry", {RURU_AUTO_ARGUMENT_TABLE_NAME, RURU_AUTO_ARGUMENT_ENTRY_ROW}},
};
constexpr RURU_AUTO_ARGUMENT_ENUM MNEMONIC_DIALOG_OPTIONS[] = {
    RURU_AUTO_ARGUMENT_TABLE_NAME,  RURU_AUTO_ARGUMENT_TABLE_WIDTH,  RURU_AUTO_ARGUMENT_IMPORT_FILENAME,
    RURU_AUTO_ARGUMENT_ENTRY_VALUE, RURU_AUTO_ARGUMENT_ENTRY_RADIX,  RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC,
    RURU_AUTO_ARGUMENT_ENTRY_ROW,
};

QString dashed(RURU_AUTO_ARGUMENT_ENUM option)
{
    return QLatin1Char('-') + QString::fromLatin1(ruru_auto_get_string_by_argument_enum(option));
}

// A list-index option names an entry of its dialog's list by index or by the text it shows;
// anything else is refused before the dialog opens, naming the choices.
QString refuse_list_choice(const QStringList& texts, const QString& text, const char* what)
{
    QString refusal;
    RURU_TEST_VIEW::list_choice(texts, text, what, &refusal);
    return refusal;
}

QStringList time_unit_names()
{
    QStringList names;
    for (const char* unit : RURU_TIME_UNITS_DLG::UNITS)
        names.append(QLatin1String(unit));
    return names;
}

QString refuse_radix(const RURU_TCL_OPTIONS& v)
{
    return refuse_list_choice(RURU_TRIGGER_VALUE_DLG::get_radix_names(), v.get_text(RURU_AUTO_ARGUMENT_ENTRY_RADIX),
                              "radix");
}

QString refuse_time_unit(const RURU_TCL_OPTIONS& v)
{
    return refuse_list_choice(time_unit_names(), v.get_text(RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX), "time unit");
}

// The insert time bar dialog takes the unit only while the Data tab shows times; its step
// refuses an empty one then.
QString refuse_time_bar_unit(const RURU_TCL_OPTIONS& v)
{
    return v.get_text(RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX).isEmpty() ? QString() : refuse_time_unit(v);
}

// An action that arms nothing would open the dialog with no command to close it: the line is
// refused before the dialog opens, naming the actions there are. So is an option the action
// does not use, naming those it uses: the step would otherwise do something else than asked.
QString refuse_mnemonic_action(const RURU_TCL_OPTIONS& v)
{
    const QString action = v.get_text(RURU_AUTO_ARGUMENT_ACTION);
    if (arm_by_mnemonic_action(v).empty())
        return QStringLiteral("no mnemonic table action \"%1\": expected %2")
            .arg(action, one_of_quoted(mnemonic_actions()));
    for (const MNEMONIC_ACTION_OPTIONS& row : MNEMONIC_ACTION_USES) {
        if (action != QLatin1String(row.action))
            continue;
        QStringList used;
        for (RURU_AUTO_ARGUMENT_ENUM option : row.options)
            if (option != RURU_AUTO_ARGUMENT_NONE)
                used.append(dashed(option));
        for (RURU_AUTO_ARGUMENT_ENUM option : MNEMONIC_DIALOG_OPTIONS) {
            if (v.get_text(option).isEmpty() || used.contains(dashed(option)))
                continue;
            QString uses = used.last();
            if (used.size() > 1)
                uses = used.mid(0, used.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + uses;
            return QStringLiteral("the action \"%1\" does not use %2: it uses %3").arg(action, dashed(option), uses);
        }
    }
    if (action == QLatin1String("add entry"))
        return refuse_radix(v);
    return QString();
}

// An action the canvas's menu lacks is refused before the right click, naming those it has.
QString refuse_menu_action(const RURU_TCL_OPTIONS& v)
{
    return RURU_TEST_OBJECT_WIDGET::unknown_menu_action(v.get_text(RURU_AUTO_ARGUMENT_ACTION));
}

std::string arm_by_menu_action(const RURU_TCL_OPTIONS& v)
{
    const QString action = v.get_text(RURU_AUTO_ARGUMENT_ACTION);
    if (action == QLatin1String("properties"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_accept", {}, v);
    if (action == QLatin1String("insert") || action == QLatin1String("append"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_insert", {}, v);
    return std::string();
}

// Enter arms the accept with modifier 1 (no modifier) and 3 (Alt): the canvas opens the
// properties on Alt+Enter only, so that without Alt the command fails as the dialog does not
// open. I and A insert with any modifier.
std::string arm_by_key(const RURU_TCL_OPTIONS& v)
{
    const QString key = v.get_text(RURU_AUTO_ARGUMENT_KEYBOARD_KEY);
    const unsigned modifier = v.get_uint(RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER);
    if ((modifier == 1 || modifier == 3) && key == QLatin1String("Enter"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_accept", {}, v);
    if (key == QLatin1String("I") || key == QLatin1String("A"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_insert", {}, v);
    return std::string();
}

// The dialog an armed command works in, for the error of a command whose dialog did not open.
QString armed_dialog(const std::string& armed)
{
    struct ROW {
        const char* command;
        const char* dialog;
    };
    static const ROW ROWS[] = {
        {"ruru_dlg_trigger_add_table_dialog_accept", "new table dialog"},
        {"ruru_dlg_trigger_add_entry_dialog_accept", "value dialog"},
        {"ruru_dlg_trigger_file_dialog_accept", "file dialog"},
        {"ruru_dlg_trigger_import_dialog_accept", "mnemonic import dialog"},
        {"ruru_dlg_trigger_add_table_dialog", "mnemonic table dialog"},
        {"ruru_dlg_trigger_add_entry_dialog", "mnemonic table dialog"},
        {"ruru_dlg_trigger_file_dialog", "mnemonic table dialog"},
        {"ruru_dlg_trigger_delete_table", "mnemonic table dialog"},
        {"ruru_dlg_trigger_delete_entry", "mnemonic table dialog"},
        {"ruru_dlg_trigger_property_dialog_accept", "object properties dialog"},
        {"ruru_dlg_trigger_property_dialog_insert", "object properties dialog"},
        {"ruru_dlg_trigger_property_dialog", "object properties dialog"},
        {"ruru_dlg_trigger_time_units_dialog", "time units dialog"},
        {"ruru_dlg_trigger_insert_time_bar_dialog", "insert time bar dialog"},
        {"ruru_dlg_trigger_find_dialog", "find dialog"},
    };
    const std::string name = armed.substr(0, armed.find(' '));
    for (const ROW& row : ROWS)
        if (name == row.command)
            return QString::fromLatin1(row.dialog);
    return QStringLiteral("dialog for \"%1\"").arg(QString::fromStdString(name));
}

#define CMD(l) ruru_init_##l, &ruru_auto_##l##_cmd_def

// In command-index order.
const RURU_TCL_COMMAND RURU_TCL_COMMANDS[RURU_AUTO_COMMAND_COUNT] = {
    {CMD(do_locate), nullptr, false, false, hook_do_locate},
    {CMD(show_list_view), nullptr, true, false, hook_show_list_view},
    {CMD(open_file), nullptr, true, false, hook_open_file},
    {CMD(on_print_file), nullptr, true, false, hook_on_print_file},
    {CMD(add_node), nullptr, false, false, hook_add_node},
    {CMD(on_mnemonic_dialog), arm_by_mnemonic_action, true, false, hook_on_mnemonic_dialog, refuse_mnemonic_action},
    {CMD(dlg_trigger_add_table_dialog), arm_add_table_accept, true, false, hook_add_table},
    {CMD(dlg_trigger_add_table_dialog_accept), nullptr, true, true, hook_add_table_accept},
    {CMD(dlg_trigger_add_entry_dialog), arm_add_entry_accept, true, false, hook_add_entry, refuse_radix},
    {CMD(dlg_trigger_add_entry_dialog_accept), nullptr, true, true, hook_add_entry_accept},
    {CMD(dlg_trigger_file_dialog), arm_file_accept, true, false, hook_file_dialog},
    {CMD(dlg_trigger_file_dialog_accept), arm_import_accept, true, true, hook_file_dialog_accept},
    {CMD(dlg_trigger_import_dialog_accept), nullptr, true, true, hook_import_dialog_accept},
    {CMD(dlg_trigger_delete_table), nullptr, true, true, hook_delete_table},
    {CMD(dlg_trigger_delete_entry), nullptr, true, true, hook_delete_entry},
    {CMD(switch_to_advanced_view), nullptr, true, false, hook_switch_to_advanced_view},
    {CMD(on_property_dialog), arm_property_dialog, true, false, hook_on_property_dialog},
    {CMD(dlg_trigger_property_dialog), nullptr, true, true, hook_property_dialog},
    {CMD(dlg_trigger_property_dialog_accept), nullptr, false, true, hook_property_dialog_accept},
    {CMD(test_advanced_menu_actions), arm_by_menu_action, true, false, hook_advanced_menu_actions,
     refuse_menu_action},
    {CMD(test_advanced_focus_in), nullptr, true, false, hook_advanced_focus_in},
    {CMD(dlg_trigger_property_dialog_insert), nullptr, true, true, hook_property_dialog_insert},
    {CMD(on_time_units_dialog), arm_time_units, true, false, hook_on_time_units, refuse_time_unit},
    {CMD(dlg_trigger_time_units_dialog), nullptr, true, true, hook_time_units_dialog},
    {CMD(on_insert_time_bar_dialog), arm_insert_time_bar, true, false, hook_on_insert_time_bar,
     refuse_time_bar_unit},
    {CMD(dlg_trigger_insert_time_bar_dialog), nullptr, true, true, hook_insert_time_bar_dialog},
    {CMD(on_advanced_key_press), arm_by_key, true, false, hook_advanced_key_press},
    {CMD(find), arm_find, true, false, hook_find},
    {CMD(dlg_trigger_find_dialog), nullptr, true, false, hook_find_dialog},
    {CMD(check_locate_enable), nullptr, true, false, hook_check_locate_enable},
    {CMD(set_storage_qualifier), nullptr, true, false, hook_set_storage_qualifier},
    {CMD(undo_view), nullptr, true, false, hook_undo_view},
    {CMD(redo_view), nullptr, true, false, hook_redo_view},
    {CMD(set_active), nullptr, true, false, hook_set_active},
    {CMD(delete_all_node_in_view), nullptr, true, false, hook_delete_all_node_in_view},
};

#undef CMD

// Whether the command's option table has the option.
bool takes_option(const RURU_TCL_COMMAND& command, RURU_AUTO_ARGUMENT_ENUM option)
{
    for (const ATCL_ARG_DEFINITION* row = command.def->args; row != nullptr && row->option != 0; ++row)
        if (row->option == std::uint32_t(option))
            return true;
    return false;
}

// Tcl holds a NUL character as the bytes C0 80, which would reach the file system as they are:
// no file name holds one, so a file name option that has one is refused.
QString nul_in_file_name(const RURU_TCL_COMMAND& command, const ATCL_ARGS& args)
{
    for (RURU_AUTO_ARGUMENT_ENUM option : {RURU_AUTO_ARGUMENT_FILENAME, RURU_AUTO_ARGUMENT_IMPORT_FILENAME}) {
        std::string text = takes_option(command, option) ? args.get_one_arg_option(option) : "";
        if (text.find("\xC0\x80") == std::string::npos)
            continue;
        for (size_t at = text.find("\xC0\x80"); at != std::string::npos; at = text.find("\xC0\x80", at))
            text.replace(at, 2, "\\0");
        return QStringLiteral("the file name \"%1\" holds a NUL character, which no file name can hold")
            .arg(QString::fromUtf8(text.c_str()));
    }
    return QString();
}

// The commands that take x_coord and y_coord act at that point of the canvas, as a mouse does:
// a point outside it is refused, naming the canvas's size.
QString outside_canvas(const RURU_TCL_COMMAND& command, RURU_FRAME_WND* frame, const RURU_TCL_OPTIONS& values)
{
    if (frame == nullptr || !takes_option(command, RURU_AUTO_ARGUMENT_X_COORD))
        return QString();
    return RURU_TEST_OBJECT_WIDGET::outside_canvas(RURU_TEST_FRAME_WND::get_test_object_widget(frame),
                                                   values.get_int(RURU_AUTO_ARGUMENT_X_COORD),
                                                   values.get_int(RURU_AUTO_ARGUMENT_Y_COORD));
}

// The commands that act on the canvas as a user's mouse and keys do: a user reaches it only
// while an advanced-trigger tab shows it.
QString hidden_canvas(RURU_AUTO_COMMAND_ENUM index, RURU_FRAME_WND* frame)
{
    constexpr RURU_AUTO_COMMAND_ENUM ON_CANVAS[] = {
        RURU_AUTO_CMD_ON_PROPERTY_DIALOG,       RURU_AUTO_CMD_TEST_ADVANCED_MENU_ACTIONS,
        RURU_AUTO_CMD_TEST_ADVANCED_FOCUS_IN,   RURU_AUTO_CMD_ON_ADVANCED_KEY_PRESS,
        RURU_AUTO_CMD_FIND,
    };
    if (frame == nullptr || std::find(std::begin(ON_CANVAS), std::end(ON_CANVAS), index) == std::end(ON_CANVAS))
        return QString();
    return RURU_TEST_OBJECT_WIDGET::hidden_canvas(frame);
}

// The steps of the dialog chains: they act inside the modal dialog open, which armed them.
// Every other command acts on the editor beneath it (it opens a setup, deletes nodes, steps
// back, switches the condition shown...), as no user can while a modal window is open: the
// window works on what the editor holds (the capture File > Export writes, the objects Object
// Properties edits) until it closes, so such a command would free it under the window.
constexpr RURU_AUTO_COMMAND_ENUM IN_DIALOG[] = {
    RURU_AUTO_CMD_DLG_TRIGGER_ADD_TABLE_DIALOG,       RURU_AUTO_CMD_DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT,
    RURU_AUTO_CMD_DLG_TRIGGER_ADD_ENTRY_DIALOG,       RURU_AUTO_CMD_DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT,
    RURU_AUTO_CMD_DLG_TRIGGER_FILE_DIALOG,            RURU_AUTO_CMD_DLG_TRIGGER_FILE_DIALOG_ACCEPT,
    RURU_AUTO_CMD_DLG_TRIGGER_IMPORT_DIALOG_ACCEPT,   RURU_AUTO_CMD_DLG_TRIGGER_DELETE_TABLE,
    RURU_AUTO_CMD_DLG_TRIGGER_DELETE_ENTRY,           RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG,
    RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT, RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG_INSERT,
    RURU_AUTO_CMD_DLG_TRIGGER_TIME_UNITS_DIALOG,      RURU_AUTO_CMD_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG,
    RURU_AUTO_CMD_DLG_TRIGGER_FIND_DIALOG,
};

// Why the command cannot act now, "" when it can: one that acts beneath a modal window open
// (a command armed for a dialog, or one a child interpreter reaches) is refused, naming it.
QString beneath_modal_window(RURU_AUTO_COMMAND_ENUM index)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || std::find(std::begin(IN_DIALOG), std::end(IN_DIALOG), index) != std::end(IN_DIALOG))
        return QString();
    return QStringLiteral("refused while the modal window \"%1\" is open: it acts on the window beneath, whose "
                          "contents the open window works on; run it once the window has closed")
        .arg(modal->windowTitle());
}

// What each command does and what its options' values mean, for -long_help. An option without
// a text of its own here is described by option_choices.
struct RURU_OPTION_HELP {
    RURU_AUTO_ARGUMENT_ENUM option;
    const char* meaning;
};
struct RURU_COMMAND_HELP {
    RURU_AUTO_COMMAND_ENUM command;
    const char* does;
    RURU_OPTION_HELP options[8];
};

#define XY_HELP                                                                                                   \
    {RURU_AUTO_ARGUMENT_X_COORD, "the point's pixels from the canvas's left edge, inside the canvas"},              \
    {                                                                                                             \
        RURU_AUTO_ARGUMENT_Y_COORD, "the point's pixels from the canvas's top edge, inside the canvas"            \
    }

const RURU_COMMAND_HELP COMMAND_HELPS[] = {
    {RURU_AUTO_CMD_DO_LOCATE,
     "Adds every node of a design location to the open editor window that shows the location's file "
     "(\"New Lumiscope File\": the editor opened last).",
     {{RURU_AUTO_ARGUMENT_SCHEMA, "the location as a Tcl list: -file FILE -nodes {NAME ...}"}}},
    {RURU_AUTO_CMD_SHOW_LIST_VIEW,
     "Writes the text listing of the current instance's captured data, as View > List does.",
     {{RURU_AUTO_ARGUMENT_FILENAME,
       "the listing file to write; without it <setup>_<instance>.txt in the working folder"}}},
    {RURU_AUTO_CMD_OPEN_FILE,
     "Opens a setup in the editor window, as File > Open does (asking first about unsaved changes).",
     {{RURU_AUTO_ARGUMENT_FILENAME, "the setup file to open"}}},
    {RURU_AUTO_CMD_ON_PRINT_FILE,
     "Prints the editor's Data tab as File > Print does, to the PDF file the printer was given "
     "(brimlow::test::print gives one).",
     {}},
    {RURU_AUTO_CMD_ADD_NODE,
     "Adds one design node by name to the open editor window that shows the file.",
     {{RURU_AUTO_ARGUMENT_FILENAME, "the setup file the editor window shows, by its full path"},
      {RURU_AUTO_ARGUMENT_NODENAME, "the design node's name (not empty or blank)"}}},
    {RURU_AUTO_CMD_ON_MNEMONIC_DIALOG,
     "Opens Mnemonic Table Setup from the node list and does one action in it, each through the dialogs a user "
     "goes through.",
     {{RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC, "\"add entry\": the new entry's mnemonic"},
      {RURU_AUTO_ARGUMENT_ENTRY_ROW,
       "\"delete entry\": the entry to delete, by its row in the table (from 0) or its mnemonic (any letter case)"},
      {RURU_AUTO_ARGUMENT_ENTRY_VALUE, "\"add entry\": the new entry's value, in the radix of -entry_radix"},
      {RURU_AUTO_ARGUMENT_IMPORT_FILENAME, "\"import file\": the setup whose mnemonic tables are imported"},
      {RURU_AUTO_ARGUMENT_TABLE_NAME,
       "\"add table\": the new table's name; \"add entry\", \"delete entry\", \"delete table\": the table the entry "
       "goes into, the entry is deleted from or that is deleted, by its name in the Table list (\"sum : width = 4\") "
       "or as added (\"sum\"); without it the table the dialog shows first"},
      {RURU_AUTO_ARGUMENT_TABLE_WIDTH, "\"add table\": the new table's width in bits, 1 to 1024"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_ADD_TABLE_DIALOG,
     "In Mnemonic Table Setup: clicks New, whose dialog the next step fills with the name and width.",
     {{RURU_AUTO_ARGUMENT_TABLE_NAME, "the new table's name"},
      {RURU_AUTO_ARGUMENT_TABLE_WIDTH, "the new table's width in bits, 1 to 1024"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT,
     "In the new table dialog: types the name and the width; the dialog is then accepted.",
     {{RURU_AUTO_ARGUMENT_TABLE_NAME, "the text for the Name field (no table may have it)"},
      {RURU_AUTO_ARGUMENT_TABLE_WIDTH, "the text for the Width field: bits, 1 to 1024"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_ADD_ENTRY_DIALOG,
     "In Mnemonic Table Setup: clicks Add Entry, whose value dialog the next step fills.",
     {{RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC, "the new entry's mnemonic"},
      {RURU_AUTO_ARGUMENT_ENTRY_VALUE, "the new entry's value, in the radix of -entry_radix"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT,
     "In the value dialog: chooses the radix, types the value and the mnemonic; the dialog is then accepted.",
     {{RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC, "the text for the Mnemonic field"},
      {RURU_AUTO_ARGUMENT_ENTRY_VALUE, "the text for the Value field, a number in the radix chosen"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_FILE_DIALOG,
     "In Mnemonic Table Setup: clicks Import, whose file dialog the next step fills.",
     {{RURU_AUTO_ARGUMENT_IMPORT_FILENAME, "the setup whose mnemonic tables are imported"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_FILE_DIALOG_ACCEPT,
     "In the import's file dialog: types the file name; the dialog is then accepted and the import dialog, which "
     "the next step fills, opens.",
     {{RURU_AUTO_ARGUMENT_IMPORT_FILENAME, "the text for the file name field: a setup file"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_IMPORT_DIALOG_ACCEPT,
     "In the mnemonic import dialog: selects every table of the file; the dialog is then accepted.", {}},
    {RURU_AUTO_CMD_DLG_TRIGGER_DELETE_TABLE, "In Mnemonic Table Setup: deletes the table the dialog shows.", {}},
    {RURU_AUTO_CMD_DLG_TRIGGER_DELETE_ENTRY,
     "In Mnemonic Table Setup: deletes one entry of the table the dialog shows.",
     {{RURU_AUTO_ARGUMENT_ENTRY_ROW,
       "the entry to delete, by its row in the table (from 0) or its mnemonic (any letter case)"}}},
    {RURU_AUTO_CMD_SWITCH_TO_ADVANCED_VIEW,
     "Chooses Advanced in one of the Setup tab's Basic/Advanced lists, as a user does.",
     {{RURU_AUTO_ARGUMENT_COMBOBOX_TYPE,
       "which list: 0 storage qualifier, 1 start, 2 stop, 3 to 12 trigger levels 1 to 10"}}},
    {RURU_AUTO_CMD_ON_PROPERTY_DIALOG,
     "Double-clicks the advanced-trigger canvas shown at a point: the object there opens Object Properties (on "
     "empty canvas a new free object is made there), which the next step fills.",
     {XY_HELP}},
    {RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG,
     "In Object Properties: sets the alias \"test\", the fourth object type and the Parameters tab's settings; "
     "the dialog is then accepted.",
     {}},
    {RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT,
     "In Object Properties: changes nothing; the dialog is then accepted.", {}},
    {RURU_AUTO_CMD_TEST_ADVANCED_MENU_ACTIONS,
     "Right-clicks the advanced-trigger canvas shown at a point and chooses an entry of its context menu.",
     {XY_HELP}},
    {RURU_AUTO_CMD_TEST_ADVANCED_FOCUS_IN,
     "Gives the advanced-trigger canvas the keyboard focus, as a click into it does.", {}},
    {RURU_AUTO_CMD_DLG_TRIGGER_PROPERTY_DIALOG_INSERT,
     "In Object Properties of an object being inserted or appended: sets the alias \"test\" and the first object "
     "type; the dialog is then accepted.",
     {}},
    {RURU_AUTO_CMD_ON_TIME_UNITS_DIALOG,
     "Opens View > Time Units of the Data tab, which the next step fills: the sample period and its unit.",
     {{RURU_AUTO_ARGUMENT_TIME, "the sample period, in the unit of -time_unit_index"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_TIME_UNITS_DIALOG,
     "In Time Units: types the sample period and chooses its unit; the dialog is then accepted.",
     {{RURU_AUTO_ARGUMENT_TIME, "the text for the Time field: the sample period"}}},
    {RURU_AUTO_CMD_ON_INSERT_TIME_BAR_DIALOG,
     "Opens Insert Time Bar of the Data tab, which the next step fills: the sample number while the tab shows "
     "sample numbers, the time and its unit while it shows times.",
     {{RURU_AUTO_ARGUMENT_SAMPLE_NUMBER, "the time bar's sample counted from the trigger (sample numbers shown)"},
      {RURU_AUTO_ARGUMENT_TIME, "the time bar's time from the trigger, in the unit of -time_unit_index (times shown)"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG,
     "In Insert Time Bar: types the sample number, or the time and its unit; the dialog is then accepted.",
     {{RURU_AUTO_ARGUMENT_SAMPLE_NUMBER, "the text for the Sample number field (sample numbers shown)"},
      {RURU_AUTO_ARGUMENT_TIME, "the text for the Time field (times shown)"}}},
    {RURU_AUTO_CMD_ON_ADVANCED_KEY_PRESS,
     "Presses a key on the advanced-trigger canvas shown: Alt+Enter opens Object Properties, I and A insert and "
     "append, the arrows move the selection, D detaches, R removes.",
     {{RURU_AUTO_ARGUMENT_KEYBOARD_KEY, "D, I, R, A, Up, Down, Left, Right or Enter; any other Escape"},
      {RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER, "1 none, 2 Shift, 3 Alt, any other Control"}}},
    {RURU_AUTO_CMD_FIND,
     "Opens Find on the objects of the advanced-trigger canvas shown; the next step clicks Find Next.",
     {{RURU_AUTO_ARGUMENT_DIRECTION, "1 Up, 2 Down, any other All"},
      {RURU_AUTO_ARGUMENT_FIND_STRING, "the text to find among the canvas's objects"}}},
    {RURU_AUTO_CMD_DLG_TRIGGER_FIND_DIALOG, "In Find: sets the search options and clicks Find Next.", {}},
    {RURU_AUTO_CMD_CHECK_LOCATE_ENABLE,
     "Selects the first node row and writes to the debug log whether Locate is enabled for it.", {}},
    {RURU_AUTO_CMD_SET_STORAGE_QUALIFIER,
     "Sets the current instance's storage qualifier type, as the signal configuration's list does.",
     {{RURU_AUTO_ARGUMENT_TYPE, "Continuous, Conditional, Start/Stop, Transitional, State-based or Input port"}}},
    {RURU_AUTO_CMD_UNDO_VIEW, "Edit > Undo on the current instance; fails where Undo is disabled.", {}},
    {RURU_AUTO_CMD_REDO_VIEW, "Edit > Redo on the current instance; fails where Redo is disabled.", {}},
    {RURU_AUTO_CMD_SET_ACTIVE,
     "Makes a signal set, trigger and log of the current instance the active ones (this drops its undo history).",
     {{RURU_AUTO_ARGUMENT_LOG_NAME, "a log of the trigger; without it none"},
      {RURU_AUTO_ARGUMENT_SIGNAL_SET_NAME, "a signal set of the current instance"},
      {RURU_AUTO_ARGUMENT_TRIGGER_NAME, "a trigger of that signal set"}}},
    {RURU_AUTO_CMD_DELETE_ALL_NODE_IN_VIEW,
     "Selects every node row of the node list and deletes them, as Edit > Select All and Delete do.", {}},
};

#undef XY_HELP

const RURU_COMMAND_HELP* command_help(RURU_AUTO_COMMAND_ENUM index)
{
    for (const RURU_COMMAND_HELP& help : COMMAND_HELPS)
        if (help.command == index)
            return &help;
    return nullptr;
}

// The meanings that name the choices the option takes (those that also serve its refusals).
QString option_choices(RURU_AUTO_COMMAND_ENUM index, RURU_AUTO_ARGUMENT_ENUM option)
{
    // The entry of a dialog's list, by its index or the text it shows.
    const auto entry_of = [](const QString& list, const QStringList& texts) {
        QStringList numbered;
        for (int i = 0; i < texts.size(); ++i)
            numbered.append(QStringLiteral("%1 %2").arg(i).arg(texts[i]));
        return QStringLiteral("the %1 list's entry, by its index or its text (any letter case): ").arg(list)
               + numbered.join(QStringLiteral(", "));
    };
    switch (option) {
    case RURU_AUTO_ARGUMENT_ACTION:
        return index == RURU_AUTO_CMD_ON_MNEMONIC_DIALOG
                   ? QStringLiteral("the Mnemonic Table Setup action: ") + one_of_quoted(mnemonic_actions())
                   : QStringLiteral("the canvas's context-menu action: ")
                         + one_of_quoted(RURU_TEST_OBJECT_WIDGET::menu_action_names());
    case RURU_AUTO_ARGUMENT_ENTRY_RADIX:
        return (index == RURU_AUTO_CMD_ON_MNEMONIC_DIALOG ? QStringLiteral("\"add entry\": ") : QString())
               + entry_of(QStringLiteral("Radix"), RURU_TRIGGER_VALUE_DLG::get_radix_names());
    case RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX:
        return entry_of(QStringLiteral("unit"), time_unit_names())
               + (index == RURU_AUTO_CMD_ON_INSERT_TIME_BAR_DIALOG
                          || index == RURU_AUTO_CMD_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG
                      ? QStringLiteral(" (times shown)")
                      : QString());
    default:
        return QString();
    }
}

// What an option's values mean for the command, for -long_help; "" for none.
QString option_meaning(RURU_AUTO_COMMAND_ENUM index, const QString& name)
{
    const int option = ruru_auto_get_argument_enum_by_string(name.toLatin1().constData());
    const QString choices = option_choices(index, RURU_AUTO_ARGUMENT_ENUM(option));
    if (!choices.isEmpty())
        return choices;
    if (const RURU_COMMAND_HELP* help = command_help(index))
        for (const RURU_OPTION_HELP& row : help->options)
            if (row.meaning != nullptr && int(row.option) == option)
                return QString::fromUtf8(row.meaning);
    return QString();
}

// -long_help: the host gives a line per option ("  -name <kind>  required"); each line of an
// option of the command's own says what its values mean.
void add_option_meanings(RURU_AUTO_COMMAND_ENUM index, Tcl_Interp* interp)
{
    QStringList lines = QString::fromUtf8(Tcl_GetStringResult(interp)).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return;
    // What the command does, after its usage line.
    if (const RURU_COMMAND_HELP* help = command_help(index))
        lines.insert(1, QString::fromUtf8(help->does));
    for (QString& line : lines) {
        if (!line.startsWith(QLatin1String("  -")))
            continue;
        const QString option = line.mid(3, line.indexOf(QLatin1Char(' '), 3) - 3);
        const QString meaning = option_meaning(index, option);
        if (!meaning.isEmpty())
            line += QStringLiteral(": ") + meaning;
    }
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.constData(), int(text.size())));
}

int run_command(RURU_AUTO_COMMAND_ENUM index, Tcl_Interp* interp, int argc, const char* argv[])
{
    const RURU_TCL_COMMAND& command = RURU_TCL_COMMANDS[index];
    ATCL_ARGS args(interp);
    bool help = false;
    const int status = command.parser(&args, &help, argc, argv);
    if (status == TCL_OK && help)
        add_option_meanings(index, interp);
    if (status != TCL_OK || help)
        return status;

    RURU_TCL_OPTIONS values;
    values.read(args, command.def->args);
    RURU_FRAME_WND* frame = command.uses_frame ? main_editor_frame() : nullptr;
    // Only an open editor frame serves; with none the command does nothing and says so, before
    // it arms anything that no dialog would take. So does a line the command cannot do.
    QString refused = command.uses_frame && frame == nullptr ? QStringLiteral("no analyser editor is open")
                      : command.refusal != nullptr       ? command.refusal(values)
                                                         : QString();
    if (refused.isEmpty())
        refused = nul_in_file_name(command, args);
    if (refused.isEmpty())
        refused = beneath_modal_window(index);
    if (refused.isEmpty())
        refused = hidden_canvas(index, frame);
    if (refused.isEmpty())
        refused = outside_canvas(command, frame, values);
    if (!refused.isEmpty()) {
        const std::string message = std::string(command.def->name) + ": " + refused.toStdString();
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
        return TCL_ERROR;
    }
    // The number of this command's arming: what dialogs opened from it is its own business.
    const unsigned long long arming =
        command.arming != nullptr ? qui_prepare_for_modal_dlg_if_in_test(command.arming(values), RURU_ARMING_TIMEOUT_MS)
                                  : 0;
    if (command.hook != nullptr) {
        RURU_TCL_CALL call{interp, frame, values, QString()};
        bool done = command.hook(call);
        // A command that answers inside a dialog arms for the dialog that follows it, which opens
        // only after its own closes: the command that opened the outer dialog checks it. Any
        // other command's dialogs had their turn during its hook.
        const bool arms_for_later = command.result && done;
        const std::string pending = arms_for_later ? std::string() : qui_drop_modal_dlg_arming_if_in_test(arming);
        // A dialog the hook opened may have failed the command armed for it.
        const std::string armed_error = qui_take_modal_dlg_error_if_in_test(arming);
        if (done && !armed_error.empty()) {
            done = false;
            call.error = QString::fromStdString(armed_error);
        } else if (done && !pending.empty()) {
            done = false;
            call.error = QStringLiteral("the %1 did not open").arg(armed_dialog(pending));
        }
        if (!done) {
            const std::string message = std::string(command.def->name) + ": " + call.error.toStdString();
            Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
            return TCL_ERROR;
        }
    }
    if (command.result)
        Tcl_SetResult(interp, const_cast<char*>("1"), TCL_VOLATILE);
    else
        Tcl_ResetResult(interp);
    return status;
}

}  // namespace

RURU_AUTO_RURU_TCL_INIT::RURU_AUTO_RURU_TCL_INIT()
{
    // Through the host, which withdraws it at unload: Tcl itself would keep Ruru_Init for the
    // life of the process, and reach it after the module went or loaded again elsewhere.
    if (!atcl_is_dynamically_loading())
        atcl_declare_static_package("Ruru", Ruru_Init);
}

RURU_AUTO_RURU_TCL_INIT::~RURU_AUTO_RURU_TCL_INIT()
{
    if (gen_get_is_qt())
        Ruru_Unload();
    atcl_withdraw_static_package("Ruru");
}

int Ruru_Init(Tcl_Interp* interp)
{
    const int status = ruru_ruru_register_tcl();
    if (status != TCL_OK && interp != nullptr && *Tcl_GetStringResult(interp) == '\0')
        Tcl_SetResult(interp, const_cast<char*>("cannot register the package ::brimlow::ruru"), TCL_STATIC);
    return status;
}

int Ruru_Unload()
{
    ruru_ruru_unregister_tcl();
    return 0;
}

void RURU_TCL_OPTIONS::read(const ATCL_ARGS& args, const ATCL_ARG_DEFINITION* table)
{
    for (const ATCL_ARG_DEFINITION* row = table; row != nullptr && row->option != 0; ++row) {
        const int option = int(row->option);
        if (option <= RURU_AUTO_ARGUMENT_LONG_HELP || option >= RURU_AUTO_ARGUMENT_EMPTY)
            continue;
        switch (row->kind) {
        case ATCL_ARG_INT:
            m_int[option] = args.get_int_arg_option(option);
            break;
        case ATCL_ARG_UINT:
            m_uint[option] = args.get_uint_arg_option(option);
            break;
        default:
            m_text[option] = QString::fromUtf8(args.get_one_arg_option(option));
            break;
        }
    }
}

MSG_GEN_LOCATION_SCHEMA* ruru_get_schema_from_tcl_string(const char* text)
{
    Tcl_Interp* interp = atcl_get_interpreter();
    if (!RURU_CHECK(interp != NULL, SOURCE))
        return nullptr;
    const std::string line = std::string("func ") + (text != nullptr ? text : "");
    int count = 0;
    const char** words = nullptr;
    if (Tcl_SplitList(interp, line.c_str(), &count, &words) != TCL_OK)
        return nullptr;
    MSG_GEN_LOCATION_SCHEMA* result = nullptr;
    if (MSG_LOCATION_SCHEMA::from_tcl_string(nullptr, interp, count, words) == 0) {
        long object = 0;
        atcl_get_ptr(interp, Tcl_GetStringResult(interp), &object);
        auto* loc_schema = reinterpret_cast<MSG_LOCATION_SCHEMA*>(object);
        if (RURU_CHECK(loc_schema != NULL, SOURCE)) {
            if (loc_schema->get_kind() != MSG_LOCATION_SCHEMA::GEN_LOCATION_SCHEMA_KIND)
                RURU_REPORT("Qt code should only create MSG_GEN_LOCATION_SCHEMAs.", SOURCE);
            else
                result = loc_schema->get_gen_location_schema();
        }
    }
    Tcl_Free(reinterpret_cast<char*>(words));
    return result;
}

std::string ruru_tcl_arming_text(const char* command,
                                 std::initializer_list<RURU_AUTO_ARGUMENT_ENUM> options,
                                 const RURU_TCL_OPTIONS& values)
{
    std::vector<std::string> words{command};
    for (RURU_AUTO_ARGUMENT_ENUM option : options) {
        words.push_back(std::string("-") + RURU_AUTO_TRANSLATOR::get_instance()->get_string_by_argument_enum(option));
        words.push_back(values.get_text(option).toStdString());
    }
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    char* merged = Tcl_Merge(int(argv.size()), argv.data());
    const std::string text = merged;
    Tcl_Free(merged);
    return text;
}

#define RURU_TCL_DEFINE_PROC(U, l)                                                   \
    int ruru_##l(ClientData, Tcl_Interp* interp, int argc, const char* argv[])        \
    {                                                                                 \
        return run_command(RURU_AUTO_CMD_##U, interp, argc, argv);                   \
    }
RURU_AUTO_COMMAND_LIST(RURU_TCL_DEFINE_PROC)
#undef RURU_TCL_DEFINE_PROC
