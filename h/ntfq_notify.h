#pragma once
// Host notifications: message ids by name, and targets that receive broadcasts.

class NTFQ_NOTIFY_TARGET;

typedef bool (NTFQ_NOTIFY_TARGET::*NTFQ_NOTIFY_FUNC)(unsigned long param, bool flag);

// One row of a target's notification table; a table ends with a row whose msg is 0.
// msg is writable: a module fills in host ids at load.
struct NTFQ_NOTIFY_MAP_ENTRY {
    unsigned msg;
    NTFQ_NOTIFY_FUNC func;
};

struct NTFQ_NOTIFY_MAP {
    const NTFQ_NOTIFY_MAP* (*base_map)();  // the base class's table, or null
    const NTFQ_NOTIFY_MAP_ENTRY* entries;
};

// Id of a named notification: from 0x8000, in first-request order, stable per name.
unsigned ntfq_get_message(const char* name);

// Registered with the host by its constructor and unregistered by its destructor; broadcasts
// walk its table, then the base tables.
class NTFQ_NOTIFY_TARGET {
public:
    NTFQ_NOTIFY_TARGET();
    virtual ~NTFQ_NOTIFY_TARGET();
    // Calls the first handler for msg in the target's table and then its base tables; false
    // when there is none.
    virtual bool on_ntfq_notify(unsigned msg, unsigned long param, bool flag);
    // The target's table; the base's own, m_notify_map, handles nothing.
    virtual const NTFQ_NOTIFY_MAP* get_notify_map() const { return &m_notify_map; }

    // The base table that a derived table names as its base_map.
    static const NTFQ_NOTIFY_MAP m_notify_map;
};

// Sends a notification to every registered target.
void ntfq_broadcast(unsigned msg, unsigned long param = 0, bool flag = false);
