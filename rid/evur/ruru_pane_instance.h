#pragma once
// The instance entry a per-instance pane was built for. The layout builds the panes anew when
// entries come or go, but hints queued before it does still reach the panes of an entry that
// went or moved to another index: such a pane reads nothing until it is built anew.
//
// It also keeps the hints of a pane whose instance is not the one shown: the panes of every
// instance page a user has looked at stay, and each refreshing on every hint would make a
// switch of instance cost as much as the pages shown so far. They act on what they missed once
// shown, or with the first hint that reaches them while their instance is the current one.

#include <QtGlobal>

class QObject;
class QWidget;
class RURU_TX_MANAGER;

class RURU_PANE_INSTANCE {
public:
    RURU_PANE_INSTANCE(RURU_TX_MANAGER* manager, int instance);

    // Whether the entry at the pane's index is no longer the instance it was built for.
    bool is_gone() const;

    // The hint a pane's on_update acts on: the one the manager sent joined by those that
    // waited, or 0 while the pane is off screen and its instance is not the current one (the
    // hint then waits). A call that is no hint of the manager's (the pane's own, a caller's)
    // never waits.
    int take_hint(const QWidget* pane, const QObject* sender, int hint);
    // The hints that waited (0: none), for the pane to act on as it is shown.
    int take_waiting();

private:
    // The instance at an entry as a value only compared, never followed; 0 for none.
    static quintptr key_of(RURU_TX_MANAGER* manager, int instance);

    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    quintptr m_key;
    int m_waiting = 0;
};
