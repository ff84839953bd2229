// The resource estimate of an instance: fixed formulas over its widths, depth and levels.

#include "sdr_session.h"

int SDR_TX_SESSION::get_instance_ram_type_at(int index)
{
    SDR_TX_SIGNAL_SET* set = get_signal_set_at(index, false);
    return set != nullptr ? int(set->get_ram_type()) : -1;
}

int SDR_TX_SESSION::get_instance_ram_bits_usage_at(int index)
{
    // The same index picks a signal set here and a trigger below, so both must exist for a size to
    // be given.
    SDR_TX_SIGNAL_SET* set = get_signal_set_at(index, false);
    SDR_TX_TRIGGER* trigger = get_trigger_at(index, false);
    if (set == nullptr || trigger == nullptr)
        return 0;
    // One bit per data wire per sample: 32 wires at depth 1024 give 32768 bits.
    return trigger->get_data_wire_width() * set->get_sample_depth();
}

int SDR_TX_SESSION::get_instance_estimated_lcell_count_at(int index, int)
{
    SDR_TX_TRIGGER* trigger = get_trigger_at(index, false);
    if (trigger == nullptr)
        return 0;
    // With 4 trigger wires, 2 levels and 8 data wires this is 20 + 64 + 16 = 100.
    return 20 + 8 * trigger->get_trigger_wire_width() * trigger->get_trigger_level()
           + 2 * trigger->get_data_wire_width();
}
