// The data side of the session model: logs, triggers, signal sets, sessions, mnemonic tables
// and the process-wide repository.

#include "lmx_schema.h"
#include "sdr_facades.h"
#include "sdr_flow.h"
#include "sdr_setting_uses.h"

#include "fio_file.h"
#include "host_test.h"
#include "msg_base.h"
#include "sci_advanced_trigger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <set>

namespace sdr {

// Sends a broken calling rule to the host's test hook and returns, so execution goes on. Callers
// here follow it with a neutral result such as 0, false, an empty string or null.
void contract(const std::string& text)
{
    host_test::contract_warning("sdr: " + text);
}

// Turns a condition number into its letter. A number outside the table gives 'X' and not an error,
// so any int may be passed.
char condition_letter(int condition)
{
    return condition >= 0 && condition < lmx::NUM_CONDITION_LETTERS ? lmx::CONDITION_LETTERS[condition] : 'X';
}

// Searches the letter table and returns the first matching index, or -1 for a letter that is not
// in it. It cannot undo condition_letter for an out-of-range number: that number became 'X' and is
// lost.
int condition_from_letter(char letter)
{
    for (int i = 0; i < lmx::NUM_CONDITION_LETTERS; ++i)
        if (lmx::CONDITION_LETTERS[i] == letter)
            return i;
    return -1;
}

// Level names count from one while the array counts from zero, so level[0] is "condition1". Both
// entries of each storage qualifier pair start as basic; elsewhere in this file entry 0 is read
// for the ordinary trigger and entry 1 for the power-up one.
TRIGGER_STATE::TRIGGER_STATE()
{
    for (int i = 0; i < SDR_MAX_TRIGGER_LEVELS; ++i)
        level[std::size_t(i)].name = "condition" + std::to_string(i + 1);
    for (auto& b : sq_basic)
        b = {{true, true}};
}

// Compares field by field. A field added to the state has to be added here as well, or two states
// that differ only in that field count as equal.
bool TRIGGER_STATE::operator==(const TRIGGER_STATE& o) const
{
    return rows == o.rows && levels == o.levels && level == o.level && sq_basic == o.sq_basic
           && sq_expression == o.sq_expression
           && segmented == o.segmented && segment_size == o.segment_size && sq_type == o.sq_type
           && sq_port == o.sq_port && sq_port_post_fitting == o.sq_port_post_fitting
           && sq_port_invalid == o.sq_port_invalid && sq_disabled == o.sq_disabled
           && gap_record == o.gap_record && position == o.position && in_cond == o.in_cond
           && out_cond == o.out_cond && state_based == o.state_based && flags == o.flags
           && counters == o.counters && configurable == o.configurable && flow_attrs == o.flow_attrs;
}

// As with the trigger state, a new field must be listed here before a difference in it can be
// seen.
bool SIGNAL_SET_STATE::operator==(const SIGNAL_SET_STATE& o) const
{
    return rows == o.rows && clock == o.clock && clock_post_fitting == o.clock_post_fitting
           && clock_invalid == o.clock_invalid && depth == o.depth && ram == o.ram
           && reserved_data == o.reserved_data && reserved_trigger == o.reserved_trigger
           && wizard_data == o.wizard_data && wizard_trigger == o.wizard_trigger
           && trigger_in == o.trigger_in && trigger_in_source == o.trigger_in_source
           && trigger_in_node == o.trigger_in_node && trigger_in_post_fitting == o.trigger_in_post_fitting
           && trigger_out == o.trigger_out && trigger_out_target == o.trigger_out_target
           && trigger_out_node == o.trigger_out_node && top == o.top;
}

bool operator==(const SDR_DATA_INSTANCE_INFO& a, const SDR_DATA_INSTANCE_INFO& b)
{
    return a.index == b.index && a.type == b.type && a.reserved == b.reserved && a.version == b.version
           && a.source == b.source;
}

namespace {

// Renames one of a list of siblings: false for an empty name or one a sibling has.
template <class T>
bool rename_sibling(const std::vector<std::unique_ptr<T>>& siblings, const T* self, std::string& field,
                    const char* name, SDR_SESSION_DATA* session)
{
    // A null name is refused along with an empty one, and the test comes first because the loop
    // below builds a std::string from the pointer.
    if (name == nullptr || *name == '\0')
        return false;
    for (const auto& s : siblings)
        if (s.get() != self && s->get_name() == std::string(name))
            return false;
    // Giving an object the name it already has succeeds without marking the session modified,
    // since nothing in it changed.
    if (field != name) {
        field = name;
        if (session)
            session->set_sticky_modified();
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Logs

SDR_LOG_DATA::SDR_LOG_DATA(SDR_TRIGGER_DATA* trigger, std::string name, bool global_temp)
    : m_trigger(trigger), m_name(std::move(name)), m_global_temp(global_temp)
{
}

SDR_LOG_DATA::~SDR_LOG_DATA() = default;

// The temporary log keeps the name it was made with. Other logs must stay unique among the logs of
// their trigger, because find_log_data looks them up by name.
bool SDR_LOG_DATA::set_name(const char* name)
{
    if (m_global_temp)
        return false;
    return rename_sibling(m_trigger->logs(), this, m_name, name, m_trigger->session());
}

// Picks the set whose wire numbering applies to this log. The result is null while the instance
// has no active set, so the callers that translate wire numbers test it first.
SDR_SIGNAL_SET_DATA* SDR_LOG_DATA::owner_set() const
{
    // The temporary log is read through the instance's active signal set.
    return m_global_temp ? m_trigger->instance()->m_active_set : m_trigger->set();
}

SDR_DATA_SIGNAL_SET* SDR_LOG_DATA::get_signal_set()
{
    return owner_set();
}

// A log counts as readable once it has samples and its acquisition has ended, which
// end_post_acq_processing signals. The argument has no effect.
bool SDR_LOG_DATA::is_data_available(bool) const
{
    return m_depth > 0 && !m_acquiring;
}

// Gives the position in m_wires, which follows the order in which wires were added to this log. It
// is not the signal set's wire number; the methods that take such a number go through the name to
// get from one to the other.
int SDR_LOG_DATA::wire_of(const std::string& name) const
{
    auto it = m_wire_index.find(name);
    return it == m_wire_index.end() ? -1 : it->second;
}

// The number is a wire of the signal set: it is turned into a name, and the name is looked up in
// the log. A wire the set has but the log holds no samples for therefore gives -1, as do a bad
// wire number and a bad sample.
int SDR_LOG_DATA::get_bit(int wire, int sample) const
{
    const SDR_SIGNAL_SET_DATA* set = owner_set();
    const std::string* name = set ? set->data_wire_name(wire) : nullptr;
    return name ? get_wire_bit(name->c_str(), sample) : -1;
}

// Returns 1 when the log holds samples under the name of this set wire, and 0 when it does not or
// when the set has no such wire.
int SDR_LOG_DATA::get_connection_status(int wire) const
{
    const SDR_SIGNAL_SET_DATA* set = owner_set();
    const std::string* name = set ? set->data_wire_name(wire) : nullptr;
    return name && wire_of(*name) >= 0 ? 1 : 0;
}

// The pointer leads into the log's own buffer, so clearing the log, changing its depth or writing
// to the wire can invalidate it. A caller that must outlast such changes takes share_packed_bits
// instead.
const unsigned char* SDR_LOG_DATA::get_packed_bits(int wire) const
{
    const SDR_SIGNAL_SET_DATA* set = owner_set();
    const std::string* name = set ? set->data_wire_name(wire) : nullptr;
    const int w = name ? wire_of(*name) : -1;
    return w < 0 ? nullptr : m_wires[std::size_t(w)].bits.data();
}

// Hands out joint ownership of the wire's bytes. A later write to the wire goes through edit(),
// which copies a buffer that is held elsewhere, so the holder keeps the samples as they were when
// it asked.
std::shared_ptr<const std::vector<unsigned char>> SDR_LOG_DATA::share_packed_bits(int wire) const
{
    const SDR_SIGNAL_SET_DATA* set = owner_set();
    const std::string* name = set ? set->data_wire_name(wire) : nullptr;
    const int w = name ? wire_of(*name) : -1;
    return w < 0 ? nullptr : m_wires[std::size_t(w)].bits.share();
}

int SDR_LOG_DATA::get_flag_value(int index) const
{
    if (index < 0 || index >= int(m_flag_values.size())) {
        contract("get_flag_value: bad index " + std::to_string(index));
        return 0;
    }
    return m_flag_values[std::size_t(index)];
}

unsigned SDR_LOG_DATA::get_counter_value(int index) const
{
    if (index < 0 || index >= int(m_counter_values.size())) {
        contract("get_counter_value: bad index " + std::to_string(index));
        return 0;
    }
    return m_counter_values[std::size_t(index)];
}

bool SDR_LOG_DATA::remove()
{
    return !m_global_temp && m_trigger->remove_log(this);
}

bool SDR_LOG_DATA::end_post_acq_processing()
{
    m_acquiring = false;
    return true;
}

// The table has no session, so filling it does not touch the session's mnemonic state. The log
// owns it, and creating a table under an id already in use destroys the earlier one, which ends
// any pointer to it.
SDR_DATA_MNEMONICS_TABLE* SDR_LOG_DATA::create_static_plugin_mnemonics_table(int width, int id)
{
    if (width < 0 || width > MAX_TABLE_WIDTH) {
        contract("create_static_plugin_mnemonics_table: bad width " + std::to_string(width));
        return nullptr;
    }
    auto table = std::make_unique<SDR_MNEMONICS_TABLE_DATA>(nullptr, "plugin_" + std::to_string(id), width);
    SDR_MNEMONICS_TABLE_DATA* result = table.get();
    m_plugin_tables[id] = std::move(table);
    return result;
}

SDR_DATA_MNEMONICS_TABLE* SDR_LOG_DATA::get_static_plugin_mnemonics_table(int id)
{
    auto it = m_plugin_tables.find(id);
    return it == m_plugin_tables.end() ? nullptr : it->second.get();
}

// An object without a buffer reads as an empty vector. The shared static makes it possible to
// return a reference in that case too.
const std::vector<std::uint8_t>& SDR_PACKED_BITS::bytes() const
{
    static const std::vector<std::uint8_t> s_none;
    return m_bytes ? *m_bytes : s_none;
}

// Copy on write. Without a buffer it makes an empty one, with a shared buffer it makes a private
// copy, and with a buffer of its own it writes in place. Writers must come through here, or the
// holders of share_packed_bits would see their samples change.
std::vector<std::uint8_t>& SDR_PACKED_BITS::edit()
{
    // Only the log copies its own pointer (on its thread), so a count of one stays one.
    if (!m_bytes)
        m_bytes = std::make_shared<std::vector<std::uint8_t>>();
    else if (m_bytes.use_count() > 1)
        m_bytes = std::make_shared<std::vector<std::uint8_t>>(*m_bytes);
    return *m_bytes;
}

// Makes a separate buffer with the same bytes, where a plain copy of the object would go on
// sharing one.
SDR_PACKED_BITS SDR_PACKED_BITS::unshared() const
{
    return m_bytes ? SDR_PACKED_BITS(*m_bytes) : SDR_PACKED_BITS();
}

// Empties the contents but keeps the log's identity: its name, its trigger and whether it is the
// temporary log. A trigger position of -1 stands for no trigger sample.
void SDR_LOG_DATA::clear()
{
    m_depth = 0;
    m_segment_size = 0;
    m_trigger_position = -1;
    m_state_value = 0;
    m_power_up = false;
    m_acquiring = false;
    m_wires.clear();
    m_wire_index.clear();
    m_valid = SDR_PACKED_BITS();
    m_trigger_marks.clear();
    m_break_marks.clear();
    m_left_out.clear();
    m_trigger_bits.clear();
    m_break_bits.clear();
    m_flag_values.clear();
    m_counter_values.clear();
    m_plugin_tables.clear();
}

// Starts a new sample layout. The wires are dropped because their buffers were sized for the old
// depth, so the depth must be set before wires, marks or validity are filled in. Flag values,
// counter values, the segment size and the plugin tables stay.
void SDR_LOG_DATA::set_sample_depth(int depth)
{
    if (depth < 0 || depth > MAX_DEPTH) {
        contract("log set_sample_depth: bad depth " + std::to_string(depth));
        return;
    }
    m_depth = depth;
    m_wires.clear();
    m_wire_index.clear();
    m_trigger_marks.clear();
    m_break_marks.clear();
    m_left_out.clear();
    // Samples start out valid, so a caller has to clear only the bad ones.
    m_valid = SDR_PACKED_BITS(std::vector<std::uint8_t>(std::size_t(packed_size()), 0xFF));
    m_trigger_bits.assign(std::size_t(packed_size()), 0);
    m_break_bits.assign(std::size_t(packed_size()), 0);
    // Keeps the position inside the log: when the depth falls from 100 to 50, a position of 50
    // becomes -1 and one of 49 stays.
    if (m_trigger_position >= depth)
        m_trigger_position = -1;
}

void SDR_LOG_DATA::set_segment_size(int samples)
{
    m_segment_size = std::max(0, samples);
}

// Accepts -1 to take the position away. Other values must lie below the current depth, so the
// depth has to be set first.
void SDR_LOG_DATA::set_data_trigger_position(int sample)
{
    if (sample < -1 || sample >= m_depth) {
        contract("set_data_trigger_position: bad sample " + std::to_string(sample));
        return;
    }
    m_trigger_position = sample;
}

// The index follows the order of adding wires to the log, not the signal set's numbering.
const char* SDR_LOG_DATA::get_wire_name_at(int index) const
{
    if (index < 0 || index >= int(m_wires.size())) {
        contract("get_wire_name_at: bad index " + std::to_string(index));
        return "";
    }
    return m_wires[std::size_t(index)].name.c_str();
}

// Samples are packed eight to a byte, lowest bit first: sample 13 is bit 5 of byte 1. The result
// -1 means that there is no such sample or wire, so a caller must tell it apart from the bit
// values 0 and 1.
int SDR_LOG_DATA::get_wire_bit(const char* name, int sample) const
{
    if (name == nullptr || sample < 0 || sample >= m_depth)
        return -1;
    const int w = wire_of(name);
    if (w < 0)
        return -1;
    return (m_wires[std::size_t(w)].bits[std::size_t(sample / 8)] >> (sample % 8)) & 1;
}

// Takes a wire whose buffer has the packed size for the current depth and whose name is new. Both
// rules let the readers index the buffer by sample / 8 without a check of its length.
bool SDR_LOG_DATA::add_wire(std::string name, std::vector<std::uint8_t> bits)
{
    if (name.empty() || int(bits.size()) != packed_size() || wire_of(name) >= 0)
        return false;
    // The index entry must be made before the push: at this point the size is the new wire's
    // position, and the name has not been moved away yet.
    m_wire_index.emplace(name, int(m_wires.size()));
    m_wires.push_back({std::move(name), SDR_PACKED_BITS(std::move(bits))});
    return true;
}

// Writing to an unknown wire creates it with all samples at 0, so a wire can be built up one bit
// at a time.
bool SDR_LOG_DATA::set_wire_bit(const char* name, int sample, bool value)
{
    if (name == nullptr || *name == '\0' || sample < 0 || sample >= m_depth) {
        contract("set_wire_bit: bad wire or sample");
        return false;
    }
    int w = wire_of(name);
    if (w < 0) {
        // This cannot be refused: the name is not empty, it was just looked up in vain, and the
        // buffer has the right size. The new wire is therefore the last one.
        add_wire(name, std::vector<std::uint8_t>(std::size_t(packed_size()), 0));
        w = int(m_wires.size()) - 1;
    }
    std::uint8_t& byte = m_wires[std::size_t(w)].bits.edit()[std::size_t(sample / 8)];
    const std::uint8_t mask = std::uint8_t(1u << (sample % 8));
    byte = value ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    return true;
}

// Replaces all samples of a known wire or adds a new one. The size must match the current depth
// exactly, since a shorter buffer would be read past its end.
bool SDR_LOG_DATA::set_wire_bits(const char* name, const std::vector<unsigned char>& packed)
{
    if (name == nullptr || *name == '\0' || int(packed.size()) != packed_size()) {
        contract("set_wire_bits: bad wire or size");
        return false;
    }
    const int w = wire_of(name);
    if (w < 0)
        return add_wire(name, std::vector<std::uint8_t>(packed.begin(), packed.end()));
    m_wires[std::size_t(w)].bits.edit().assign(packed.begin(), packed.end());
    return true;
}

bool SDR_LOG_DATA::is_sample_valid(int sample) const
{
    return is_bit_valid(sample);
}

bool SDR_LOG_DATA::set_sample_valid(int sample, bool valid)
{
    if (sample < 0 || sample >= m_depth) {
        contract("set_sample_valid: bad sample " + std::to_string(sample));
        return false;
    }
    // The byte is reached through edit(), so validity bits shared with another holder are copied
    // before the change.
    std::uint8_t& byte = m_valid.edit()[std::size_t(sample / 8)];
    const std::uint8_t mask = std::uint8_t(1u << (sample % 8));
    byte = valid ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    return true;
}

bool SDR_LOG_DATA::set_valid_bits(std::vector<std::uint8_t> bits)
{
    if (int(bits.size()) != packed_size())
        return false;
    m_valid = SDR_PACKED_BITS(std::move(bits));
    return true;
}

// Goes by sample and not by whole byte, because the last byte can have bits beyond the depth whose
// value means nothing. A log without samples counts as valid.
bool SDR_LOG_DATA::all_valid() const
{
    for (int s = 0; s < m_depth; ++s)
        if (!is_sample_valid(s))
            return false;
    return true;
}

// Each mark is kept twice, in a list in the order of the calls and as a bit per sample, and the
// two must be changed together. Marking a sample again adds a second list entry but leaves the bit
// as it is.
bool SDR_LOG_DATA::add_trigger_mark(int sample)
{
    if (sample < 0 || sample >= m_depth) {
        contract("add_trigger_mark: bad sample " + std::to_string(sample));
        return false;
    }
    m_trigger_marks.push_back(sample);
    m_trigger_bits[std::size_t(sample / 8)] |= std::uint8_t(1u << (sample % 8));
    return true;
}

bool SDR_LOG_DATA::add_break_mark(int sample)
{
    if (sample < 0 || sample >= m_depth) {
        contract("add_break_mark: bad sample " + std::to_string(sample));
        return false;
    }
    m_break_marks.push_back(sample);
    m_break_bits[std::size_t(sample / 8)] |= std::uint8_t(1u << (sample % 8));
    return true;
}

// Records how many cycles belong to a sample as left out. Samples must come in strictly rising
// order: after an entry for sample 5, another for 5 is refused and one for 6 is taken. The list is
// thereby sorted and free of duplicates.
bool SDR_LOG_DATA::add_cycles_left_out(int sample, int cycles)
{
    if (sample < 0 || sample >= m_depth || cycles < 0 || (!m_left_out.empty() && sample <= m_left_out.back().first)) {
        contract("add_cycles_left_out: bad sample " + std::to_string(sample) + " or count " + std::to_string(cycles));
        return false;
    }
    m_left_out.emplace_back(sample, cycles);
    return true;
}

// Copies what was captured but not the name, the trigger or the acquiring flag, which is reset.
// The source must be another log, because this log's wires are cleared before the source's are
// read.
void SDR_LOG_DATA::copy_contents(const SDR_LOG_DATA& other)
{
    m_power_up = other.m_power_up;
    m_acquiring = false;
    m_depth = other.m_depth;
    m_segment_size = other.m_segment_size;
    m_trigger_position = other.m_trigger_position;
    m_state_value = other.m_state_value;
    // Bytes of its own: the worker thread copies a capture it keeps for the GUI's log.
    m_wires.clear();
    m_wires.reserve(other.m_wires.size());
    for (const WIRE& wire : other.m_wires)
        m_wires.push_back({wire.name, wire.bits.unshared()});
    // The index can be taken over as it stands, since the wires above were copied in the same
    // order and keep their positions.
    m_wire_index = other.m_wire_index;
    m_valid = other.m_valid.unshared();
    m_trigger_marks = other.m_trigger_marks;
    m_break_marks = other.m_break_marks;
    m_left_out = other.m_left_out;
    m_trigger_bits = other.m_trigger_bits;
    m_break_bits = other.m_break_bits;
    m_flag_values = other.m_flag_values;
    m_counter_values = other.m_counter_values;
    // The tables are owned through unique pointers, so each one is rebuilt entry by entry. The
    // copies have no session, as is the case for tables made by
    // create_static_plugin_mnemonics_table.
    m_plugin_tables.clear();
    for (const auto& [id, table] : other.m_plugin_tables) {
        auto copy = std::make_unique<SDR_MNEMONICS_TABLE_DATA>(nullptr, table->get_name(), table->get_width());
        for (const auto& e : table->entries())
            copy->add_entry(e.first.c_str(), e.second.c_str());
        m_plugin_tables[id] = std::move(copy);
    }
}

// Takes over the buffers without copying samples. As with copy_contents, name and trigger stay
// with their own logs.
void SDR_LOG_DATA::move_contents(SDR_LOG_DATA&& other)
{
    m_power_up = other.m_power_up;
    m_acquiring = false;
    m_depth = other.m_depth;
    m_segment_size = other.m_segment_size;
    m_trigger_position = other.m_trigger_position;
    m_state_value = other.m_state_value;
    m_wires = std::move(other.m_wires);
    m_wire_index = std::move(other.m_wire_index);
    m_valid = std::move(other.m_valid);
    m_trigger_marks = std::move(other.m_trigger_marks);
    m_break_marks = std::move(other.m_break_marks);
    m_left_out = std::move(other.m_left_out);
    m_trigger_bits = std::move(other.m_trigger_bits);
    m_break_bits = std::move(other.m_break_bits);
    m_flag_values = std::move(other.m_flag_values);
    m_counter_values = std::move(other.m_counter_values);
    m_plugin_tables = std::move(other.m_plugin_tables);
    // Moving leaves plain numbers such as the depth in the source. Clearing it keeps it from
    // claiming samples whose buffers are gone.
    other.clear();
}

// ---------------------------------------------------------------------------------------------
// Triggers

SDR_TRIGGER_DATA::SDR_TRIGGER_DATA(SDR_SIGNAL_SET_DATA* set, std::string name)
    : m_set(set), m_name(std::move(name))
{
}

SDR_TRIGGER_DATA::~SDR_TRIGGER_DATA() = default;

SDR_INSTANCE_DATA* SDR_TRIGGER_DATA::instance() const
{
    return m_set->instance();
}

// True as soon as one entry of m_adv_marked is set.
bool SDR_TRIGGER_DATA::is_any_condition_marked() const
{
    return std::find(m_adv_marked.begin(), m_adv_marked.end(), true) != m_adv_marked.end();
}

SDR_SESSION_DATA* SDR_TRIGGER_DATA::session() const
{
    return m_set->session();
}

bool SDR_TRIGGER_DATA::set_name(const char* name)
{
    return rename_sibling(m_set->triggers(), this, m_name, name, session());
}

SDR_DATA_LOG* SDR_TRIGGER_DATA::get_log_at(int index)
{
    return child_at(m_logs, index, "trigger get_log_at");
}

SDR_DATA_LOG* SDR_TRIGGER_DATA::find_log(const char* name)
{
    return name ? find_log_data(name) : nullptr;
}

SDR_LOG_DATA* SDR_TRIGGER_DATA::find_log_data(const std::string& name) const
{
    return find_named(m_logs, name);
}

// Returns null for an empty name or one already used in this trigger. The trigger owns the log, so
// the pointer lasts until remove_log or the end of the trigger.
SDR_LOG_DATA* SDR_TRIGGER_DATA::add_log(std::string name, bool global_temp)
{
    if (name.empty() || find_log_data(name))
        return nullptr;
    m_logs.push_back(std::make_unique<SDR_LOG_DATA>(this, std::move(name), global_temp));
    return m_logs.back().get();
}

// Removes the log and repairs what refers to it. What is needed from the log is read before the
// erase, which destroys it. A log that is not in this trigger gives false and changes nothing.
bool SDR_TRIGGER_DATA::remove_log(SDR_LOG_DATA* log)
{
    auto it = std::find_if(m_logs.begin(), m_logs.end(), [&](const auto& p) { return p.get() == log; });
    if (it == m_logs.end())
        return false;
    SDR_INSTANCE_DATA* inst = instance();
    SDR_SESSION_DATA* data = session();
    // A run's log that never held a sample, taken back before any other change: the session
    // is as it was before the run made it, the log shown before included.
    const std::optional<SDR_LOG_DATA::MADE_FOR_RUN> made = log->made_for_run();
    // The removal counts as undoing the run only if the log is still empty, is not acquiring, and
    // the change count stands where it was right after the log was made. With a recorded count of
    // 8, a present count of 9 means something else changed, and the removal is an ordinary edit.
    const bool as_before = made && data != nullptr && log->get_sample_depth() == 0 && !log->is_acquiring_data()
                           && data->sticky_changes() == made->changes_after;
    // The active pointer must go before the erase, or it would point to a destroyed log.
    if (inst && inst->m_active_log == log)
        inst->m_active_log = nullptr;
    m_logs.erase(it);
    if (as_before) {
        data->take_back_sticky(made->session_modified, made->changes_before);
        // The earlier active log comes back only if nothing else is active and the instance still
        // holds it, since the recorded pointer may have outlived its log.
        if (inst && inst->m_active_log == nullptr && inst->holds_log(made->active_before))
            inst->m_active_log = made->active_before;
    } else if (data) {
        data->set_sticky_modified();
    }
    return true;
}

// Finds the lowest free number: with capture_1 and capture_3 present the result is capture_2. The
// name is not reserved, so add_log has to follow before another caller asks.
std::string SDR_TRIGGER_DATA::free_log_name() const
{
    for (int n = 1;; ++n) {
        std::string name = "capture_" + std::to_string(n);
        if (!find_log_data(name))
            return name;
    }
}

SDR_TX_TRIGGER* SDR_TRIGGER_DATA::get_tx_trigger()
{
    if (!m_tx)
        m_tx = std::make_unique<SDR_TX_TRIGGER_IMPL>(this);
    return m_tx.get();
}

// Gives each condition its own tree object under the session root and fills it from the stored
// state. A trigger that is already attached is left alone, so attaching twice does not create a
// second set of objects.
void SDR_TRIGGER_DATA::attach_roots(SDR_TX_TREE_OBJECT* session_root)
{
    if (session_root == nullptr || m_root_owner != nullptr)
        return;
    m_root_owner = session_root;
    for (int i = 0; i < NUM_CONDITIONS; ++i) {
        SDR_TX_TREE_OBJECT* root = session_root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION);
        m_roots[std::size_t(i)] = root;
        // A tree recorded by detach_roots is replayed in preference to the text, because it holds
        // the drawing as it was. Only without one is the drawing derived from the expression. The
        // record is then emptied, as condition_tree reads the live object from now on.
        if (root && !m_stored_trees[std::size_t(i)].empty())
            replay_tree(root, m_stored_trees[std::size_t(i)]);
        else if (root)
            rebuild_from_expression(i);
        m_stored_trees[std::size_t(i)] = TREE_RECORD();
    }
    m_state_machine = session_root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_STATE_MACHINE);
    restore_flow_attributes(m_state.flow_attrs);
}

// Forgets the tree objects without deleting them. With keep, their contents are recorded first for
// the next attach_roots. Without it the edits in the trees are not recorded, and a later attach
// builds the drawings from the stored expressions.
void SDR_TRIGGER_DATA::detach_roots(bool keep)
{
    if (m_root_owner == nullptr)
        return;
    if (keep) {
        // Must run before the pointers are cleared: condition_tree and flow_attributes read the
        // live objects through them and would otherwise return the old stored values.
        for (int i = 0; i < NUM_CONDITIONS; ++i)
            m_stored_trees[std::size_t(i)] = condition_tree(i);
        m_state.flow_attrs = flow_attributes();
    }
    m_roots.fill(nullptr);
    m_state_machine = nullptr;
    m_root_owner = nullptr;
}

// Deletes this trigger's condition objects from the session root, for a trigger that goes away
// while the root lives on. The callers must do this before they destroy the trigger. For a trigger
// that is not attached it does nothing.
void SDR_TRIGGER_DATA::delete_roots()
{
    if (m_root_owner == nullptr)
        return;
    for (SDR_TX_TREE_OBJECT* root : m_roots)
        if (root)
            m_root_owner->delete_child_object(root);
    m_roots.fill(nullptr);
    m_state_machine = nullptr;
    m_root_owner = nullptr;
}

// Reads the live drawing if there is one and the recorded tree if not, so callers need not know
// whether an editor is attached.
TREE_RECORD SDR_TRIGGER_DATA::condition_tree(int index) const
{
    SDR_TX_TREE_OBJECT* root = m_roots[std::size_t(index)];
    return root ? capture_tree(root) : m_stored_trees[std::size_t(index)];
}

ATTRS SDR_TRIGGER_DATA::flow_attributes() const
{
    return m_state_machine ? collect_attributes(m_state_machine) : m_state.flow_attrs;
}

// Stores the attributes and, if the state machine object exists, makes it match. If the object
// reports A and B and the restored set holds only A, B is cleared first and A is then set. Without
// the object the values wait for attach_roots.
void SDR_TRIGGER_DATA::restore_flow_attributes(const ATTRS& attrs)
{
    m_state.flow_attrs = attrs;
    if (m_state_machine == nullptr)
        return;
    // A key the object reports now but the restored state lacks is cleared with "".
    for (const auto& now : collect_attributes(m_state_machine)) {
        const bool kept = std::any_of(attrs.begin(), attrs.end(), [&](const auto& a) { return a.first == now.first; });
        if (!kept)
            m_state_machine->set_attribute(now.first.c_str(), "");
    }
    for (const auto& a : attrs)
        m_state_machine->set_attribute(a.first.c_str(), a.second.c_str());
}

// Turns the drawings into text and stores it as the conditions' expressions. Basic conditions,
// levels beyond the number in use and conditions without a live root keep their stored text.
void SDR_TRIGGER_DATA::commit_equations(SDR_DATA_MNEMONICS* mnemonics)
{
    for (int i = 0; i < NUM_CONDITIONS; ++i) {
        const bool sq = i >= SDR_MAX_TRIGGER_LEVELS;
        // One index runs over the levels first and the storage qualifier conditions after them. A
        // level at or beyond m_state.levels counts as basic, which leaves it out.
        const bool basic = sq ? m_state.sq_basic[std::size_t(i - SDR_MAX_TRIGGER_LEVELS)][0]
                              : i >= m_state.levels || m_state.level[std::size_t(i)].basic[0];
        SDR_TX_TREE_OBJECT* root = m_roots[std::size_t(i)];
        // An expression that did not parse stays as it was until the condition is edited:
        // showing its tab gives it the editor's empty Result object, which is no edit.
        if (basic || root == nullptr || m_unparsed[std::size_t(i)])
            continue;
        // The editor's level numbers: 0..9 for the levels, -3..-1 for the storage qualifier.
        const int level = sq ? i - SDR_MAX_TRIGGER_LEVELS - SDR_NUM_SQ_CONDITIONS : i;
        std::string text;
        // The equation call takes the level number plus one, so levels pass 1 to 10 and the
        // storage qualifier passes -2 to 0. If no equation can be formed, the stored text becomes
        // empty.
        expression(i) = root->get_equation(&text, mnemonics, get_tx_trigger(), level + 1, false) ? text : "";
    }
}

// Switches the protection of a text that did not parse. Turning it on puts the saved text back and
// makes commit_equations skip the condition. Turning it off lets the drawing replace the text. The
// saved text stays in either case, so the protection can be turned on again.
void SDR_TRIGGER_DATA::set_expression_kept(int index, bool kept)
{
    const std::string& text = m_unparsed_text[std::size_t(index)];
    if (kept && text.empty())
        return;
    m_unparsed[std::size_t(index)] = kept;
    if (kept)
        expression(index) = text;
}

// Maps the common condition index to its storage: the levels come first, then the storage
// qualifier conditions. The caller must pass an index below NUM_CONDITIONS, as there is no range
// check.
std::string& SDR_TRIGGER_DATA::expression(int index)
{
    if (index >= SDR_MAX_TRIGGER_LEVELS)
        return m_state.sq_expression[std::size_t(index - SDR_MAX_TRIGGER_LEVELS)];
    return m_state.level[std::size_t(index)].expression;
}

// Gives the text the drawing stands for at this moment and does not store it. Without a drawing,
// or if no equation can be formed, the stored text is returned. The const casts are needed because
// get_tx_trigger creates its object on first use and expression returns a writable reference.
std::string SDR_TRIGGER_DATA::current_expression(int index, bool power_up) const
{
    if (SDR_TX_TREE_OBJECT* root = m_roots[std::size_t(index)]) {
        const int level = index >= SDR_MAX_TRIGGER_LEVELS ? index - SDR_MAX_TRIGGER_LEVELS - SDR_NUM_SQ_CONDITIONS : index;
        SDR_DATA_MNEMONICS* mnemonics = session() != nullptr ? session()->get_mnemonics() : nullptr;
        std::string text;
        auto* self = const_cast<SDR_TRIGGER_DATA*>(this);
        if (root->get_equation(&text, mnemonics, self->get_tx_trigger(), level + 1, power_up))
            return text;
    }
    return const_cast<SDR_TRIGGER_DATA*>(this)->expression(index);
}

// Parses the stored text and draws it under the condition's root. Without a root or a text there
// is nothing to do, so it may be called whether or not an editor is attached.
void SDR_TRIGGER_DATA::rebuild_from_expression(int index)
{
    SDR_TX_TREE_OBJECT* root = m_roots[std::size_t(index)];
    const std::string& text = expression(index);
    if (root == nullptr || text.empty())
        return;
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    if (!factory.parse(text.c_str())) {
        // Marks the condition and saves its text, so that commit_equations does not replace the
        // expression with that of the empty drawing.
        m_unparsed[std::size_t(index)] = true;
        m_unparsed_text[std::size_t(index)] = text;
        const std::string condition = index < SDR_MAX_TRIGGER_LEVELS
                                          ? m_state.level[std::size_t(index)].name
                                          : "storage qualifier " + std::to_string(index - SDR_MAX_TRIGGER_LEVELS + 1);
        auto* msg = new MSG_W(nullptr);
        msg->fill_args("Cannot rebuild the advanced condition \"%1!s!\" of trigger \"%2!s!\" from its expression: "
                       "%3!s!. The condition opens empty and its expression is kept./EHOST_ADVANCED_EXPRESSION",
                       condition, m_name, factory.get_error());
        msg->show(0);
        delete msg;
        return;
    }
    if (SDR_TX_TREE_OBJECT* result = root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION))
        result->generate_tree(&factory);
}

namespace {

// The usual reflected CRC-32, one table lookup per byte; the text "123456789" gives 0xCBF43926.
// The inversion at the start and at the end cancels between calls, so passing an earlier result as
// crc continues the sum as if the texts were joined.
unsigned crc32_update(unsigned crc, const std::string& text)
{
    static unsigned table[256];
    static bool built = false;
    if (!built) {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            // Eight single-bit steps for one byte value: shift right, and apply the polynomial
            // when the bit shifted out was 1.
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        built = true;
    }
    crc = ~crc;
    for (unsigned char ch : text)
        crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace

unsigned SDR_TRIGGER_DATA::get_crc_value(bool flag) const
{
    // Every compile-bound setting (sdr_setting_uses); with the flag, incrementally routed
    // (post-fitting) rows stay out. A condition is checked by the text it triggers on, as the
    // compile builds it: its drawing's while the editor holds one, which a save stores only
    // later.
    const ATTRS flow = flow_attributes();
    SETTING_SOURCE source{m_set->state(), m_state, flow, flag};
    std::array<std::string, NUM_CONDITIONS> conditions;
    // The live texts are collected only while the tree objects exist. A basic condition gets an
    // empty text, so what remains of its drawing does not affect the check. The source keeps a
    // pointer to this local array, which must live until check_text returns.
    if (has_roots()) {
        for (int i = 0; i < NUM_CONDITIONS; ++i) {
            const bool basic = i >= SDR_MAX_TRIGGER_LEVELS ? m_state.sq_basic[std::size_t(i - SDR_MAX_TRIGGER_LEVELS)][0]
                                                           : i >= m_state.levels || m_state.level[std::size_t(i)].basic[0];
            conditions[std::size_t(i)] = basic ? std::string() : current_expression(i, false);
        }
        source.conditions = &conditions;
    }
    return crc32_update(0, check_text(source));
}

// Returns 0 when the instance has no power-up trigger, and a nonzero value otherwise. The sum
// covers a text built from the power-up entries, index 1 of each pair.
unsigned SDR_TRIGGER_DATA::get_power_up_crc_value() const
{
    const SDR_INSTANCE_DATA* owner = instance();
    if (owner == nullptr || !owner->m_power_up)
        return 0;
    // What the power-up capture reads of the copy: each row's conditions, each level's and
    // the storage qualifier's choice of basic or advanced and the advanced texts, trigger in
    // and out.
    // Of the nodes, as the trigger's check: not of groups, nor of the order the rows show.
    std::set<std::string> nodes;
    for (const NODE_ROW& r : m_state.rows) {
        if (is_group_kind(r.kind))
            continue;
        // Name and conditions are joined with a separator, so the end of a name cannot pass for a
        // condition. A node "a" with conditions 1 and 0 becomes "a", the separator and "10". The
        // set then sorts the nodes and merges equal ones, which makes the row order irrelevant.
        std::string node = r.name + '\x1f';
        for (std::uint8_t c : r.pcond)
            node += char('0' + c);
        nodes.insert(std::move(node));
    }
    std::string text = "p";
    for (const std::string& node : nodes)
        text += node + '\x1e';
    // Each level adds its enable and its kind: an enabled basic level gives "|eb", and a disabled
    // advanced one with the text T gives "|daT". The text of a basic level is left out, so editing
    // an unused expression does not change the result.
    for (int i = 0; i < m_state.levels && i < SDR_MAX_TRIGGER_LEVELS; ++i) {
        const LEVEL_STATE& l = m_state.level[std::size_t(i)];
        text += std::string("|") + (l.enabled[1] ? "e" : "d") + (l.basic[1] ? "b" : "a" + current_expression(i, true));
    }
    for (int i = 0; i < SDR_NUM_SQ_CONDITIONS; ++i)
        text += std::string("|s") + (m_state.sq_basic[std::size_t(i)][1]
                                         ? "b"
                                         : "a" + current_expression(SDR_MAX_TRIGGER_LEVELS + i, true));
    text += "|i" + std::to_string(m_state.in_cond[1]) + "|o" + std::to_string(m_state.out_cond[1]);
    const unsigned crc = crc32_update(0, text);
    // Zero is taken as the sign for no power-up trigger, so a sum that happens to be 0 is reported
    // as 1.
    return crc != 0 ? crc : 1;
}

std::string SDR_TRIGGER_DATA::to_string() const
{
    return trigger_xml(*this);
}

// ---------------------------------------------------------------------------------------------
// Signal sets

SDR_SIGNAL_SET_DATA::SDR_SIGNAL_SET_DATA(SDR_INSTANCE_DATA* instance, std::string name)
    : m_instance(instance), m_name(std::move(name))
{
}

SDR_SIGNAL_SET_DATA::~SDR_SIGNAL_SET_DATA() = default;

SDR_SESSION_DATA* SDR_SIGNAL_SET_DATA::session() const
{
    return m_instance ? m_instance->session() : nullptr;
}

// The instance's global set cannot be renamed. For other sets the name must differ from those of
// the instance's remaining sets.
bool SDR_SIGNAL_SET_DATA::set_name(const char* name)
{
    if (m_instance == nullptr || m_instance->global_set_ptr() == this)
        return false;
    return rename_sibling(m_instance->sets(), this, m_name, name, session());
}

SDR_DATA_TRIGGER* SDR_SIGNAL_SET_DATA::get_trigger_at(int index)
{
    return child_at(m_triggers, index, "get_trigger_at");
}

SDR_DATA_TRIGGER* SDR_SIGNAL_SET_DATA::find_trigger(const char* name)
{
    return name ? find_trigger_data(name) : nullptr;
}

SDR_TRIGGER_DATA* SDR_SIGNAL_SET_DATA::find_trigger_data(const std::string& name) const
{
    return find_named(m_triggers, name);
}

// Creates a trigger under a name that is new in this set and returns null otherwise. The set's
// rows are copied at this moment, so a row added to the set afterwards does not reach the trigger
// through this method.
SDR_TRIGGER_DATA* SDR_SIGNAL_SET_DATA::add_trigger(std::string name)
{
    if (name.empty() || find_trigger_data(name))
        return nullptr;
    m_triggers.push_back(std::make_unique<SDR_TRIGGER_DATA>(this, std::move(name)));
    SDR_TRIGGER_DATA* t = m_triggers.back().get();
    // The trigger starts with the data nodes of its set, captured as data and trigger.
    for (const NODE_ROW& r : m_state.rows) {
        NODE_ROW copy = r;
        copy.capture = SDR_CAPTURE_DATA_AND_TRIGGER;
        t->state().rows.push_back(std::move(copy));
    }
    SDR_SESSION_DATA* s = session();
    // When the session already has a root, the trigger is attached at once, since attach_root has
    // run and will not come by for it. Triggers of the global set stay without tree objects here.
    if (s && s->root() && m_instance && m_instance->global_set_ptr() != this)
        t->attach_roots(s->root());
    return t;
}

bool SDR_SIGNAL_SET_DATA::remove_trigger(SDR_TRIGGER_DATA* trigger)
{
    auto it = std::find_if(m_triggers.begin(), m_triggers.end(),
                           [&](const auto& p) { return p.get() == trigger; });
    if (it == m_triggers.end())
        return false;
    // The tree objects belong to the session root and would survive the trigger, so they are
    // deleted while the trigger still knows them.
    trigger->delete_roots();
    // The active log is dropped together with the active trigger, before the erase destroys the
    // trigger and the logs it owns.
    if (m_instance && m_instance->m_active_trigger == trigger) {
        m_instance->m_active_trigger = nullptr;
        m_instance->m_active_log = nullptr;
    }
    m_triggers.erase(it);
    return true;
}

// Null means that no clock is set. The pointer leads into the state and is good until the clock
// changes.
const char* SDR_SIGNAL_SET_DATA::get_clock_name() const
{
    return m_state.clock ? m_state.clock->c_str() : nullptr;
}

// The width counts wires and not rows: group rows are left out. The tables behind it are built on
// first use.
int SDR_SIGNAL_SET_DATA::get_data_wire_width() const
{
    if (!m_wire_cache_valid)
        build_wire_cache();
    return int(m_wire_row.size());
}

const char* SDR_SIGNAL_SET_DATA::get_data_wire_at(int index) const
{
    const std::string* name = data_wire_name(index);
    return name != nullptr ? name->c_str() : nullptr;
}

SDR_TX_SIGNAL_SET* SDR_SIGNAL_SET_DATA::get_tx_signal_set()
{
    if (!m_tx)
        m_tx = std::make_unique<SDR_TX_SIGNAL_SET_IMPL>(this);
    return m_tx.get();
}

std::string SDR_SIGNAL_SET_DATA::to_string() const
{
    return signal_set_xml(*this);
}

// Numbers the rows that are not groups. For the rows node a, group g, node b, the row table
// becomes 0, -1, 1 and the wire table becomes 0, 2. If a name occurs twice, the lookup by name
// gives its first wire. Whoever changes the rows must reset m_wire_cache_valid, or these tables go
// on describing the old rows.
void SDR_SIGNAL_SET_DATA::build_wire_cache() const
{
    m_row_wire.assign(m_state.rows.size(), -1);
    m_wire_row.clear();
    m_name_wire.clear();
    for (std::size_t i = 0; i < m_state.rows.size(); ++i) {
        const NODE_ROW& r = m_state.rows[i];
        if (is_group_kind(r.kind))
            continue;
        const int wire = int(m_wire_row.size());
        m_row_wire[i] = wire;
        m_wire_row.push_back(int(i));
        m_name_wire.emplace(r.name, wire);
    }
    m_wire_cache_valid = true;
}

int SDR_SIGNAL_SET_DATA::data_wire_of_row(int row) const
{
    if (!m_wire_cache_valid)
        build_wire_cache();
    return row >= 0 && row < int(m_row_wire.size()) ? m_row_wire[std::size_t(row)] : -1;
}

int SDR_SIGNAL_SET_DATA::data_wire_of_name(const std::string& name) const
{
    if (!m_wire_cache_valid)
        build_wire_cache();
    auto it = m_name_wire.find(name);
    return it == m_name_wire.end() ? -1 : it->second;
}

// The pointer leads into the rows, so it must not be kept across a change to them. Null stands for
// a wire number out of range, which the log methods rely on.
const std::string* SDR_SIGNAL_SET_DATA::data_wire_name(int wire) const
{
    if (!m_wire_cache_valid)
        build_wire_cache();
    if (wire < 0 || wire >= int(m_wire_row.size()))
        return nullptr;
    return &m_state.rows[std::size_t(m_wire_row[std::size_t(wire)])].name;
}

// ---------------------------------------------------------------------------------------------
// Mnemonic tables

SDR_MNEMONICS_TABLE_DATA::SDR_MNEMONICS_TABLE_DATA(SDR_SESSION_DATA* session, std::string name, int width)
    : m_session(session), m_name(std::move(name)), m_width(width)
{
}

const char* SDR_MNEMONICS_TABLE_DATA::get_symbol_at(int index) const
{
    if (index < 0 || index >= int(m_entries.size())) {
        contract("get_symbol_at: bad index " + std::to_string(index));
        return "";
    }
    return m_entries[std::size_t(index)].first.c_str();
}

const char* SDR_MNEMONICS_TABLE_DATA::get_value_at(int index) const
{
    if (index < 0 || index >= int(m_entries.size())) {
        contract("get_value_at: bad index " + std::to_string(index));
        return "";
    }
    return m_entries[std::size_t(index)].second.c_str();
}

// The value must have exactly one character per bit of the width, which lets get_first_symbol
// compare by position without checking each entry's length. An empty value is refused, so a table
// of width 0 takes no entries this way.
bool SDR_MNEMONICS_TABLE_DATA::add_entry(const char* symbol, const char* value)
{
    if (symbol == nullptr || value == nullptr || *value == '\0' || int(std::strlen(value)) != m_width)
        return false;
    const std::string pattern = value;
    // Comes before the edit, because it may have to record the tables as they were for an open
    // watch.
    changing();
    m_entries.emplace_back(symbol, pattern);
    return true;
}

void SDR_MNEMONICS_TABLE_DATA::clear_entries()
{
    // Clearing an empty table is no change, so the state number stays as it is.
    if (!m_entries.empty())
        changing();
    m_entries.clear();
}

// Returns the symbol of the first entry that fits, so the order of entries decides. With "1X"
// ahead of "10", the value "10" gets the symbol of "1X". The value "1X" is not matched by "10", as
// its second bit could also be 1.
const char* SDR_MNEMONICS_TABLE_DATA::get_first_symbol(const char* value) const
{
    if (value == nullptr)
        return nullptr;
    const std::size_t n = std::strlen(value);
    if (int(n) != m_width)
        return nullptr;
    // A symbol stands for the value only when the pattern takes every value the value stands
    // for: an X of the value (either bit) is taken only by an X of the pattern.
    for (const auto& e : m_entries) {
        bool match = true;
        for (std::size_t i = 0; i < n && match; ++i)
            match = e.second[i] == 'X' || e.second[i] == value[i];
        if (match)
            return e.first.c_str();
    }
    return nullptr;
}

// If a symbol occurs more than once, the first entry is used, in line with the search by value.
const char* SDR_MNEMONICS_TABLE_DATA::get_value(const char* symbol) const
{
    if (symbol == nullptr)
        return nullptr;
    for (const auto& e : m_entries)
        if (e.first == symbol)
            return e.second.c_str();
    return nullptr;
}

// Takes the width and the entries of another table but keeps its own name. The source is read
// completely before changing() is called and anything is replaced. Cloning a table onto itself
// succeeds without counting as a change.
bool SDR_MNEMONICS_TABLE_DATA::clone(SDR_DATA_MNEMONICS_TABLE* source)
{
    if (source == nullptr) {
        contract("clone: null source table");
        return false;
    }
    if (source == this)
        return true;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < source->get_num_entries(); ++i)
        entries.emplace_back(source->get_symbol_at(i), source->get_value_at(i));
    changing();
    m_width = source->get_width();
    m_entries = std::move(entries);
    return true;
}

// Passes the notice on to the session's tables. A table without a session, such as a log's plugin
// table, has nobody to tell.
void SDR_MNEMONICS_TABLE_DATA::changing()
{
    if (m_session)
        m_session->mnemonics().changing();
}

SDR_DATA_MNEMONICS_TABLE* SDR_MNEMONICS_DATA::get_table_at(int index)
{
    return child_at(m_tables, index, "get_table_at");
}

// Uses the name index, which must be kept in step with m_tables by each method that adds, removes
// or restores tables.
SDR_DATA_MNEMONICS_TABLE* SDR_MNEMONICS_DATA::find_table(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const auto it = m_by_name.find(name);
    return it != m_by_name.end() ? it->second : nullptr;
}

// Returns null for an empty name, a name in use or a width out of range. The result stays owned by
// this object.
SDR_DATA_MNEMONICS_TABLE* SDR_MNEMONICS_DATA::create_table(const char* name, int width)
{
    if (name == nullptr || *name == '\0' || width < 0 || width > MAX_TABLE_WIDTH || find_table(name))
        return nullptr;
    changing();
    m_tables.push_back(std::make_unique<SDR_MNEMONICS_TABLE_DATA>(m_session, name, width));
    m_by_name[name] = m_tables.back().get();
    return m_tables.back().get();
}

bool SDR_MNEMONICS_DATA::remove_table(const char* name)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(),
                           [&](const auto& t) { return name && t->get_name() == std::string(name); });
    if (it == m_tables.end())
        return false;
    changing();
    // The index entry goes first, because its key is read from the table that the next step
    // destroys.
    m_by_name.erase((*it)->m_name);
    m_tables.erase(it);
    return true;
}

