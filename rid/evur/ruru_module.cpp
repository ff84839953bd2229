// The module's load-time objects. They are defined together in this one file because C++
// builds the objects of one file in order of definition and destroys them in reverse, which
// is the order the module relies on; each is declared in its owner's header.

#include "mem_alloc_sys.h"
#include "ntfq_notify.h"
#include "ruru_instance_widget.h"
#include "ruru_meta_types.h"
#include "ruru_msgs.h"
#include "ruru_object.h"
#include "ruru_plugin.h"
#include "ruru_property_dlg.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_tcl.h"
#include "ruru_util.h"
#include "ruru_view.h"

namespace {

// Built before the other load-time objects, so that it goes after them: the types that the
// module's code registered with Qt leave the registry with the module.
struct RURU_META_TYPE_CLEANUP {
    // Being the first object defined below, it is the last one destroyed, so the destructors of
    // all the others can still use the types registered with Qt. Moved further down, it would
    // withdraw those types while objects defined before it still exist.
    ~RURU_META_TYPE_CLEANUP() { ruru_forget_meta_types(this); }
};

// Deletes the messages held in the text map at unload, before the map itself goes.
struct RURU_TEXT_TO_MSG_MAP_CLEANUP {
    ~RURU_TEXT_TO_MSG_MAP_CLEANUP()
    {
        // Iterating a QMap yields its values, not its keys, so each step gets one message. An
        // entry may hold null, because ruru_text_to_msg leaves one behind for an unknown text;
        // deleting null does nothing, so no check is needed.
        for (MSG_BASE* msg : RURU_TEXT_TO_MSG_MAP)
            delete msg;
        // QMap does not delete what its pointers refer to, which is why the loop does. Clearing
        // drops the pointers just deleted, so the map holds nothing stale before its own
        // destructor runs.
        RURU_TEXT_TO_MSG_MAP.clear();
    }
};

// Frees the plug-in entries still registered when the module goes without its last manager
// (a host that exits with windows open), before the registry itself goes.
struct RURU_PLUGIN_MAP_CLEANUP {
    ~RURU_PLUGIN_MAP_CLEANUP() { ruru_unload_plugins(); }
};

struct RURU_NOTIFY_MAP_INIT {
    RURU_NOTIFY_MAP_INIT()
    {
        // The message is looked up by name at load and written into entry 0, so the position in
        // the table counts: an entry inserted ahead of it would receive the message instead. C++
        // fixes no order between the load-time objects of different files, so the table must not
        // need a constructor that could run later and overwrite msg.
        RURU_VIEW_NTFQ_HANDLER::m_notify_map_entries[0].msg =
            ntfq_get_message("NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED");
    }
};

}  // namespace

