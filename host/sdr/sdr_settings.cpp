// Settings of a signal set and of a trigger. Setters report "changed": true only when the
// stored value differs afterwards. Values out of range are contract violations.

#include "sdr_facades.h"
#include "sdr_flow.h"

#include <algorithm>
#include <cctype>

namespace sdr {

namespace {

// Reads and edits the stored state of a signal set and of a trigger. A typical setter first passes
// its value through in_range or a check helper, which reports a violation to contract, and then
// stores it through assign, which tells whether the value differed; the && between them keeps a
// refused value away from the state. Trigger conditions exist twice, for a normal run and for
// power-up, and the view the object stands for picks the copy. The flow's flags and counters share
// one set of names, which resizing and renaming both respect. The last method brings the signal
// set's data list in line with the capture types of the trigger's rows.
template <class T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Null and "" both clear the field, so it holds either nothing or a non-empty string, and clearing
// a field that is already clear reports no change.
bool assign_text(std::optional<std::string>& field, const char* text)
{
    std::optional<std::string> value;
    if (text != nullptr && *text != '\0')
        value = std::string(text);
    return assign(field, value);
}

// The pointer leads into the stored string and is good only until that field is set again; null
// stands for an unset field.
const char* text_or_null(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Both bounds are inclusive. When high is below low, as with size() - 1 = -1 for an empty list, no
// value passes, so the indexed getters and setters need no separate test for empty lists.
bool in_range(int value, int low, int high, const char* what)
{
    if (value >= low && value <= high)
        return true;
    contract(std::string(what) + ": value " + std::to_string(value) + " out of range");
    return false;
}

bool is_identifier(const char* name)
{
    // An empty name fails here, since its first character is the terminator. The cast to unsigned
    // char is needed because isalpha is undefined for negative char values.
    if (name == nullptr || !(std::isalpha(static_cast<unsigned char>(*name)) || *name == '_'))
        return false;
    for (const char* p = name; *p; ++p)
        if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            return false;
    return true;
}

bool is_condition(int c)
{
    return c >= SDR_COND_DISABLED && c <= SDR_COND_DONT_CARE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Signal set

const char* SDR_TX_SIGNAL_SET_IMPL::get_clock_name() const
{
    return text_or_null(st().clock);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_clock_name(const char* name, bool post_fitting)
{
    bool changed = assign_text(st().clock, name);
    // The flag is decided by the clock just stored, so clearing the name also clears the flag. The
    // |= does not short-circuit: both fields are written even when the first has already changed.
    changed |= assign(st().clock_post_fitting, st().clock ? post_fitting : false);
    return changed;
}

void SDR_TX_SIGNAL_SET_IMPL::set_clock_invalid(bool invalid)
{
    st().clock_invalid = invalid;
}

bool SDR_TX_SIGNAL_SET_IMPL::set_sample_depth(int depth)
{
    // Zero skips the range check and is stored as it is; 1 to 63 are refused. Other depths up to
    // MAX_DEPTH are not rounded, so 100 is stored as 100.
    if (depth != 0 && !in_range(depth, 64, MAX_DEPTH, "set_sample_depth"))
        return false;
    return assign(st().depth, depth);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_ram_type(SDR_CORVANE_RAM_TYPE type)
{
    // assign deduces one type from both arguments, so the enum has to be cast to match the int
    // field.
    return in_range(type, SDR_RAM_AUTO, SDR_RAM_LAKE, "set_ram_type") && assign(st().ram, int(type));
}

bool SDR_TX_SIGNAL_SET_IMPL::set_reserved_data_node_size(int size)
{
    return in_range(size, 0, MAX_ROWS, "set_reserved_data_node_size") && assign(st().reserved_data, size);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_reserved_trigger_node_size(int size)
{
    return in_range(size, 0, MAX_ROWS, "set_reserved_trigger_node_size")
           && assign(st().reserved_trigger, size);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_veltor_data_node_size(int size)
{
    // The count goes into wizard_data, which the compile check reads, so a change here alters
    // check_text.
    return in_range(size, 0, MAX_ROWS, "set_veltor_data_node_size") && assign(st().wizard_data, size);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_veltor_trigger_node_size(int size)
{
    return in_range(size, 0, MAX_ROWS, "set_veltor_trigger_node_size") && assign(st().wizard_trigger, size);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_trigger_in_enabled(bool enabled)
{
    return assign(st().trigger_in, enabled);
}

const char* SDR_TX_SIGNAL_SET_IMPL::get_trigger_in_source() const
{
    return text_or_null(st().trigger_in_source);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_trigger_in_source(const char* source, bool is_node, bool post_fitting)
{
    bool changed = assign_text(st().trigger_in_source, source);
    // Read after the assignment, so the two flags follow what was really stored: an empty source
    // with is_node true ends with both flags false.
    const bool set = st().trigger_in_source.has_value();
    changed |= assign(st().trigger_in_node, set && is_node);
    changed |= assign(st().trigger_in_post_fitting, set && post_fitting);
    return changed;
}

bool SDR_TX_SIGNAL_SET_IMPL::set_trigger_out_enabled(bool enabled)
{
    return assign(st().trigger_out, enabled);
}

const char* SDR_TX_SIGNAL_SET_IMPL::get_trigger_out_target() const
{
    return text_or_null(st().trigger_out_target);
}

bool SDR_TX_SIGNAL_SET_IMPL::set_trigger_out_target(const char* target, bool is_node)
{
    bool changed = assign_text(st().trigger_out_target, target);
    changed |= assign(st().trigger_out_node, st().trigger_out_target.has_value() && is_node);
    return changed;
}

void SDR_TX_SIGNAL_SET_IMPL::set_top_entity_name(const char* name)
{
    st().top = name ? name : "";
}

// ---------------------------------------------------------------------------------------------
// Trigger

bool SDR_TX_TRIGGER_IMPL::check_level(int level) const
{
    // The bound is the largest possible level, not the number in use: with two levels in use,
    // level 5 can still be read and edited.
    return in_range(level, 0, SDR_MAX_TRIGGER_LEVELS - 1, "trigger level");
}

bool SDR_TX_TRIGGER_IMPL::check_sq(int index) const
{
    return in_range(index, 0, SDR_NUM_SQ_CONDITIONS - 1, "storage-qualifier index");
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_level(int levels)
{
    // Only the count changes. Levels above it keep their names and conditions, which are there
    // again when the count is raised.
    return in_range(levels, 1, SDR_MAX_TRIGGER_LEVELS, "set_trigger_level") && assign(st().levels, levels);
}

const char* SDR_TX_TRIGGER_IMPL::get_trigger_level_name(int level) const
{
    return check_level(level) ? st().level[std::size_t(level)].name.c_str() : "";
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_level_name(int level, const char* name)
{
    // An empty name is refused without a contract report, and the level keeps the name it had.
    if (!check_level(level) || name == nullptr || *name == '\0')
        return false;
    return assign(st().level[std::size_t(level)].name, std::string(name));
}

bool SDR_TX_TRIGGER_IMPL::is_trigger_level_basic_condition(int level) const
{
    return check_level(level) && st().level[std::size_t(level)].basic[std::size_t(copy())];
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_level_basic_condition(int level, bool basic)
{
    // copy() selects the slot. Slot 0 is what level_check puts into the compile check, while slot
    // 1 is listed as a power-up setting, so the same call has different consequences depending on
    // the view.
    return check_level(level) && assign(st().level[std::size_t(level)].basic[std::size_t(copy())], basic);
}

bool SDR_TX_TRIGGER_IMPL::is_storage_qualifier_level_basic_condition(int index) const
{
    return check_sq(index) && st().sq_basic[std::size_t(index)][std::size_t(copy())];
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_level_basic_condition(int index, bool basic)
{
    return check_sq(index) && assign(st().sq_basic[std::size_t(index)][std::size_t(copy())], basic);
}

bool SDR_TX_TRIGGER_IMPL::is_trigger_level_enabled(int level) const
{
    return check_level(level) && st().level[std::size_t(level)].enabled[std::size_t(copy())];
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_level_enabled(int level, bool enabled)
{
    return check_level(level) && assign(st().level[std::size_t(level)].enabled[std::size_t(copy())], enabled);
}

SDR_DATA_TRIGGER_CONDITION SDR_TX_TRIGGER_IMPL::get_trigger_condition(int node, int level) const
{
    const NODE_ROW* r = row(node, "get_trigger_condition");
    // The fallback is also an ordinary stored condition, so the caller cannot tell a bad node or
    // level from a real "don't care".
    if (r == nullptr || !check_level(level))
        return SDR_COND_DONT_CARE;
    const auto& c = m_power_up_view ? r->pcond : r->cond;
    return SDR_DATA_TRIGGER_CONDITION(c[std::size_t(level)]);
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_condition(int node, int level, SDR_DATA_TRIGGER_CONDITION c)
{
    NODE_ROW* r = row(node, "set_trigger_condition");
    // Everything is checked before the row is written, so a refused call leaves it alone. True
    // means accepted: it is returned even when the row already held this condition.
    if (r == nullptr || !check_level(level) || !in_range(c, 0, SDR_COND_DONT_CARE, "set_trigger_condition"))
        return false;
    (m_power_up_view ? r->pcond : r->cond)[std::size_t(level)] = std::uint8_t(c);
    return true;
}

SDR_DATA_TRIGGER_CONDITION SDR_TX_TRIGGER_IMPL::get_storage_qualifier_condition(int node, int index) const
{
    const NODE_ROW* r = row(node, "get_storage_qualifier_condition");
    if (r == nullptr || !check_sq(index))
        return SDR_COND_DONT_CARE;
    const auto& c = m_power_up_view ? r->pcond : r->cond;
    // A row keeps its trigger levels first and the storage qualifier's conditions behind them in
    // one array. With ten levels, storage condition 1 is slot 11; without the offset this would
    // read trigger level 1.
    return SDR_DATA_TRIGGER_CONDITION(c[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)]);
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_condition(int node, int index, SDR_DATA_TRIGGER_CONDITION c)
{
    NODE_ROW* r = row(node, "set_storage_qualifier_condition");
    if (r == nullptr || !check_sq(index)
        || !in_range(c, 0, SDR_COND_DONT_CARE, "set_storage_qualifier_condition"))
        return false;
    (m_power_up_view ? r->pcond : r->cond)[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)] = std::uint8_t(c);
    return true;
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_type(SDR_DATA_TRIGGER_TYPE type)
{
    // Only the yes/no of segmentation is kept. The segment size is left alone, so switching to
    // normal and back restores it.
    return in_range(type, SDR_TRIGGER_NORMAL, SDR_TRIGGER_SEGMENTED, "set_trigger_type")
           && assign(st().segmented, type == SDR_TRIGGER_SEGMENTED);
}

bool SDR_TX_TRIGGER_IMPL::set_segment_size(int samples)
{
    // While the trigger is not segmented the check text holds 0 in place of this size, so changing
    // it then does not ask for a compile.
    return in_range(samples, 0, MAX_DEPTH, "set_segment_size") && assign(st().segment_size, samples);
}

SDR_DATA_STORAGE_QUALIFIER_TYPE SDR_TX_TRIGGER_IMPL::get_storage_qualifier_type() const
{
    return SDR_DATA_STORAGE_QUALIFIER_TYPE(st().sq_type);
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_type(SDR_DATA_STORAGE_QUALIFIER_TYPE type)
{
    return in_range(type, SDR_SQTYPE_CONTINUOUS, SDR_SQTYPE_INVALID_TYPE, "set_storage_qualifier_type")
           && assign(st().sq_type, int(type));
}

const char* SDR_TX_TRIGGER_IMPL::get_storage_qualifier_port() const
{
    return text_or_null(st().sq_port);
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_port(const char* name, bool post_fitting)
{
    bool changed = assign_text(st().sq_port, name);
    // As with the clock, the flag cannot outlive the name: clearing the port clears it too.
    changed |= assign(st().sq_port_post_fitting, st().sq_port.has_value() && post_fitting);
    return changed;
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_disabled(bool disabled)
{
    // A runtime setting: take_runtime_settings copies it to the state the device runs, so toggling
    // it needs no compile, unlike a change of the qualifier's type or port.
    return assign(st().sq_disabled, disabled);
}

bool SDR_TX_TRIGGER_IMPL::set_gap_record_enabled(bool enabled)
{
    return assign(st().gap_record, enabled);
}

bool SDR_TX_TRIGGER_IMPL::is_storage_qualifier_transitional_enable(int node) const
{
    const NODE_ROW* r = row(node, "is_storage_qualifier_transitional_enable");
    return r && r->transitional;
}

bool SDR_TX_TRIGGER_IMPL::set_storage_qualifier_transitional_enable(int node, bool enable)
{
    NODE_ROW* r = row(node, "set_storage_qualifier_transitional_enable");
    if (r == nullptr)
        return false;
    // Stored without comparing; true means that the row was found, not that its value changed.
    r->transitional = enable;
    return true;
}

SDR_DATA_TRIGGER_POSITION SDR_TX_TRIGGER_IMPL::get_trigger_position() const
{
    return SDR_DATA_TRIGGER_POSITION(st().position);
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_position(SDR_DATA_TRIGGER_POSITION position)
{
    return in_range(position, SDR_POSITION_PRE, SDR_POSITION_CONTINUOUS, "set_trigger_position")
           && assign(st().position, int(position));
}

SDR_DATA_TRIGGER_CONDITION SDR_TX_TRIGGER_IMPL::get_trigger_in_condition() const
{
    // Slot 0 is carried over as a runtime setting and slot 1 as a power-up setting; copy() decides
    // which of them this view sees.
    return SDR_DATA_TRIGGER_CONDITION(st().in_cond[std::size_t(copy())]);
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_in_condition(SDR_DATA_TRIGGER_CONDITION c)
{
    return in_range(c, 0, SDR_COND_DONT_CARE, "set_trigger_in_condition")
           && assign(st().in_cond[std::size_t(copy())], int(c));
}

SDR_DATA_TRIGGER_CONDITION SDR_TX_TRIGGER_IMPL::get_trigger_out_condition() const
{
    return SDR_DATA_TRIGGER_CONDITION(st().out_cond[std::size_t(copy())]);
}

bool SDR_TX_TRIGGER_IMPL::set_trigger_out_condition(SDR_DATA_TRIGGER_CONDITION c)
{
    return in_range(c, 0, SDR_COND_DONT_CARE, "set_trigger_out_condition")
           && assign(st().out_cond[std::size_t(copy())], int(c));
}

bool SDR_TX_TRIGGER_IMPL::set_state_machine_flow_control(bool state_based)
{
    // The flags, counters and flow stay stored when this is switched off, but they drop out of the
    // compile check, so editing them then does not ask for a compile.
    return assign(st().state_based, state_based);
}

SDR_TX_TREE_OBJECT* SDR_TX_TRIGGER_IMPL::get_state_machine_flow_control()
{
    // Null for a trigger that is not state-based, so callers have to test the result.
    return st().state_based ? m_trigger->state_machine_object() : nullptr;
}

void SDR_TX_TRIGGER_IMPL::set_flow_control_modified()
{
    // There is no old value to compare with here, so the instance is marked as modified on each
    // call.
    m_trigger->instance()->set_sticky_modified();
}

namespace {

// "f1", "f2", ... (or "c1", ...), skipping names in use.
std::string free_flow_name(const TRIGGER_STATE& s, char prefix, std::size_t from)
{
    // The search starts just past the current count and looks at flags and counters alike. With
    // two flags, f1 and one renamed to f3, from is 2: f3 is taken, so f4 is returned. It ends
    // because the lists are finite.
    for (std::size_t n = from + 1;; ++n) {
        const std::string name = prefix + std::to_string(n);
        bool used = false;
        for (const FLOW_ITEM& f : s.flags)
            used = used || f.name == name;
        for (const FLOW_ITEM& c : s.counters)
            used = used || c.name == name;
        if (!used)
            return name;
    }
}

// self is matched by address, so it has to point into s itself; this lets an item be given the
// name it already has.
bool flow_name_in_use(const TRIGGER_STATE& s, const std::string& name, const FLOW_ITEM* self)
{
    for (const FLOW_ITEM& f : s.flags)
        if (&f != self && f.name == name)
            return true;
    for (const FLOW_ITEM& c : s.counters)
        if (&c != self && c.name == name)
            return true;
    return false;
}

// Cuts the flags or counters of s down to the count, or adds copies of `added` with free
// names up to it; false when the list has the count already.
bool resize_flow_items(TRIGGER_STATE& s, std::vector<FLOW_ITEM>& items, int count, char prefix,
                       const FLOW_ITEM& added)
{
    if (int(items.size()) == count)
        return false;
    if (int(items.size()) > count) {
        // Items are cut from the end, and their names and start values are lost; growing again
        // creates fresh ones.
        items.resize(std::size_t(count));
        return true;
    }
    while (int(items.size()) < count) {
        FLOW_ITEM item = added;
        // items is one of the lists inside s, so an item just added is seen by the next search:
        // growing from f1 alone to three gives f2, then f3. Appending can move the items, so name
        // pointers handed out earlier must not be used afterwards.
        item.name = free_flow_name(s, prefix, items.size());
        items.push_back(item);
    }
    return true;
}

}  // namespace

bool SDR_TX_TRIGGER_IMPL::set_flow_control_flag_count(int count)
{
    if (!in_range(count, 0, MAX_FLOW_ITEMS, "set_flow_control_flag_count"))
        return false;
    FLOW_ITEM flag;
    flag.width = 1;
    return resize_flow_items(st(), st().flags, count, 'f', flag);
}

bool SDR_TX_TRIGGER_IMPL::set_flow_control_counter_count(int count)
{
    if (!in_range(count, 0, MAX_FLOW_ITEMS, "set_flow_control_counter_count"))
        return false;
    return resize_flow_items(st(), st().counters, count, 'c', FLOW_ITEM());
}

const char* SDR_TX_TRIGGER_IMPL::get_flow_control_flag_at(int index, int* initial_value) const
{
    if (!in_range(index, 0, int(st().flags.size()) - 1, "get_flow_control_flag_at"))
        return nullptr;
    const FLOW_ITEM& f = st().flags[std::size_t(index)];
    if (initial_value)
        *initial_value = int(f.initial);
    return f.name.c_str();
}

const char* SDR_TX_TRIGGER_IMPL::get_flow_control_counter_at(int index, int* width, unsigned* initial) const
{
    if (!in_range(index, 0, int(st().counters.size()) - 1, "get_flow_control_counter_at"))
        return nullptr;
    const FLOW_ITEM& c = st().counters[std::size_t(index)];
    if (width)
        *width = c.width;
    if (initial)
        *initial = c.initial;
    return c.name.c_str();
}

bool SDR_TX_TRIGGER_IMPL::set_flow_control_flag_at(int index, const char* name, const int* initial)
{
    if (!in_range(index, 0, int(st().flags.size()) - 1, "set_flow_control_flag_at"))
        return false;
    FLOW_ITEM& f = st().flags[std::size_t(index)];
    // A null name or initial value leaves that part as it is. Both are checked before either is
    // written, so a good name with a bad value changes nothing. A name that is malformed or in use
    // is refused without a contract report.
    if (name && (!is_identifier(name) || flow_name_in_use(st(), name, &f)))
        return false;
    if (initial && !in_range(*initial, 0, 1, "set_flow_control_flag_at"))
        return false;
    if (name)
        f.name = name;
    if (initial)
        f.initial = unsigned(*initial);
    return true;
}

bool SDR_TX_TRIGGER_IMPL::set_flow_control_counter_at(int index, const char* name, const int* width,
                                                      const unsigned* initial)
{
    if (!in_range(index, 0, int(st().counters.size()) - 1, "set_flow_control_counter_at"))
        return false;
    FLOW_ITEM& c = st().counters[std::size_t(index)];
    if (name && (!is_identifier(name) || flow_name_in_use(st(), name, &c)))
        return false;
    if (width && !in_range(*width, 1, 32, "set_flow_control_counter_at"))
        return false;
    // The limit comes from the new width if one is given, otherwise from the current one, so a
    // width and a start value passed together are judged against each other.
    const unsigned most = flow_counter_max(width ? *width : c.width);
    if (initial && *initial > most) {
        contract("set_flow_control_counter_at: initial value " + std::to_string(*initial) + " out of range");
        return false;
    }
    if (name)
        c.name = name;
    // A counter made narrower keeps the largest start value it can hold.
    if (width)
        c.width = *width;
    // A start value that was passed in has already met the limit, so the min matters for a kept
    // one that no longer fits a narrower width.
    c.initial = std::min(initial ? *initial : c.initial, most);
    return true;
}

bool SDR_TX_TRIGGER_IMPL::is_flow_control_feature_configurable(int option) const
{
    // With several bits in option, one of them being set is enough: configurable 2 and option 3
    // give true.
    return (st().configurable & option) != 0;
}

bool SDR_TX_TRIGGER_IMPL::set_flow_control_feature_configurable(int option, bool configurable)
{
    // Exactly one of the four bits per call; combinations such as 3 are refused, unlike in the
    // query above.
    if (option != 1 && option != 2 && option != 4 && option != 8) {
        contract("set_flow_control_feature_configurable: bad option " + std::to_string(option));
        return false;
    }
    // The other bits are preserved: from 5, setting option 2 gives 7 and clearing option 4 gives
    // 1.
    const int bits = configurable ? (st().configurable | option) : (st().configurable & ~option);
    return assign(st().configurable, bits);
}

bool SDR_TX_TRIGGER_IMPL::is_power_up_trigger_mode() const
{
    return m_trigger->instance()->m_power_up;
}

SDR_TX_TREE_OBJECT* SDR_TX_TRIGGER_IMPL::get_trigger_adv_condition_root(int level)
{
    return check_level(level) ? m_trigger->condition_root(level) : nullptr;
}

SDR_TX_TREE_OBJECT* SDR_TX_TRIGGER_IMPL::get_storage_qualifier_adv_condition_root(int index)
{
    // The trigger object numbers its conditions in one sequence, levels first, so the storage
    // qualifier's index is shifted past them here and in the methods below.
    return check_sq(index) ? m_trigger->condition_root(SDR_MAX_TRIGGER_LEVELS + index) : nullptr;
}

void SDR_TX_TRIGGER_IMPL::set_trigger_level_adv_condition_modified(int level, bool modified, bool flag)
{
    if (!check_level(level))
        return;
    // Two separate marks are kept. is_trigger_level_adv_condition_modified answers from
    // m_adv_marked, so it reflects flag and not modified.
    m_trigger->m_adv_modified[std::size_t(level)] = modified;
    m_trigger->m_adv_marked[std::size_t(level)] = flag;
}

bool SDR_TX_TRIGGER_IMPL::is_trigger_level_adv_condition_modified(int level) const
{
    return check_level(level) && m_trigger->m_adv_marked[std::size_t(level)];
}

void SDR_TX_TRIGGER_IMPL::set_storage_qualifier_level_adv_condition_modified(int index, bool modified, bool flag)
{
    if (!check_sq(index))
        return;
    m_trigger->m_adv_modified[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)] = modified;
    m_trigger->m_adv_marked[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)] = flag;
}

bool SDR_TX_TRIGGER_IMPL::is_storage_qualifier_level_adv_condition_modified(int index) const
{
    return check_sq(index) && m_trigger->m_adv_marked[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)];
}

bool SDR_TX_TRIGGER_IMPL::is_trigger_level_adv_condition_kept(int level) const
{
    return check_level(level) && m_trigger->is_expression_kept(level);
}

bool SDR_TX_TRIGGER_IMPL::is_storage_qualifier_level_adv_condition_kept(int index) const
{
    return check_sq(index) && m_trigger->is_expression_kept(SDR_MAX_TRIGGER_LEVELS + index);
}

void SDR_TX_TRIGGER_IMPL::set_trigger_level_adv_condition_kept(int level, bool kept)
{
    if (check_level(level))
        m_trigger->set_expression_kept(level, kept);
}

void SDR_TX_TRIGGER_IMPL::set_storage_qualifier_level_adv_condition_kept(int index, bool kept)
{
    if (check_sq(index))
        m_trigger->set_expression_kept(SDR_MAX_TRIGGER_LEVELS + index, kept);
}

bool SDR_TX_TRIGGER_IMPL::is_valid_advanced_trigger_condition_input_node(const char* name) const
{
    if (name == nullptr || *name == '\0')
        return false;
    // The same node may stand in several rows; one that is valid and captured for the trigger is
    // enough. Group rows are skipped, so a group's name does not count as a node.
    for (const NODE_ROW& row : st().rows)
        if (row.name == name && !is_group_kind(row.kind) && !row.invalid && is_trigger_capture(row.capture))
            return true;
    return false;
}

bool SDR_TX_TRIGGER_IMPL::is_valid_storage_qualifier_condition_input_node(const char* name) const
{
    if (name == nullptr || *name == '\0')
        return false;
    // The same search as for trigger conditions, but a row qualifies by its storage qualifier
    // input, whatever its capture type.
    for (const NODE_ROW& row : st().rows)
        if (row.name == name && !is_group_kind(row.kind) && !row.invalid && row.sq_input)
            return true;
    return false;
}

int SDR_TX_TRIGGER_IMPL::get_data_wire_width() const
{
    int n = 0;
    // The bool adds 0 or 1 per row. Rows are counted, not distinct names, so a node shown in two
    // rows counts twice.
    for (const NODE_ROW& r : st().rows)
        n += !is_group_kind(r.kind) && is_data_capture(r.capture);
    return n;
}

int SDR_TX_TRIGGER_IMPL::get_trigger_wire_width() const
{
    int n = 0;
    for (const NODE_ROW& r : st().rows)
        n += !is_group_kind(r.kind) && is_trigger_capture(r.capture);
    return n;
}

int SDR_TX_TRIGGER_IMPL::get_storage_qualifier_wire_width() const
{
    int n = 0;
    for (const NODE_ROW& r : st().rows)
        n += !is_group_kind(r.kind) && r.sq_input;
    return n;
}

bool SDR_TX_TRIGGER_IMPL::sync_upon_capture_type_change()
{
    // A copy, not a reference: the steps below edit these rows, and the comparison at the end
    // needs them as they were.
    const NODE_ROWS before = m_set->state().rows;
    const NODE_ROWS& t = st().rows;
    // Names are gathered first and removed afterwards, because removing while looping over the
    // set's rows would invalidate the loop.
    std::vector<std::string> unused;
    for (const NODE_ROW& d : m_set->state().rows)
        if (!is_group_kind(d.kind) && !name_data_captured(d.name))
            unused.push_back(d.name);
    for (const std::string& n : unused)
        remove_from_data_if_unused(n);
    // Additions follow the removals and walk the trigger's rows in order, passing the whole list
    // and a position rather than a single row.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!is_group_kind(t[i].kind) && is_data_capture(t[i].capture))
            add_to_data(t, int(i));
    // The net result is compared, so listeners are told only when the data list really ends up
    // different.
    const bool changed = before != m_set->state().rows;
    if (changed)
        lists_changed();
    return changed;
}

}  // namespace sdr