bool SDR_MNEMONICS_DATA::delete_table(SDR_DATA_MNEMONICS_TABLE* table)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto& t) { return t.get() == table; });
    if (it == m_tables.end()) {
        contract("delete_table: not a table of this setup");
        return false;
    }
    changing();
    m_by_name.erase((*it)->m_name);
    m_tables.erase(it);
    return true;
}

// A full copy of the tables along with the current state number, so it stays unchanged when the
// tables are edited later.
MNEMONICS_STATE SDR_MNEMONICS_DATA::state() const
{
    MNEMONICS_STATE s;
    s.id = m_state_id;
    s.tables.reserve(m_tables.size());
    for (const auto& t : m_tables)
        s.tables.push_back({t->m_name, t->m_width, t->m_entries});
    return s;
}

// Compares the tables in order by name, width and entries. The state number is ignored, so a state
// reached by another way but with equal content matches.
bool SDR_MNEMONICS_DATA::has_content(const MNEMONICS_STATE& state) const
{
    if (state.tables.size() != m_tables.size())
        return false;
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const SDR_MNEMONICS_TABLE_DATA& t = *m_tables[i];
        const MNEMONICS_TABLE_STATE& s = state.tables[i];
        if (t.m_name != s.name || t.m_width != s.width || t.m_entries != s.entries)
            return false;
    }
    return true;
}

