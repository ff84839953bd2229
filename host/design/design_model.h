#pragma once
// The design description ("brimlow-design 1") as parsed: declarations in file order with
// their drivers, partitions, assignments and post-fitting edits. The databases, partitions
// and assignments of the loaded project are built from it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace host_design {

typedef unsigned __int128 U128;

enum DRIVER_KIND {
    DRIVER_CONST,     // const V (also the driver of entries declared without one)
    DRIVER_CLOCK,     // clock [period=p]
    DRIVER_COUNTER,   // counter from=a step=b
    DRIVER_PATTERN,   // pattern v0 .. vn-1
    DRIVER_RANDOM,    // random seed=s
    DRIVER_COPY,      // copy NAME [delay=d]
    DRIVER_FSM_STATE, // the state machine entry itself: the index of the current state
    DRIVER_FSM_REG,   // one-hot register P.S
    DRIVER_FSM_CODE,  // bit of an encoded state register P~k
};

struct DRIVER {
    DRIVER_KIND kind = DRIVER_CONST;
    U128 value = 0;  // const
    U128 from = 0;   // counter
    U128 step = 1;
    std::int64_t period = 2;  // clock
    std::vector<U128> pattern;
    std::uint32_t seed = 1;
    std::string source;  // copy: the name as written
    int source_node = -1;  // copy: resolved NODE_REF index
    std::int64_t delay = 0;
    int fsm = -1;    // index into DESIGN_MODEL::fsms
    int state = -1;  // DRIVER_FSM_REG: state index
    int bit = -1;    // DRIVER_FSM_CODE: bit of the state code
};

enum DECL_KIND {
    DECL_BIT = 0,
    DECL_BUS = 1,
    DECL_INSTANCE = 2,
    DECL_HIDDEN = 5,
};

struct DECLARATION {
    int line = 0;
    std::string path;    // short path without ranges ("ctrl|count")
    std::string parent;  // short path of the parent instance, "" for the top
    std::string name;    // last component without ranges
    int kind = DECL_BIT;
    unsigned type_flag = 0;  // 0x4 input, 0x8 output, 0x10 reg, ... 0x400 state machine
    int dims = 0;
    int range[2][2] = {};  // [dimension][from, to] as written
    std::string unit;
    std::string src;
    DRIVER driver;
    int value_bits = 0;  // a state machine entry: the width of its state index
    // The netlists that have the entry: an encoded machine's one-hot registers exist before
    // synthesis only, the bits of its code after fitting only.
    bool pre_synthesis = true;
    bool post_fitting = true;

    int width() const;
    int dim_size(int d) const;
};

struct FSM {
    // onehot: one register P.S per state; binary: after fitting, the state index in bits P~k.
    enum ENCODING { ONE_HOT, BINARY };
    std::string path;
    ENCODING encoding = ONE_HOT;
    std::vector<std::string> states;
    std::vector<std::int64_t> dwell;
    std::int64_t period = 0;
};

struct PARTITION_DECL {
    int line = 0;
    std::string name;
    std::string path;  // "|" for the top partition
    int type = 1;
    int netlist = 2;
    bool locked = false;
};

struct ASSIGN_DECL {
    int type = 0;
    std::string value;
    bool has_argument[10] = {};
    std::string argument[10];
};

struct POSTFIT_EDIT {
    enum OP { DROP, RENAME, UNTAPPABLE };
    int line = 0;
    OP op = DROP;
    std::string name;
    std::string new_name;  // RENAME: the new last path component
};

// A nameable piece of a declaration: the whole of it, one row of a 2-D bus, or one bit.
// Bits are numbered within the declaration's value: the lowest index of each dimension is
// bit 0, rows of a 2-D bus are stacked with the lowest row at the bottom.
struct NODE_REF {
    std::string path;
    int decl = -1;
    int offset = 0;
    int width = 0;
};

struct DESIGN_MODEL {
    std::string project;
    std::string revision;
    std::string family;
    bool incremental = false;
    bool compiled = false;
    std::string top;
    std::string top_src;
    std::vector<DECLARATION> decls;
    std::vector<FSM> fsms;
    PARTITION_DECL top_partition;
    std::vector<PARTITION_DECL> partitions;
    std::vector<ASSIGN_DECL> assigns;
    std::vector<POSTFIT_EDIT> postfit;
    // Every node that carries a value (no instances), by pre-synthesis short path.
    std::vector<NODE_REF> nodes;
    std::unordered_map<std::string, int> node_index;
    std::unordered_map<std::string, int> decl_index;

    // Index into nodes of a short path; -1 when absent.
    int find_node(const std::string& path) const;
    int find_decl(const std::string& path) const;
};

// Parses a description; on failure the error reads "line N: reason".
bool parse_design(const std::string& text, DESIGN_MODEL* model, std::string* error);

// The value of a declaration at cycle t (0 before cycle 0); bits above 128 read as 0.
U128 decl_value(const DESIGN_MODEL& model, int decl, std::int64_t t);
// decl_value at the cycles from to from + count - 1, into out[0 .. count-1], stepping each
// driver from one cycle to the next instead of computing every cycle afresh.
void decl_values(const DESIGN_MODEL& model, int decl, std::int64_t from, std::size_t count, U128* out);

// The state register bits of a machine after fitting, bit 0 first (the one-hot registers in
// state order, or the code bits P~0 ..), and the value of bit k in state s.
std::vector<std::string> fsm_register_bits(const FSM& fsm);
int fsm_register_bit(const FSM& fsm, int state, int bit);

// The 32-bit Galois LFSR stepped n times from a seed.
std::uint32_t lfsr_step(std::uint32_t seed, std::uint64_t n);

}  // namespace host_design
