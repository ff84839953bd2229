#pragma once
// Host session data model, data side: the repository of data sessions and the tree
// session > instance > signal set > trigger > data log, with mnemonic tables.
// Objects are owned by the host; names are UTF-8 and stay valid until the object changes.

#include "sdr_enums.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class SDR_DATA_SESSION;
class SDR_DATA_INSTANCE;
class SDR_DATA_SIGNAL_SET;
class SDR_DATA_TRIGGER;
class SDR_DATA_LOG;
class SDR_DATA_MNEMONICS;
class SDR_DATA_MNEMONICS_TABLE;
class SDR_TX_SIGNAL_SET;
class SDR_TX_TRIGGER;
class SCI_ADVANCED_TRIGGER_FACTORY;

// Process-wide repository: canonical path (or name) -> reference-counted data session.
class SDR_DATA_MANAGER {
public:
    static SDR_DATA_MANAGER* get_data_repository_manager();
    virtual ~SDR_DATA_MANAGER() = default;
    // The data session opened for this file, or null.
    virtual SDR_DATA_SESSION* get_session_opened(const char* path) = 0;
    // Opens a second setup file (for imports); returns the open one when it is open already.
    virtual SDR_DATA_SESSION* open_session(const char* path) = 0;
    virtual SDR_DATA_SESSION* find_session(const char* name) = 0;
    // A new, empty session registered under the name.
    virtual SDR_DATA_SESSION* create_session(const char* name) = 0;
    // Drops one reference; the session goes with the last. A session an editor shows is
    // never closed here: it goes when its editor lets go of it.
    virtual void close_session(SDR_DATA_SESSION* session) = 0;
};

class SDR_DATA_SESSION {
public:
    virtual ~SDR_DATA_SESSION() = default;
    virtual const char* get_name() const = 0;
    virtual SDR_DATA_MNEMONICS* get_mnemonics() = 0;
    virtual int get_num_instances() const = 0;  // instances, power-up views not counted
    virtual SDR_DATA_INSTANCE* get_instance_at(int index) = 0;
    virtual SDR_DATA_INSTANCE* find_instance(const char* name) = 0;
    // Programming file named for the JTAG chain pane; null for none.
    virtual const char* get_sif_file_name() const = 0;
    // Builders for a session made in memory: a bare instance (no set, no trigger); null for a
    // name in use.
    virtual SDR_DATA_INSTANCE* create_lumiscope_instance(const char* name) { (void)name; return nullptr; }
};

class SDR_DATA_INSTANCE {
public:
    virtual ~SDR_DATA_INSTANCE() = default;
    virtual const char* get_name() const = 0;
    // False when a sibling has the name (or the name is empty).
    virtual bool set_name(const char* name) = 0;
    virtual bool is_expanded() const = 0;
    virtual void set_expanded(bool expanded) = 0;
    virtual SDR_DATA_INSTANCE_INFO get_node_info() const = 0;
    virtual int get_current_version() const = 0;
    virtual bool is_incremental_route_available() const = 0;
    virtual int get_num_signal_sets() const = 0;
    virtual SDR_DATA_SIGNAL_SET* get_signal_set_at(int index) = 0;
    virtual SDR_DATA_SIGNAL_SET* find_signal_set(const char* name) = 0;
    // Hidden set and trigger that hold the temporary log while data logging is off.
    virtual SDR_DATA_SIGNAL_SET* get_global_signal_set() = 0;
    virtual SDR_DATA_TRIGGER* get_global_trigger() = 0;
    // A new signal set, made the active one; null for a name in use.
    virtual SDR_DATA_SIGNAL_SET* create_signal_set(const char* name) { (void)name; return nullptr; }
};

class SDR_DATA_SIGNAL_SET {
public:
    virtual ~SDR_DATA_SIGNAL_SET() = default;
    virtual const char* get_name() const = 0;
    virtual bool set_name(const char* name) = 0;
    virtual bool is_expanded() const = 0;
    virtual void set_expanded(bool expanded) = 0;
    virtual int get_num_triggers() const = 0;
    virtual SDR_DATA_TRIGGER* get_trigger_at(int index) = 0;
    virtual SDR_DATA_TRIGGER* find_trigger(const char* name) = 0;
    virtual const char* get_clock_name() const = 0;
    // The leaves of the node list (its data wires, as SDR_DATA_LOG numbers them): their
    // count, and the name of one; null outside 0 .. width - 1.
    virtual int get_data_wire_width() const { return 0; }
    virtual const char* get_data_wire_at(int index) const { (void)index; return nullptr; }
    // The editor facade of this signal set (owned by it).
    virtual SDR_TX_SIGNAL_SET* get_tx_signal_set() = 0;
    // The instance that holds the signal set; null when none does.
    virtual SDR_DATA_INSTANCE* get_instance() { return nullptr; }
    // A new trigger, made the instance's active one; null for a name in use.
    virtual SDR_DATA_TRIGGER* create_trigger(const char* name) { (void)name; return nullptr; }
    virtual std::string to_string() const = 0;
};

