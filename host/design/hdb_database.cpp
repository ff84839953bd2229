/*
 * Builds an in-memory design database from a DESIGN_MODEL and serves lookups on it through the HDB
 * interfaces. HDB_DATABASE_BUILDER turns the declarations into a tree of HDB_INSTANCE_NAME
 * entries, applying the post-fitting drops, renames and marks on the way, and finishes with a copy
 * of each entry's children sorted by name. Name lookup, wildcard search and the descendant
 * iterator then walk that tree without changing it. DBMUI_MANAGER lends databases out as raw
 * pointers and records a shared_ptr for each loan, so an entry stays valid as long as some
 * shared_ptr to its database is left.
 */
#include "hdb_database.h"

#include "design_state.h"
#include "host_test.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

using host_design::DECLARATION;
using host_design::DESIGN_MODEL;
using host_design::HDB_DATABASE;
using host_design::POSTFIT_EDIT;

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// '*' matches any run of characters; everything else is literal.
bool wildcard_match(const char* pattern, const char* text)
{
    // star is the last '*' seen and resume the text position where its run currently ends. On a
    // mismatch the run grows by one character and matching restarts after the '*': for "*ab" on
    // "aab", 'b' fails against the second 'a', so the run becomes "a" and "ab" then matches. Only
    // the last '*' needs retrying, as an earlier one gains nothing from a longer run.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern == *text) {
            ++pattern;
            ++text;
        } else if (star != nullptr) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

}  // namespace

// Makes the entries of a database; the only code that touches their fields.
struct HDB_DATABASE_BUILDER {
    HDB_DATABASE& db;
    const DESIGN_MODEL& model;
    bool post;
    std::set<std::string> drops;
    std::set<std::string> untappable;
    std::map<std::string, std::string> renames;  // pre path -> new last component
    // Keyed by the path before any rename, because a declaration names its parent that way; a
    // lookup by m_path would miss the contents of a renamed instance.
    std::map<std::string, HDB_INSTANCE_NAME*> by_pre_path;

    static void destroy(HDB_INSTANCE_NAME* e) { delete e; }

    HDB_INSTANCE_NAME* make(HDB_INSTANCE_NAME* parent, const std::string& pre_path, std::string name, int kind,
                            unsigned flags, const DECLARATION* d, int decl)
    {
        // Only the last component is replaced. The path is composed from the parent's m_path, so
        // renaming instance a to b also turns a|x into b|x without an edit of its own.
        auto renamed = renames.find(pre_path);
        if (renamed != renames.end())
            name = renamed->second;
        HDB_INSTANCE_NAME* e = new HDB_INSTANCE_NAME;
        e->m_kind = kind;
        e->m_name = name;
        // Bus members are units of their own; a rename keeps the unit.
        e->m_unit = d != nullptr && pre_path == d->path ? d->unit : name;
        e->m_src = d == nullptr ? model.top_src : d->src;
        e->m_decl = decl;
        // Names are declared in the body of the entity of the instance that holds them.
        e->m_schema.m_entity = HDB_IDENTIFIER(parent == nullptr ? model.top : parent->m_unit);
        unsigned f = flags | HDB_INSTANCE_NAME_FLAG::EXISTS;
        if (post) {
            f |= HDB_INSTANCE_NAME_FLAG::POST_FITTING;
            if (untappable.count(pre_path))
                f |= HDB_INSTANCE_NAME_FLAG::UNTAPPABLE;
        }
        e->m_flags = HDB_INSTANCE_NAME_FLAG(f);
        e->m_parent = parent;
        if (parent == nullptr) {
            e->m_path = "|";
        } else {
            e->m_path = parent->m_parent == nullptr ? name : parent->m_path + "|" + name;
            // Position in m_children, taken before the push_back. The iterator steps to the next
            // sibling by it, so m_children must keep its order.
            e->m_index_in_parent = int(parent->m_children.size());
            parent->m_children.push_back(e);
            parent->m_child_index.emplace(name, e);
        }
        // Covers entries renamed through an ancestor too: with a renamed to b, m_origin[b|x] is
        // a|x.
        if (e->m_path != pre_path && parent != nullptr)
            db.m_origin[e->m_path] = pre_path;
        db.m_entries.push_back(e);
        by_pre_path[pre_path] = e;
        return e;
    }

    // The new name of a member whose bus was renamed: the bus's new name and its own index.
    std::string member_name(const HDB_INSTANCE_NAME* bus, const std::string& bus_pre_name,
                            const std::string& pre_name) const
    {
        return bus->m_name + pre_name.substr(bus_pre_name.size());
    }

