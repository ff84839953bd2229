#include "ruru_tcl.h"

#include "gen_util.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "tst_test_mode.h"

#include <string>
#include <vector>

namespace {

// Every arming gives the dialog this long to open.
constexpr int RURU_ARMING_TIMEOUT_MS = 1000;

typedef std::string (*RURU_ARMING)(const RURU_TCL_OPTIONS& values);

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
};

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

std::string arm_by_menu_action(const RURU_TCL_OPTIONS& v)
{
    const QString action = v.get_text(RURU_AUTO_ARGUMENT_ACTION);
    if (action == QLatin1String("properties"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_accept", {}, v);
    if (action == QLatin1String("insert") || action == QLatin1String("append"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_insert", {}, v);
    return std::string();
}

// Enter arms the accept only with modifier 1; I and A insert with any modifier.
std::string arm_by_key(const RURU_TCL_OPTIONS& v)
{
    const QString key = v.get_text(RURU_AUTO_ARGUMENT_KEYBOARD_KEY);
    if (v.get_uint(RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER) == 1 && key == QLatin1String("Enter"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_accept", {}, v);
    if (key == QLatin1String("I") || key == QLatin1String("A"))
        return ruru_tcl_arming_text("ruru_dlg_trigger_property_dialog_insert", {}, v);
    return std::string();
}

#define CMD(l) ruru_init_##l, &ruru_auto_##l##_cmd_def

// In command-index order.
const RURU_TCL_COMMAND RURU_TCL_COMMANDS[RURU_AUTO_COMMAND_COUNT] = {
    {CMD(do_locate), nullptr, false, false},
    {CMD(show_list_view), nullptr, true, false},
    {CMD(open_file), nullptr, true, false},
    {CMD(on_print_file), nullptr, true, false},
    {CMD(add_node), nullptr, false, false},
    {CMD(on_mnemonic_dialog), arm_by_mnemonic_action, true, false},
    {CMD(dlg_trigger_add_table_dialog), arm_add_table_accept, true, false},
    {CMD(dlg_trigger_add_table_dialog_accept), nullptr, true, true},
    {CMD(dlg_trigger_add_entry_dialog), arm_add_entry_accept, true, false},
    {CMD(dlg_trigger_add_entry_dialog_accept), nullptr, true, true},
    {CMD(dlg_trigger_file_dialog), arm_file_accept, true, false},
    {CMD(dlg_trigger_file_dialog_accept), arm_import_accept, true, true},
    {CMD(dlg_trigger_import_dialog_accept), nullptr, true, true},
    {CMD(dlg_trigger_delete_table), nullptr, true, true},
    {CMD(dlg_trigger_delete_entry), nullptr, true, true},
    {CMD(switch_to_advanced_view), nullptr, true, false},
    {CMD(on_property_dialog), arm_property_dialog, true, false},
    {CMD(dlg_trigger_property_dialog), nullptr, true, true},
    {CMD(dlg_trigger_property_dialog_accept), nullptr, false, true},
    {CMD(test_advanced_menu_actions), arm_by_menu_action, true, false},
    {CMD(test_advanced_focus_in), nullptr, true, false},
    {CMD(dlg_trigger_property_dialog_insert), nullptr, true, true},
    {CMD(on_time_units_dialog), arm_time_units, true, false},
    {CMD(dlg_trigger_time_units_dialog), nullptr, true, true},
    {CMD(on_insert_time_bar_dialog), arm_insert_time_bar, true, false},
    {CMD(dlg_trigger_insert_time_bar_dialog), nullptr, true, true},
    {CMD(on_advanced_key_press), arm_by_key, true, false},
    {CMD(find), arm_find, true, false},
    {CMD(dlg_trigger_find_dialog), nullptr, true, false},
    {CMD(check_locate_enable), nullptr, true, false},
    {CMD(set_storage_qualifier), nullptr, true, false},
    {CMD(undo_view), nullptr, true, false},
    {CMD(redo_view), nullptr, true, false},
    {CMD(set_active), nullptr, true, false},
    {CMD(delete_all_node_in_view), nullptr, true, false},
};

#undef CMD

int run_command(RURU_AUTO_COMMAND_ENUM index, Tcl_Interp* interp, int argc, const char* argv[])
{
    const RURU_TCL_COMMAND& command = RURU_TCL_COMMANDS[index];
    ATCL_ARGS args(interp);
    bool help = false;
    const int status = command.parser(&args, &help, argc, argv);
    if (status != TCL_OK || help)
        return status;

    RURU_TCL_OPTIONS values;
    values.read(args, command.def->args);
    if (command.uses_frame) {
        // Only an editor frame serves; with none open the command does nothing and says so,
        // before it arms anything that no dialog would take.
        if (qobject_cast<RURU_FRAME_WND*>(qui_get_main_frame_wnd()) == nullptr) {
            const std::string message = std::string(command.def->name) + ": no analyser editor is open";
            Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
            return TCL_ERROR;
        }
    }
    if (command.arming != nullptr)
        qui_prepare_for_modal_dlg_if_in_test(command.arming(values), RURU_ARMING_TIMEOUT_MS);
    if (command.result)
        Tcl_SetResult(interp, const_cast<char*>("1"), TCL_VOLATILE);
    return status;
}

}  // namespace

RURU_AUTO_RURU_TCL_INIT::RURU_AUTO_RURU_TCL_INIT()
{
    if (!atcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Ruru", Ruru_Init, nullptr);
}

RURU_AUTO_RURU_TCL_INIT::~RURU_AUTO_RURU_TCL_INIT()
{
    if (gen_get_is_qt())
        Ruru_Unload();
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
