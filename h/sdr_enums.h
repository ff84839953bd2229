#pragma once
// Enums of the host's session data model.

enum SDR_DATA_NODE_DISPLAY_TYPE {
    SDR_NODE_STANDALONE = 0,
    SDR_NODE_GROUP_EXPANDED = 1,
    SDR_NODE_GROUP_COLLAPSED = 2,
    SDR_NODE_GROUP_MEMBER = 3,
    SDR_NODE_LAST_GROUP_MEMBER = 4,
};

enum SDR_DATA_WIRE_CAPTURE_TYPE {
    SDR_CAPTURE_DATA = 1,
    SDR_CAPTURE_TRIGGER = 2,
    SDR_CAPTURE_DATA_AND_TRIGGER = 3,
    SDR_CAPTURE_NONE = 4,
};

enum SDR_DATA_WIRE_TAP_MODE {
    SDR_TAP_PRE_SYNTHESIS = 0,
    SDR_TAP_POST_FITTING = 2,
};

enum SDR_DATA_TRIGGER_CONDITION {
    SDR_COND_DISABLED = 0,
    SDR_COND_ACTIVE_HIGH = 1,
    SDR_COND_ACTIVE_LOW = 2,
    SDR_COND_HIGH = 3,
    SDR_COND_LOW = 4,
    SDR_COND_RISING_EDGE = 5,
    SDR_COND_FALLING_EDGE = 6,
    SDR_COND_EITHER_EDGE = 7,
    SDR_COND_DONT_CARE = 8,
    SDR_COND_ADVANCED = 9,  // reported for a pre-synthesis node at an advanced level
};

enum SDR_DATA_GROUP_DISPLAY_TYPE {
    SDR_GTYPE_MNEMONICS = 0,
    SDR_GTYPE_BINARY = 1,
    SDR_GTYPE_TWOS_COMPLEMENT = 2,
    SDR_GTYPE_SIGN_MAGNITUDE = 3,
    SDR_GTYPE_UNSIGNED = 4,
    SDR_GTYPE_HEXADECIMAL = 5,
    SDR_GTYPE_OCTAL = 6,
    SDR_GTYPE_ASCII = 7,
    // Charts of a group's value over the samples, shown in the Data tab only.
    SDR_GTYPE_BAR_CHART = 8,
    SDR_GTYPE_LINE_CHART = 9,
    SDR_GTYPE_SIGNED_BAR_CHART = 10,
    SDR_GTYPE_SIGNED_LINE_CHART = 11,
    SDR_GTYPE_PLUGIN = 12,
    SDR_GTYPE_INVALID = 13,
};

// Type of a user option of a mnemonic-table plug-in.
enum SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE {
    SDR_PLUGIN_OPTION_STRING = 0,
    SDR_PLUGIN_OPTION_NUMBER = 1,
    SDR_PLUGIN_OPTION_FILE = 2,
};

// Signal-type flags, as the design database reports them.
enum SDR_DATA_SIGNAL_TYPE {
    SDR_STYPE_UNKNOWN = 0,
    SDR_STYPE_INPUT = 0x4,
    SDR_STYPE_OUTPUT = 0x8,
    SDR_STYPE_REGISTER = 0x10,
    SDR_STYPE_BIDIR = 0x20,
    SDR_STYPE_COMBINATIONAL = 0x40,
    SDR_STYPE_MEMORY = 0x80,
    SDR_STYPE_MACHINE = 0x400,
};

// Flags of a group row linked to the same-named group of the other list.
enum SDR_DATA_GROUP_LINKING_TYPE {
    SDR_LINK_GROUP = 1,
    SDR_LINK_ORDER = 2,
    SDR_LINK_MNEMONICS = 4,
    SDR_LINK_PROPERTIES = 8,
};

enum SDR_DATA_TRIGGER_POSITION {
    SDR_POSITION_PRE = 0,
    SDR_POSITION_CENTER = 1,
    SDR_POSITION_POST = 2,
    SDR_POSITION_CONTINUOUS = 3,
};

enum SDR_DATA_TRIGGER_TYPE {
    SDR_TRIGGER_NORMAL = 0,
    SDR_TRIGGER_SEGMENTED = 1,
};

enum SDR_DATA_STORAGE_QUALIFIER_TYPE {
    SDR_SQTYPE_CONTINUOUS = 0,
    SDR_SQTYPE_CONDITIONAL = 1,
    SDR_SQTYPE_START_STOP = 2,
    SDR_SQTYPE_TRANSITIONAL = 3,
    SDR_SQTYPE_STATE_BASED = 4,
    SDR_SQTYPE_INPUT_PORT = 5,
    SDR_SQTYPE_INVALID_TYPE = 6,
};

enum SDR_CORVANE_RAM_TYPE {
    SDR_RAM_AUTO = 0,
    SDR_RAM_BROOK = 1,
    SDR_RAM_PEBBLE = 2,
    SDR_RAM_LAKE = 3,
};

// Node information of an instance: (index, type, version-dependent word, version, source).
// Source 2 marks an instance made by the IP-parameterisation wizard.
struct SDR_DATA_INSTANCE_INFO {
    int index = 0;
    int type = 0x6E;
    int reserved = 0;
    int version = 3;
    int source = 0;
};

constexpr int SDR_CURRENT_INSTANCE_VERSION = 3;
constexpr int SDR_MAX_TRIGGER_LEVELS = 10;
constexpr int SDR_NUM_SQ_CONDITIONS = 3;
