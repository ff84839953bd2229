#pragma once
// The host's test API: recorders, scripted answers and switches for tests.
// The module never includes this header.

#include "sdr_enums.h"

#include <QtCore/qcontainerfwd.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class AFCQ_INSTANCE_NAME;
class SDR_TX_SESSION;
class SDR_TX_INSTANCE;
class SDR_TX_SIGNAL_NODES;
class SDR_DATA_SESSION;
class SDR_DATA_LOG;

namespace host_test {

// Test mode: nothing modal opens, messages are recorded, questions take scripted answers.
void enable();
// Back to interactive behaviour (messages shown and posted for real); tests that check it
// enable test mode again when done.
void disable();
bool is_enabled();
// Clears recorders, queues and expectations.
void reset();
void set_regtest(bool on);

struct MESSAGE_RECORD {
    std::string kind;   // "O", "W", "I", "E", "YN", "YNC", "OC", "D" or "QMessageBox"
    std::string id;     // help key
    std::string text;
    bool shown = false;
    bool posted = false;
    int answer = 0;
    std::vector<std::string> items;  // texts of the sub-messages
};
void push_answers(std::initializer_list<int> answers);
int pending_answers();
const std::vector<MESSAGE_RECORD>& messages();

struct INTERNAL_ERROR_RECORD {
    std::string condition;
    std::string module;
    std::string source;
    int line = 0;
    bool expected = false;
};
// Declares one internal error that the test expects, matched by its condition text.
void expect_internal_error(const std::string& condition);
const std::vector<INTERNAL_ERROR_RECORD>& internal_errors();
// Unanswered questions, unexpected internal errors and expectations not met.
std::vector<std::string> failures();
// Forget the failures and the internal errors recorded so far (expectations stay), so that a
// script that provoked them on purpose can go on without failing the run.
void clear_failures();
void clear_internal_errors();
const std::vector<std::string>& contract_warnings();
const std::vector<std::string>& debug_log();
// Notable host calls in order (module tags, packages, messages made and deleted, ...),
// recorded while test mode is on.
const std::vector<std::string>& trace();

void set_qt_mode(bool on);
void set_module_path(const std::string& dir);
void set_settings_dir(const std::string& dir);
void set_switch(const std::string& name, bool on);
long mem_live(const char* tag);

// design
// Design database and project (the design description text, "brimlow-design 1" format).
// load_design takes the text with a new temporary project directory; load_design_file takes
// the file's directory. A failed load keeps no design and leaves its reason (with the line
// number) in design_error().
bool load_design(const std::string& text);
bool load_design_file(const std::string& path);
const std::string& design_error();
void unload_design();
// Simulates another client holding the project's assignments: 0 none, 1 read, 2 write.
void acf_foreign_lock(int kind);
// ACF_MANAGER::get_acf_manager() answers null while on (until reset()).
void null_acf_manager(bool on);
// Action points a client borrowed and has not given back ("" counts every client).
int hdb_outstanding(const std::string& client);
// Writes the loaded project's keypoint files as a compile does; false without a design.
bool write_keypoints();
// The names of the keypoint databases loaded now ("" for one loaded without a name), and
// unloading all of them (for tests that leave one behind on purpose).
std::vector<std::string> kpt_loaded();
void kpt_unload_all();
// The partition manager disappears while the project stays open (until the next load or reset).
void remove_partition_manager();
// The node finder's next answer in test mode (an empty list is Cancel); without one it cancels
// and records a failure. finder_titles() lists the titles it was opened with.
void push_finder_result(const QList<AFCQ_INSTANCE_NAME>& nodes);
int pending_finder_results();
const std::vector<std::string>& finder_titles();
// Test fakes of host libraries for thr_drl_load: a symbol of a built-in library (a null
// function removes it; a library without symbols is gone), or a library made unloadable.
void drl_register(const std::string& library, const std::string& symbol, void* function);
void drl_hide(const std::string& library, bool hidden);

// ui
// The next answers of AFCQ_FILE_DLG::exec() in test mode, in order: the selected paths, an
// empty list for Cancel. A file dialog without one returns Rejected and records a failure,
// unless a command armed with qui_prepare_for_modal_dlg_if_in_test is waiting for it.
void push_file_dialog_result(const std::vector<std::string>& paths);
int pending_file_dialog_results();
struct FILE_DIALOG_RECORD {
    std::string title;
    bool save = false;                   // accept mode Save
    std::vector<std::string> filters;    // name filters
    std::string directory;               // the folder it opened in
    std::vector<std::string> result;     // selected paths, empty when not accepted
};
// Every file dialog run in test mode, in order.
const std::vector<FILE_DIALOG_RECORD>& file_dialogs();
// The Tcl command armed with qui_prepare_for_modal_dlg_if_in_test that waits for the next
// modal dialog; empty when none waits.
std::string armed_command();
// How long a modal window may stay open in test mode before the host rejects it and records
// a failure (default BRIMLOW_MODAL_TIMEOUT_MS, else 10000; reset() restores it).
void modal_timeout_ms(int ms);
// What afcq_keyboard_modifiers() and afcq_cursor_pos() answer, in place of the window
// system's state, until cleared or reset(): a Qt::KeyboardModifiers value, and a global
// position.
void set_keyboard_modifiers(int modifiers);
void clear_keyboard_modifiers();
void set_cursor_pos(int x, int y);
void clear_cursor_pos();
// Nesting of live AFCQ_WAIT_CURSORs.
int wait_cursor_depth();
// Calls of QUI_FRAME_MGR::open_file, as "<path>".
const std::vector<std::string>& frame_mgr_open_calls();
// QUI_PRJ_UI_MGR::get_prj_ui_mgr() answers null while on (until reset()).
void null_prj_ui_mgr(bool on);
// Theme icons painted straight onto a painter (QIcon::paint), in order, while test mode is on:
// the id and the target rectangle (inclusive edges) in the painter's coordinates. reset()
// clears the list.
struct ICON_PAINT_RECORD {
    int id = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
const std::vector<ICON_PAINT_RECORD>& painted_icons();
void clear_painted_icons();

// session
// Steps on the undo and redo stacks of an instance.
int undo_depth(SDR_TX_INSTANCE* instance);
int redo_depth(SDR_TX_INSTANCE* instance);
// The setup text a save would write now (equations committed as a save does); "" without a session.
std::string canonical_text(SDR_TX_SESSION* session);
std::string canonical_text(SDR_DATA_SESSION* session);
// Each setting of an instance's setup as the setup file names it ("row" for a node row's) with
// what the device makes of it: "compile" (in the trigger's check), "runtime" (taken at each
// Run), "power-up" (loaded by Program Device) or "none".
struct SETTING_USE {
    std::string element;
    std::string attribute;
    std::string use;
};
std::vector<SETTING_USE> setting_uses();
// Writes a file as it stands (setups by hand, damaged files); false on an I/O error.
bool write_lmx(const std::string& path, const std::string& text);
// A row of a node list as another writer may have left it, past the list's own rules: its row
// kind (0 standalone .. 4 last member; a group row may so be left without members), and its
// debug-port name ("" for none). False for a bad list, row or kind.
bool set_node_display_type_unchecked(SDR_TX_SIGNAL_NODES* list, int node, int kind);
bool set_node_debug_port(SDR_TX_SIGNAL_NODES* list, int node, const std::string& name);
// The next save_session's commit fails (as a full disk would), so the old file must stay.
void fail_next_save_commit();
// The host's flow checker (SDR_TX_TRIGGER::evaluate_flow_control_description) on a text,
// with these names in place of a trigger's levels, flags and counters (name, width).
bool check_flow(const std::string& text, const std::vector<std::string>& conditions,
                const std::vector<std::string>& flags, const std::vector<std::pair<std::string, int>>& counters,
                std::string* message, int* line);
// The tokens of a flow text as the host's flow checker reads them, in text order.
std::vector<std::string> flow_tokens(const std::string& text);
// One cycle of a flow as the simulated target runs it: what its statement did, whether the
// cycle was stored, and the state, flags and counters at its end.
struct FLOW_CYCLE {
    bool trigger = false;
    bool segment_trigger = false;
    bool stored = false;
    int state = 0;
    std::vector<int> flags;
    std::vector<std::uint64_t> counters;
};
// Runs a flow with these names and initial values for one cycle per row of `condition_rows`
// (row t: whether each trigger condition holds at cycle t); empty when the flow is not valid.
std::vector<FLOW_CYCLE> run_flow(const std::string& text, const std::vector<std::string>& conditions,
                                 const std::vector<std::string>& flags,
                                 const std::vector<std::pair<std::string, int>>& counters,
                                 const std::vector<int>& flag_initial, const std::vector<std::uint64_t>& counter_initial,
                                 const std::vector<std::vector<bool>>& condition_rows);

// files
// The next safe write of a file the user owns (h/fio_safe_write.h), of the path given or of
// any file for "", fails as a full or failing disk would: at its nth write to the file
// (counted from 1) or, for n = 0, at its flush, with the errno given (ENOSPC, EIO). reset()
// drops a failure not yet met.
void fail_safe_write(int n, int error, const std::string& path = "");
// The next safe write of the path given (or of any file for "") runs `action` just before its
// nth write (counted from 1) or, for n = 0, before its commit: what another program might do
// to the target while a long file is written. reset() drops one not met.
void during_safe_write(int n, std::function<void()> action, const std::string& path = "");
// The next open for reading through fio_open_regular_file (h/fio_file.h), of the path given or
// of any file for "", runs `action` after the path was checked and just before the open: what
// another program might do to the file meanwhile. reset() drops one not met.
void before_read_open(std::function<void()> action, const std::string& path = "");
struct SAFE_WRITE_RECORD {
    std::string path;  // absolute and clean
    int writes = 0;    // writes made to the file before it ended
    bool committed = false;
    // The most bytes the writer was handed at once: the largest write, or the whole file
    // given to fio_safe_write_file.
    long long largest = 0;
};
// The safe writes ended since reset(), in order (recorded while test mode is on).
const std::vector<SAFE_WRITE_RECORD>& safe_writes();

// acquisition
// The simulated JTAG chain, device and acquisitions. A run makes one status report per step:
// on a timer (0 ms in test mode, else BRIMLOW_ACQ_STEP_MS or 50 ms) unless manual, when only
// step() and run_until_idle() make them. An acquisition waiting for its clock or its trigger
// makes none until it is stopped.
struct ACQ_REPORT {
    int status = 0;  // CHI_CONTROL_ELA_INT::ELA_STATUS
    int code = 0;
};
class ACQ_SIMULATOR {
public:
    void set_manual(bool manual);
    bool is_manual() const;
    // Whether a report waits for the target's work beside the GUI thread (the trigger search,
    // the capture): yes by default in test mode, so that every run reports the same; no, as
    // in the application, lets the event loop go on meanwhile (the target then wakes the
    // timer, or step(), when it gets there).
    void set_waiting(bool waiting);
    // The target's work of every run holds before a stage until hold(ACQ_STAGE_NONE) or a
    // stop, as a slow device would (with set_waiting(false) only: a waiting step would wait
    // for ever).
    enum ACQ_STAGE { ACQ_STAGE_NONE, ACQ_STAGE_SEARCH, ACQ_STAGE_CAPTURE };
    void hold(ACQ_STAGE stage);
    // Rounds in which every running acquisition makes its next report; the reports made.
    int step(int rounds = 1);
    // Rounds until one makes no report; the reports made.
    int run_until_idle();
    // Acquisitions that have not made their final report.
    int running() const;
    // Captures delivered into the runs' logs since reset().
    int captures() const;
    // The instance's next run plays these reports instead of its own, up to the first final
    // one; 10 and 11 fill the run's log from the simulated capture first and carry it.
    void script(SDR_TX_INSTANCE* instance, const std::vector<ACQ_REPORT>& reports);
    // One report now to the receiver of the instance's running acquisition (a final one ends
    // the acquisition); false when none runs.
    bool deliver(SDR_TX_INSTANCE* instance, int status, int code, SDR_DATA_LOG* log);
    // The chain: one cable with one device; "" for none. Default "SimCable [SIM-1]" with
    // "dev1: SIMDEV".
    void set_chain(const std::string& hardware, const std::string& device);
    void set_jtag_error(bool error);
    // Programs the device with the session's instances at their current CRCs, as a fresh
    // programming file would, and arms their power-up captures.
    void program(SDR_TX_SESSION* session);
    // Captures of the instance's state-based flow stop in this state (from 0) with these
    // flag and counter values and trigger at once, until reset(); otherwise the target runs
    // the flow and stops where it says.
    void set_flow_stop(SDR_TX_INSTANCE* instance, int state, const std::vector<int>& flags,
                       const std::vector<unsigned>& counters);
    // One pass of the device on the instance into the log, as Run makes it (the image the
    // device was programmed with, the runtime settings the setup has now), but below the
    // refusal of a setup whose compile-bound settings the device no longer holds: what the
    // device itself would capture. False when the device holds no image of the instance or
    // the pass did not trigger.
    bool capture_as_programmed(SDR_TX_INSTANCE* instance, SDR_DATA_LOG* log);
    // The CRC the device holds for the instance, 0 for none.
    unsigned programmed_crc(SDR_TX_INSTANCE* instance) const;
    // The level (SDR_DATA_TRIGGER_CONDITION) the instance's trigger-out pin took at its last
    // pass's trigger; -1 before one, or with trigger out off.
    int trigger_out_level(SDR_TX_INSTANCE* instance) const;
};
// reset() stops every acquisition without a report and restores the chain and an empty device.
ACQ_SIMULATOR& acq();
// The RAM usage model (h/ice_ram_usage.h): the blocks of a type (0 small, 1 medium, 2 large)
// that the design uses and the device's total (0x7FFFFFFF: none), in place of the family's,
// until reset().
void set_ram_blocks(int type, int used, int total);

// capture
// A captured log made without the simulated target, for tests and benchmarks: a value pattern
// per bit or bus, invalid stretches, trigger marks, segments and breaks, packed eight samples
// to a byte as the log keeps them (2048 bits of 131072 samples in a fraction of a second).
struct CAPTURE_PATTERN {
    enum KIND { CONSTANT, COUNTER, SEQUENCE, RANDOM };
    KIND kind = CONSTANT;
    std::uint64_t first = 0;  // CONSTANT: the value; COUNTER: the first value; RANDOM: the seed
    std::uint64_t step = 1;   // COUNTER: added at each new value
    int hold = 1;             // samples each value lasts (at least 1)
    int phase = 0;            // samples the pattern is ahead by
    std::vector<std::uint64_t> values;  // SEQUENCE: taken in turn, round and round

