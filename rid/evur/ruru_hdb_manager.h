#pragma once
// Reads state machines from the design hierarchy: flagged instances are the machines, and
// the bits named after a machine followed by ".state" among its parent's descendants are its
// one-hot state registers. Selection 0 reads the pre-synthesis hierarchy, any other the
// post-fitting one. The hierarchy's action point is held for the reader's whole life.

#include "ruru_base_manager.h"

#include "hdb_design.h"

class RURU_HDB_MANAGER : public RURU_BASE_MANAGER {
public:
    explicit RURU_HDB_MANAGER(int selection);
    ~RURU_HDB_MANAGER() override;
    RURU_HDB_MANAGER(const RURU_HDB_MANAGER&) = delete;
    RURU_HDB_MANAGER& operator=(const RURU_HDB_MANAGER&) = delete;

    void get_state_machine_list(QStringList* state_machines) override;
    void get_node_list(const QString& state_machine, QStringList* nodes) override;
    void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns) override;
    void dump() override;
    bool is_database_loaded() override;

    // The machines among the children of one parent.
    void get_state_machine_list(QStringList* state_machines, HDB_INSTANCE_NAME* parent);
    // The state register bits of one machine, in the hierarchy's order.
    void find_state_machine_nodes_in_hdb(const QString& state_machine, HDB_INSTANCE_NAME_LIST* nodes);
    // True when every name is in the hierarchy (an empty list is).
    bool verify_node_list(const QStringList& names);

private:
    HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE m_file_type;
    DBMUI_MANAGER* m_dbmui_manager = nullptr;
    HDB_ACTION_PT_INSTANCE* m_action_point_instance = nullptr;
    HDB_INSTANCE_NAME* m_action_point_root = nullptr;
};
