#pragma once
// The session data model behind h/sdr_data.h and h/sdr_session.h: value types for what one
// undo step snapshots, the data objects that own them, and the editor facades.
// Host-internal: only host/sdr and the host's other families include it.

#include "sdr_data.h"
#include "sdr_enums.h"
#include "sdr_session.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;

namespace sdr {

constexpr int MAX_ROWS = 4096;
constexpr int NUM_CONDITIONS = SDR_MAX_TRIGGER_LEVELS + SDR_NUM_SQ_CONDITIONS;  // 13 roots
constexpr int MAX_FLOW_ITEMS = 64;
constexpr int MAX_TABLE_WIDTH = 1024;
constexpr int MAX_DEPTH = 131072;
// The widest group whose value the editor shows (its bus values hold at most this many bits).
constexpr int MAX_GROUP_MEMBERS = 1024;
// The largest value a row's signal type holds: every SDR_DATA_SIGNAL_TYPE flag set.
constexpr int MAX_SIGNAL_TYPE = 2 * SDR_STYPE_MACHINE - 1;
// The IP-parameterisation wizard keeps its private session under this name; its instances
// carry source 2 in their node information.
constexpr const char* RESERVED_HDL_SESSION = "dbg_reserved_hdl_session";

using ATTRS = std::vector<std::pair<std::string, std::string>>;
using NAMED_VALUES = std::map<std::string, std::vector<int>>;

// Attribute pairs of one tree object and of the objects below it.
struct TREE_RECORD {
    ATTRS attrs;
    std::vector<TREE_RECORD> children;
    bool empty() const { return attrs.empty() && children.empty(); }
    bool operator==(const TREE_RECORD& o) const { return attrs == o.attrs && children == o.children; }
};

inline bool is_group_kind(int kind) { return kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED; }
inline bool is_member_kind(int kind) { return kind == SDR_NODE_GROUP_MEMBER || kind == SDR_NODE_LAST_GROUP_MEMBER; }
inline bool is_data_capture(int capture) { return capture == SDR_CAPTURE_DATA || capture == SDR_CAPTURE_DATA_AND_TRIGGER; }
inline bool is_trigger_capture(int capture) { return capture == SDR_CAPTURE_TRIGGER || capture == SDR_CAPTURE_DATA_AND_TRIGGER; }

// A row's optional plug-in binding, copied by value (snapshots and copies of rows get their
// own), at a stable address while the row lives (the editor holds it during one command).
class PLUGIN_INFO_SLOT {
public:
    PLUGIN_INFO_SLOT() = default;
    PLUGIN_INFO_SLOT(const PLUGIN_INFO_SLOT& o)
        : m_info(o.m_info ? new SDR_TX_PLUGIN_MNEMONICS_INFO(*o.m_info) : nullptr)
    {
    }
    PLUGIN_INFO_SLOT(PLUGIN_INFO_SLOT&&) noexcept = default;
    PLUGIN_INFO_SLOT& operator=(const PLUGIN_INFO_SLOT& o)
    {
        if (this != &o)
            m_info.reset(o.m_info ? new SDR_TX_PLUGIN_MNEMONICS_INFO(*o.m_info) : nullptr);
        return *this;
    }
    PLUGIN_INFO_SLOT& operator=(PLUGIN_INFO_SLOT&&) noexcept = default;

    SDR_TX_PLUGIN_MNEMONICS_INFO* get() const { return m_info.get(); }
    SDR_TX_PLUGIN_MNEMONICS_INFO& make()
    {
        if (!m_info)
            m_info.reset(new SDR_TX_PLUGIN_MNEMONICS_INFO);
        return *m_info;
    }
    explicit operator bool() const { return m_info != nullptr; }
    bool operator==(const PLUGIN_INFO_SLOT& o) const
    {
        return m_info ? (o.m_info && *m_info == *o.m_info) : !o.m_info;
    }

private:
    std::unique_ptr<SDR_TX_PLUGIN_MNEMONICS_INFO> m_info;
};

// One row of a node list. Conditions: levels 0..9, then storage-qualifier indices 0..2.
struct NODE_ROW {
    NODE_ROW() { cond.fill(SDR_COND_DONT_CARE); pcond.fill(SDR_COND_DONT_CARE); }
    std::string name;
    std::string alias;
    std::string table;
    std::string debug_port;
    int signal_type = SDR_STYPE_UNKNOWN;
    int link = 0;
    std::uint8_t kind = SDR_NODE_STANDALONE;
    std::uint8_t tap = SDR_TAP_PRE_SYNTHESIS;
    std::uint8_t capture = SDR_CAPTURE_DATA_AND_TRIGGER;
    std::uint8_t gtype = SDR_GTYPE_INVALID;
    bool invalid = false;
    bool lsb_to_msb = false;
    bool inverted = false;
    bool sq_input = false;
    bool transitional = false;
    std::array<std::uint8_t, NUM_CONDITIONS> cond;
    std::array<std::uint8_t, NUM_CONDITIONS> pcond;
    PLUGIN_INFO_SLOT plugin;

