// Node lists: rows, groups, edits, and the rules tying a trigger's list T to its signal set's
// list D (D follows T's capture types; linked groups mirror each other).

#include "sdr_facades.h"

#include <algorithm>
#include <unordered_set>

namespace sdr {

// Plain field-by-field comparison. A field that is missing from this list cannot make two rows
// differ, so a field added to the row needs a term here as well.
bool NODE_ROW::operator==(const NODE_ROW& o) const
{
    return name == o.name && alias == o.alias && table == o.table && debug_port == o.debug_port
           && signal_type == o.signal_type && link == o.link && kind == o.kind && tap == o.tap
           && capture == o.capture && gtype == o.gtype && invalid == o.invalid
           && lsb_to_msb == o.lsb_to_msb && inverted == o.inverted && sq_input == o.sq_input
           && transitional == o.transitional && cond == o.cond && pcond == o.pcond
           && plugin == o.plugin;
}

// Rebuilds the list into the shape the other functions rely on: a group row directly followed by
// at least one member, the last of them marked as last. Standalone, group, member, member,
// standalone, member comes out as standalone, group, member, last member, standalone, standalone.
// Group rows without members vanish, so the list can get shorter and indices taken before the call
// may no longer fit.
void normalise_rows(NODE_ROWS& rows)
{
    NODE_ROWS out;
    out.reserve(rows.size());
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n;) {
        if (is_group_kind(rows[i].kind)) {
            std::size_t j = i + 1;
            while (j < n && is_member_kind(rows[j].kind))
                ++j;
            if (j > i + 1) {
                out.push_back(std::move(rows[i]));
                for (std::size_t k = i + 1; k < j; ++k) {
                    // j is one past the run of members: for a group at 2 with members 3 to 5, j is
                    // 6 and only k = 5 gets the last-member mark. Old marks inside the run are
                    // overwritten, so callers may insert or remove members without caring which
                    // row was last.
                    rows[k].kind = k + 1 == j ? SDR_NODE_LAST_GROUP_MEMBER : SDR_NODE_GROUP_MEMBER;
                    out.push_back(std::move(rows[k]));
                }
            }
            i = j;
        } else {
            // A member row is only reached here when no group run above took it in, so it has no
            // owner and turns standalone.
            if (is_member_kind(rows[i].kind))
                rows[i].kind = SDR_NODE_STANDALONE;
            out.push_back(std::move(rows[i]));
            ++i;
        }
    }
    rows.swap(out);
}

// Answers the index one past the last member, so members are the half-open range group + 1 to the
// result. For a group without members that range is empty.
int group_end(const NODE_ROWS& rows, int group)
{
    int end = group + 1;
    while (end < int(rows.size()) && is_member_kind(rows[std::size_t(end)].kind))
        ++end;
    return end;
}

// Walks upwards over fellow members until it meets the group row. A standalone row on the way, or
// the top of the list, means the row has no group and gives -1. The row at `member` itself is not
// looked at, so the caller checks its kind first.
int group_of(const NODE_ROWS& rows, int member)
{
    for (int i = member - 1; i >= 0; --i) {
        const int kind = rows[std::size_t(i)].kind;
        if (is_group_kind(kind))
            return i;
        if (!is_member_kind(kind))
            return -1;
    }
    return -1;
}

namespace {

bool valid_display_type(int type)
{
    // A plain range test: it depends on the display types being numbered without foreign values
    // between these two ends, and it accepts SDR_GTYPE_INVALID itself.
    return type >= SDR_GTYPE_MNEMONICS && type <= SDR_GTYPE_INVALID;
}

// Exact, case-sensitive match that answers the first hit. Groups and leaves are looked up apart,
// so a group and a wire that share a name are never mixed up.
int find_group_named(const NODE_ROWS& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (is_group_kind(rows[i].kind) && rows[i].name == name)
            return int(i);
    return -1;
}

int find_leaf_named(const NODE_ROWS& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!is_group_kind(rows[i].kind) && rows[i].name == name)
            return int(i);
    return -1;
}

// Every node row of that name in the lists (a wire may stand in a list more than once);
// groups of the name are left alone.
template <class APPLY>
void apply_to_nodes_named(const std::vector<NODE_ROWS*>& lists, const std::string& name, APPLY apply)
{
    for (NODE_ROWS* o : lists)
        for (NODE_ROW& x : *o)
            if (!is_group_kind(x.kind) && x.name == name)
                apply(x);
}

// The group of that name in each of the lists that has one.
template <class APPLY>
void apply_to_group_named(const std::vector<NODE_ROWS*>& lists, const std::string& name, APPLY apply)
{
    for (NODE_ROWS* o : lists) {
        const int g = find_group_named(*o, name);
        if (g >= 0)
            apply((*o)[std::size_t(g)]);
    }
}

// A row as the data list keeps it: the trigger-only fields at their defaults.
NODE_ROW data_copy(const NODE_ROW& r)
{
    // The kind, link flags and capture type come along unchanged. Callers set the kind afterwards,
    // since it depends on where the copy ends up.
    NODE_ROW d = r;
    d.cond.fill(SDR_COND_DONT_CARE);
    d.pcond.fill(SDR_COND_DONT_CARE);
    d.sq_input = false;
    d.transitional = false;
    return d;
}

// Removes group rows left without members; returns how many of them lay before `pos`.
int drop_empty_groups(NODE_ROWS& rows, int pos)
{
    int before = 0;
    NODE_ROWS out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // In a well-formed list a group's first member stands right below it, so looking at the
        // next row is enough to tell an empty group.
        const bool empty_group = is_group_kind(rows[i].kind)
                                 && (i + 1 >= rows.size() || !is_member_kind(rows[i + 1].kind));
        if (empty_group) {
            // Only groups above `pos` shift it. With an empty group at 1 and `pos` 3 the answer is
            // 1, and the caller goes on with 2; an empty group at or after `pos` is dropped
            // without being counted.
            if (int(i) < pos)
                ++before;
            continue;
        }
        out.push_back(std::move(rows[i]));
    }
    rows.swap(out);
    return before;
}