    static CAPTURE_PATTERN constant(std::uint64_t value);
    static CAPTURE_PATTERN counter(std::uint64_t first, std::uint64_t step = 1, int hold = 1);
    // A bit that is 0 for half_period samples, then 1 for as many, and so on.
    static CAPTURE_PATTERN clock(int half_period, int phase = 0);
    static CAPTURE_PATTERN sequence(std::vector<std::uint64_t> values, int hold = 1);
    // Values of a hash of (seed, sample / hold): the same at every call, in any order.
    static CAPTURE_PATTERN random(std::uint64_t seed, int hold = 1);
    // The value at a sample, of width bits (1 to 64).
    std::uint64_t value_at(int sample, int width) const;
};

class CAPTURE_BUILDER {
public:
    explicit CAPTURE_BUILDER(int depth);

    // A node of one bit: bit 0 of the pattern.
    CAPTURE_BUILDER& bit(const std::string& name, const CAPTURE_PATTERN& pattern);
    // A group of width (1 to 64) members "name[width-1]" .. "name[0]", the first member the
    // most significant bit of the pattern, shown in the display type.
    CAPTURE_BUILDER& bus(const std::string& name, int width, const CAPTURE_PATTERN& pattern,
                         SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_HEXADECIMAL);
    // Samples first .. first + count - 1 hold no valid data.
    CAPTURE_BUILDER& invalid(int first, int count);
    // A trigger mark; the first one given is also the log's trigger position.
    CAPTURE_BUILDER& trigger(int sample);
    // Segments of size samples, with a trigger mark offset samples into each (-1: none).
    CAPTURE_BUILDER& segments(int size, int offset = -1);
    // A break between sample - 1 and sample (a gap in the stored cycles).
    CAPTURE_BUILDER& break_before(int sample);
    CAPTURE_BUILDER& power_up(bool on = true);

