#include "ruru_view.h"

NTFQ_NOTIFY_MAP_ENTRY RURU_VIEW_NTFQ_HANDLER::m_notify_map_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&RURU_VIEW_NTFQ_HANDLER::on_assignments_changed)},
    {0, nullptr},
};

const NTFQ_NOTIFY_MAP* RURU_VIEW_NTFQ_HANDLER::get_notify_map() const
{
    static const NTFQ_NOTIFY_MAP s_map = {nullptr, m_notify_map_entries};
    return &s_map;
}

bool RURU_VIEW_NTFQ_HANDLER::on_assignments_changed(unsigned long, bool)
{
    return true;
}
