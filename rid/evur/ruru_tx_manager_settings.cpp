// Signal configuration and trigger settings read across the manager.

#include "ruru_tx_manager.h"

namespace {

// Storage qualifier type texts by host code.
constexpr const char* SQ_TYPE_STR[] = {
    "Continuous", "Conditional", "Start/Stop", "Transitional", "State-based", "Input port",
};

}  // namespace

bool RURU_TX_MANAGER::get_clock(QString* text, int instance)
{
    if (is_empty())
        return false;
    SDR_TX_SIGNAL_SET* set = get_signal_nodes(instance);
    if (set == nullptr)
        return false;
    const char* name = set->get_clock_name();
    if (text != nullptr)
        *text = name != nullptr ? QString::fromUtf8(name) : QString();
    return name != nullptr;
}

bool RURU_TX_MANAGER::get_storage_qualifier_type(QString* text, int instance)
{
    if (is_empty())
        return false;
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    if (trigger == nullptr)
        return false;
    const int code = trigger->get_storage_qualifier_type();
    if (code < 0 || code >= int(sizeof SQ_TYPE_STR / sizeof SQ_TYPE_STR[0]))
        return false;
    if (text != nullptr)
        *text = QString::fromLatin1(SQ_TYPE_STR[code]);
    return true;
}

bool RURU_TX_MANAGER::get_trigger_level(int* count, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (trigger == nullptr) {
        if (count != nullptr)
            *count = 0;
        return false;
    }
    if (count != nullptr)
        *count = trigger->get_trigger_level();
    return true;
}

bool RURU_TX_MANAGER::get_trigger_level(QString* text, int instance)
{
    int count = 0;
    const bool ok = get_trigger_level(&count, instance);
    if (text != nullptr)
        *text = ok ? QString::number(count) : QStringLiteral("1");
    return ok;
}

bool RURU_TX_MANAGER::is_disable_storage_qualifier_enabled(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr && trigger->is_storage_qualifier_disabled();
}

bool RURU_TX_MANAGER::is_sequential_mode(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger == nullptr || !trigger->is_state_machine_flow_control();
}

bool RURU_TX_MANAGER::is_segmented_acquisition_trigger(int pattern)
{
    // With segmented acquisition the last level starts each segment.
    if (m_tx_trigger == nullptr || !m_tx_trigger->is_segment_enabled())
        return false;
    return pattern == m_tx_trigger->get_trigger_level() - 1;
}
