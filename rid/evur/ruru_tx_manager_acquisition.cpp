// Acquisition status words per instance.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";

bool is_acquiring_word(int word)
{
    return word != 0 && word != 0x40000 && word != 0x80000;
}
}  // namespace

void RURU_TX_MANAGER::set_instance_acq_state(int instance, int state)
{
    if (instance == -1)
        instance = m_current_instance;
    if (!RURU_CHECK(instance >= 0 && instance < MAX_INSTANCES, SOURCE))
        return;
    m_acquisition_status[instance] = state & 0x1ffe000;
}

int RURU_TX_MANAGER::get_instance_acq_state(int instance) const
{
    if (instance == -1)
        instance = m_current_instance;
    if (instance < 0 || instance >= MAX_INSTANCES)
        return IDLE_STATUS;
    return m_acquisition_status[instance];
}

bool RURU_TX_MANAGER::is_instance_acquiring(int instance)
{
    if (is_empty())
        return false;
    return is_acquiring_word(get_instance_acq_state(instance));
}

bool RURU_TX_MANAGER::is_any_instance_acquiring()
{
    if (m_tx_session == nullptr)
        return false;
    const int count = m_tx_session->get_num_instances();
    for (int i = 0; i < count && i < MAX_INSTANCES; ++i) {
        if (is_acquiring_word(m_acquisition_status[i]))
            return true;
    }
    return false;
}

bool RURU_TX_MANAGER::is_incremental_compile()
{
    // Incremental compilation comes with the project's partition manager.
    return false;
}

void RURU_TX_MANAGER::open_plugin_mnemonic_tables()
{
}
