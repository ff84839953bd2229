#include "ruru_pane_instance.h"

#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QWidget>

RURU_PANE_INSTANCE::RURU_PANE_INSTANCE(RURU_TX_MANAGER* manager, int instance)
    : m_tx_manager(manager), m_instance(instance), m_key(key_of(manager, instance))
{
}

bool RURU_PANE_INSTANCE::is_gone() const
{
    return m_key == 0 || key_of(m_tx_manager, m_instance) != m_key;
}

int RURU_PANE_INSTANCE::take_hint(const QWidget* pane, const QObject* sender, int hint)
{
    if (sender == m_tx_manager && !pane->isVisible()) {
        // The page of an instance shows its power-up trigger too.
        const int current = m_tx_manager->get_current_instance();
        const bool shown = current == m_instance
                           || (current == m_instance + 1 && m_tx_manager->is_powerup_trigger(current));
        if (!shown) {
            m_waiting |= hint;
            return 0;
        }
    }
    return hint | take_waiting();
}

int RURU_PANE_INSTANCE::take_waiting()
{
    const int waiting = m_waiting;
    m_waiting = 0;
    return waiting;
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
