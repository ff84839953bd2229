// The enablers of whole menus that hold node-list commands: the frame's Edit menu while the
// view has the focus, and the context menus of the Name and Data Enable columns.

#include "ruru_view.h"

#include "acf_assignment.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

}  // namespace

// Finds the enabler by name at run time, so it must be a slot or invokable method without
// parameters that returns bool. Any other member function is unknown to the meta-object, and its
// action stays off.
bool RURU_VIEW::call_enabler(const char* name)
{
    // The Data-tab navigation brings some enablers; until the view has one its action stays off.
    const QByteArray signature = QByteArray(name) + "()";
    // The lookup needs the full signature, such as on_update_find_bus_value(), while invokeMethod
    // below takes the bare name.
    if (metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    // Stays false if the call fails. The direct connection runs the enabler before invokeMethod
    // returns, which a return value requires.
    bool enabled = false;
    QMetaObject::invokeMethod(this, name, Qt::DirectConnection, Q_RETURN_ARG(bool, enabled));
    return enabled;
}

void RURU_VIEW::check_project_manager()
{
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    RURU_CHECK(acf_mgr != NULL, SOURCE);
}

// Steps 1 to 4 of both full menus. Every entry asks the question its command asks before
// it acts, so that an enabled entry never does nothing.
void RURU_VIEW::update_find_actions()
{
    m_tx_manager->get_action(113)->setEnabled(on_update_edit_delete());
    m_tx_manager->get_action(442)->setEnabled(on_update_edit_select_all());
    m_tx_manager->get_action(167)->setEnabled(on_update_edit_find());
    m_tx_manager->get_action(168)->setEnabled(on_update_edit_find_next());
    // These three go through call_enabler, so the view builds and runs without them; the four
    // above are ordinary calls and must exist.
    m_tx_manager->get_action(304)->setEnabled(call_enabler("on_update_find_bus_value"));
    m_tx_manager->get_action(305)->setEnabled(call_enabler("on_update_find_next_bus_value"));
    m_tx_manager->get_action(306)->setEnabled(call_enabler("on_update_find_previous_bus_value"));
}

void RURU_VIEW::on_update_edit_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    // Without the focus the method leaves before the first setEnabled, so the entries keep the
    // state they have.
    if (QApplication::focusWidget() != this)
        return;
    check_project_manager();
    if (!hasFocus())
        return;
    update_find_actions();
    // The pointer is tested again although it was checked above, so the other entries are updated
    // even without a frame. The plugin menu is always off here; only on_update_name_menu can turn
    // it on.
    if (m_frame_wnd != nullptr)
        m_frame_wnd->get_plugin_menu()->setEnabled(false);
    m_tx_manager->get_action(283)->setEnabled(is_node_import_enabled(true));
    m_tx_manager->get_action(284)->setEnabled(is_node_import_enabled(true));
    m_tx_manager->get_action(313)->setEnabled(is_node_import_enabled(false));
    m_tx_manager->get_action(312)->setEnabled(on_update_plugin_options());
    m_tx_manager->get_action(315)->setEnabled(on_update_node_set_alias());
    m_tx_manager->get_action(302)->setEnabled(on_update_node_remove_alias());
    m_tx_manager->get_action(307)->setEnabled(on_update_node_group());
    m_tx_manager->get_action(329)->setEnabled(on_update_node_ungroup());
    // This question has a side effect: it records the only selected row in m_edit_node, which the
    // rename and alias commands then open the editor on.
    m_tx_manager->get_action(314)->setEnabled(on_update_node_rename());
    on_update_data_menu();
    on_update_trigger_menu();
    on_update_storage_menu();
    on_update_transition_menu();
    on_update_bus_order(311);
    on_update_bus_order(309);
    m_tx_manager->get_action(310)->setEnabled(is_mnemonic_table_setup_enabled());
}

// Shares the find, import, group and rename entries with the Edit menu, but sets neither the alias
// entries nor the data, trigger, storage and transition ones. An entry added to both menus has to
// be set in both methods.
void RURU_VIEW::on_update_name_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    check_project_manager();
    if (!hasFocus())
        return;
    update_find_actions();
    // The plugin menu needs both an allowed import and at least one plugin name, so it does not
    // open empty.
    if (m_frame_wnd != nullptr)
        m_frame_wnd->get_plugin_menu()->setEnabled(is_node_import_enabled(true)
                                                   && !m_tx_manager->get_plugin_names().isEmpty());
    m_tx_manager->get_action(283)->setEnabled(is_node_import_enabled(true));
    m_tx_manager->get_action(284)->setEnabled(is_node_import_enabled(true));
    m_tx_manager->get_action(313)->setEnabled(is_node_import_enabled(false));
    m_tx_manager->get_action(312)->setEnabled(on_update_plugin_options());
    m_tx_manager->get_action(307)->setEnabled(on_update_node_group());
    m_tx_manager->get_action(329)->setEnabled(on_update_node_ungroup());
    m_tx_manager->get_action(314)->setEnabled(on_update_node_rename());
    m_tx_manager->get_action(310)->setEnabled(is_mnemonic_table_setup_enabled());
    // All three conditions must hold; without a trigger the data questions are not asked.
    m_tx_manager->get_action(299)->setEnabled(m_tx_manager->get_trigger() != nullptr
                                              && m_tx_manager->is_data_available(false, -1, nullptr)
                                              && m_tx_manager->is_data_mode(-1));
    // Enabling and ticking are separate, so a disabled entry can still show a tick. In Qt
    // setChecked emits toggled but not triggered, so updating the tick does not count as the user
    // choosing the entry.
    m_tx_manager->get_action(308)->setEnabled(on_update_invert_signal());
    // Ticked by the rows, not by the last choice of the entry.
    m_tx_manager->get_action(308)->setChecked(are_selected_signals_inverted());
    on_update_alignment();
    on_update_bus_order(311);
    on_update_bus_order(309);
}

// Asks for no focus itself; on_update_edit_menu calls it after its own focus tests.
void RURU_VIEW::on_update_data_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    m_tx_manager->get_action(301)->setEnabled(on_update_data_enable());
    m_tx_manager->get_action(300)->setEnabled(on_update_data_disable());
}