class SDR_DATA_TRIGGER {
public:
    virtual ~SDR_DATA_TRIGGER() = default;
    virtual const char* get_name() const = 0;
    virtual bool set_name(const char* name) = 0;
    virtual bool is_expanded() const = 0;
    virtual void set_expanded(bool expanded) = 0;
    virtual int get_num_logs() const = 0;
    virtual SDR_DATA_LOG* get_log_at(int index) = 0;
    virtual SDR_DATA_LOG* find_log(const char* name) = 0;
    virtual bool is_using_incremental_route() const = 0;
    // CRC-32 over the structural content of the trigger and its signal set.
    virtual unsigned get_crc_value(bool flag) const = 0;
    // Cycles of trigger-out latency; negative when not available.
    virtual int get_trigger_out_latency_delay() const = 0;
    virtual SDR_TX_TRIGGER* get_tx_trigger() = 0;
    // Parses the stored expression of each advanced level for get_advanced_trigger_factory.
    virtual void finalize_triggers() {}
    // An advanced level's tree from the last finalize_triggers (owned by the trigger, valid
    // until the next one); null for a basic level, text that does not parse, the power-up
    // copy or a level outside the trigger's.
    virtual SCI_ADVANCED_TRIGGER_FACTORY* get_advanced_trigger_factory(int level, bool power_up)
    {
        (void)level; (void)power_up;
        return nullptr;
    }
    // The stored expression of a level 0..9 (null for another index; "" for none).
    virtual const char* get_advanced_trigger_expression(int level, bool power_up) { (void)level; (void)power_up; return nullptr; }
    // Parses the text first: text that does not parse is refused (false, nothing stored) and,
    // with error, the parser's message ("Syntax error at column 5: ...") is given back there.
    virtual bool set_advanced_trigger_expression(int level, const char* text, bool power_up,
                                                 std::string* error = nullptr)
    {
        (void)level; (void)text; (void)power_up; (void)error;
        return false;
    }
    virtual std::string to_string() const = 0;
};

class SDR_DATA_LOG {
public:
    virtual ~SDR_DATA_LOG() = default;
    virtual const char* get_name() const = 0;
    virtual bool set_name(const char* name) = 0;
    virtual SDR_DATA_SIGNAL_SET* get_signal_set() = 0;
    virtual bool is_power_up_trigger() const = 0;
    virtual bool is_global_temp() const = 0;
    virtual bool is_acquiring_data() const = 0;
    // Samples exist (depth > 0) and no acquisition is filling the log.
    virtual bool is_data_available(bool flag) const = 0;
    virtual int get_sample_depth() const = 0;
    virtual int get_segment_size() const = 0;
    // Sample index of the trigger, -1 for none.
    virtual int get_data_trigger_position() const = 0;
    virtual int get_state_value() const = 0;

    // Bit of data wire `wire` (its position among the owner signal set's leaves, Data
    // follows the node's name) at a sample: 0 or 1; -1 when the log lacks the wire or the
    // sample. get_connection_status is 1 when the log holds the wire's name.
    virtual int get_bit(int wire, int sample) const = 0;
    virtual int get_connection_status(int wire) const = 0;
    // Sample queries, read off packed bits; false outside the depth. A sample is valid when
    // it holds captured data; a trigger sample carries a trigger mark; a break lies between
    // the sample and the one before it (stored cycles that are not consecutive, or the start
    // of a segment the log marks).
    virtual bool is_bit_valid(int sample) const = 0;
    virtual bool is_bit_trigger(int sample) const = 0;
    virtual bool is_break_previous(int sample) const = 0;
    // How many cycles of the acquisition were left out right before a sample, where the
    // capture recorded it (a gap the storage qualifier left with discontinuities recorded, the
    // time between two segments): sample -> cycles, in sample order. A break or a segment start
    // that is missing here was recorded without its length.
    virtual const std::vector<std::pair<int, int>>& get_cycles_left_out() const
    {
        static const std::vector<std::pair<int, int>> none;
        return none;
    }
    // The samples of a data wire (mapped as get_bit maps it) packed eight to a byte: bit s % 8
    // of byte s / 8 is sample s, (depth + 7) / 8 bytes. Null when the log lacks the wire.
    // get_packed_valid is the validity packed the same way. Both stay valid until the log's
    // depth or wires change.
    virtual const unsigned char* get_packed_bits(int wire) const = 0;
    virtual const unsigned char* get_packed_valid() const = 0;
    // The same samples held apart from the log: they stay as they are whatever the log does
    // later, for as long as the holder keeps them. The host's log shares its own buffers
    // (a write to them while they are shared moves the log's samples to a copy, so the
    // pointers above may then change); this default copies them. Null when the log lacks
    // the wire or has no samples.
    virtual std::shared_ptr<const std::vector<unsigned char>> share_packed_bits(int wire) const
    {
        return copy_packed(get_packed_bits(wire));
    }
    virtual std::shared_ptr<const std::vector<unsigned char>> share_packed_valid() const
    {
        return copy_packed(get_packed_valid());
    }
    virtual int get_number_flags() const = 0;
    virtual int get_flag_value(int index) const = 0;
    virtual int get_number_counters() const = 0;
    virtual unsigned get_counter_value(int index) const = 0;
    // Removes the log from its trigger and deletes it; false for the global temporary log.
    virtual bool remove() = 0;
    // Clears the acquiring flag; true.
    virtual bool end_post_acq_processing() = 0;
    // The log's own table of plug-in symbols seen in its capture, under the plug-in table's
    // static id; creating one again under an id empties it. Owned by the log.
    virtual SDR_DATA_MNEMONICS_TABLE* create_static_plugin_mnemonics_table(int width, int id) = 0;
    // Null when the log has no table under the id.
    virtual SDR_DATA_MNEMONICS_TABLE* get_static_plugin_mnemonics_table(int id) = 0;

