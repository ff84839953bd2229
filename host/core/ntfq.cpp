/*
 * Numbers messages by name and passes each broadcast to the live notify targets. A target joins
 * the shared list when made and leaves it when destroyed; on a broadcast it looks the number up in
 * its own notify map and then along the base maps. No lock guards the list, so calls must not
 * overlap between threads.
 */
#include "ntfq_notify.h"

#include "host_test.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct NTFQ_STATE {
    std::map<std::string, unsigned> ids;
    unsigned next_id = 0x8000;
    std::vector<NTFQ_NOTIFY_TARGET*> targets;
};

NTFQ_STATE& ntfq()
{
    static NTFQ_STATE* s_state = new NTFQ_STATE;
    return *s_state;
}

}  // namespace

unsigned ntfq_get_message(const char* name)
{
    const std::string key = name ? name : "";
    host_test::record_trace("ntfq_get_message " + key);
    auto& s = ntfq();
    auto it = s.ids.find(key);
    if (it != s.ids.end())
        return it->second;
    // Numbers run upward from 0x8000, and a name keeps its number for the life of the process.
    const unsigned id = s.next_id++;
    s.ids[key] = id;
    return id;
}

namespace {

// An entry with message 0 ends a map's list.
const NTFQ_NOTIFY_MAP_ENTRY NO_ENTRIES[] = {{0, nullptr}};

}  // namespace

const NTFQ_NOTIFY_MAP NTFQ_NOTIFY_TARGET::m_notify_map = {nullptr, NO_ENTRIES};

NTFQ_NOTIFY_TARGET::NTFQ_NOTIFY_TARGET()
{
    ntfq().targets.push_back(this);
}

NTFQ_NOTIFY_TARGET::~NTFQ_NOTIFY_TARGET()
{
    auto& t = ntfq().targets;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

bool NTFQ_NOTIFY_TARGET::on_ntfq_notify(unsigned msg, unsigned long param, bool flag)
{
    for (const NTFQ_NOTIFY_MAP* map = get_notify_map(); map != nullptr;
         map = map->base_map ? map->base_map() : nullptr) {
        for (const NTFQ_NOTIFY_MAP_ENTRY* e = map->entries; e != nullptr && e->msg != 0; ++e) {
            // The first matching handler ends the search, even if it returns false.
            if (e->msg == msg && e->func != nullptr)
                return (this->*(e->func))(param, flag);
        }
    }
    return false;
}

void ntfq_broadcast(unsigned msg, unsigned long param, bool flag)
{
    // A handler may create or destroy targets: walk a copy and skip the ones gone since.
    const std::vector<NTFQ_NOTIFY_TARGET*> targets = ntfq().targets;
    // Targets made during the broadcast are not in the copy and miss this message.
    for (NTFQ_NOTIFY_TARGET* t : targets) {
        const auto& now = ntfq().targets;
        if (std::find(now.begin(), now.end(), t) != now.end())
            t->on_ntfq_notify(msg, param, flag);
    }
}