    // Adds the whole bus, then each row and, for two dimensions, the row's bits. All become
    // children of the same parent; only m_members links a bus to its rows and a row to its bits.
    // An entry that still has a range gets kind 1, a single bit kind 0.
    void add_bus(HDB_INSTANCE_NAME* parent, const DECLARATION& d, int decl)
    {
        HDB_INSTANCE_NAME* bus = make(parent, d.path, d.name, 1, d.type_flag, &d, decl);
        bus->m_dimension = d.dims;
        for (int k = 0; k < d.dims; ++k) {
            bus->m_range[k][0] = d.range[k][0];
            bus->m_range[k][1] = d.range[k][1];
        }
        const bool untappable_bus = post && untappable.count(d.path) != 0;
        // Members follow the declared direction: 7 to 0 steps by -1 and 0 to 7 by 1. The end test
        // sits after the body, so the last index is included and a range of 3 to 3 yields one
        // member.
        const int step0 = d.range[0][0] >= d.range[0][1] ? -1 : 1;
        for (int i = d.range[0][0];; i += step0) {
            const std::string row_pre = d.path + "[" + std::to_string(i) + "]";
            const std::string row_name = member_name(bus, d.name, d.name + "[" + std::to_string(i) + "]");
            if (!drops.count(row_pre)) {
                const unsigned extra = untappable_bus ? HDB_INSTANCE_NAME_FLAG::UNTAPPABLE : 0u;
                HDB_INSTANCE_NAME* row =
                    make(parent, row_pre, row_name, d.dims == 1 ? 0 : 1, d.type_flag | extra, &d, decl);
                bus->m_members.push_back(row);
                if (d.dims == 2) {
                    row->m_dimension = 1;
                    row->m_range[0][0] = d.range[1][0];
                    row->m_range[0][1] = d.range[1][1];
                    const bool untappable_row = untappable_bus || (post && untappable.count(row_pre) != 0);
                    const int step1 = d.range[1][0] >= d.range[1][1] ? -1 : 1;
                    for (int j = d.range[1][0];; j += step1) {
                        const std::string bit_pre = row_pre + "[" + std::to_string(j) + "]";
                        if (!drops.count(bit_pre)) {
                            const unsigned more = untappable_row ? HDB_INSTANCE_NAME_FLAG::UNTAPPABLE : 0u;
                            // Built on row->m_name, so a bit follows a rename of its bus or of its
                            // row unless it has one of its own.
                            row->m_members.push_back(make(parent, bit_pre, row->m_name + "[" + std::to_string(j) + "]",
                                                          0, d.type_flag | more, &d, decl));
                        }
                        if (j == d.range[1][1])
                            break;
                    }
                }
            }
            if (i == d.range[0][1])
                break;
        }
    }

    void build(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE file_type)
    {
        db.m_file_type = file_type;
        db.m_top = model.top;
        if (post) {
            for (const POSTFIT_EDIT& e : model.postfit) {
                if (e.op == POSTFIT_EDIT::DROP)
                    drops.insert(e.name);
                else if (e.op == POSTFIT_EDIT::UNTAPPABLE)
                    untappable.insert(e.name);
                else
                    renames[e.name] = e.new_name;
            }
        }
        db.m_root = make(nullptr, "|", model.top, 2, 0, nullptr, -1);
        db.m_root->m_unit = model.top;
        db.m_root->m_schema.m_entity = HDB_IDENTIFIER(model.top);
        db.m_entities.push_back(std::make_unique<HDB_ENTITY>(model.top, model.top_src));
        for (std::size_t i = 0; i < model.decls.size(); ++i) {
            const DECLARATION& d = model.decls[i];
            if (drops.count(d.path) || !(post ? d.post_fitting : d.pre_synthesis))
                continue;
            HDB_INSTANCE_NAME* parent = db.m_root;
            if (!d.parent.empty()) {
                // Parents have to come before their contents in model.decls: a declaration whose
                // parent has no entry yet is skipped, and so in turn is everything below it.
                auto it = by_pre_path.find(d.parent);
                if (it == by_pre_path.end())
                    continue;  // a dropped instance takes its contents along
                parent = it->second;
            }
            switch (d.kind) {
            case host_design::DECL_BUS: add_bus(parent, d, int(i)); break;
            case host_design::DECL_INSTANCE: {
                HDB_INSTANCE_NAME* instance = make(parent, d.path, d.name, 2, 0, &d, int(i));
                db.m_entities.push_back(std::make_unique<HDB_ENTITY>(instance->m_unit, d.src));
                break;
            }
            case host_design::DECL_HIDDEN: make(parent, d.path, d.name, 5, 0, &d, int(i)); break;
            default: make(parent, d.path, d.name, 0, d.type_flag, &d, int(i)); break;
            }
        }
        // Done once all names and children are final. children_named does a binary search on this
        // copy, so a name or child changed later would need a new sort. m_children itself stays in
        // description order for the iterator.
        for (HDB_INSTANCE_NAME* e : db.m_entries) {
            e->m_children_by_name = e->m_children;
            std::stable_sort(e->m_children_by_name.begin(), e->m_children_by_name.end(),
                             [](const HDB_INSTANCE_NAME* a, const HDB_INSTANCE_NAME* b) { return a->m_name < b->m_name; });
        }
    }
};

