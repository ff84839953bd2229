/*
 * Counts live allocations by tag: tracking one stores its pointer's tag and raises that tag's
 * count, and a free finds the tag by pointer and lowers the count. One mutex guards both maps,
 * since they must change together.
 */
#include "mem_alloc_sys.h"

#include "host_test.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct MEM_TABLE {
    std::mutex lock;
    std::unordered_map<const void*, std::string> tags;  // live pointer -> tag
    std::map<std::string, long> live;
};

MEM_TABLE& table()
{
    // Never deleted, so a free during static destruction still finds the table.
    static MEM_TABLE* s_table = new MEM_TABLE;
    return *s_table;
}

}  // namespace

MEM_INITIALIZER::MEM_INITIALIZER(const char* tag) : m_tag(tag)
{
    host_test::record_trace(std::string("mem_initializer ") + tag);
}

MEM_INITIALIZER::~MEM_INITIALIZER()
{
    host_test::record_trace(std::string("mem_finalizer ") + m_tag);
}

void mem_track_alloc(const char* tag, const char*, const void* p, std::size_t)
{
    auto& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.tags[p] = tag;
    ++t.live[tag];
}

void mem_track_free(const void* p)
{
    auto& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A pointer that is not tracked is ignored: MSG_BASE's destructor reports every message,
    // tracked or not.
    auto it = t.tags.find(p);
    if (it == t.tags.end())
        return;
    --t.live[it->second];
    t.tags.erase(it);
}

long MEM_MANAGER::live(const char* tag)
{
    auto& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.live.find(tag);
    return it == t.live.end() ? 0 : it->second;
}

bool MEM_MANAGER::check_memory_guards()
{
    // Allocations go through the system allocator, which the sanitizer build guards.
    return true;
}