// Puts a block of rows at `pos` of a list that no longer holds them. With `join` the block
// becomes part of the group at that place. Returns the index after the block, or -1.
int place_block(NODE_ROWS& rows, NODE_ROWS block, int pos, bool join)
{
    // Taking a block out can leave its old group without members. Such groups go first, and `pos`
    // is corrected by those that lay above it; otherwise the block could be put one row too low or
    // join a group about to vanish.
    pos -= drop_empty_groups(rows, pos);
    const int size = int(rows.size());
    pos = std::clamp(pos, 0, size);
    int target_group = -1;
    // The place counts as part of a group when it is on one of its members or directly after its
    // last one. With a group at 1 and members 2 and 3, positions 2, 3 and 4 all join it, while
    // position 1 lies before the group row and does not.
    if (join) {
        if (pos < size && is_member_kind(rows[std::size_t(pos)].kind))
            target_group = group_of(rows, pos);
        else if (pos > 0 && is_group_kind(rows[std::size_t(pos - 1)].kind))
            target_group = pos - 1;
        else if (pos > 0 && is_member_kind(rows[std::size_t(pos - 1)].kind))
            target_group = group_of(rows, pos - 1);
    }
    if (target_group >= 0) {
        // This test comes before any row is inserted or changed in kind. The copy and move
        // functions pass a working copy and swap it in only on success, so -1 leaves their real
        // list as it was.
        for (const NODE_ROW& r : block)
            if (is_group_kind(r.kind))
                return -1;  // groups do not nest
        // The plain member mark is provisional; normalise_rows() below finds out which row of the
        // enlarged group is the last.
        for (NODE_ROW& r : block)
            r.kind = SDR_NODE_GROUP_MEMBER;
    } else {
        // Never land between the members of a group.
        if (pos < size && is_member_kind(rows[std::size_t(pos)].kind))
            pos = group_of(rows, pos);
        // Members whose own group row is not in the block lose their membership. A block of
        // member, group, member becomes standalone, group, member. Left as a member, the first row
        // would be taken in by a group that ends right above `pos`.
        bool in_group = false;
        for (NODE_ROW& r : block) {
            if (is_group_kind(r.kind))
                in_group = true;
            else if (!is_member_kind(r.kind))
                in_group = false;
            else if (!in_group)
                r.kind = SDR_NODE_STANDALONE;
        }
    }
    const int count = int(block.size());
    rows.insert(rows.begin() + pos, std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));
    normalise_rows(rows);
    return pos + count;
}

// Removes the group row and leaves its members in place as standalone rows: left as members,
// they would join a group right above.
void dissolve_group(NODE_ROWS& rows, int group)
{
    const int end = group_end(rows, group);
    for (int i = group + 1; i < end; ++i)
        rows[std::size_t(i)].kind = SDR_NODE_STANDALONE;
    rows.erase(rows.begin() + group);
}

// The bus a node's name says it is a bit of ("dp|sum" for "dp|sum[3]"), or "" for a name
// without a bit index.
std::string bus_of(const std::string& name)
{
    // The last bracket pair decides, so "m[1][2]" belongs to "m[1]". "[3]" has no bus in front,
    // "a[]" no index and "a[3:0]" something other than digits between the brackets, and all three
    // give "".
    if (name.empty() || name.back() != ']')
        return std::string();
    const std::string::size_type open = name.rfind('[');
    if (open == std::string::npos || open == 0 || open + 2 >= name.size()
        || !std::all_of(name.begin() + std::ptrdiff_t(open) + 1, name.end() - 1,
                        [](char c) { return c >= '0' && c <= '9'; }))
        return std::string();
    return name.substr(0, open);
}

// The name a new group gets: its members' bus when every member is a bit of that one bus
// ("dp|sum" for "dp|sum[3]" .. "dp|sum[1]"), else its first member's own name, so that no
// group is taken for a bus it is not; where a row of the lists already has that name, the
// first of "NAME (2)", "NAME (3)", ... that none has, so that no node and no other group
// shares it.
std::string new_group_name(const NODE_ROWS& rows, int first, int last, const std::vector<const NODE_ROWS*>& lists)
{
    std::string base = bus_of(rows[std::size_t(first)].name);
    // The loop starts at `first` itself and stops once one member names another bus or none.
    // "a[1]" with "a[0]" keeps "a", while "a[1]" with "b" clears the base and falls back to
    // "a[1]".
    for (int i = first; i <= last && !base.empty(); ++i)
        if (bus_of(rows[std::size_t(i)].name) != base)
            base.clear();
    if (base.empty())
        base = rows[std::size_t(first)].name;
    std::unordered_set<std::string> taken;
    for (const NODE_ROWS* list : lists)
        for (const NODE_ROW& r : *list)
            taken.insert(r.name);
    std::string name = base;
    // Group_node() passes its own list among the lists, so a base taken from the first member's
    // name is always taken already: a group starting with "clk" becomes "clk (2)", or "clk (3)" if
    // that exists too. The set of names is finite, so the loop ends.
    for (int n = 2; taken.count(name) != 0; ++n)
        name = base + " (" + std::to_string(n) + ")";
    return name;
}