    // Host side: the acquisition (and tests) fill the log through these.
    // A new depth drops every wire and mark and makes every sample valid.
    virtual void set_sample_depth(int depth) = 0;
    virtual void set_segment_size(int samples) = 0;
    virtual void set_data_trigger_position(int sample) = 0;
    virtual void set_state_value(int value) = 0;
    virtual void set_power_up_trigger(bool power_up) = 0;
    virtual void set_acquiring_data(bool acquiring) = 0;
    virtual int get_num_wires() const = 0;
    virtual const char* get_wire_name_at(int index) const = 0;
    // By wire name; -1 when the log lacks the name or the sample.
    virtual int get_wire_bit(const char* name, int sample) const = 0;
    // Adds the wire (all zeroes) when the log lacks it.
    virtual bool set_wire_bit(const char* name, int sample, bool value) = 0;
    // All samples of a wire at once: bit s of byte s/8 is sample s; (depth + 7) / 8 bytes.
    virtual bool set_wire_bits(const char* name, const std::vector<unsigned char>& packed) = 0;
    virtual bool is_sample_valid(int sample) const = 0;
    virtual bool set_sample_valid(int sample, bool valid) = 0;
    virtual const std::vector<int>& get_trigger_marks() const = 0;
    virtual const std::vector<int>& get_break_marks() const = 0;
    virtual bool add_trigger_mark(int sample) = 0;
    virtual bool add_break_mark(int sample) = 0;
    // Records the cycles left out before a sample (0 or more), samples in rising order; false
    // for a sample outside the depth, one not after the last recorded, or a count below 0.
    virtual bool add_cycles_left_out(int sample, int cycles)
    {
        (void)sample;
        (void)cycles;
        return false;
    }
    virtual void set_flag_values(const std::vector<int>& values) = 0;
    virtual void set_counter_values(const std::vector<unsigned>& values) = 0;

private:
    std::shared_ptr<const std::vector<unsigned char>> copy_packed(const unsigned char* packed) const
    {
        const int depth = get_sample_depth();
        if (packed == nullptr || depth <= 0)
            return nullptr;
        return std::make_shared<const std::vector<unsigned char>>(packed, packed + (depth + 7) / 8);
    }
};

class SDR_DATA_MNEMONICS_TABLE {
public:
    virtual ~SDR_DATA_MNEMONICS_TABLE() = default;
    virtual const char* get_name() const = 0;
    virtual int get_width() const = 0;
    virtual int get_num_entries() const = 0;
    virtual const char* get_symbol_at(int index) const = 0;
    virtual const char* get_value_at(int index) const = 0;
    // Appends an entry: one symbol and a pattern of one character per bit, MSB first ("X"
    // matches either bit). False for a missing text or a pattern whose length is not the
    // width; symbols and patterns may repeat, so a table is read back as it was written.
    virtual bool add_entry(const char* symbol, const char* value) = 0;
    virtual void clear_entries() = 0;
    // First entry whose pattern takes every value the value text stands for: an X of the
    // pattern takes any character, any other takes only itself (so an X of the value is taken
    // only by an X); null for none.
    virtual const char* get_first_symbol(const char* value) const = 0;
    // Pattern of a symbol (its first entry); null when unknown.
    virtual const char* get_value(const char* symbol) const = 0;
    // Makes this table a copy of the source (width and entries); the name stays.
    virtual bool clone(SDR_DATA_MNEMONICS_TABLE* source) = 0;
};

class SDR_DATA_MNEMONICS {
public:
    virtual ~SDR_DATA_MNEMONICS() = default;
    virtual int get_num_tables() const = 0;
    virtual SDR_DATA_MNEMONICS_TABLE* get_table_at(int index) = 0;
    virtual SDR_DATA_MNEMONICS_TABLE* find_table(const char* name) = 0;
    // Null for a duplicate name.
    virtual SDR_DATA_MNEMONICS_TABLE* create_table(const char* name, int width) = 0;
    virtual bool remove_table(const char* name) = 0;
    // Deletes a table of this collection; false for any other.
    virtual bool delete_table(SDR_DATA_MNEMONICS_TABLE* table) = 0;
};
