/*
 * Chooses one of two database readers at construction and passes each query on to it. Selection 0
 * gives a hierarchy reader made for this object, other values a keypoint reader that is either its
 * own or borrowed from the dialog. The destructor relies on the selection and the ownership flag
 * to tell these cases apart, so both must stay as the constructor left them.
 */
#include "ruru_database_manager.h"

#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_hdb_manager.h"
#include "ruru_kpt_manager.h"
#include "ruru_state_machine_dlg.h"

#include <QComboBox>

namespace {

const char* const SOURCE = "rid/evur/ruru_database_manager";

}  // namespace

RURU_DATABASE_MANAGER::RURU_DATABASE_MANAGER(int selection) : m_current_selection(selection)
{
    RURU_CHECK(this->m_current_selection != -1, SOURCE);
    if (m_current_selection == 0) {
        m_ruru_base_manager = mem_new_wrapper<RURU_HDB_MANAGER>("RURU", SOURCE, 0);
    } else {
        m_ruru_base_manager = mem_new_wrapper<RURU_KPT_MANAGER>("RURU", SOURCE);
        // Nobody else holds it: left alive, its keypoint databases would stay loaded.
        m_owns_kpt_manager = true;
    }
}

RURU_DATABASE_MANAGER::RURU_DATABASE_MANAGER(RURU_STATE_MACHINE_DLG* dialog)
{
    // Without a dialog or a combo box the selection is -1, as for a combo box with no current
    // item, and -1 is not 0, so it takes the keypoint branch.
    QComboBox* selector = dialog != nullptr ? dialog->get_netlist_combo_box() : nullptr;
    m_current_selection = selector != nullptr ? selector->currentIndex() : -1;
    RURU_CHECK(this->m_current_selection != -1, SOURCE);
    if (m_current_selection == 0) {
        m_ruru_base_manager = mem_new_wrapper<RURU_HDB_MANAGER>("RURU", SOURCE, 0);
        return;
    }
    if (dialog == nullptr) {
        m_ruru_base_manager = mem_new_wrapper<RURU_KPT_MANAGER>("RURU", SOURCE);
        m_owns_kpt_manager = true;
        return;
    }
    // The keypoint files are read once per dialog: the first post-fitting facade makes the
    // reader and hands it to the dialog.
    if (dialog->get_kpt_manager() == nullptr)
        dialog->set_kpt_manager(mem_new_wrapper<RURU_KPT_MANAGER>("RURU", SOURCE));
    // Borrowed, so the ownership flag stays false: with a dialog and selection 1, the destructor
    // frees nothing and the next facade finds the same reader.
    m_ruru_base_manager = dialog->get_kpt_manager();
}

RURU_DATABASE_MANAGER::~RURU_DATABASE_MANAGER()
{
    // A hierarchy reader is made afresh in both constructors, so selection 0 alone is enough to
    // free it.
    if (m_current_selection == 0 || m_owns_kpt_manager)
        mem_delete_wrapper(m_ruru_base_manager);
    m_ruru_base_manager = nullptr;
}

void RURU_DATABASE_MANAGER::get_state_machine_list(QStringList* state_machines)
{
    if (RURU_CHECK(this->m_ruru_base_manager != NULL, SOURCE))
        m_ruru_base_manager->get_state_machine_list(state_machines);
}

void RURU_DATABASE_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
    if (RURU_CHECK(this->m_ruru_base_manager != NULL, SOURCE))
        m_ruru_base_manager->get_node_list(state_machine, nodes);
}

void RURU_DATABASE_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names,
                                              QStringList* patterns)
{
    if (RURU_CHECK(this->m_ruru_base_manager != NULL, SOURCE))
        m_ruru_base_manager->get_mnemonic_list(state_machine, state_names, patterns);
}

void RURU_DATABASE_MANAGER::dump()
{
    if (RURU_CHECK(this->m_ruru_base_manager != NULL, SOURCE))
        m_ruru_base_manager->dump();
}

bool RURU_DATABASE_MANAGER::is_database_loaded()
{
    if (!RURU_CHECK(this->m_ruru_base_manager != NULL, SOURCE))
        return false;
    return m_ruru_base_manager->is_database_loaded();
}