// Takes the leaf rows of these names out of `rows` (the first standalone or member row of each
// name not taken yet, in the order of the names), leaving the groups they stood in with their
// other members; answers the rows taken and where the first of them stood, -1 when none was.
NODE_ROWS take_leaves(NODE_ROWS& rows, const std::vector<std::string>& names, int* first)
{
    std::vector<int> at;
    for (const std::string& n : names) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const NODE_ROW& x = rows[i];
            // Rows already picked are skipped, so a name that occurs twice in `names` takes two
            // different rows: {a, a} with "a" at 1 and 4 picks both. A name with no row left is
            // passed over silently.
            if (!is_group_kind(x.kind) && x.name == n && std::find(at.begin(), at.end(), int(i)) == at.end()) {
                at.push_back(int(i));
                break;
            }
        }
    }
    NODE_ROWS taken;
    *first = at.empty() ? -1 : *std::min_element(at.begin(), at.end());
    for (int i : at)
        taken.push_back(rows[std::size_t(i)]);
    // Erasing from the highest index down keeps the lower indices valid. The rows were copied in
    // the order of the names before this, and `*first` still counts in the list as it was before
    // the erasing.
    std::vector<int> sorted = at;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int i : sorted)
        rows.erase(rows.begin() + i);
    return taken;
}

// Reorders the members of the same-named group in `other` to follow `rows`' member order.
void mirror_member_order(const NODE_ROWS& rows, int group, NODE_ROWS& other)
{
    const int og = find_group_named(other, rows[std::size_t(group)].name);
    if (og < 0)
        return;
    const int end = group_end(rows, group);
    // Maps each member name to its index in `rows`; emplace keeps the first index when a name
    // occurs more than once.
    std::unordered_map<std::string, int> order;
    for (int i = group + 1; i < end; ++i)
        order.emplace(rows[std::size_t(i)].name, i);
    const int oend = group_end(other, og);
    std::vector<NODE_ROW> members(std::make_move_iterator(other.begin() + og + 1),
                                  std::make_move_iterator(other.begin() + oend));
    // Names that `rows` does not have in the group get the key `end`, higher than any real index,
    // and go last. The stable sort keeps their order among themselves: with b, a as the model,
    // members a, x, b become b, a, x.
    std::stable_sort(members.begin(), members.end(), [&](const NODE_ROW& a, const NODE_ROW& b) {
        auto ia = order.find(a.name);
        auto ib = order.find(b.name);
        const int ka = ia == order.end() ? end : ia->second;
        const int kb = ib == order.end() ? end : ib->second;
        return ka < kb;
    });
    std::move(members.begin(), members.end(), other.begin() + og + 1);
    // The last-member mark travels with its row during the sort, so it has to be set anew for the
    // new order.
    normalise_rows(other);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

template <class B>
NODE_ROWS& SDR_NODES_FACADE<B>::rows()
{
    // The facade serves both lists: with a trigger set it edits T, otherwise D of the signal set.
    // Every other method goes through rows(), or tests m_trigger where the two lists need
    // different handling.
    return m_trigger ? m_trigger->state().rows : m_set->state().rows;
}

template <class B>
const NODE_ROWS& SDR_NODES_FACADE<B>::rows() const
{
    return m_trigger ? m_trigger->state().rows : m_set->state().rows;
}

// From a trigger this is just the signal set's list; from the signal set it is the list of each of
// its triggers. The list being edited is never among them. The pointers refer to the live lists,
// so writing through them is what does the mirroring.
template <class B>
std::vector<NODE_ROWS*> SDR_NODES_FACADE<B>::other_lists()
{
    std::vector<NODE_ROWS*> lists;
    if (m_trigger) {
        lists.push_back(&m_set->state().rows);
    } else {
        for (const auto& t : m_set->triggers())
            lists.push_back(&t->state().rows);
    }
    return lists;
}

template <class B>
void SDR_NODES_FACADE<B>::lists_changed()
{
    // The signal set is told in both cases, also when the edit was made in a trigger's list. Call
    // this after the last row change, so that the set sees the finished lists.
    m_set->rows_changed();
}

template <class B>
bool SDR_NODES_FACADE<B>::check(int node, const char* what) const
{
    // The index is tested against the list this facade edits. The accessors lean on this: after a
    // bad index they return a neutral value such as "", false or -1 instead of touching a row.
    if (node >= 0 && node < int(rows().size()))
        return true;
    contract(std::string(what) + ": bad node index " + std::to_string(node) + " in "
             + (m_trigger ? "trigger " : "signal set ") + this->get_name());
    return false;
}

// The pointer goes straight into the vector. Inserting, erasing or normalising rows makes it
// stale, so methods that do this copy the name or flags they still need beforehand.
template <class B>
const NODE_ROW* SDR_NODES_FACADE<B>::row(int node, const char* what) const
{
    return check(node, what) ? &rows()[std::size_t(node)] : nullptr;
}

template <class B>
NODE_ROW* SDR_NODES_FACADE<B>::row(int node, const char* what)
{
    return check(node, what) ? &rows()[std::size_t(node)] : nullptr;
}

// Unlike find_leaf_named(), this also matches group rows. With duplicate names it answers the
// topmost row, and a null name gives -1 without a report.
template <class B>
int SDR_NODES_FACADE<B>::find_node(const char* name) const
{
    if (name == nullptr)
        return -1;
    const NODE_ROWS& r = rows();
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name)
            return int(i);
    return -1;
}

template <class B>
const char* SDR_NODES_FACADE<B>::get_node_name(int node) const
{
    const NODE_ROW* r = row(node, "get_node_name");
    return r ? r->name.c_str() : "";
}

template <class B>
SDR_DATA_NODE_DISPLAY_TYPE SDR_NODES_FACADE<B>::get_node_display_type(int node) const
{
    const NODE_ROW* r = row(node, "get_node_display_type");
    return r ? SDR_DATA_NODE_DISPLAY_TYPE(r->kind) : SDR_NODE_STANDALONE;
}

template <class B>
SDR_DATA_SIGNAL_TYPE SDR_NODES_FACADE<B>::get_signal_type(int node) const
{
    const NODE_ROW* r = row(node, "get_signal_type");
    return r ? SDR_DATA_SIGNAL_TYPE(r->signal_type) : SDR_STYPE_UNKNOWN;
}

