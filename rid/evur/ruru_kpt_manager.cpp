#include "ruru_kpt_manager.h"

// Reads nothing yet: every query answers with empty lists.
RURU_KPT_MANAGER::RURU_KPT_MANAGER() = default;

RURU_KPT_MANAGER::~RURU_KPT_MANAGER() = default;

void RURU_KPT_MANAGER::get_state_machine_list(QStringList* state_machines)
{
    if (state_machines != nullptr)
        state_machines->clear();
}

void RURU_KPT_MANAGER::get_node_list(const QString&, QStringList* nodes)
{
    if (nodes != nullptr)
        nodes->clear();
}

void RURU_KPT_MANAGER::get_mnemonic_list(const QString&, QStringList* state_names, QStringList* patterns)
{
    if (state_names != nullptr)
        state_names->clear();
    if (patterns != nullptr)
        patterns->clear();
}

void RURU_KPT_MANAGER::dump() {}

bool RURU_KPT_MANAGER::is_database_loaded()
{
    return m_map_db != nullptr;
}
