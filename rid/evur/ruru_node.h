#pragma once
// A handle on one row of an instance's shown node list (the manager's get_nodes(instance)):
// it keeps the manager, that list and the row index, owns nothing and cannot fail. A group
// row answers for its members: enabled when any member is, partial when they differ.

#include <QString>

class RURU_TX_MANAGER;
class SDR_TX_SIGNAL_NODES;

class RURU_NODE {
public:
    RURU_NODE(RURU_TX_MANAGER* manager, int node, int instance);

    int get_index() const { return m_node; }
    // The row's name as the list stores it ('|'-separated hierarchical path).
    QString get_name() const;
    // Whether the node is a storage-qualifier input of the list.
    bool is_storage_enabled(bool* partial) const;
    // Levels -3..-1 ask for the storage-qualifier enable, others for the trigger enable;
    // -4 asks for the plain trigger enable, whatever the levels use.
    bool is_trigger_enabled(bool* partial, int level) const;

private:
    bool is_group_row() const;
    // Calls `test` on each member of this group row; true when any member answers true.
    template <class TEST>
    bool any_member(bool* partial, TEST test) const;
    bool is_leaf_trigger_enabled(int row, int level) const;

    RURU_TX_MANAGER* m_tx_manager;
    SDR_TX_SIGNAL_NODES* m_nodes;
    int m_node;
    int m_instance;
};