    bool operator==(const NODE_ROW& o) const;
    bool operator!=(const NODE_ROW& o) const { return !(*this == o); }
};
using NODE_ROWS = std::vector<NODE_ROW>;

// Member kinds made consistent: each group row is followed by its members (3 ... 4), an empty
// group disappears and a member without a group becomes standalone.
void normalise_rows(NODE_ROWS& rows);
// Rows of the group at `group` (its row and members): one past the last member.
int group_end(const NODE_ROWS& rows, int group);
// The group row above a member row, or -1.
int group_of(const NODE_ROWS& rows, int member);

struct LEVEL_STATE {
    std::string name;
    std::array<bool, 2> basic{{true, true}};  // [0] normal, [1] power-up copy
    std::array<bool, 2> enabled{{true, true}};
    std::string expression;
    bool operator==(const LEVEL_STATE& o) const
    {
        return name == o.name && basic == o.basic && enabled == o.enabled && expression == o.expression;
    }
};

struct FLOW_ITEM {
    std::string name;
    int width = 8;  // counters only
    unsigned initial = 0;
    bool operator==(const FLOW_ITEM& o) const { return name == o.name && width == o.width && initial == o.initial; }
};

// What a trigger saves and an undo step restores (its logs and condition roots excepted).
struct TRIGGER_STATE {
    TRIGGER_STATE();
    NODE_ROWS rows;  // T: every node
    int levels = 1;
    std::array<LEVEL_STATE, SDR_MAX_TRIGGER_LEVELS> level;
    std::array<std::array<bool, 2>, SDR_NUM_SQ_CONDITIONS> sq_basic;
    std::array<std::string, SDR_NUM_SQ_CONDITIONS> sq_expression;
    bool segmented = false;
    int segment_size = 128;
    int sq_type = SDR_SQTYPE_CONTINUOUS;
    std::optional<std::string> sq_port;
    bool sq_port_post_fitting = false;
    bool sq_port_invalid = false;
    bool sq_disabled = false;
    bool gap_record = false;
    int position = SDR_POSITION_CENTER;
    std::array<int, 2> in_cond{{SDR_COND_DONT_CARE, SDR_COND_DONT_CARE}};
    std::array<int, 2> out_cond{{SDR_COND_ACTIVE_HIGH, SDR_COND_ACTIVE_HIGH}};
    bool state_based = false;
    std::vector<FLOW_ITEM> flags;
    std::vector<FLOW_ITEM> counters;
    int configurable = 0;
    ATTRS flow_attrs;  // the state-machine object's pairs

    bool operator==(const TRIGGER_STATE& o) const;
};

struct SIGNAL_SET_STATE {
    NODE_ROWS rows;  // D: the data nodes
    std::optional<std::string> clock;
    bool clock_post_fitting = false;
    bool clock_invalid = false;
    int depth = 128;
    int ram = SDR_RAM_AUTO;
    int reserved_data = 0;
    int reserved_trigger = 0;
    int wizard_data = 0;
    int wizard_trigger = 0;
    bool trigger_in = false;
    std::optional<std::string> trigger_in_source;
    bool trigger_in_node = false;
    bool trigger_in_post_fitting = false;
    bool trigger_out = false;
    std::optional<std::string> trigger_out_target;
    bool trigger_out_node = false;
    std::string top;

    bool operator==(const SIGNAL_SET_STATE& o) const;
};

bool operator==(const SDR_DATA_INSTANCE_INFO& a, const SDR_DATA_INSTANCE_INFO& b);

// One undo step of an instance: its state as saved, without logs, named values, names,
// expansion flags and condition roots. Signal sets and triggers in tree order.
struct INSTANCE_SNAPSHOT {
    int version = SDR_CURRENT_INSTANCE_VERSION;
    SDR_DATA_INSTANCE_INFO info;
    bool power_up = false;
    std::vector<SIGNAL_SET_STATE> sets;
    std::vector<TRIGGER_STATE> triggers;
    bool operator==(const INSTANCE_SNAPSHOT& o) const
    {
        return version == o.version && info == o.info && power_up == o.power_up && sets == o.sets
               && triggers == o.triggers;
    }
};

// The setup's mnemonic tables as an undo step keeps them: names, widths and entries in order,
// with the state id they had (every change gives the tables a new id).
struct MNEMONICS_TABLE_STATE {
    std::string name;
    int width = 0;
    std::vector<std::pair<std::string, std::string>> entries;
    bool operator==(const MNEMONICS_TABLE_STATE& o) const
    {
        return name == o.name && width == o.width && entries == o.entries;
    }
};

struct MNEMONICS_STATE {
    unsigned long long id = 0;
    std::vector<MNEMONICS_TABLE_STATE> tables;
};

// A new id for a state of an instance or of the mnemonic tables, unique in the process.
unsigned long long next_state_id();

// The tables before and after an undo step that changed them.
struct MNEMONICS_STEP {
    MNEMONICS_STATE before;
    MNEMONICS_STATE after;
};

class SDR_SESSION_DATA;
class SDR_INSTANCE_DATA;
class SDR_MNEMONICS_TABLE_DATA;
class SDR_SIGNAL_SET_DATA;
class SDR_TRIGGER_DATA;
class SDR_TX_SIGNAL_SET_IMPL;
class SDR_TX_TRIGGER_IMPL;

// ---------------------------------------------------------------------------------------------
// Packed sample bits shared copy-on-write: an export may hold them while the log goes on
// changing. Every write goes through edit(), which first moves the owner to a copy of its
// own when anyone else holds the bytes, so a holder keeps the samples it took.
class SDR_PACKED_BITS {
public:
    SDR_PACKED_BITS() = default;
    explicit SDR_PACKED_BITS(std::vector<std::uint8_t> bytes)
        : m_bytes(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)))
    {
    }
    const std::uint8_t* data() const { return m_bytes ? m_bytes->data() : nullptr; }
    std::size_t size() const { return m_bytes ? m_bytes->size() : 0; }
    std::uint8_t operator[](std::size_t i) const { return (*m_bytes)[i]; }
    const std::vector<std::uint8_t>& bytes() const;
    std::shared_ptr<const std::vector<std::uint8_t>> share() const { return m_bytes; }
    // The bytes to write; a copy of their own when they are shared.
    std::vector<std::uint8_t>& edit();
    // Bytes of their own with the same contents (nothing shared).
    SDR_PACKED_BITS unshared() const;