    int depth() const { return m_depth; }
    // Wire names in node-list order (a bus's members most significant first).
    std::vector<std::string> wire_names() const;
    // The pattern's bit of a wire at a sample, as the log will hold it; -1 for no such wire.
    int bit_at(const std::string& wire, int sample) const;

    // Gives the log this depth, the wires, the validity, the marks, the segment size and the
    // power-up flag; false (the log untouched) for a depth the log refuses.
    bool fill(SDR_DATA_LOG* log) const;
    // Appends the nodes to the entry's lists (buses as expanded groups), sets the signal set's
    // depth (when it takes it: 0 or 64 and up), makes a new log the entry's active one
    // (create_new_log) and fills it. The log, or null when a step failed.
    SDR_DATA_LOG* build(SDR_TX_SESSION* session, int entry) const;

private:
    struct SIGNAL {
        std::string name;
        int width = 1;  // 0: a single bit
        bool group = false;
        CAPTURE_PATTERN pattern;
        SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_HEXADECIMAL;
    };
    int m_depth;
    std::vector<SIGNAL> m_signals;
    std::vector<std::pair<int, int>> m_invalid;
    std::vector<int> m_triggers;
    std::vector<int> m_breaks;
    int m_segment_size = 0;
    int m_segment_offset = -1;
    bool m_power_up = false;
};

// Used by the host itself.
void contract_warning(const std::string& text);
void record_trace(const std::string& text);

}  // namespace host_test
