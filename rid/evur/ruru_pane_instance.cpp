#include "ruru_pane_instance.h"

#include "ruru_tx_manager.h"
#include "sdr_session.h"

RURU_PANE_INSTANCE::RURU_PANE_INSTANCE(RURU_TX_MANAGER* manager, int instance)
    : m_tx_manager(manager), m_instance(instance), m_key(key_of(manager, instance))
{
}

bool RURU_PANE_INSTANCE::is_gone() const
{
    return m_key == 0 || key_of(m_tx_manager, m_instance) != m_key;
}

quintptr RURU_PANE_INSTANCE::key_of(RURU_TX_MANAGER* manager, int instance)
{
    // A power-up trigger's entry shares its owner's instance but gets no panes: a pane whose
    // index now falls on one has lost its entry too.
    SDR_TX_SESSION* session = manager->get_tx_session();
    if (session == nullptr || instance < 0 || instance >= session->get_num_instances()
        || session->is_power_up_view(instance))
        return 0;
    return reinterpret_cast<quintptr>(session->get_instance_at(instance, false));
}