private:
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
};

// ---------------------------------------------------------------------------------------------
class SDR_LOG_DATA final : public SDR_DATA_LOG {
public:
    SDR_LOG_DATA(SDR_TRIGGER_DATA* trigger, std::string name, bool global_temp);
    ~SDR_LOG_DATA() override;

    const char* get_name() const override { return m_name.c_str(); }
    bool set_name(const char* name) override;
    SDR_DATA_SIGNAL_SET* get_signal_set() override;
    bool is_power_up_trigger() const override { return m_power_up; }
    bool is_global_temp() const override { return m_global_temp; }
    bool is_acquiring_data() const override { return m_acquiring; }
    bool is_data_available(bool flag) const override;
    int get_sample_depth() const override { return m_depth; }
    int get_segment_size() const override { return m_segment_size; }
    int get_data_trigger_position() const override { return m_trigger_position; }
    int get_state_value() const override { return m_state_value; }
    int get_bit(int wire, int sample) const override;
    int get_connection_status(int wire) const override;
    bool is_bit_valid(int sample) const override { return test_bit(m_valid, sample); }
    bool is_bit_trigger(int sample) const override { return test_bit(m_trigger_bits, sample); }
    bool is_break_previous(int sample) const override { return test_bit(m_break_bits, sample); }
    const unsigned char* get_packed_bits(int wire) const override;
    const unsigned char* get_packed_valid() const override { return m_valid.data(); }
    std::shared_ptr<const std::vector<unsigned char>> share_packed_bits(int wire) const override;
    std::shared_ptr<const std::vector<unsigned char>> share_packed_valid() const override { return m_valid.share(); }
    int get_number_flags() const override { return int(m_flag_values.size()); }
    int get_flag_value(int index) const override;
    int get_number_counters() const override { return int(m_counter_values.size()); }
    unsigned get_counter_value(int index) const override;
    bool remove() override;
    bool end_post_acq_processing() override;
    SDR_DATA_MNEMONICS_TABLE* create_static_plugin_mnemonics_table(int width, int id) override;
    SDR_DATA_MNEMONICS_TABLE* get_static_plugin_mnemonics_table(int id) override;

    void set_sample_depth(int depth) override;
    void set_segment_size(int samples) override;
    void set_data_trigger_position(int sample) override;
    void set_state_value(int value) override { m_state_value = value; }
    void set_power_up_trigger(bool power_up) override { m_power_up = power_up; }
    void set_acquiring_data(bool acquiring) override { m_acquiring = acquiring; }
    int get_num_wires() const override { return int(m_wires.size()); }
    const char* get_wire_name_at(int index) const override;
    int get_wire_bit(const char* name, int sample) const override;
    bool set_wire_bit(const char* name, int sample, bool value) override;
    bool set_wire_bits(const char* name, const std::vector<unsigned char>& packed) override;
    bool is_sample_valid(int sample) const override;
    bool set_sample_valid(int sample, bool valid) override;
    const std::vector<int>& get_trigger_marks() const override { return m_trigger_marks; }
    const std::vector<int>& get_break_marks() const override { return m_break_marks; }
    bool add_trigger_mark(int sample) override;
    bool add_break_mark(int sample) override;
    const std::vector<std::pair<int, int>>& get_cycles_left_out() const override { return m_left_out; }
    bool add_cycles_left_out(int sample, int cycles) override;
    void set_flag_values(const std::vector<int>& values) override { m_flag_values = values; }
    void set_counter_values(const std::vector<unsigned>& values) override { m_counter_values = values; }

    // Packed bits, LSB first: bit s of byte s/8 is sample s.
    struct WIRE {
        std::string name;
        SDR_PACKED_BITS bits;
    };
    int packed_size() const { return (m_depth + 7) / 8; }
    // Adds a wire with its packed bits (of packed_size()); false for a duplicate or a bad size.
    bool add_wire(std::string name, std::vector<std::uint8_t> bits);
    const std::vector<WIRE>& wires() const { return m_wires; }
    const std::vector<std::uint8_t>& valid_bits() const { return m_valid.bytes(); }
    bool set_valid_bits(std::vector<std::uint8_t> bits);
    bool all_valid() const;
    // Copies the samples, marks and values (not the name or the owner).
    void copy_contents(const SDR_LOG_DATA& other);
    // The same, taking them from other (left empty): a capture handed over whole.
    void move_contents(SDR_LOG_DATA&& other);
    void clear();
    SDR_TRIGGER_DATA* trigger() const { return m_trigger; }
    SDR_SIGNAL_SET_DATA* owner_set() const;
    // A log made for a run, with what it changed: taken back before it holds a sample and
    // before anything else changed, it leaves the session as it was.
    struct MADE_FOR_RUN {
        bool session_modified = false;
        unsigned long long changes_before = 0;
        unsigned long long changes_after = 0;
        SDR_LOG_DATA* active_before = nullptr;
    };
    void set_made_for_run(const MADE_FOR_RUN& made) { m_made_for_run = made; }
    const std::optional<MADE_FOR_RUN>& made_for_run() const { return m_made_for_run; }
    const std::vector<int>& flag_values() const { return m_flag_values; }
    const std::vector<unsigned>& counter_values() const { return m_counter_values; }

private:
    int wire_of(const std::string& name) const;
    template <typename BITS>
    bool test_bit(const BITS& bits, int sample) const
    {
        return sample >= 0 && sample < m_depth && ((bits[std::size_t(sample / 8)] >> (sample % 8)) & 1) != 0;
    }

