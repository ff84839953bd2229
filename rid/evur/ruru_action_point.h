#pragma once
// The compiled design database as the manager's parts use it: the database manager, and an
// action point borrowed for one operation.

#include "hdb_design.h"
#include "ruru_assert.h"

// The design database's manager; a missing one is reported and null is returned.
inline DBMUI_MANAGER* ruru_get_dbmui_manager()
{
    DBMUI_MANAGER* dbmui_mgr = DBMUI_MANAGER::get_dbmui_manager(0);
    if (dbmui_mgr == nullptr)
        RURU_REPORT("dbmui_mgr != NULL", "rid/evur/ruru_tx_manager");
    return dbmui_mgr;
}

// Borrows a database's action point for one operation and gives it back. Without a manager,
// or when the database has no such point, get() is null.
class RURU_ACTION_POINT {
public:
    RURU_ACTION_POINT(DBMUI_MANAGER* manager, int file_type)
        : m_manager(manager),
          m_action_point(manager != nullptr ? manager->get_hdb_cmp_action_pt_instance(CLIENT, file_type, false, nullptr)
                                            : nullptr)
    {
    }
    ~RURU_ACTION_POINT()
    {
        if (m_action_point != nullptr)
            m_manager->unget_hdb_cmp_action_pt_instance(&m_action_point, CLIENT);
    }
    RURU_ACTION_POINT(const RURU_ACTION_POINT&) = delete;
    RURU_ACTION_POINT& operator=(const RURU_ACTION_POINT&) = delete;

    HDB_ACTION_PT_INSTANCE* get() const { return m_action_point; }

private:
    // The name the database keeps its lenders under.
    static constexpr const char* CLIENT = "ruru_tx_manager";

    DBMUI_MANAGER* m_manager;
    HDB_ACTION_PT_INSTANCE* m_action_point;
};
