#pragma once
// The node list and waveform view. For now only its host-notification handler.

#include "ntfq_notify.h"

class RURU_VIEW_NTFQ_HANDLER : public NTFQ_NOTIFY_TARGET {
public:
    // Host notifications the view handles; the first entry's id is filled in at load with
    // the host's id of "NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED".
    static NTFQ_NOTIFY_MAP_ENTRY m_notify_map_entries[];

    const NTFQ_NOTIFY_MAP* get_notify_map() const override;
    bool on_assignments_changed(unsigned long param, bool flag);
};