    SDR_TRIGGER_DATA* m_trigger;
    std::string m_name;
    bool m_global_temp;
    bool m_power_up = false;
    bool m_acquiring = false;
    int m_depth = 0;
    int m_segment_size = 0;
    int m_trigger_position = -1;
    int m_state_value = 0;
    std::vector<WIRE> m_wires;
    std::unordered_map<std::string, int> m_wire_index;
    SDR_PACKED_BITS m_valid;
    std::vector<int> m_trigger_marks;
    std::vector<int> m_break_marks;
    std::vector<std::pair<int, int>> m_left_out;
    // The marks again as packed bits, for the sample queries.
    std::vector<std::uint8_t> m_trigger_bits;
    std::vector<std::uint8_t> m_break_bits;
    std::vector<int> m_flag_values;
    std::vector<unsigned> m_counter_values;
    std::optional<MADE_FOR_RUN> m_made_for_run;
    // Static plug-in symbol tables by id (not saved with the setup).
    std::map<int, std::unique_ptr<SDR_MNEMONICS_TABLE_DATA>> m_plugin_tables;
};

// ---------------------------------------------------------------------------------------------
class SDR_TRIGGER_DATA final : public SDR_DATA_TRIGGER {
public:
    SDR_TRIGGER_DATA(SDR_SIGNAL_SET_DATA* set, std::string name);
    ~SDR_TRIGGER_DATA() override;

    const char* get_name() const override { return m_name.c_str(); }
    bool set_name(const char* name) override;
    bool is_expanded() const override { return m_expanded; }
    void set_expanded(bool expanded) override { m_expanded = expanded; }
    int get_num_logs() const override { return int(m_logs.size()); }
    SDR_DATA_LOG* get_log_at(int index) override;
    SDR_DATA_LOG* find_log(const char* name) override;
    bool is_using_incremental_route() const override { return m_incremental_route; }
    unsigned get_crc_value(bool flag) const override;
    unsigned get_power_up_crc_value() const override;
    int get_trigger_out_latency_delay() const override { return m_out_latency; }
    SDR_TX_TRIGGER* get_tx_trigger() override;
    std::string to_string() const override;
    const char* get_advanced_trigger_expression(int level, bool power_up) override;
    bool set_advanced_trigger_expression(int level, const char* text, bool power_up,
                                         std::string* error = nullptr) override;
    void finalize_triggers() override;
    SCI_ADVANCED_TRIGGER_FACTORY* get_advanced_trigger_factory(int level, bool power_up) override;

    SDR_SIGNAL_SET_DATA* set() const { return m_set; }
    SDR_INSTANCE_DATA* instance() const;
    SDR_SESSION_DATA* session() const;

    TRIGGER_STATE& state() { return m_state; }
    const TRIGGER_STATE& state() const { return m_state; }

    SDR_LOG_DATA* find_log_data(const std::string& name) const;
    SDR_LOG_DATA* add_log(std::string name, bool global_temp = false);
    bool remove_log(SDR_LOG_DATA* log);
    std::string free_log_name() const;
    const std::vector<std::unique_ptr<SDR_LOG_DATA>>& logs() const { return m_logs; }

    // Condition roots and the state-machine object, made through the editor's session root.
    bool has_roots() const { return m_root_owner != nullptr; }
    void attach_roots(SDR_TX_TREE_OBJECT* session_root);
    // Keeps the roots' content as records when `keep`, then forgets the roots.
    void detach_roots(bool keep);
    // Asks the session root to delete the 13 condition roots.
    void delete_roots();
    SDR_TX_TREE_OBJECT* condition_root(int index) const { return m_roots[std::size_t(index)]; }
    SDR_TX_TREE_OBJECT* state_machine_object() const { return m_state_machine; }
    // The content of a condition: from the live root, else the stored record.
    TREE_RECORD condition_tree(int index) const;
    void set_stored_tree(int index, TREE_RECORD tree) { m_stored_trees[std::size_t(index)] = std::move(tree); }
    // The state-machine pairs: from the live object, else the stored ones.
    ATTRS flow_attributes() const;
    void restore_flow_attributes(const ATTRS& attrs);
    // Runs get_equation on each advanced level with a live root and keeps the text; a kept
    // expression stays as read.
    void commit_equations(SDR_DATA_MNEMONICS* mnemonics);
    // A condition opened from an expression that did not parse keeps that text, and saves no
    // objects, while the editor reports that it holds nothing the user drew.
    bool is_expression_kept(int index) const { return m_unparsed[std::size_t(index)]; }
    // Released, the diagram replaces the text at the next save; kept again, the text as read
    // is back. Only a condition that opened with such a text keeps one.
    void set_expression_kept(int index, bool kept);
    // The stored expression of a condition (levels 0..9, then the storage qualifier's 0..2).
    std::string& expression(int index);
    // The text a condition triggers on: its diagram's (normal or power-up copy) when it gives
    // a complete one, else the stored expression.
    std::string current_expression(int index, bool power_up) const;

