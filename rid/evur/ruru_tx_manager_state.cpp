// The state-based trigger flow's operations on the manager: state count and names, flags and
// counters of the host trigger.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";
}

int RURU_TX_MANAGER::get_state_count(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : find_tx_trigger(instance);
    auto* object = trigger != nullptr
                       ? dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control())
                       : nullptr;
    return object != nullptr ? object->m_state_count : 1;
}

void RURU_TX_MANAGER::get_state_name(int state, QString* name, int instance)
{
    RURU_STATE_MACHINE_OBJECT* object = get_state_machine_object(instance);
    if (object == nullptr || name == nullptr)
        return;
    if (state >= 0 && state < object->m_state_names.size())
        *name = object->m_state_names.at(state);
    if (name->isEmpty())
        *name = QStringLiteral("ST%1").arg(state + 1);
}

const char* RURU_TX_MANAGER::get_flag_name(int index, int instance, int* initial_value)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return nullptr;
    }
    return trigger->get_flow_control_flag_at(index, initial_value);
}

int RURU_TX_MANAGER::get_counter_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return 0;
    }
    return trigger->get_flow_control_counter_count();
}

const char* RURU_TX_MANAGER::get_counter_name(int index, int instance, int* width, unsigned* initial_value)
{
    SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
    if (trigger == nullptr) {
        RURU_REPORT("tx_trigger != NULL", SOURCE);
        return nullptr;
    }
    return trigger->get_flow_control_counter_at(index, width, initial_value);
}
