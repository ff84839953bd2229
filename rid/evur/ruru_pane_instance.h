#pragma once
// The instance entry a per-instance pane was built for. The layout builds the panes anew when
// entries come or go, but hints queued before it does still reach the panes of an entry that
// went or moved to another index: such a pane reads nothing until it is built anew.

#include <QtGlobal>

class RURU_TX_MANAGER;

class RURU_PANE_INSTANCE {
public:
    RURU_PANE_INSTANCE(RURU_TX_MANAGER* manager, int instance);

    // Whether the entry at the pane's index is no longer the instance it was built for.
    bool is_gone() const;

private:
    // The instance at an entry as a value only compared, never followed; 0 for none.
    static quintptr key_of(RURU_TX_MANAGER* manager, int instance);

    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    quintptr m_key;
};