    bool m_incremental_route = false;
    std::optional<unsigned> m_compiled_crc;
    int m_out_latency = -1;
    std::array<bool, NUM_CONDITIONS> m_adv_modified{};
    // A condition's modified mark: set while its diagram differs from the canvas's first
    // snapshot of it (undoing back to that snapshot clears it); saving clears every mark.
    std::array<bool, NUM_CONDITIONS> m_adv_marked{};
    bool is_any_condition_marked() const;

private:
    SDR_SIGNAL_SET_DATA* m_set;
    std::string m_name;
    bool m_expanded = false;
    TRIGGER_STATE m_state;
    std::vector<std::unique_ptr<SDR_LOG_DATA>> m_logs;
    std::unique_ptr<SDR_TX_TRIGGER_IMPL> m_tx;
    SDR_TX_TREE_OBJECT* m_root_owner = nullptr;
    std::array<SDR_TX_TREE_OBJECT*, NUM_CONDITIONS> m_roots{};
    SDR_TX_TREE_OBJECT* m_state_machine = nullptr;
    std::array<TREE_RECORD, NUM_CONDITIONS> m_stored_trees;
    // Conditions opened from an expression that did not parse, kept as read while the user
    // drew nothing in them, and those texts as read (a save of the drawn diagram overwrites
    // the stored expression).
    std::array<bool, NUM_CONDITIONS> m_unparsed{};
    std::array<std::string, NUM_CONDITIONS> m_unparsed_text;
    void rebuild_from_expression(int index);
    std::array<std::unique_ptr<SCI_ADVANCED_TRIGGER_FACTORY>, SDR_MAX_TRIGGER_LEVELS> m_factories;
};

// ---------------------------------------------------------------------------------------------
class SDR_SIGNAL_SET_DATA final : public SDR_DATA_SIGNAL_SET {
public:
    SDR_SIGNAL_SET_DATA(SDR_INSTANCE_DATA* instance, std::string name);
    ~SDR_SIGNAL_SET_DATA() override;

    const char* get_name() const override { return m_name.c_str(); }
    bool set_name(const char* name) override;
    bool is_expanded() const override { return m_expanded; }
    void set_expanded(bool expanded) override { m_expanded = expanded; }
    int get_num_triggers() const override { return int(m_triggers.size()); }
    SDR_DATA_TRIGGER* get_trigger_at(int index) override;
    SDR_DATA_TRIGGER* find_trigger(const char* name) override;
    const char* get_clock_name() const override;
    int get_data_wire_width() const override;
    const char* get_data_wire_at(int index) const override;
    SDR_TX_SIGNAL_SET* get_tx_signal_set() override;
    SDR_DATA_INSTANCE* get_instance() override;
    std::string to_string() const override;
    SDR_DATA_TRIGGER* create_trigger(const char* name) override;

    SDR_INSTANCE_DATA* instance() const { return m_instance; }
    SDR_SESSION_DATA* session() const;
    SIGNAL_SET_STATE& state() { return m_state; }
    const SIGNAL_SET_STATE& state() const { return m_state; }
    const std::vector<std::unique_ptr<SDR_TRIGGER_DATA>>& triggers() const { return m_triggers; }
    SDR_TRIGGER_DATA* find_trigger_data(const std::string& name) const;
    SDR_TRIGGER_DATA* add_trigger(std::string name);
    bool remove_trigger(SDR_TRIGGER_DATA* trigger);

    // Position of each leaf of D, and of each name, rebuilt after D changes.
    int data_wire_of_row(int row) const;
    int data_wire_of_name(const std::string& name) const;
    const std::string* data_wire_name(int wire) const;
    void rows_changed() { m_wire_cache_valid = false; }

private:
    void build_wire_cache() const;

    SDR_INSTANCE_DATA* m_instance;
    std::string m_name;
    bool m_expanded = false;
    SIGNAL_SET_STATE m_state;
    std::vector<std::unique_ptr<SDR_TRIGGER_DATA>> m_triggers;
    std::unique_ptr<SDR_TX_SIGNAL_SET_IMPL> m_tx;
    mutable bool m_wire_cache_valid = false;
    mutable std::vector<int> m_row_wire;
    mutable std::vector<int> m_wire_row;
    mutable std::unordered_map<std::string, int> m_name_wire;
};

// ---------------------------------------------------------------------------------------------
// A data instance is also its own editor instance: the two interfaces share one object.
class SDR_INSTANCE_DATA final : public SDR_DATA_INSTANCE, public SDR_TX_INSTANCE {
public:
    SDR_INSTANCE_DATA(SDR_SESSION_DATA* session, std::string name);
    ~SDR_INSTANCE_DATA() override;

    // Both interfaces.
    const char* get_name() const override { return m_name.c_str(); }
    SDR_DATA_INSTANCE_INFO get_node_info() const override { return m_info; }

    // SDR_DATA_INSTANCE
    bool set_name(const char* name) override;
    bool is_expanded() const override { return m_expanded; }
    void set_expanded(bool expanded) override { m_expanded = expanded; }
    int get_current_version() const override;
    bool is_incremental_route_available() const override { return m_incremental_available; }
    int get_num_signal_sets() const override { return int(m_sets.size()); }
    SDR_DATA_SIGNAL_SET* get_signal_set_at(int index) override;
    SDR_DATA_SIGNAL_SET* find_signal_set(const char* name) override;
    SDR_DATA_SIGNAL_SET* get_global_signal_set() override;
    SDR_DATA_TRIGGER* get_global_trigger() override;