template <class B>
SDR_DATA_WIRE_TAP_MODE SDR_NODES_FACADE<B>::get_tap_mode(int node) const
{
    const NODE_ROW* r = row(node, "get_tap_mode");
    return r ? SDR_DATA_WIRE_TAP_MODE(r->tap) : SDR_TAP_PRE_SYNTHESIS;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_tap_mode(int node, SDR_DATA_WIRE_TAP_MODE mode)
{
    NODE_ROW* r = row(node, "set_tap_mode");
    if (r == nullptr)
        return false;
    if (mode != SDR_TAP_PRE_SYNTHESIS && mode != SDR_TAP_POST_FITTING) {
        contract("set_tap_mode: bad tap mode " + std::to_string(int(mode)));
        return false;
    }
    r->tap = std::uint8_t(mode);
    // A wire has one tap point, so the mode goes to every row of that name in the other lists. In
    // its own list only the given row changes, and a group row passes nothing on to its members or
    // to the other lists.
    if (!is_group_kind(r->kind))
        apply_to_nodes_named(other_lists(), r->name, [&](NODE_ROW& x) { x.tap = std::uint8_t(mode); });
    lists_changed();
    return true;
}

template <class B>
SDR_DATA_WIRE_CAPTURE_TYPE SDR_NODES_FACADE<B>::get_capture_type(int node) const
{
    const NODE_ROW* r = row(node, "get_capture_type");
    return r ? SDR_DATA_WIRE_CAPTURE_TYPE(r->capture) : SDR_CAPTURE_NONE;
}

// One data-captured row is enough, because a wire may stand in the list several times. Groups are
// skipped: their capture value does not speak for a wire.
template <class B>
bool SDR_NODES_FACADE<B>::name_data_captured(const std::string& name) const
{
    for (const NODE_ROW& r : rows())
        if (!is_group_kind(r.kind) && r.name == name && is_data_capture(r.capture))
            return true;
    return false;
}

// Puts one wire of a trigger's list into the data list, and does nothing when a leaf of that name
// is there already. A standalone wire goes to the end; a group member goes into the data group of
// the same name, which is created at the end if it does not exist.
template <class B>
void SDR_NODES_FACADE<B>::add_to_data(const NODE_ROWS& t, int node)
{
    NODE_ROWS& d = m_set->state().rows;
    const NODE_ROW& src = t[std::size_t(node)];
    if (find_leaf_named(d, src.name) >= 0)
        return;
    NODE_ROW copy = data_copy(src);
    const int tg = is_member_kind(src.kind) ? group_of(t, node) : -1;
    if (tg < 0) {
        copy.kind = SDR_NODE_STANDALONE;
        d.push_back(std::move(copy));
    } else {
        const int dg = find_group_named(d, t[std::size_t(tg)].name);
        if (dg < 0) {
            // The group comes along, so the data list shows the bus too.
            NODE_ROW g = data_copy(t[std::size_t(tg)]);
            g.kind = SDR_NODE_GROUP_EXPANDED;
            // The new group has exactly this one member, so it is marked as the last at once and
            // the list needs no normalising in this branch.
            copy.kind = SDR_NODE_LAST_GROUP_MEMBER;
            d.push_back(std::move(g));
            d.push_back(std::move(copy));
        } else {
            // Among the members in the trigger list's order.
            const int tend = group_end(t, tg);
            std::unordered_map<std::string, int> tpos;
            for (int i = tg + 1; i < tend; ++i)
                tpos.emplace(t[std::size_t(i)].name, i);
            const int dend = group_end(d, dg);
            int at = dend;
            // The wire goes before the first data member that stands further down in the trigger's
            // group. With s3, s2, s1 at 4, 5, 6 in T and s3, s1 in D, adding s2 finds s1 at 6 > 5
            // and lands between them. Data members unknown to the trigger's group are stepped
            // over, and without a hit the wire goes to the group's end.
            for (int i = dg + 1; i < dend; ++i) {
                auto it = tpos.find(d[std::size_t(i)].name);
                if (it != tpos.end() && it->second > node) {
                    at = i;
                    break;
                }
            }
            copy.kind = SDR_NODE_GROUP_MEMBER;
            d.insert(d.begin() + at, std::move(copy));
            normalise_rows(d);
        }
    }
    m_set->rows_changed();
}

template <class B>
void SDR_NODES_FACADE<B>::remove_from_data_if_unused(const std::string& name)
{
    // Acts only for a trigger facade. Callers change or erase the trigger row first, so that this
    // test sees the new state; called earlier, it would still find the old capture type and keep
    // the data row.
    if (m_trigger == nullptr || name_data_captured(name))
        return;
    NODE_ROWS& d = m_set->state().rows;
    const std::size_t before = d.size();
    d.erase(std::remove_if(d.begin(), d.end(),
                           [&](const NODE_ROW& r) { return !is_group_kind(r.kind) && r.name == name; }),
            d.end());
    if (d.size() != before) {
        // Removing a wire can take away a group's last-marked member or its only one; this sets
        // the mark again or drops the group.
        normalise_rows(d);
        m_set->rows_changed();
    }
}

template <class B>
bool SDR_NODES_FACADE<B>::set_capture_type(int node, SDR_DATA_WIRE_CAPTURE_TYPE type)
{
    if (m_trigger == nullptr) {
        contract("set_capture_type: capture types belong to the trigger's list");
        return false;
    }
    NODE_ROW* r = row(node, "set_capture_type");
    if (r == nullptr)
        return false;
    if (type < SDR_CAPTURE_DATA || type > SDR_CAPTURE_NONE) {
        contract("set_capture_type: bad capture type " + std::to_string(int(type)));
        return false;
    }
    // The old state has to be read before the overwrite: only a change from not captured to
    // captured, or the reverse, adds or removes a data row. Going from data to data-and-trigger
    // leaves D's rows in place.
    const bool was_data = is_data_capture(r->capture);
    r->capture = std::uint8_t(type);
    // A group row just stores the value. Its members keep their own capture types and the data
    // list is not touched.
    if (is_group_kind(r->kind))
        return true;
    const std::string name = r->name;
    if (!was_data && is_data_capture(type))
        add_to_data(rows(), node);
    else if (was_data && !is_data_capture(type))
        remove_from_data_if_unused(name);
    for (NODE_ROW& x : m_set->state().rows)
        if (!is_group_kind(x.kind) && x.name == name)
            x.capture = std::uint8_t(type);
    lists_changed();
    return true;
}

template <class B>
const char* SDR_NODES_FACADE<B>::get_node_alias(int node) const
{
    const NODE_ROW* r = row(node, "get_node_alias");
    return r ? r->alias.c_str() : "";
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_alias(int node, const char* alias)
{
    NODE_ROW* r = row(node, "set_node_alias");
    if (r == nullptr)
        return false;
    const std::string text = alias ? alias : "";
    const NODE_ROWS& list = rows();
    if (!text.empty()) {
        // Aliases are unique within a list, group rows included, and the test runs before anything
        // is written, so a refusal changes nothing. The empty alias is exempt: any number of rows
        // may have none, and a null pointer clears the alias too.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (int(i) != node && list[i].alias == text)
                return false;
    }
    r->alias = text;
    if (!is_group_kind(r->kind)) {
        // The same wire shows the alias in the other list too, where it does not clash.
        const std::string name = r->name;
        for (NODE_ROWS* o : other_lists()) {
            const int at = find_leaf_named(*o, name);
            if (at < 0)
                continue;
            bool clash = false;
            // For an empty alias the loop does not run, so clearing always reaches the other list.
            // A clash there only skips that list; the call still succeeds for this one.
            for (std::size_t i = 0; i < o->size() && !text.empty(); ++i)
                clash = clash || (int(i) != at && (*o)[i].alias == text);
            if (!clash)
                (*o)[std::size_t(at)].alias = text;
        }
    }
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::is_node_invalid(int node) const
{
    const NODE_ROW* r = row(node, "is_node_invalid");
    return r && r->invalid;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_invalid(int node, bool invalid)
{
    NODE_ROW* r = row(node, "set_node_invalid");
    if (r == nullptr)
        return false;
    r->invalid = invalid;
    if (!is_group_kind(r->kind))
        apply_to_nodes_named(other_lists(), r->name, [&](NODE_ROW& x) { x.invalid = invalid; });
    return true;
}

template <class B>
SDR_DATA_GROUP_DISPLAY_TYPE SDR_NODES_FACADE<B>::get_node_group_display_type(int node) const
{
    const NODE_ROW* r = row(node, "get_node_group_display_type");
    return r ? SDR_DATA_GROUP_DISPLAY_TYPE(r->gtype) : SDR_GTYPE_INVALID;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    NODE_ROW* r = row(node, "set_node_group_display_type");
    if (r == nullptr)
        return false;
    if (!valid_display_type(type)) {
        contract("set_node_group_display_type: bad display type " + std::to_string(int(type)));
        return false;
    }
    r->gtype = std::uint8_t(type);
    // A group shown through a plug-in gets its binding; another type keeps it, so that
    // switching back finds the table again.
    if (type == SDR_GTYPE_PLUGIN && is_group_kind(r->kind))
        r->plugin.make();
    // Display settings pass to the group of the same name only under SDR_LINK_PROPERTIES. The
    // counterpart needs its own binding for a plug-in display, hence the second make().
    if (is_group_kind(r->kind) && (r->link & SDR_LINK_PROPERTIES)) {
        apply_to_group_named(other_lists(), r->name, [&](NODE_ROW& g) {
            g.gtype = std::uint8_t(type);
            if (type == SDR_GTYPE_PLUGIN)
                g.plugin.make();
        });
    }
    return true;
}

template <class B>
SDR_TX_PLUGIN_MNEMONICS_INFO* SDR_NODES_FACADE<B>::get_mnemonics_plugin_info(int node)
{
    NODE_ROW* r = row(node, "get_mnemonics_plugin_info");
    // A leaf row gives null just like a bad index, so callers have to test the result.
    return r != nullptr && is_group_kind(r->kind) ? r->plugin.get() : nullptr;
}

template <class B>
bool SDR_NODES_FACADE<B>::get_node_lsb_to_msb(int node) const
{
    const NODE_ROW* r = row(node, "get_node_lsb_to_msb");
    return r && r->lsb_to_msb;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_lsb_to_msb(int node, bool lsb_to_msb)
{
    NODE_ROW* r = row(node, "set_node_lsb_to_msb");
    if (r == nullptr)
        return false;
    r->lsb_to_msb = lsb_to_msb;
    if (is_group_kind(r->kind) && (r->link & SDR_LINK_PROPERTIES)) {
        apply_to_group_named(other_lists(), r->name, [&](NODE_ROW& g) { g.lsb_to_msb = lsb_to_msb; });
    }
    return true;
}

template <class B>
const char* SDR_NODES_FACADE<B>::get_node_mnemonics_table_name(int node) const
{
    const NODE_ROW* r = row(node, "get_node_mnemonics_table_name");
    return r ? r->table.c_str() : "";
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_mnemonics_table_name(int node, const char* table)
{
    NODE_ROW* r = row(node, "set_node_mnemonics_table_name");
    if (r == nullptr)
        return false;
    r->table = table ? table : "";
    // The table name has its own link bit, SDR_LINK_MNEMONICS. A group linked for properties alone
    // shares its display type and bit order with its counterpart but keeps its own table.
    if (is_group_kind(r->kind) && (r->link & SDR_LINK_MNEMONICS)) {
        apply_to_group_named(other_lists(), r->name, [&](NODE_ROW& g) { g.table = r->table; });
    }
    return true;
}

template <class B>
int SDR_NODES_FACADE<B>::get_group_link_flags(int node) const
{
    const NODE_ROW* r = row(node, "get_group_link_flags");
    return r ? r->link : 0;
}

template <class B>
bool SDR_NODES_FACADE<B>::is_debug_port(int node) const
{
    const NODE_ROW* r = row(node, "is_debug_port");
    return r && !r->debug_port.empty();
}

template <class B>
const char* SDR_NODES_FACADE<B>::get_debug_port_name(int node) const
{
    const NODE_ROW* r = row(node, "get_debug_port_name");
    return r ? r->debug_port.c_str() : "";
}

template <class B>
bool SDR_NODES_FACADE<B>::is_node_signal_inverted(int node) const
{
    const NODE_ROW* r = row(node, "is_node_signal_inverted");
    return r && r->inverted;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_signal_inverted(int node, bool inverted)
{
    NODE_ROW* r = row(node, "set_node_signal_inverted");
    if (r == nullptr)
        return false;
    r->inverted = inverted;
    if (!is_group_kind(r->kind))
        apply_to_nodes_named(other_lists(), r->name, [&](NODE_ROW& x) { x.inverted = inverted; });
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::is_storage_qualifier_type(int node) const
{
    const NODE_ROW* r = row(node, "is_storage_qualifier_type");
    return r && r->sq_input;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_node_storage_qualifier_type(int node, bool sq_input)
{
    NODE_ROW* r = row(node, "set_node_storage_qualifier_type");
    if (r == nullptr)
        return false;
    // Not passed on to other lists: the flag is one of the trigger-only fields that data_copy()
    // resets.
    r->sq_input = sq_input;
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::is_group_member_expanded(int node) const
{
    const NODE_ROW* r = row(node, "is_group_member_expanded");
    if (r == nullptr)
        return false;
    // A group answers for its own state and a member for that of its group. Standalone rows, and
    // members without a group, count as expanded because no group can hide them.
    if (is_group_kind(r->kind))
        return r->kind == SDR_NODE_GROUP_EXPANDED;
    if (!is_member_kind(r->kind))
        return true;
    const int g = group_of(rows(), node);
    return g < 0 || rows()[std::size_t(g)].kind == SDR_NODE_GROUP_EXPANDED;
}

template <class B>
int SDR_NODES_FACADE<B>::get_data_wire_index(int node) const
{
    const NODE_ROW* r = row(node, "get_data_wire_index");
    if (r == nullptr || is_group_kind(r->kind))
        return -1;
    // A trigger row's index means nothing in the data list, so its wire is looked up by name. A
    // row of the data list is asked for by its position, which also tells duplicates of one name
    // apart.
    return m_trigger ? m_set->data_wire_of_name(r->name) : m_set->data_wire_of_row(node);
}

template <class B>
int SDR_NODES_FACADE<B>::insert(const char* name, SDR_DATA_SIGNAL_TYPE type,
                                SDR_DATA_WIRE_TAP_MODE tap, bool allow_duplicate)
{
    if (name == nullptr || *name == '\0') {
        contract("insert: empty node name");
        return -1;
    }
    if (tap != SDR_TAP_PRE_SYNTHESIS && tap != SDR_TAP_POST_FITTING) {
        contract("insert: bad tap mode " + std::to_string(int(tap)));
        return -1;
    }
    NODE_ROWS& list = rows();
    // Only leaves count as duplicates; a group of the same name does not stand in the way. A
    // duplicate or a full list gives -1 without a contract report, unlike the bad arguments above.
    if ((!allow_duplicate && find_leaf_named(list, name) >= 0) || int(list.size()) >= MAX_ROWS)
        return -1;
    NODE_ROW r;
    r.name = name;
    r.signal_type = type;
    r.tap = std::uint8_t(tap);
    r.capture = SDR_CAPTURE_DATA_AND_TRIGGER;
    list.push_back(r);
    const int index = int(list.size()) - 1;
    // A new row is captured as data and as trigger, so it belongs in both lists. From a trigger,
    // add_to_data() leaves D alone if the wire is there already; from the signal set, each trigger
    // that lacks the wire and has room gets a copy at its end.
    if (m_trigger) {
        add_to_data(list, index);
    } else {
        for (NODE_ROWS* t : other_lists())
            if (find_leaf_named(*t, r.name) < 0 && int(t->size()) < MAX_ROWS)
                t->push_back(r);
    }
    lists_changed();
    return index;
}

template <class B>
bool SDR_NODES_FACADE<B>::group_node(int first, int last, int flags)
{
    if (!check(first, "group_node") || !check(last, "group_node"))
        return false;
    NODE_ROWS& list = rows();
    if (first > last || int(list.size()) >= MAX_ROWS)
        return false;
    // Only standalone rows can be grouped, which rules out nested groups and members of two
    // groups. All rows are tested before the first is changed.
    for (int i = first; i <= last; ++i)
        if (list[std::size_t(i)].kind != SDR_NODE_STANDALONE)
            return false;
    std::vector<const NODE_ROWS*> lists{&list};
    for (const NODE_ROWS* o : other_lists())
        lists.push_back(o);
    // The group row starts as a copy of its first member and so takes over its signal type, tap
    // mode and capture type. What identifies or marks the single wire, such as alias, debug port
    // and inversion, is cleared below.
    NODE_ROW g = list[std::size_t(first)];
    g.name = new_group_name(list, first, last, lists);
    g.kind = SDR_NODE_GROUP_EXPANDED;
    g.gtype = SDR_GTYPE_HEXADECIMAL;
    g.link = flags;
    g.alias.clear();
    g.debug_port.clear();
    g.invalid = false;
    g.inverted = false;
    for (int i = first; i <= last; ++i)
        list[std::size_t(i)].kind = SDR_NODE_GROUP_MEMBER;
    // The group row goes in above its members and pushes them down by one: grouping rows 3 to 5
    // puts the group at 3 and the members at 4 to 6. Normalising then marks row 6 as the last.
    list.insert(list.begin() + first, std::move(g));
    normalise_rows(list);
    lists_changed();
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::link_group_node(int group, int link_flags)
{
    NODE_ROW* r = row(group, "link_group_node");
    if (r == nullptr || !is_group_kind(r->kind))
        return false;
    // The flags are replaced, not merged. Without SDR_LINK_GROUP nothing else happens and the
    // other lists keep their rows as they are.
    r->link = link_flags;
    if (!(link_flags & SDR_LINK_GROUP))
        return true;
    const NODE_ROWS& list = rows();
    const NODE_ROW g = *r;
    const int end = group_end(list, group);
    std::vector<std::string> names;
    for (int i = group + 1; i < end; ++i)
        names.push_back(list[std::size_t(i)].name);
    for (NODE_ROWS* o : other_lists()) {
        const int og = find_group_named(*o, g.name);
        // A group of this name in the other list counts as the counterpart. It only gets the
        // flags; its members are neither compared nor reordered here.
        if (og >= 0) {
            (*o)[std::size_t(og)].link = link_flags;
            continue;
        }
        // Group the same wires there, in this group's order, at the place of the first of
        // them: a wire another group holds there leaves that group, so that both lists show
        // this group as it is (a group left without members goes).
        if (int(o->size()) >= MAX_ROWS)
            continue;
        // The work is done on a copy that is swapped in at the end, so a list that holds none of
        // the wires is left exactly as it was.
        NODE_ROWS work = *o;
        int pos = -1;
        NODE_ROWS members = take_leaves(work, names, &pos);
        if (members.empty())
            continue;
        // Where the first of them stood, in the list without the taken rows: a group whose
        // members they were now ends before it, or loses it from between its members.
        int place = pos;
        // Example: in H, a, b, c the wire b is taken, leaving H, a, c with `pos` 2. Row 2 is now
        // c, a member of H, so the place moves to the end of H, 3, and the result is H, a, c, then
        // the new group with b. Inserting at 2 would cut c off from H.
        if (place < int(work.size()) && is_member_kind(work[std::size_t(place)].kind)) {
            const int holder = group_of(work, place);
            if (holder >= 0)
                place = group_end(work, holder);
        }
        NODE_ROWS block;
        NODE_ROW og_row = data_copy(g);
        og_row.capture = g.capture;
        block.push_back(og_row);
        for (NODE_ROW& m : members) {
            m.kind = SDR_NODE_GROUP_MEMBER;
            block.push_back(std::move(m));
        }
        // If the taken wires were all that H had, the list H, a, b, S has become H, S with the
        // place at 1. H is dropped, the place falls to 0, and the new group stands where H stood.
        place -= drop_empty_groups(work, place);
        work.insert(work.begin() + std::clamp(place, 0, int(work.size())), std::make_move_iterator(block.begin()),
                    std::make_move_iterator(block.end()));
        normalise_rows(work);
        o->swap(work);
    }
    lists_changed();
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::ungroup_node(int group)
{
    NODE_ROW* r = row(group, "ungroup_node");
    if (r == nullptr || !is_group_kind(r->kind))
        return false;
    // Name and flags are copied because dissolve_group() erases the row that r points to. Under
    // SDR_LINK_GROUP the group of the same name in the other lists is dissolved as well.
    const std::string name = r->name;
    const int link = r->link;
    dissolve_group(rows(), group);
    if (link & SDR_LINK_GROUP) {
        for (NODE_ROWS* o : other_lists()) {
            const int og = find_group_named(*o, name);
            if (og >= 0)
                dissolve_group(*o, og);
        }
    }
    lists_changed();
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::toggle_node(int group)
{
    NODE_ROW* r = row(group, "toggle_node");
    if (r == nullptr || !is_group_kind(r->kind))
        return false;
    // Folding is a matter of this list alone: it does not go to linked groups, and the signal set
    // is not told.
    r->kind = r->kind == SDR_NODE_GROUP_EXPANDED ? SDR_NODE_GROUP_COLLAPSED : SDR_NODE_GROUP_EXPANDED;
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::is_node_deletable(int node) const
{
    return check(node, "is_node_deletable");
}

// Widens a range so that a group row never leaves its members behind. With a group at 2 and
// members 3 to 5, the range 2 to 3 ends at 6. Only the lowest group in the range can reach past
// `last`, so the search stops there. A range that lies wholly among members is not widened.
template <class B>
int SDR_NODES_FACADE<B>::range_end(int first, int last) const
{
    const NODE_ROWS& list = rows();
    int end = last + 1;
    for (int i = last; i >= first; --i) {
        if (is_group_kind(list[std::size_t(i)].kind)) {
            end = std::max(end, group_end(list, i));
            break;
        }
    }
    return end;
}

template <class B>
int SDR_NODES_FACADE<B>::copy_before_node(int first, int last, int before, bool flag)
{
    NODE_ROWS& list = rows();
    if (!check(first, "copy_before_node") || !check(last, "copy_before_node"))
        return -1;
    if (first > last || before < 0 || before > int(list.size())) {
        contract("copy_before_node: bad range " + std::to_string(first) + ".." + std::to_string(last)
                 + " before " + std::to_string(before));
        return -1;
    }
    const int end = range_end(first, last);
    // The size is tested with the widened range, since members pulled in by their group count
    // towards the limit too.
    if (int(list.size()) + (end - first) > MAX_ROWS)
        return -1;
    NODE_ROWS block(list.begin() + first, list.begin() + end);
    for (NODE_ROW& r : block)
        r.alias.clear();  // aliases stay unique
    NODE_ROWS work = list;
    const int result = place_block(work, std::move(block), before, flag);
    if (result < 0)
        return -1;
    list.swap(work);
    lists_changed();
    return result;
}

template <class B>
int SDR_NODES_FACADE<B>::move_before_node(int first, int last, int before, bool flag)
{
    NODE_ROWS& list = rows();
    if (!check(first, "move_before_node") || !check(last, "move_before_node"))
        return -1;
    if (first > last || before < 0 || before > int(list.size())) {
        contract("move_before_node: bad range " + std::to_string(first) + ".." + std::to_string(last)
                 + " before " + std::to_string(before));
        return -1;
    }
    const int end = range_end(first, last);
    NODE_ROWS work = list;
    NODE_ROWS block(std::make_move_iterator(work.begin() + first), std::make_move_iterator(work.begin() + end));
    work.erase(work.begin() + first, work.begin() + end);
    int pos = before;
    // `before` counts in the list with the block still in it. Moving rows 2 and 3 before row 6
    // means position 4 once the two are gone; a target inside the block itself means its old
    // place, 2. Targets at or above `first` need no correction.
    if (before > first)
        pos = before >= end ? before - (end - first) : first;
    const int result = place_block(work, std::move(block), pos, flag);
    if (result < 0)
        return -1;
    list.swap(work);
    // Member order travels to linked groups of the other list.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each group with SDR_LINK_ORDER is mirrored, not just the one moved in, since a move can
        // also change the group the rows came from. This runs after the swap, so that it reads the
        // new order.
        const NODE_ROW& g = list[i];
        if (is_group_kind(g.kind) && (g.link & SDR_LINK_ORDER))
            for (NODE_ROWS* o : other_lists())
                mirror_member_order(list, int(i), *o);
    }
    lists_changed();
    return result;
}

template <class B>
bool SDR_NODES_FACADE<B>::delete_node(const char* name)
{
    // Takes the topmost row of that name. If that is a group, its members are deleted along with
    // it, because the range version widens the range.
    const int node = find_node(name);
    return node >= 0 && delete_node(node, node) > 0;
}

template <class B>
int SDR_NODES_FACADE<B>::delete_node(int first, int last)
{
    if (!check(first, "delete_node") || !check(last, "delete_node"))
        return 0;
    if (first > last) {
        contract("delete_node: bad range " + std::to_string(first) + ".." + std::to_string(last));
        return 0;
    }
    NODE_ROWS& list = rows();
    const int end = range_end(first, last);
    // The names are collected before the rows go, as the other lists are brought in line by name
    // afterwards. Group rows are left out because they stand for no wire.
    std::vector<std::string> leaves;
    for (int i = first; i < end; ++i)
        if (!is_group_kind(list[std::size_t(i)].kind))
            leaves.push_back(list[std::size_t(i)].name);
    const std::size_t before = list.size();
    list.erase(list.begin() + first, list.begin() + end);
    normalise_rows(list);
    // Counts all rows that disappeared, including groups emptied by the deletion: deleting a
    // group's only member answers 2.
    const int removed = int(before - list.size());
    if (m_trigger) {
        for (const std::string& n : leaves)
            remove_from_data_if_unused(n);
    } else {
        // A wire leaving the data list stops being captured as data.
        std::unordered_set<std::string> gone(leaves.begin(), leaves.end());
        // A name that still has another row in the data list is not gone, so the triggers keep
        // capturing it.
        for (const std::string& n : leaves)
            if (find_leaf_named(list, n) >= 0)
                gone.erase(n);
        for (NODE_ROWS* t : other_lists())
            for (NODE_ROW& x : *t)
                if (!is_group_kind(x.kind) && gone.count(x.name)) {
                    // Only the data part of the capture type is taken away. The row stays in the
                    // trigger's list, and a wire that was also a trigger input remains one.
                    if (x.capture == SDR_CAPTURE_DATA)
                        x.capture = SDR_CAPTURE_NONE;
                    else if (x.capture == SDR_CAPTURE_DATA_AND_TRIGGER)
                        x.capture = SDR_CAPTURE_TRIGGER;
                }
    }
    lists_changed();
    return removed;
}

template <class B>
bool SDR_NODES_FACADE<B>::rename_node(int node, const char* name)
{
    NODE_ROW* r = row(node, "rename_node");
    if (r == nullptr || name == nullptr || *name == '\0')
        return false;
    if (is_group_kind(r->kind))
        return set_group_node_name(node, name);
    const NODE_ROWS& list = rows();
    // Leaf names may not collide with another leaf of this list; the row itself is exempt, so
    // renaming it to its present name succeeds.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (int(i) != node && !is_group_kind(list[i].kind) && list[i].name == name)
            return false;
    const std::string old = r->name;
    r->name = name;
    for (NODE_ROWS* o : other_lists()) {
        // A list that already has a leaf of the new name is skipped, since renaming there would
        // produce a second row of that name.
        if (find_leaf_named(*o, name) >= 0)
            continue;
        for (NODE_ROW& x : *o)
            if (!is_group_kind(x.kind) && x.name == old)
                x.name = name;
    }
    lists_changed();
    return true;
}

template <class B>
bool SDR_NODES_FACADE<B>::set_group_node_name(int group, const char* name)
{
    NODE_ROW* r = row(group, "set_group_node_name");
    if (r == nullptr || !is_group_kind(r->kind) || name == nullptr || *name == '\0')
        return false;
    // Linked groups find each other by name alone, so the counterpart is looked up by the old name
    // and renamed too. If only this side changed its name, later edits would no longer reach the
    // other.
    const std::string old = r->name;
    r->name = name;
    if (r->link & SDR_LINK_GROUP) {
        apply_to_group_named(other_lists(), old, [&](NODE_ROW& g) { g.name = name; });
    }
    return true;
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here. Another facade type needs its own line.
template class SDR_NODES_FACADE<SDR_TX_SIGNAL_SET>;
template class SDR_NODES_FACADE<SDR_TX_TRIGGER>;

}  // namespace sdr