namespace host_design {

std::shared_ptr<HDB_DATABASE> HDB_DATABASE::build(const DESIGN_MODEL& model, PDB_FILE_TYPE file_type)
{
    std::shared_ptr<HDB_DATABASE> db(new HDB_DATABASE);
    HDB_DATABASE_BUILDER builder{*db, model, file_type == PDB_FILE_TYPE_POST_FITTING, {}, {}, {}, {}};
    builder.build(file_type);
    return db;
}

// The database owns its entries, and their parent, child and member links are plain pointers into
// the same set, so entry pointers die with it.
HDB_DATABASE::~HDB_DATABASE()
{
    for (HDB_INSTANCE_NAME* e : m_entries)
        HDB_DATABASE_BUILDER::destroy(e);
}

HDB_INSTANCE_NAME* HDB_DATABASE::get_instance_name(const char* name) const
{
    if (name == nullptr || m_root == nullptr)
        return nullptr;
    const std::string n = name;
    const std::string prefix = m_top + "|";
    // Each pass tries the name as given and then without the top name in front. With top cpu,
    // cpu|alu|q is first searched from a child called cpu, then as alu|q. Both forms are tried
    // with exact case before case is ignored, so an exact match wins over one differing in case.
    for (bool ignore_case : {false, true}) {
        if (HDB_INSTANCE_NAME* e = m_root->find_in_descendants(n, ignore_case))
            return e;
        // Strictly longer, because cpu| alone would leave an empty path, and find_in_descendants
        // answers that with the root.
        if (n.size() > prefix.size()) {
            const std::string head = n.substr(0, prefix.size());
            if (ignore_case ? same_ignoring_case(head, prefix) : head == prefix) {
                if (HDB_INSTANCE_NAME* e = m_root->find_in_descendants(n.substr(prefix.size()), ignore_case))
                    return e;
            }
        }
    }
    return nullptr;
}

const HDB_ENTITY* HDB_DATABASE::find_entity(const char* name, bool ignore_case) const
{
    if (name == nullptr)
        return nullptr;
    // Instances of the same unit add entities of the same name; the first one added is returned.
    for (const auto& entity : m_entities)
        if (ignore_case ? same_ignoring_case(entity->get_name(), name) : entity->get_name() == name)
            return entity.get();
    return nullptr;
}

const char* HDB_DATABASE::find_assignment(int variable_type) const
{
    return variable_type == 289 ? m_top.c_str() : nullptr;
}

std::string HDB_DATABASE::origin_of(const std::string& path) const
{
    // Current names are checked before old ones. If a and b swapped names, m_origin maps b to a
    // and a to b, so path a gives b instead of counting as renamed away. The map holds renamed
    // paths only, so a path found on neither side stands for itself.
    auto it = m_origin.find(path);
    if (it != m_origin.end())
        return it->second;
    for (const auto& kv : m_origin) {
        if (kv.second == path)
            return std::string();  // renamed away: the old name is gone from this database
    }
    return path;
}

}  // namespace host_design

// ---- HDB_INSTANCE_NAME ----------------------------------------------------------------------

std::string HDB_INSTANCE_NAME::get_short_hpath(HDB_HPATH_FORMAT_TYPE) const
{
    return m_path;
}

std::string HDB_INSTANCE_NAME::get_hpath_to_root() const
{
    const HDB_INSTANCE_NAME* root = this;
    while (root->m_parent != nullptr)
        root = root->m_parent;
    return m_parent == nullptr ? root->m_name : root->m_name + "|" + m_path;
}

bool HDB_INSTANCE_NAME::get_range(int dimension, int* from, int* to) const
{
    if (dimension < 0 || dimension >= m_dimension)
        return false;
    if (from != nullptr)
        *from = m_range[dimension][0];
    if (to != nullptr)
        *to = m_range[dimension][1];
    return true;
}