    // SDR_TX_INSTANCE
    SDR_DATA_INSTANCE* get_data_instance() override { return this; }
    void begin_action() override;
    void end_action() override;
    bool undo() override;
    bool redo() override;
    bool is_undo_available() const override { return !m_undo.empty(); }
    bool is_redo_available() const override { return !m_redo.empty(); }
    void mark_action(unsigned marks) override;
    unsigned get_undo_marks() const override { return m_undo.empty() ? 0 : m_undo.back().marks; }
    unsigned get_redo_marks() const override { return m_redo.empty() ? 0 : m_redo.back().marks; }
    int get_max_undo_steps() const override { return m_max_undo; }
    void set_max_undo_steps(int steps) override;
    bool is_modified() const override;
    int get_position_data(const char* name) const override;
    int get_position_data(const char* name, int* values, int capacity) const override;
    bool set_position_data(const char* name, int value) override;
    bool set_position_data(const char* name, const int* values, int count) override;
    bool is_current_version() const override;
    bool is_newer_version() const override;
    bool is_version_not_defined() const override { return !m_version.has_value(); }
    void update_to_current_version() override;

    SDR_SESSION_DATA* session() const { return m_session; }
    const std::vector<std::unique_ptr<SDR_SIGNAL_SET_DATA>>& sets() const { return m_sets; }
    SDR_SIGNAL_SET_DATA* find_set_data(const std::string& name) const;
    SDR_SIGNAL_SET_DATA* add_set(std::string name);
    SDR_DATA_SIGNAL_SET* create_signal_set(const char* name) override;
    bool remove_set(SDR_SIGNAL_SET_DATA* set);
    // The hidden set and trigger of the temporary log, made on first use.
    SDR_TRIGGER_DATA* global_trigger();
    SDR_LOG_DATA* temp_log();
    bool has_temp_log() const { return m_global_set != nullptr; }
    // Whether the log is one of this instance's (the temporary one included); false for null.
    bool holds_log(const SDR_LOG_DATA* log) const;
    const SDR_SIGNAL_SET_DATA* global_set_ptr() const { return m_global_set.get(); }

    INSTANCE_SNAPSHOT take_snapshot() const;
    void restore_snapshot(const INSTANCE_SNAPSHOT& snapshot);
    // Adds or removes the power-up view entry behind the instance.
    void set_power_up(bool on);
    void clear_undo();
    int undo_depth() const { return int(m_undo.size()); }
    int redo_depth() const { return int(m_redo.size()); }
    void mark_saved();
    void set_sticky_modified() { m_sticky_modified = true; }

    std::optional<int> m_version = SDR_CURRENT_INSTANCE_VERSION;
    SDR_DATA_INSTANCE_INFO m_info;
    bool m_power_up = false;  // written through set_power_up
    bool m_incremental_available = false;
    SDR_SIGNAL_SET_DATA* m_active_set = nullptr;
    SDR_TRIGGER_DATA* m_active_trigger = nullptr;
    SDR_LOG_DATA* m_active_log = nullptr;
    NAMED_VALUES m_values;

private:
    struct STEP {
        INSTANCE_SNAPSHOT snapshot;
        unsigned long long id;
        // Set when the step changed the setup's mnemonic tables; shared by the step's undo and
        // redo entries.
        std::shared_ptr<const MNEMONICS_STEP> tables;
        unsigned marks = 0;  // the editor's; shared by the step's undo and redo entries
    };
    // Undo and redo: the last step of `from` is restored, and the state it replaces goes onto
    // `to`; `what` names the call in the report of a step still open.
    bool take_step(std::vector<STEP>& from, std::vector<STEP>& to, const char* what);

    SDR_SESSION_DATA* m_session;
    std::string m_name;
    bool m_expanded = false;
    std::vector<std::unique_ptr<SDR_SIGNAL_SET_DATA>> m_sets;
    std::unique_ptr<SDR_SIGNAL_SET_DATA> m_global_set;

    std::vector<STEP> m_undo;  // oldest first
    std::vector<STEP> m_redo;
    std::optional<INSTANCE_SNAPSHOT> m_pending;
    // The mnemonic tables' state id when the open step began, and their state then when it
    // had to be taken at once (see SDR_MNEMONICS_DATA::open_watch).
    unsigned long long m_pending_tables_id = 0;
    std::shared_ptr<const MNEMONICS_STATE> m_pending_tables;
    int m_action_depth = 0;
    unsigned m_pending_marks = 0;
    int m_max_undo = 100;
    // Each state reached by an edit has its own id; the instance is modified while its id
    // differs from the one saved (so undoing back to the saved state is not a modification).
    unsigned long long m_state_id = 0;
    unsigned long long m_saved_id = 0;
    bool m_sticky_modified = false;
};

// ---------------------------------------------------------------------------------------------
class SDR_MNEMONICS_TABLE_DATA final : public SDR_DATA_MNEMONICS_TABLE {
public:
    SDR_MNEMONICS_TABLE_DATA(SDR_SESSION_DATA* session, std::string name, int width);
    const char* get_name() const override { return m_name.c_str(); }
    int get_width() const override { return m_width; }
    int get_num_entries() const override { return int(m_entries.size()); }
    const char* get_symbol_at(int index) const override;
    const char* get_value_at(int index) const override;
    bool add_entry(const char* symbol, const char* value) override;
    void clear_entries() override;
    const char* get_first_symbol(const char* value) const override;
    const char* get_value(const char* symbol) const override;
    bool clone(SDR_DATA_MNEMONICS_TABLE* source) override;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return m_entries; }

