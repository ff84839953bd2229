/*
 * Keeps the loaded design's partitions in one process-wide MANAGER and hands them out through the
 * IDU interfaces. idu_load fills it from a DESIGN_MODEL and idu_unload empties it, while
 * get_instance decides whether callers see it at all. Callers can change netlist types only
 * between begin_modify and end_modify; a change takes effect at once, and a cancelled end puts
 * back the types noted at the beginning.
 */
#include "idu_partition.h"

#include "design_state.h"
#include "host_test.h"

#include "../core/host_internal.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class PARTITION final : public IDU_PARTITION {
public:
    int m_id = 0;
    std::string m_name;
    std::string m_path;
    int m_type = 0;
    int m_netlist = NETLIST_SOURCE;
    bool m_locked = false;

    int get_id() const override { return m_id; }
    const char* get_name() const override { return m_name.c_str(); }
    const char* get_short_hpath() const override { return m_path.c_str(); }
    int get_partition_type() const override { return m_type; }
    int get_netlist_type() const override { return m_netlist; }
};

class PROJECT_INFO final : public IDU_PROJECT_INFO {
public:
    int m_mode = 0;
    int get_effective_incremental_compilation_mode() const override { return m_mode; }
};

bool is_netlist_type(int type)
{
    return type == IDU_PARTITION::NETLIST_EMPTY || type == IDU_PARTITION::NETLIST_SOURCE
           || type == IDU_PARTITION::NETLIST_POST_FIT || type == IDU_PARTITION::NETLIST_SYNTH;
}

class MANAGER final : public IDU_PARTITION_MANAGER {
public:
    bool m_present = false;
    bool m_removed = false;
    PROJECT_INFO m_info;
    std::vector<std::unique_ptr<PARTITION>> m_partitions;  // by id
    bool m_modifying = false;
    std::vector<int> m_before;  // netlist types when the modification began

    // Finds the caller's partition by address without dereferencing it, so a pointer that matches
    // no partition in the list gives null.
    PARTITION* own(IDU_PARTITION* p) const
    {
        for (const auto& q : m_partitions) {
            if (q.get() == p)
                return q.get();
        }
        return nullptr;
    }

    IDU_PROJECT_INFO* get_project_info() override { return &m_info; }
    int get_partition_count() const override { return int(m_partitions.size()); }

    IDU_PARTITION* get_partition_at(int index) const override
    {
        if (index < 0 || index >= int(m_partitions.size()))
            return nullptr;
        return m_partitions[std::size_t(index)].get();
    }

    // add sets each id to the list size before appending, so id and index are the same number;
    // removing or reordering single partitions would break this.
    IDU_PARTITION* get_partition_by_id(int id) const override { return get_partition_at(id); }

    IDU_PARTITION* get_partition_by_short_hpath(const char* path) const override
    {
        if (path == nullptr)
            return nullptr;
        for (const auto& p : m_partitions) {
            if (p->m_path == path)
                return p.get();
        }
        return nullptr;
    }

    bool begin_modify() override
    {
        // A second begin is refused, otherwise it would overwrite the noted types with ones
        // already changed.
        if (m_modifying)
            return false;
        m_modifying = true;
        m_before.clear();
        for (const auto& p : m_partitions)
            m_before.push_back(p->m_netlist);
        return true;
    }

    bool set_netlist_type(IDU_PARTITION* partition, int netlist_type) override
    {
        if (!m_modifying) {
            host_test::contract_warning("IDU_PARTITION_MANAGER::set_netlist_type outside begin_modify");
            return false;
        }
        PARTITION* p = own(partition);
        if (p == nullptr) {
            host_test::contract_warning("IDU_PARTITION_MANAGER::set_netlist_type: unknown partition");
            return false;
        }
        // A refusal leaves the modification open and the type as it was.
        if (p->m_locked || !is_netlist_type(netlist_type))
            return false;
        p->m_netlist = netlist_type;
        return true;
    }

    bool end_modify(bool cancel) override
    {
        if (!m_modifying)
            return false;
        m_modifying = false;
        if (cancel) {
            // Types are matched by index, which works because the list keeps its partitions during
            // a modification: a load or unload, which replaces them, also ends it.
            for (std::size_t i = 0; i < m_partitions.size() && i < m_before.size(); ++i)
                m_partitions[i]->m_netlist = m_before[i];
        }
        m_before.clear();
        return true;
    }
};

MANAGER& manager()
{
    static MANAGER* s_manager = new MANAGER;
    return *s_manager;
}

void add(const host_design::PARTITION_DECL& d)
{
    auto p = std::make_unique<PARTITION>();
    p->m_id = int(manager().m_partitions.size());
    p->m_name = d.name;
    p->m_path = d.path;
    p->m_type = d.type;
    p->m_netlist = d.netlist;
    p->m_locked = d.locked;
    manager().m_partitions.push_back(std::move(p));
}

void reset_test_state()
{
    manager().m_removed = false;
}

// The comma expression registers reset_test_state during static initialization and leaves true as
// the stored value.
[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_test_state), true);

}  // namespace

IDU_PARTITION_MANAGER* IDU_PARTITION_MANAGER::get_instance(int, bool, bool)
{
    MANAGER& m = manager();
    // m_present follows load and unload, m_removed is the test switch. Hiding keeps the
    // partitions, so clearing m_removed brings them back unchanged.
    return m.m_present && !m.m_removed ? &m : nullptr;
}

namespace host_design {

void idu_load(const DESIGN_MODEL& model)
{
    MANAGER& m = manager();
    // Partition pointers handed out before become invalid here, and a modification left open is
    // dropped without restoring anything.
    m.m_partitions.clear();
    m.m_modifying = false;
    m.m_removed = false;
    m.m_info.m_mode = model.incremental ? 2 : 0;
    // The top partition goes first and so gets id 0.
    add(model.top_partition);
    for (const PARTITION_DECL& d : model.partitions)
        add(d);
    m.m_present = true;
}

void idu_unload()
{
    MANAGER& m = manager();
    m.m_present = false;
    m.m_modifying = false;
    m.m_partitions.clear();
}

}  // namespace host_design

namespace host_test {

void remove_partition_manager()
{
    manager().m_removed = true;
}

}  // namespace host_test