// 0
static RURU_META_TYPE_CLEANUP ruru_meta_type_cleanup;
// 1
QPalette RURU_GREY_BASE_PALETTE = ruru_get_grey_base_palette();
// 2
static MEM_INITIALIZER mem_initializer("RURU");
// 3
QString RURU_LOCK_MODE_ALLOW_ALL_STRING = QStringLiteral("Allow all changes");
// The lock-mode texts stand before RURU_LOCK_MODE_MAP so that ruru_get_lock_mode_map can use them
// as finished strings. Defined after the map, they would still be unconstructed when that function
// runs.
QString RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING = QStringLiteral("Allow incremental route changes only");
QString RURU_LOCK_MODE_ALLOW_TRIGGER_STRING = QStringLiteral("Allow trigger condition changes only");
// 4
QMap<QString, RURU_LOCK_MODE> RURU_LOCK_MODE_MAP = ruru_get_lock_mode_map();
// 5 to 7
QBrush RURU_POWERUP_BRUSH = QBrush(QColor(153, 204, 255), Qt::SolidPattern);
QPen RURU_CONDITION_NAME_PEN = QPen(QColor(128, 0, 128));
QPen RURU_DOTTED_PEN = ruru_get_dotted_pen();
// 8
static RURU_AUTO_RURU_TCL_INIT ruru_auto_ruru_tcl_init;
// 9
QMap<QString, MSG_BASE*> RURU_TEXT_TO_MSG_MAP;
// Must stay after the map: destruction runs in reverse, so this deletes the messages while the map
// still exists. The memory initializer of step 2 is also still there at that point, whereas the
// status strings of step 10 are already gone.
static RURU_TEXT_TO_MSG_MAP_CLEANUP ruru_text_to_msg_map_cleanup;
// 10
QString RURU_INSTANCE_WIDGET::RURU_NO_INSTANCES_STR = ruru_msg_to_text(MSG_RURU::I::NO_INSTANCES());
// Each status string of this step is made by ruru_msg_to_text, which also registers the message
// under its text. The map must therefore be constructed already, and the string can later be given
// to ruru_text_to_msg to get the message back. A message without text would give an empty string
// and no entry.
QString RURU_INSTANCE_WIDGET::RURU_NO_NODES_STR = ruru_msg_to_text(MSG_RURU::I::NO_NODES());
QString RURU_INSTANCE_WIDGET::RURU_READY_TO_ACQUIRE_STR = ruru_msg_to_text(MSG_RURU::I::READY_TO_ACQUIRE());
QString RURU_INSTANCE_WIDGET::RURU_NOT_RUNNING_STR = ruru_msg_to_text(MSG_RURU::I::NOT_RUNNING());
QString RURU_INSTANCE_WIDGET::RURU_ACQUISITION_IN_PROGRESS_STR = ruru_msg_to_text(MSG_RURU::I::ACQUISITION_IN_PROGRESS());
QString RURU_INSTANCE_WIDGET::RURU_WAITING_FOR_CLOCK_STR = ruru_msg_to_text(MSG_RURU::I::WAITING_FOR_CLOCK());
QString RURU_INSTANCE_WIDGET::RURU_COMPILE_DESIGN_STR = ruru_msg_to_text(MSG_RURU::I::COMPILE_DESIGN());
QString RURU_INSTANCE_WIDGET::RURU_REROUTE_DESIGN_STR = ruru_msg_to_text(MSG_RURU::I::REROUTE_DESIGN());
QString RURU_INSTANCE_WIDGET::RURU_PROGRAM_DEVICE_STR = ruru_msg_to_text(MSG_RURU::I::PROGRAM_DEVICE());
QString RURU_INSTANCE_WIDGET::RURU_ACQUIRING_PRE_TRIGGER_DATA_STR = ruru_msg_to_text(MSG_RURU::I::ACQUIRING_PRE_TRIGGER_DATA());
QString RURU_INSTANCE_WIDGET::RURU_ACQUIRING_POST_TRIGGER_DATA_STR = ruru_msg_to_text(MSG_RURU::I::ACQUIRING_POST_TRIGGER_DATA());
QString RURU_INSTANCE_WIDGET::RURU_OFFLOADING_DATA_STR = ruru_msg_to_text(MSG_RURU::I::OFFLOADING_DATA());
QString RURU_INSTANCE_WIDGET::RURU_WAITING_FOR_TRIGGER_STR = ruru_msg_to_text(MSG_RURU::I::WAITING_FOR_TRIGGER());
QString RURU_INSTANCE_WIDGET::RURU_TRIGGER_IN_MET_STR = ruru_msg_to_text(MSG_RURU::I::TRIGGER_IN_MET());
QString RURU_INSTANCE_WIDGET::RURU_TRIGGER_LEVEL_STR = ruru_msg_to_text(MSG_RURU::I::TRIGGER_LEVEL());
QString RURU_INSTANCE_WIDGET::RURU_INVALID_JTAG_CONFIGURATION_STR = ruru_msg_to_text(MSG_RURU::I::INVALID_JTAG_CONFIGURATION());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_COMMUNICATION_ERROR_STR = ruru_msg_to_text(MSG_RURU::I::JTAG_COMMUNICATION_ERROR());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_COMMUNICATION_BUSY_STR = ruru_msg_to_text(MSG_RURU::I::JTAG_COMMUNICATION_BUSY());
QString RURU_INSTANCE_WIDGET::RURU_WAITING_FOR_JTAG_STR = ruru_msg_to_text(MSG_RURU::I::WAITING_FOR_JTAG());
// Equal texts share one map entry. If this text were the same as that of WAITING_FOR_CLOCK, both
// strings would still read correctly, but the earlier message would be deleted and a lookup by
// either string would return the one made here.
QString RURU_INSTANCE_WIDGET::RURU_POWERUP_WAITING_FOR_CLOCK_STR = ruru_msg_to_text(MSG_RURU::I::POWERUP_WAITING_FOR_CLOCK());
QString RURU_INSTANCE_WIDGET::RURU_POWERUP_WAITING_FOR_TRIGGER_STR = ruru_msg_to_text(MSG_RURU::I::POWERUP_WAITING_FOR_TRIGGER());
QString RURU_INSTANCE_WIDGET::RURU_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_STR = ruru_msg_to_text(MSG_RURU::I::POWERUP_ACQUIRING_PRE_TRIGGER_DATA());
QString RURU_INSTANCE_WIDGET::RURU_POWERUP_ACQUIRING_POST_TRIGGER_DATA_STR = ruru_msg_to_text(MSG_RURU::I::POWERUP_ACQUIRING_POST_TRIGGER_DATA());
QString RURU_INSTANCE_WIDGET::RURU_POWERUP_OFFLOADING_DATA_STR = ruru_msg_to_text(MSG_RURU::I::POWERUP_OFFLOADING_DATA());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_VERSION_DIFF_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_VERSION_DIFF());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_VERSION_MISMATCH_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_VERSION_MISMATCH());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_NO_HARDWARE_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_NO_HARDWARE());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_HANDWARE_CHANGED_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_HANDWARE_CHANGED());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_HANDWARE_BUSY_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_HANDWARE_BUSY());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_NO_DBG_NODE_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_NO_DBG_NODE());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_JTAG_ERROR_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_JTAG_ERROR());
QString RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_SIF_INCOMPATIBLE_STR = ruru_msg_to_text(MSG_RURU::E::JTAG_ERR_SIF_INCOMPATIBLE());
// 11
QPoint RURU_OBJECT::ORIGIN_POINT = QPoint(0, 0);
// 12
QString ruru_global_qstring1;
// These begin as null strings, for which isEmpty() is also true, and hold no text until something
// assigns it. Whatever they hold at unload is released before the status strings and the message
// map go.
QString ruru_global_qstring2;
QString ruru_global_qstring3;
QString ruru_global_qstring4;
QString ruru_global_qstring5;
QString ruru_global_qstring6;
QString ruru_global_qstring7;
QString ruru_global_qstring8;
QString ruru_global_qstring9;
QString ruru_global_qstring10;
QString ruru_global_qstring11;
QString ruru_global_qstring12;
// 13
QMap<QString, RURU_PLUGIN_ENTRY*> s_ruru_plugin_map;
// Runs before the plug-in map is destroyed, because it is defined after it. The objects of steps 0
// to 12 still exist then, but the strings of steps 15 and 16 are already destroyed, so code
// reached from ruru_unload_plugins must not use those strings.
static RURU_PLUGIN_MAP_CLEANUP ruru_plugin_map_cleanup;
// 14
static RURU_NOTIFY_MAP_INIT ruru_notify_map_init;
// 15
QString RURU_STATE_MACHINE_NOT_TAPPED_STRING = QStringLiteral("Not tapped");
// QStringLiteral lays out the characters inside the module at compile time, so building these
// strings allocates no heap memory. A copy may share those characters and therefore must not
// outlive the module.
QString RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING = QStringLiteral("Mnemonics unchanged");
QString RURU_STATE_MACHINE_ALREADY_TAPPED_STRING = QStringLiteral("Already tapped");
QString RURU_STATE_MACHINE_UNTAPPABLE_STRING = QStringLiteral("Untappable due to register push-back");
QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING = QStringLiteral("No pre-synthesis state machines found");
QString RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING = QStringLiteral("No post-fitting state machines found");
QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING = QStringLiteral("No pre-synthesis state machines tapped");
QString RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING = QStringLiteral("No post-fitting state machines tapped");
// 16
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_PATTERN_STR = get_pattern_message();
// The parameter labels are built last, so the functions called here may rely on the objects above,
// including the message map and the memory initializer. They are also the first to be destroyed,
// starting from the end of the list.
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BUS_VALUE_STR = get_bus_value_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BUS_NAME_STR = get_bus_name_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COMPARISON_TYPE_STR = get_comparison_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_SIGNED_COMPARISON_TYPE_STR = get_signed_comparison_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BIT_VALUE_STR = get_bit_value_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_SHIFT_TYPE_STR = get_shift_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_SHIFT_DIRECTION_STR = get_shift_direction_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_SHIFT_DISTANCE_STR = get_shift_distance_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BUS_DISPLAY_FORMAT_STR = get_bus_display_format_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BIT_ORDER_STR = get_bit_order_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_PIPELINE_STR = get_pipeline_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_DATA_DELAY_STR = get_data_delay_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BITWISE_OPERATOR_TYPE_STR = get_bitwise_operator_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_LOGICAL_OPERATOR_TYPE_STR = get_logical_operator_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_REDUCTION_OPERATOR_TYPE_STR = get_reduction_operator_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_TYPE_STR = get_counter_type_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_WIDTH_STR = get_counter_width_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_VALUE_STR = get_counter_value_message();
QString RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_HOLD_STR = get_counter_hold_message();