private:
    friend class SDR_MNEMONICS_DATA;
    void changing();

    SDR_SESSION_DATA* m_session;
    std::string m_name;
    int m_width;
    std::vector<std::pair<std::string, std::string>> m_entries;
};

class SDR_MNEMONICS_DATA final : public SDR_DATA_MNEMONICS {
public:
    explicit SDR_MNEMONICS_DATA(SDR_SESSION_DATA* session) : m_session(session) {}
    int get_num_tables() const override { return int(m_tables.size()); }
    SDR_DATA_MNEMONICS_TABLE* get_table_at(int index) override;
    SDR_DATA_MNEMONICS_TABLE* find_table(const char* name) override;
    SDR_DATA_MNEMONICS_TABLE* create_table(const char* name, int width) override;
    bool remove_table(const char* name) override;
    bool delete_table(SDR_DATA_MNEMONICS_TABLE* table) override;

    const std::vector<std::unique_ptr<SDR_MNEMONICS_TABLE_DATA>>& tables() const { return m_tables; }

    // Undo of the tables. Every change gives them a new state id; they are modified while
    // the id differs from the one saved.
    unsigned long long state_id() const { return m_state_id; }
    MNEMONICS_STATE state() const;
    bool has_content(const MNEMONICS_STATE& state) const;
    // Puts the tables into `state` (tables of a kept name stay the same objects) with its id.
    void restore(const MNEMONICS_STATE& state);
    // Called before each change.
    void changing();
    // An undo step opens and closes a watch on the tables. Their state before the first
    // change under open watches is taken only when that change comes, so steps that leave
    // the tables alone copy nothing; a watch opened after such a change takes it at once.
    struct WATCH {
        unsigned long long at = 0;
        std::shared_ptr<const MNEMONICS_STATE> before;
    };
    WATCH open_watch();
    // The tables' state when the watch opened, or null when they did not change since.
    std::shared_ptr<const MNEMONICS_STATE> close_watch(const WATCH& watch);
    bool is_modified() const { return m_state_id != m_saved_id; }
    void mark_saved() { m_saved_id = m_state_id; }

private:
    SDR_SESSION_DATA* m_session;
    std::vector<std::unique_ptr<SDR_MNEMONICS_TABLE_DATA>> m_tables;
    // Tables by name: a setup may hold very many, and every create looks its name up.
    std::unordered_map<std::string, SDR_MNEMONICS_TABLE_DATA*> m_by_name;
    unsigned long long m_state_id = 0;
    unsigned long long m_saved_id = 0;
    int m_watchers = 0;
    std::shared_ptr<const MNEMONICS_STATE> m_lazy_before;
};

// ---------------------------------------------------------------------------------------------
// A programming file attached to the setup: its entry name, its analyser identification and
// the file's bytes.
struct EMBEDDED_SIF {
    std::string name;
    std::string id;
    std::string bytes;
};

class SDR_SESSION_DATA final : public SDR_DATA_SESSION {
public:
    explicit SDR_SESSION_DATA(std::string name);
    ~SDR_SESSION_DATA() override;

    const char* get_name() const override { return m_name.c_str(); }
    SDR_DATA_MNEMONICS* get_mnemonics() override { return &m_mnemonics; }
    int get_num_instances() const override { return int(m_instances.size()); }
    SDR_DATA_INSTANCE* get_instance_at(int index) override;
    SDR_DATA_INSTANCE* find_instance(const char* name) override;
    const char* get_sif_file_name() const override { return m_sif_file ? m_sif_file->c_str() : nullptr; }
    SDR_DATA_INSTANCE* create_lumiscope_instance(const char* name) override;

    const std::string& name() const { return m_name; }
    void set_registered_name(std::string name) { m_name = std::move(name); }
    SDR_MNEMONICS_DATA& mnemonics() { return m_mnemonics; }
    const SDR_MNEMONICS_DATA& mnemonics() const { return m_mnemonics; }
    const std::vector<std::unique_ptr<SDR_INSTANCE_DATA>>& instances() const { return m_instances; }
    SDR_INSTANCE_DATA* find_instance_data(const std::string& name) const;
    SDR_INSTANCE_DATA* add_instance(std::string name);
    // Keeps the name index of an instance being renamed; false for a name another has.
    bool rename_instance(SDR_INSTANCE_DATA* instance, const std::string& from, const std::string& to);
    // Changes whenever an instance comes or goes or a power-up view does: the editor
    // session's entry table is rebuilt only then. Unique across sessions.
    unsigned long long entries_generation() const { return m_entries_generation; }
    void entries_changed();
    // A new instance with its defaults (one set, one trigger); null for a name in use.
    SDR_INSTANCE_DATA* create_default_instance(const char* name);
    bool remove_instance(SDR_INSTANCE_DATA* instance);

    // The editor root the triggers' condition roots are made through; null while no editor
    // session shows this data session.
    SDR_TX_TREE_OBJECT* root() const { return m_root; }
    void attach_root(SDR_TX_TREE_OBJECT* root);
    void detach_root(bool keep);

