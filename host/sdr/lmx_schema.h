/*
 * Holds the vocabulary of the setup file as compile-time constants: a format number, element names
 * (E_), attribute names (A_) and the letters for bit conditions. The writer passes the names on as
 * Latin-1 text, so they must stay within that character set. Several attribute names serve more
 * than one element, so what an attribute means depends on the element that carries it. Changing a
 * string changes the file format, because files already written keep the old spelling.
 */
#pragma once
// Element and attribute names of the setup file (*.lmx). One place, so that the reader and
// the writer cannot drift apart.

namespace lmx {

// Goes on the root element as its first attribute, ahead of all content, so a reader can check it
// before reading on.
constexpr int FORMAT = 1;
constexpr const char* WRITER = "brimlow 1.0";

// Elements.
constexpr const char* E_ROOT = "lumiscope_setup";
constexpr const char* E_SESSION = "session";
// Named list of integers, used under the session and under an instance alike. The text holds the
// numbers with single spaces between them.
constexpr const char* E_VALUE = "value";
constexpr const char* E_MNEMONICS = "mnemonics";
constexpr const char* E_TABLE = "table";
constexpr const char* E_ENTRY = "entry";
constexpr const char* E_INSTANCE = "instance";
constexpr const char* E_SIGNAL_SET = "signal_set";
constexpr const char* E_TRIGGER = "trigger";
constexpr const char* E_ROW = "row";
constexpr const char* E_LEVEL = "level";
constexpr const char* E_SQ_LEVEL = "sq_level";
// Nested record: an object holds its attr elements first and then further objects, as deep as the
// record goes.
constexpr const char* E_OBJECT = "object";
constexpr const char* E_ATTR = "attr";
constexpr const char* E_FLOW = "flow";
constexpr const char* E_LOG = "log";
// Laid out like a log, but it sits directly under the instance and carries no name, while a log
// belongs to a trigger.
constexpr const char* E_TEMP_LOG = "temp_log";
constexpr const char* E_WIRE = "wire";
// Present only when some sample is not valid; a log without it is valid throughout.
constexpr const char* E_VALID = "valid";
constexpr const char* E_MARKS = "marks";
constexpr const char* E_EMBEDDED_SIF = "embedded_sif";
constexpr const char* E_PLUGIN = "plugin";
// The attribute A_SYMBOL has the same spelling. XML keeps element and attribute names apart, so
// the two do not clash; "table", "flow" and "trigger" are shared in the same way.
constexpr const char* E_PLUGIN_SYMBOL = "symbol";
constexpr const char* E_PLUGIN_OPTION = "option";
constexpr const char* E_PLUGIN_INTERNAL = "internal";

// Root.
constexpr const char* A_FORMAT = "format";
constexpr const char* A_WRITER = "writer";

// Session.
constexpr const char* A_GUI_LOGGING = "gui_logging";
constexpr const char* A_JTAG_HARDWARE = "jtag_hardware";
constexpr const char* A_JTAG_DEVICE = "jtag_device";
constexpr const char* A_SIF_FILE = "sif_file";
// Attached programming file: name (shared) and its analyser identification; the bytes are the
// element's base64 text.
constexpr const char* A_SIF_ID = "id";

// Shared.
constexpr const char* A_NAME = "name";
constexpr const char* A_EXPANDED = "expanded";
// Counts from 0. Entries at their defaults are left out, so the place of an element among its
// siblings does not give its index.
constexpr const char* A_INDEX = "index";
constexpr const char* A_K = "k";
constexpr const char* A_V = "v";

// Mnemonic tables.
constexpr const char* A_WIDTH = "width";
constexpr const char* A_SYMBOL = "symbol";
constexpr const char* A_PATTERN = "pattern";

// Instance.
constexpr const char* A_VERSION = "version";
// Five numbers joined by commas; their order is fixed, as nothing in the text labels them.
constexpr const char* A_NODE_INFO = "node_info";
constexpr const char* A_POWER_UP = "power_up";
constexpr const char* A_ACTIVE_SET = "active_set";
constexpr const char* A_ACTIVE_TRIGGER = "active_trigger";
constexpr const char* A_ACTIVE_LOG = "active_log";
constexpr const char* A_TEMP_LOG_ACTIVE = "temp_log_active";
constexpr const char* A_INCREMENTAL_AVAILABLE = "incremental_available";

// Signal set.
constexpr const char* A_CLOCK = "clock";
constexpr const char* A_CLOCK_POST_FITTING = "clock_post_fitting";
constexpr const char* A_CLOCK_INVALID = "clock_invalid";
constexpr const char* A_DEPTH = "depth";
constexpr const char* A_RAM = "ram";
constexpr const char* A_RESERVED_DATA = "reserved_data";
constexpr const char* A_RESERVED_TRIGGER = "reserved_trigger";
constexpr const char* A_WIZARD_DATA = "wizard_data";
constexpr const char* A_WIZARD_TRIGGER = "wizard_trigger";
constexpr const char* A_TRIGGER_IN = "trigger_in";
constexpr const char* A_TRIGGER_IN_SOURCE = "trigger_in_source";
constexpr const char* A_TRIGGER_IN_NODE = "trigger_in_node";
constexpr const char* A_TRIGGER_IN_POST_FITTING = "trigger_in_post_fitting";
constexpr const char* A_TRIGGER_OUT = "trigger_out";
constexpr const char* A_TRIGGER_OUT_TARGET = "trigger_out_target";
constexpr const char* A_TRIGGER_OUT_NODE = "trigger_out_node";
constexpr const char* A_TOP = "top";

// Trigger.
constexpr const char* A_LEVELS = "levels";
constexpr const char* A_POSITION = "position";
constexpr const char* A_SQ = "sq";
constexpr const char* A_SQ_PORT = "sq_port";
constexpr const char* A_SQ_PORT_POST_FITTING = "sq_port_post_fitting";
constexpr const char* A_SQ_PORT_INVALID = "sq_port_invalid";
constexpr const char* A_SQ_DISABLED = "sq_disabled";
constexpr const char* A_GAP_RECORD = "gap_record";
constexpr const char* A_SEGMENTED = "segmented";
constexpr const char* A_SEGMENT_SIZE = "segment_size";
constexpr const char* A_IN_COND = "in_cond";
constexpr const char* A_OUT_COND = "out_cond";
constexpr const char* A_P_IN_COND = "pin_cond";
constexpr const char* A_P_OUT_COND = "pout_cond";
constexpr const char* A_FLOW = "flow";
constexpr const char* A_CONFIGURABLE = "configurable";
// Eight upper-case hexadecimal digits, padded with zeros on the left.
constexpr const char* A_CRC_COMPILED = "crc_compiled";
constexpr const char* A_INCREMENTAL = "incremental";
constexpr const char* A_OUT_LATENCY = "out_latency";

// Rows.
constexpr const char* A_KIND = "kind";
constexpr const char* A_TYPE = "type";
constexpr const char* A_TAP = "tap";
constexpr const char* A_CAPTURE = "capture";
constexpr const char* A_ALIAS = "alias";
constexpr const char* A_INVALID = "invalid";
constexpr const char* A_GTYPE = "gtype";
constexpr const char* A_LSB_TO_MSB = "lsb";
constexpr const char* A_MNEMONIC_TABLE = "table";
constexpr const char* A_LINK = "link";
constexpr const char* A_DEBUG_PORT = "debug_port";
constexpr const char* A_INVERTED = "inverted";
constexpr const char* A_SQ_INPUT = "sq_input";
constexpr const char* A_TRANSITIONAL = "transitional";
constexpr const char* A_COND = "cond";
constexpr const char* A_P_COND = "pcond";
constexpr const char* A_SQ_COND = "sqcond";
constexpr const char* A_P_SQ_COND = "psqcond";

// Plug-in binding of a group row (name, table and width use the shared names above; options
// and symbols take index, v and type).
constexpr const char* A_STATIC_TABLE = "static_table";
constexpr const char* A_DESCRIPTION = "description";

// Levels.
constexpr const char* A_BASIC = "basic";
constexpr const char* A_P_BASIC = "pbasic";
constexpr const char* A_ENABLED = "enabled";
constexpr const char* A_P_ENABLED = "penabled";
constexpr const char* A_EXPRESSION = "expression";

// Flow.
constexpr const char* A_FLAGS = "flags";
// Items are name:width:initial with spaces between them, while the flags above are name:initial.
constexpr const char* A_COUNTERS = "counters";

// Logs.
constexpr const char* A_SEGMENT = "segment";
// On a log this is one sample position; on the marks element it is a list of positions.
constexpr const char* A_TRIGGER = "trigger";
constexpr const char* A_STATE = "state";
constexpr const char* A_FLAG_VALUES = "flag_values";
constexpr const char* A_COUNTER_VALUES = "counter_values";
constexpr const char* A_BREAK = "break";
// Cycles left out before a sample: pairs of sample and count.
constexpr const char* A_LEFT_OUT = "left_out";

// Bit conditions, one letter per level: the pattern letters of the editor ("1" High, "0" Low,
// "R", "F", "E", "X" Don't Care) and three of our own for the remaining stored values.
constexpr char CONDITION_LETTERS[] = {'D', 'H', 'L', '1', '0', 'R', 'F', 'E', 'X'};
// Must equal the number of letters above. That array is built from single characters and has no
// terminating zero, so string functions cannot find its end.
constexpr int NUM_CONDITION_LETTERS = 9;

}  // namespace lmx