// Brings the tables back to a recorded state. Table objects whose name occurs in that state are
// reused, so pointers to them stay good; the rest are destroyed when m_tables is replaced.
void SDR_MNEMONICS_DATA::restore(const MNEMONICS_STATE& state)
{
    changing();
    std::vector<std::unique_ptr<SDR_MNEMONICS_TABLE_DATA>> tables;
    tables.reserve(state.tables.size());
    std::unordered_map<std::string, std::size_t> kept;  // name -> index in m_tables
    kept.reserve(m_tables.size());
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        kept.emplace(m_tables[i]->m_name, i);
    m_by_name.clear();
    for (const MNEMONICS_TABLE_STATE& s : state.tables) {
        const auto it = kept.find(s.name);
        std::unique_ptr<SDR_MNEMONICS_TABLE_DATA> table;
        // A kept table is moved out on its first use, which leaves a null pointer behind. Should
        // the state list the same name again, the test sees this and makes a new table.
        if (it != kept.end() && m_tables[it->second])
            table = std::move(m_tables[it->second]);
        else
            table = std::make_unique<SDR_MNEMONICS_TABLE_DATA>(m_session, s.name, s.width);
        table->m_width = s.width;
        table->m_entries = s.entries;
        m_by_name[s.name] = table.get();
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
    // Overwrites the number that changing() has just given out. Returning to a state thus restores
    // its number, and a watch opened in that state sees no change.
    m_state_id = state.id;
}

// Must be called before every edit. The first edit under an open watch records the old tables, and
// later ones find that copy and skip the work. Without a watch, an edit costs no copy, just a new
// state number.
void SDR_MNEMONICS_DATA::changing()
{
    if (m_watchers > 0 && !m_lazy_before)
        m_lazy_before = std::make_shared<const MNEMONICS_STATE>(state());
    m_state_id = next_state_id();
}

SDR_MNEMONICS_DATA::WATCH SDR_MNEMONICS_DATA::open_watch()
{
    WATCH watch;
    watch.at = m_state_id;
    // An existing lazy copy shows a state older than this watch, from before a change another
    // watch saw. This watch then needs a copy of its own; otherwise the next edit will make one
    // that fits.
    if (m_lazy_before)
        watch.before = std::make_shared<const MNEMONICS_STATE>(state());
    ++m_watchers;
    return watch;
}

// Returns the tables as they were when the watch was opened, or null if the state is the same. For
// example, an outer watch opens at state 5, an edit leads to 6, an inner watch opens there and an
// edit leads to 7. The inner one gets its own copy of 6 and the outer one the lazy copy of 5.
std::shared_ptr<const MNEMONICS_STATE> SDR_MNEMONICS_DATA::close_watch(const WATCH& watch)
{
    if (m_watchers == 0) {
        contract("close_watch without open_watch on the mnemonic tables");
        return nullptr;
    }
    std::shared_ptr<const MNEMONICS_STATE> before;
    if (m_state_id != watch.at) {
        before = watch.before ? watch.before : m_lazy_before;
        // A copy of some other state than the one the watch began in is not handed out; the caller
        // gets null instead.
        if (before && before->id != watch.at)
            before.reset();
    }
    // The lazy copy serves all open watches, so it is dropped when the last one closes and the
    // next watch starts afresh.
    if (--m_watchers == 0)
        m_lazy_before.reset();
    return before;
}

// ---------------------------------------------------------------------------------------------
// Sessions

SDR_SESSION_DATA::SDR_SESSION_DATA(std::string name) : m_name(std::move(name)), m_mnemonics(this)
{
    entries_changed();
}

// The counter is shared by all sessions, so no two of them get the same number. A cached number
// therefore cannot match a new session that happens to lie at the address of a deleted one.
void SDR_SESSION_DATA::entries_changed()
{
    static unsigned long long s_generation = 0;
    m_entries_generation = ++s_generation;
}

SDR_SESSION_DATA::~SDR_SESSION_DATA() = default;

SDR_DATA_INSTANCE* SDR_SESSION_DATA::get_instance_at(int index)
{
    return child_at(m_instances, index, "data get_instance_at");
}

SDR_DATA_INSTANCE* SDR_SESSION_DATA::find_instance(const char* name)
{
    return name ? find_instance_data(name) : nullptr;
}

SDR_INSTANCE_DATA* SDR_SESSION_DATA::find_instance_data(const std::string& name) const
{
    const auto it = m_instance_by_name.find(name);
    return it != m_instance_by_name.end() ? it->second : nullptr;
}

// Keeps the list, which owns the instances, and the name index in step. The name is copied into
// the instance first and moved into the index afterwards.
SDR_INSTANCE_DATA* SDR_SESSION_DATA::add_instance(std::string name)
{
    if (name.empty() || find_instance_data(name))
        return nullptr;
    m_instances.push_back(std::make_unique<SDR_INSTANCE_DATA>(this, name));
    m_instance_by_name.emplace(std::move(name), m_instances.back().get());
    entries_changed();
    return m_instances.back().get();
}

// Changes the index only; the instance's own name is not touched. The two must agree afterwards,
// because remove_instance uses the instance's name to find the index entry.
bool SDR_SESSION_DATA::rename_instance(SDR_INSTANCE_DATA* instance, const std::string& from, const std::string& to)
{
    if (from == to)
        return true;
    if (find_instance_data(to) != nullptr)
        return false;
    m_instance_by_name.erase(from);
    m_instance_by_name.emplace(to, instance);
    return true;
}

SDR_DATA_INSTANCE* SDR_SESSION_DATA::create_lumiscope_instance(const char* name)
{
    if (name == nullptr || *name == '\0' || find_instance_data(name))
        return nullptr;
    SDR_INSTANCE_DATA* inst = create_default_instance(name);
    if (inst == nullptr)
        return nullptr;
    // Bare: the caller builds its own set and trigger.
    inst->m_active_trigger = nullptr;
    // The active pointers are cleared before the sets they point into are removed.
    inst->m_active_set = nullptr;
    // Takes the first set until none is left, since each removal changes the list and would upset
    // an ordinary loop over it.
    while (!inst->sets().empty())
        inst->remove_set(inst->sets().front().get());
    return static_cast<SDR_DATA_INSTANCE*>(inst);
}

// The new set becomes the active one. The active trigger is cleared because it belonged to the set
// that was active before; create_trigger on the new set supplies the next one.
SDR_DATA_SIGNAL_SET* SDR_INSTANCE_DATA::create_signal_set(const char* name)
{
    SDR_SIGNAL_SET_DATA* set = add_set(name != nullptr ? name : "");
    if (set != nullptr) {
        m_active_set = set;
        m_active_trigger = nullptr;
    }
    return set;
}

SDR_DATA_INSTANCE* SDR_SIGNAL_SET_DATA::get_instance()
{
    return m_instance;
}

// The new trigger becomes active only when this set is the active one, so the active trigger stays
// within the active set. A null name is passed on as an empty one, which add_trigger refuses.
SDR_DATA_TRIGGER* SDR_SIGNAL_SET_DATA::create_trigger(const char* name)
{
    SDR_TRIGGER_DATA* trigger = add_trigger(name != nullptr ? name : "");
    if (trigger != nullptr && m_instance != nullptr && m_instance->m_active_set == this)
        m_instance->m_active_trigger = trigger;
    return trigger;
}

// Reads the stored text, not the live drawing, and covers the levels but not the storage
// qualifier. The pointer is good until the expression changes.
const char* SDR_TRIGGER_DATA::get_advanced_trigger_expression(int level, bool power_up)
{
    (void)power_up;
    if (level < 0 || level >= SDR_MAX_TRIGGER_LEVELS)
        return nullptr;
    return expression(level).c_str();
}

// Parses the text before storing it, so a text with an error leaves the old expression in place
// and its message in error. An empty text needs no parse and clears the expression.
bool SDR_TRIGGER_DATA::set_advanced_trigger_expression(int level, const char* text, bool power_up,
                                                       std::string* error)
{
    (void)power_up;
    if (error != nullptr)
        error->clear();
    if (level < 0 || level >= SDR_MAX_TRIGGER_LEVELS || text == nullptr)
        return false;
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    if (*text != '\0' && !factory.parse(text)) {
        if (error != nullptr)
            *error = factory.get_error();
        return false;
    }
    expression(level) = text;
    // The new text has parsed, so the protection of an earlier unparsable one ends and
    // commit_equations may store this condition again.
    m_unparsed[std::size_t(level)] = false;
    m_unparsed_text[std::size_t(level)].clear();
    rebuild_from_expression(level);
    return true;
}

// Parses the stored expressions into the objects that get_advanced_trigger_factory hands out.
// Basic, empty and unused levels, and texts that do not parse, end up with null. It has to run
// again after an expression changes, and doing so destroys the earlier objects.
void SDR_TRIGGER_DATA::finalize_triggers()
{
    for (int level = 0; level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        auto& factory = m_factories[std::size_t(level)];
        factory.reset();
        if (level >= m_state.levels || m_state.level[std::size_t(level)].basic[0] || expression(level).empty())
            continue;
        factory = std::make_unique<SCI_ADVANCED_TRIGGER_FACTORY>();
        if (!factory->parse(expression(level).c_str()))
            factory.reset();
    }
}

// Null until finalize_triggers has run, and for power-up requests. The trigger keeps ownership.
SCI_ADVANCED_TRIGGER_FACTORY* SDR_TRIGGER_DATA::get_advanced_trigger_factory(int level, bool power_up)
{
    if (power_up || level < 0 || level >= SDR_MAX_TRIGGER_LEVELS)
        return nullptr;
    return m_factories[std::size_t(level)].get();
}

SDR_INSTANCE_DATA* SDR_SESSION_DATA::create_default_instance(const char* name)
{
    std::string n;
    if (name != nullptr && *name != '\0') {
        n = name;
    } else {
        // Without a given name, tries lumi_0, lumi_1 and so on until one is free.
        for (int i = 0; n.empty(); ++i)
            if (!find_instance_data("lumi_" + std::to_string(i)))
                n = "lumi_" + std::to_string(i);
    }
    SDR_INSTANCE_DATA* inst = add_instance(n);
    if (inst == nullptr)
        return nullptr;
    // Node information: the smallest index no other instance uses.
    std::vector<bool> used(m_instances.size(), false);
    // The table has one slot per instance, the new one included, and the others can fill at most
    // all but one. Indexes beyond the table are ignored, as they cannot be the smallest free one.
    // With three instances and the others at 0 and 7, the result is 1.
    for (const auto& other : m_instances)
        if (other.get() != inst && other->m_info.index >= 0 && std::size_t(other->m_info.index) < used.size())
            used[std::size_t(other->m_info.index)] = true;
    int index = 0;
    // Needs no bounds check, because at least one slot is free.
    while (used[std::size_t(index)])
        ++index;
    inst->m_info.index = index;
    inst->m_info.source = m_name == RESERVED_HDL_SESSION ? 2 : 0;
    SDR_SIGNAL_SET_DATA* set = inst->add_set("set_1");
    SDR_TRIGGER_DATA* trigger = set->add_trigger("trig_1");
    inst->m_active_set = set;
    inst->m_active_trigger = trigger;
    set_sticky_modified();
    return inst;
}

bool SDR_SESSION_DATA::remove_instance(SDR_INSTANCE_DATA* instance)
{
    auto it = std::find_if(m_instances.begin(), m_instances.end(),
                           [&](const auto& p) { return p.get() == instance; });
    if (it == m_instances.end())
        return false;
    // The tree objects belong to the session root, so they are deleted before the instance and its
    // triggers go.
    for (const auto& set : instance->sets())
        for (const auto& t : set->triggers())
            t->delete_roots();
    // The key is read from the instance, so this has to come before the erase that destroys it.
    m_instance_by_name.erase(instance->get_name());
    m_instances.erase(it);
    entries_changed();
    set_sticky_modified();
    return true;
}

// Remembers the root for triggers added later and attaches the existing ones. A null root is just
// recorded.
void SDR_SESSION_DATA::attach_root(SDR_TX_TREE_OBJECT* root)
{
    m_root = root;
    if (root == nullptr)
        return;
    for (const auto& inst : m_instances)
        for (const auto& set : inst->sets())
            for (const auto& t : set->triggers())
                t->attach_roots(root);
}

// Detaches the triggers, recording their drawings if keep is set. The root is then forgotten, so
// that add_trigger does not attach to it.
void SDR_SESSION_DATA::detach_root(bool keep)
{
    for (const auto& inst : m_instances)
        for (const auto& set : inst->sets())
            for (const auto& t : set->triggers())
                t->detach_roots(keep);
    m_root = nullptr;
}

// A session is modified if its own flag, its mnemonic tables or one of its instances says so.
// mark_saved has to reset these same sources.
bool SDR_SESSION_DATA::is_modified() const
{
    if (m_sticky_modified || m_mnemonics.is_modified())
        return true;
    for (const auto& inst : m_instances)
        if (inst->is_modified())
            return true;
    return false;
}

void SDR_SESSION_DATA::mark_saved()
{
    m_sticky_modified = false;
    // A save moves the change count too. A run's empty log made before the save then no longer
    // matches its recorded count, and removing it is treated as an ordinary edit.
    ++m_sticky_changes;
    m_mnemonics.mark_saved();
    for (const auto& inst : m_instances)
        inst->mark_saved();
}

// ---------------------------------------------------------------------------------------------
// Repository

SDR_REPOSITORY& SDR_REPOSITORY::instance()
{
    // Never destroyed: module statics may still close sessions at unload.
    static SDR_REPOSITORY* s_repository = new SDR_REPOSITORY;
    return *s_repository;
}

// Gives different spellings of a path one key, so a file is not opened as two sessions. Qt returns
// an empty canonical path for a file that does not exist; in that case the absolute path is used,
// with parts such as "a/.." removed but links not resolved.
std::string SDR_REPOSITORY::path_key(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toStdString();
}

// The counter only goes up, so the key of a closed session is not given out again. Keys that were
// taken by other means are skipped.
std::string SDR_REPOSITORY::untitled_key()
{
    for (;;) {
        std::string key = "untitled_" + std::to_string(++m_untitled);
        if (m_sessions.find(key) == m_sessions.end())
            return key;
    }
}

// Registers the session with one reference, which belongs to the caller. From here on release()
// decides when the session is deleted. A key held by another session is refused.
bool SDR_REPOSITORY::add(SDR_SESSION_DATA* session, const std::string& key)
{
    auto it = m_sessions.find(key);
    if (it != m_sessions.end() && it->second != session)
        return false;
    m_sessions[key] = session;
    session->set_registered_name(key);
    session->m_references = 1;
    return true;
}

bool SDR_REPOSITORY::rekey(SDR_SESSION_DATA* session, const std::string& key)
{
    auto it = m_sessions.find(key);
    if (it != m_sessions.end())
        return it->second == session;
    // The session must still carry its old name here, since that is the key being removed. Setting
    // the new name first would leave the old entry behind.
    m_sessions.erase(session->name());
    m_sessions[key] = session;
    session->set_registered_name(key);
    return true;
}

// Compares pointers and does not look into the session, so the question can be asked about a
// session that has already been deleted.
bool SDR_REPOSITORY::contains(const SDR_SESSION_DATA* session) const
{
    for (const auto& e : m_sessions)
        if (e.second == session)
            return true;
    return false;
}

// Returns a copy of the list, so the caller can close sessions while going through it without
// disturbing the loop.
std::vector<SDR_SESSION_DATA*> SDR_REPOSITORY::sessions() const
{
    std::vector<SDR_SESSION_DATA*> list;
    for (const auto& e : m_sessions)
        list.push_back(e.second);
    return list;
}

void SDR_REPOSITORY::release(SDR_SESSION_DATA* session)
{
    if (session == nullptr || !contains(session))
        return;
    if (--session->m_references > 0)
        return;
    // The last reference is gone. The entry is removed first, because its key is read from the
    // session that is deleted next.
    m_sessions.erase(session->name());
    delete session;
}

// Looks up a session by path without taking a reference, so the result must not be given back with
// close_session.
SDR_DATA_SESSION* SDR_REPOSITORY::get_session_opened(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    auto it = m_sessions.find(path_key(path));
    return it == m_sessions.end() ? nullptr : it->second;
}

// Returns the session already open for this path with one more reference, or reads the file into a
// new one. Each successful call is to be matched by one close_session.
SDR_DATA_SESSION* SDR_REPOSITORY::open_session(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    const std::string key = path_key(path);
    auto it = m_sessions.find(key);
    if (it != m_sessions.end()) {
        ++it->second->m_references;
        return it->second;
    }
    QFile file;
    if (fio_open_regular_file(QString::fromStdString(path), &file, -1, nullptr) != FIO_READ_REFUSAL::NONE)
        return nullptr;  // a FIFO or a device could block the read
    // The session is registered only after the read succeeds. On failure the unique pointer
    // deletes it, and the repository has not changed.
    auto session = std::make_unique<SDR_SESSION_DATA>(key);
    std::string reason;
    if (!read_lmx(file, *session, &reason))
        return nullptr;
    SDR_SESSION_DATA* s = session.release();
    // Takes over the ownership just released. The key was looked up above and found free, so the
    // registration succeeds.
    add(s, key);
    return s;
}

// Tries the text as a key first, which finds sessions whose name is not a path, and then as a
// path. No reference is taken.
SDR_DATA_SESSION* SDR_REPOSITORY::find_session(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_sessions.find(name);
    if (it == m_sessions.end())
        it = m_sessions.find(path_key(name));
    return it == m_sessions.end() ? nullptr : it->second;
}

// Uses the name as the key unchanged, without path_key. It fails if the name is in use, and the
// new session starts with one reference.
SDR_DATA_SESSION* SDR_REPOSITORY::create_session(const char* name)
{
    if (name == nullptr || *name == '\0' || m_sessions.count(name))
        return nullptr;
    auto* s = new SDR_SESSION_DATA(name);
    add(s, name);
    return s;
}

// Gives back one reference if more are held than there are open editors. With two references and
// one editor the count drops to one; with one of each the call is refused, as that reference
// belongs to the editor. A pointer that is not registered is reported before it is read.
void SDR_REPOSITORY::close_session(SDR_DATA_SESSION* session)
{
    auto* s = static_cast<SDR_SESSION_DATA*>(session);
    if (s == nullptr || !contains(s)) {
        contract("close_session: unknown session");
        return;
    }
    // Only the references taken by open_session are given back here.
    if (s->m_references <= s->m_editors) {
        contract("close_session: the session of an open editor");
        return;
    }
    release(s);
}

}  // namespace sdr

SDR_DATA_MANAGER* SDR_DATA_MANAGER::get_data_repository_manager()
{
    return &sdr::SDR_REPOSITORY::instance();
}