    bool is_modified() const;
    void mark_saved();
    void set_sticky_modified()
    {
        m_sticky_modified = true;
        ++m_sticky_changes;
    }
    void clear_sticky_modified() { m_sticky_modified = false; }
    bool is_sticky_modified() const { return m_sticky_modified; }
    // Counts the changes that set the sticky flag, and the saves, so that a change can be
    // taken back while it is the last.
    unsigned long long sticky_changes() const { return m_sticky_changes; }
    void take_back_sticky(bool modified, unsigned long long changes)
    {
        m_sticky_modified = modified;
        m_sticky_changes = changes;
    }

    bool m_gui_logging = false;
    std::optional<std::string> m_jtag_hardware;
    std::optional<std::string> m_jtag_device;
    std::optional<std::string> m_sif_file;
    NAMED_VALUES m_values;
    int m_references = 0;  // repository count
    int m_editors = 0;     // editor sessions that show this one (their references among the count)
    std::vector<EMBEDDED_SIF> m_embedded_sifs;  // attached programming files, in order

private:
    std::string m_name;
    SDR_MNEMONICS_DATA m_mnemonics;
    std::vector<std::unique_ptr<SDR_INSTANCE_DATA>> m_instances;
    std::unordered_map<std::string, SDR_INSTANCE_DATA*> m_instance_by_name;
    unsigned long long m_entries_generation = 0;
    SDR_TX_TREE_OBJECT* m_root = nullptr;
    bool m_sticky_modified = false;
    unsigned long long m_sticky_changes = 0;
};

// ---------------------------------------------------------------------------------------------
// The process-wide repository.
class SDR_REPOSITORY final : public SDR_DATA_MANAGER {
public:
    static SDR_REPOSITORY& instance();

    SDR_DATA_SESSION* get_session_opened(const char* path) override;
    SDR_DATA_SESSION* open_session(const char* path) override;
    SDR_DATA_SESSION* find_session(const char* name) override;
    SDR_DATA_SESSION* create_session(const char* name) override;
    void close_session(SDR_DATA_SESSION* session) override;

    // The key a file is registered under: its canonical (or cleaned absolute) path.
    static std::string path_key(const std::string& path);
    // Registers a session (one reference); false when the key names another session.
    bool add(SDR_SESSION_DATA* session, const std::string& key);
    bool rekey(SDR_SESSION_DATA* session, const std::string& key);
    void release(SDR_SESSION_DATA* session);
    bool contains(const SDR_SESSION_DATA* session) const;
    // The sessions open, by their key.
    std::vector<SDR_SESSION_DATA*> sessions() const;
    std::string untitled_key();

private:
    std::map<std::string, SDR_SESSION_DATA*> m_sessions;
    int m_untitled = 0;
};

// ---------------------------------------------------------------------------------------------
// Tree objects: pairs reported through add_attribute, and the rebuild.
ATTRS collect_attributes(SDR_TX_TREE_OBJECT* object);
TREE_RECORD capture_tree(SDR_TX_TREE_OBJECT* root);
void replay_tree(SDR_TX_TREE_OBJECT* root, const TREE_RECORD& tree);

// Setup files. The reader fills an empty session; on failure it returns false with a reason.
// Values the editor cannot show that a stored file may hold are opened as the nearest it can
// show; each such change is added to `changes`.
bool write_lmx(QIODevice& device, SDR_SESSION_DATA& session);
bool read_lmx(QIODevice& device, SDR_SESSION_DATA& session, std::string* reason,
              std::vector<std::string>* changes = nullptr);
std::string signal_set_xml(const SDR_SIGNAL_SET_DATA& set);
std::string trigger_xml(const SDR_TRIGGER_DATA& trigger);

char condition_letter(int condition);
int condition_from_letter(char letter);  // -1 for an unknown letter

void contract(const std::string& text);

// What the compiled design holds of a trigger: the trigger as it stands (current), or as it
// stood before the post-fitting rows that an incremental reroute adds (routable). Its record
// in the setup says so, and so does what the compile made beside it: the programming file the
// setup names, and the device programmed from one. A setup closed unsaved after its compile
// thus still matches the file it programs from.
struct COMPILED_STATE {
    bool current = false;
    bool routable = false;
};
COMPILED_STATE compiled_state(const SDR_TRIGGER_DATA& trigger);
// The CRCs the compiled design outside the setup holds for an instance (the device simulation
// reads its programming file and its device).
using COMPILED_CRC_READER = std::vector<unsigned> (*)(const SDR_INSTANCE_DATA& instance);
void set_compiled_crc_reader(COMPILED_CRC_READER reader);

// The lists of owned children (sets, triggers, logs, tables, instances): the child of that
// name, null without one; the child at an index, null with a contract report naming the call
// for an index outside the list.
template <class T>
T* find_named(const std::vector<std::unique_ptr<T>>& list, const std::string& name)
{
    for (const auto& p : list)
        if (p->get_name() == name)
            return p.get();
    return nullptr;
}

template <class T>
T* child_at(const std::vector<std::unique_ptr<T>>& list, int index, const char* what)
{
    if (index < 0 || index >= int(list.size())) {
        contract(std::string(what) + ": bad index " + std::to_string(index));
        return nullptr;
    }
    return list[std::size_t(index)].get();
}
// Test hook: true once after host_test::fail_next_save_commit().
bool take_failed_commit();

// Named values: the first value (-1 when absent or empty), the count with a copy of up to
// `capacity` values (-1 when absent), and a store (false for a bad name or list).
int named_value(const NAMED_VALUES& values, const char* name);
int named_values(const NAMED_VALUES& values, const char* name, int* out, int capacity);
bool set_named_values(NAMED_VALUES& values, const char* name, const int* in, int count);

}  // namespace sdr