bool HDB_INSTANCE_NAME::get_members(HDB_INSTANCE_NAME_LIST* members) const
{
    if (members == nullptr) {
        host_test::contract_warning("HDB_INSTANCE_NAME::get_members: null list");
        return false;
    }
    members->assign(m_members.begin(), m_members.end());
    return !m_members.empty();
}

HDB_INSTANCE_NAME* HDB_INSTANCE_NAME::find_in_descendants(const char* path, bool ignore_case) const
{
    if (path == nullptr)
        return nullptr;
    const std::string p = path;
    HDB_INSTANCE_NAME* at = const_cast<HDB_INSTANCE_NAME*>(this);
    if (p.empty())
        return at;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = p.find('|', start);
        const std::string part = p.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        auto it = at->m_child_index.find(part);
        HDB_INSTANCE_NAME* next = it == at->m_child_index.end() ? nullptr : it->second;
        // The index finds exact names only; ignoring case means comparing the children in turn.
        // The first fit in m_children order is taken for good, with no return to a sibling if a
        // later component is missing.
        if (next == nullptr && ignore_case) {
            for (HDB_INSTANCE_NAME* c : at->m_children) {
                if (same_ignoring_case(c->m_name, part)) {
                    next = c;
                    break;
                }
            }
        }
        if (next == nullptr)
            return nullptr;
        at = next;
        if (bar == std::string::npos)
            return at;
        start = bar + 1;
    }
}

int HDB_INSTANCE_NAME::find_descendants_matching_wildcard(const char* pattern, HDB_INSTANCE_NAME_LIST* found) const
{
    if (pattern == nullptr || found == nullptr) {
        host_test::contract_warning("HDB_INSTANCE_NAME::find_descendants_matching_wildcard: null argument");
        return 0;
    }
    // Every path below an entry starts with the entry's path, and every match starts with the
    // pattern's text before its first '*'. So only the children whose paths agree with that
    // text are searched, found by name instead of visiting every entry below this one.
    const std::string head(pattern, std::strcspn(pattern, "*"));
    int count = 0;
    auto search_all = [&](HDB_INSTANCE_NAME* top) {
        // The head only narrows the search, so each path is still matched in full. Whole subtrees
        // are walked because '*' also runs across '|': alu* matches alu|q.
        for (auto it = top->begin_descendant(); it != top->end_descendant(); ++it) {
            if (wildcard_match(pattern, (*it)->m_path.c_str())) {
                found->push_back(*it);
                ++count;
            }
        }
    };
    // The children of `at` whose names start with `prefix`, in description order.
    auto children_named = [](const HDB_INSTANCE_NAME* at, const std::string& prefix, bool whole) {
        std::vector<HDB_INSTANCE_NAME*> picked;
        // m_children_by_name is sorted by the same comparison, so names sharing the prefix stand
        // in one run that starts here, and the loop can stop at the first name without it.
        auto it = std::lower_bound(at->m_children_by_name.begin(), at->m_children_by_name.end(), prefix,
                                   [](const HDB_INSTANCE_NAME* e, const std::string& v) { return e->m_name < v; });
        for (; it != at->m_children_by_name.end() && (*it)->m_name.compare(0, prefix.size(), prefix) == 0; ++it) {
            if (!whole || (*it)->m_name.size() == prefix.size())
                picked.push_back(*it);
        }
        std::sort(picked.begin(), picked.end(), [](const HDB_INSTANCE_NAME* a, const HDB_INSTANCE_NAME* b) {
            return a->m_index_in_parent < b->m_index_in_parent;
        });
        return picked;
    };
    std::function<void(const HDB_INSTANCE_NAME*)> search_children = [&](const HDB_INSTANCE_NAME* at) {
        // The paths of the children of `at` are base + name.
        const std::string base = at->m_parent == nullptr ? std::string() : at->m_path + "|";
        // The whole head lies within the path to the children, so it agrees with all of them or
        // none: from entry alu with pattern a*, base is alu| and starts with a, so every child is
        // searched.
        if (head.size() <= base.size()) {
            if (base.compare(0, head.size(), head) == 0) {
                for (HDB_INSTANCE_NAME* child : at->m_children)
                    search_all(child);
            }
            return;
        }
        if (head.compare(0, base.size(), base) != 0)
            return;
        const std::string rest = head.substr(base.size());
        // For alu|re* from the root, rest is alu|re with bar at 3, so the search goes on below
        // alu; there base is alu|, rest is re, and the children starting with re are searched.
        const std::size_t bar = rest.find('|');
        if (bar == std::string::npos) {
            for (HDB_INSTANCE_NAME* child : children_named(at, rest, false))
                search_all(child);
            return;
        }
        // Names hold no '|': only below the child named up to it; that child's own path is
        // shorter than the head, so it cannot match.
        for (HDB_INSTANCE_NAME* child : children_named(at, rest.substr(0, bar), true))
            search_children(child);
    };
    search_children(this);
    return count;
}

// Preorder walk: an entry comes before its children. A null m_current marks the end, and stepping
// on from there changes nothing.
HDB_DESCENDANT_ITERATOR& HDB_DESCENDANT_ITERATOR::operator++()
{
    if (m_current == nullptr)
        return *this;
    if (!m_current->m_children.empty()) {
        m_current = m_current->m_children.front();
        return *this;
    }
    // Climb until an ancestor has a next sibling. Stopping at m_start keeps the walk from going on
    // to the siblings of the entry it started from.
    while (m_current != m_start) {
        HDB_INSTANCE_NAME* parent = m_current->m_parent;
        const std::size_t next = std::size_t(m_current->m_index_in_parent) + 1;
        if (next < parent->m_children.size()) {
            m_current = parent->m_children[next];
            return *this;
        }
        m_current = parent;
    }
    m_current = nullptr;
    return *this;
}

// ---- names and managers ---------------------------------------------------------------------

class HDB_CMP_MANAGER {};

HDB_CMP_MANAGER* hdb_get_cmp_manager()
{
    static HDB_CMP_MANAGER s_manager;
    return &s_manager;
}

HDB_NAME_MGR* hdb_get_ui_name_mgr()
{
    static HDB_NAME_MGR s_manager;
    return &s_manager;
}

// Ids count from 1 in the order of first request, 0 standing for null. They are keyed by path
// text, so entries with the same short path share an id across databases and reloads.
unsigned long HDB_NAME_MGR::get_iname_id(const HDB_INSTANCE_NAME* name)
{
    if (name == nullptr)
        return 0;
    static std::map<std::string, unsigned long>* s_ids = new std::map<std::string, unsigned long>;
    auto it = s_ids->find(name->get_short_hpath());
    if (it != s_ids->end())
        return it->second;
    const unsigned long id = s_ids->size() + 1;
    (*s_ids)[name->get_short_hpath()] = id;
    return id;
}

namespace {

// One loan: a client that borrows a database twice has two of these and must give it back twice.
struct BORROW {
    std::string client;
    std::shared_ptr<HDB_DATABASE> db;
};

// Borrowed action points keep their database alive, even across an unload.
std::vector<BORROW>& borrows()
{
    static std::vector<BORROW>* s_borrows = new std::vector<BORROW>;
    return *s_borrows;
}

}  // namespace

DBMUI_MANAGER* DBMUI_MANAGER::get_dbmui_manager(int)
{
    static DBMUI_MANAGER* s_manager = new DBMUI_MANAGER;
    return s_manager;
}

HDB_ACTION_PT_INSTANCE* DBMUI_MANAGER::get_hdb_cmp_action_pt_instance(const char* client,
                                                                      HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE file_type,
                                                                      bool, void*)
{
    if (client == nullptr) {
        host_test::contract_warning("get_hdb_cmp_action_pt_instance: null client");
        return nullptr;
    }
    std::shared_ptr<HDB_DATABASE> db = host_design::database(file_type);
    if (!db)
        return nullptr;
    // The shared_ptr stored here keeps the raw pointer returned below valid until the loan is
    // given back.
    borrows().push_back(BORROW{client, db});
    return db.get();
}

bool DBMUI_MANAGER::unget_hdb_cmp_action_pt_instance(HDB_ACTION_PT_INSTANCE** instance, const char* client)
{
    const std::string who = client != nullptr ? client : "";
    if (instance == nullptr || *instance == nullptr) {
        host_test::contract_warning("unget_hdb_cmp_action_pt_instance: null instance (" + who + ")");
        return false;
    }
    auto& b = borrows();
    // Client and database must both match, and one call ends one loan. On success the caller's
    // pointer is cleared, on failure it is kept.
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (it->client == who && it->db.get() == *instance) {
            *instance = nullptr;
            b.erase(it);  // may free a database unloaded meanwhile
            return true;
        }
    }
    host_test::contract_warning("unget_hdb_cmp_action_pt_instance: " + who + " does not hold this action point");
    return false;
}

const char* DBMUI_MANAGER::get_project_revision_name() const
{
    const DESIGN_MODEL* m = host_design::model();
    return m == nullptr ? nullptr : m->revision.c_str();
}

namespace host_test {

int hdb_outstanding(const std::string& client)
{
    // An empty client counts the loans of all clients.
    int n = 0;
    for (const BORROW& b : borrows()) {
        if (client.empty() || b.client == client)
            ++n;
    }
    return n;
}

}  // namespace host_test
