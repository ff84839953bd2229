#pragma once
// Advanced-trigger expressions: the host's tree of expression nodes, parsed from the one-line
// text the editor writes for a condition, walked by visitors and evaluated per sample.
//
// Grammar of the text (blanks between tokens are skipped):
//
//   expression := number | wire | named | group | bus | "~" expression | "!" expression | call
//   number     := ["-"] digits                    decimal; -2^63 .. 2^64-1
//   wire       := quoted                          a node of the design (a name of one character or more)
//   quoted     := "'" { char | "\'" | "\\" } "'"  no other escapes
//   named      := quoted ":" "(" body ")"         the name of the node the body makes
//   group      := "(" body ")" ["#" digits]       "#" adds a pipeline delay
//   body       := ("&" | "|" | "^") expression    reduction
//               | expression "@" digits           data delay
//               | expression { op expression }    bitwise, one op ("&", "|" or "^") throughout;
//                                                 without op, plain grouping
//   bus        := "{" [expression {"," expression}] "}"       concatenation, first = MSB
//   call       := ("and" | "or" | "xor") "(" [expression {"," expression}] ")"
//               | "compare" "(" expression "," cmp "," expression "," ("cc"|"vc") "," ("sc"|"uc") ")"
//               | "mbpm" "(" [quoted] "," [expression] ")"     a bus input is its one input
//               | "imbpm" "(" [[quoted] "," "{" [quoted {"," quoted}] "}"] ")"
//               | "shift" "(" ("Logical"|"Rotate"|"Arithmetic") "," ["Left"|"Right"] ","
//                     [digits] "," expression ")"
//               | "ec" "(" digits "," [digits] "," ["C"|"E"|"S"] "," ["0"|"1"] "," expression ")"
//               | "variable" "(" [number] ")"
//   cmp        := "<" | "<=" | "==" | "!=" | ">=" | ">" | "TRUE" | "FALSE" | "1" | "0"
//
// Text that does not parse gives no tree and an error naming the 1-based column, what was
// expected and what was found. Nesting deeper than SCI_MAX_NESTING is refused.
//
// Node kinds (get_kind), our choice: the kinds 0, 5, 9 and 13 are exactly the nodes that take
// single-bit constants (mask 0x2221), so a constant that feeds one of them is one bit wide.
// A constant elsewhere is as wide as a sibling that is no constant, else as its parent
// (through bitwise and shift operators), else as wide as its value needs.
//
// Operation codes follow the editor's rebuild: comparisons SCI_CTYPE_*, bitwise, logical and
// reduction operators SCI_LTYPE_*, shifts SCI_STYPE_*, counter modes SCI_ETYPE_*.
//
// A concatenation lists its inputs last element first: input 0 is the last (least significant)
// element of the text. An imbpm node has no inputs: it keeps its node names as a list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum SCI_ADVANCED_TRIGGER_KIND {
    SCI_KIND_LOGICAL = 0,
    SCI_KIND_UNARY = 1,
    SCI_KIND_BITWISE = 2,
    SCI_KIND_COMPARE = 3,
    SCI_KIND_SHIFT = 4,
    SCI_KIND_OUTPUT = 5,
    SCI_KIND_INPUT_WIRE = 6,
    SCI_KIND_INPUT_CONSTANT = 7,
    SCI_KIND_INPUT_VARIABLE = 8,
    SCI_KIND_CONCATENATE = 9,
    SCI_KIND_MBPM = 10,
    SCI_KIND_IMBPM = 11,
    SCI_KIND_EVENT_COUNTER = 13,
};
// The kinds whose inputs are single bits.
constexpr unsigned SCI_SINGLE_BIT_KIND_MASK = 0x2221;

enum SCI_COMPARE_TYPE {
    SCI_CTYPE_GREATER_THAN = 0,
    SCI_CTYPE_GREATER_THAN_OR_EQUAL_TO = 1,
    SCI_CTYPE_LESS_THAN = 2,
    SCI_CTYPE_LESS_THAN_OR_EQUAL_TO = 3,
    SCI_CTYPE_EQUAL_TO = 4,
    SCI_CTYPE_NOT_EQUAL_TO = 5,
    SCI_CTYPE_FALSE = 6,
    SCI_CTYPE_TRUE = 7,
};
enum SCI_LOGIC_TYPE { SCI_LTYPE_AND = 0, SCI_LTYPE_OR = 2, SCI_LTYPE_XOR = 4, SCI_LTYPE_NOT = 6 };
enum SCI_SHIFT_TYPE { SCI_STYPE_ROTATE = 0, SCI_STYPE_ARITHMETIC = 1, SCI_STYPE_LOGICAL = 2 };
enum SCI_COUNTER_MODE { SCI_ETYPE_CONTINUOUS = 0, SCI_ETYPE_EVENT = 1, SCI_ETYPE_STATE = 2 };

constexpr int SCI_MAX_NESTING = 200;

class SCI_ADVANCED_TRIGGER_VISITOR;
class SCI_ADVANCED_TRIGGER_FACTORY;

class SCI_ADVANCED_TRIGGER_BASE {
public:
    virtual ~SCI_ADVANCED_TRIGGER_BASE() = default;
    SCI_ADVANCED_TRIGGER_BASE(const SCI_ADVANCED_TRIGGER_BASE&) = delete;
    SCI_ADVANCED_TRIGGER_BASE& operator=(const SCI_ADVANCED_TRIGGER_BASE&) = delete;

    // Calls the visitor's visit for the node's own class.
    virtual void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) = 0;
    virtual int get_kind() const = 0;
    virtual int get_input_count() const { return int(m_inputs.size()); }
    virtual int get_bit_width() const;

    // The node's name (a wire's node name, or the name the text gave it); UTF-8.
    const char* get_name() const { return m_name.c_str(); }
    void set_name(const std::string& name) { m_name = name; }
    // Cycles by which the node's output is delayed ("@" and "#" of the text add up).
    int get_delay() const { return m_delay; }
    void set_delay(int delay) { m_delay = delay; }
    SCI_ADVANCED_TRIGGER_BASE* get_input_connection_at(int index) const;
    SCI_ADVANCED_TRIGGER_BASE* get_output_connection() const { return m_output; }
    // Appends input as this node's last input.
    void connect_input(SCI_ADVANCED_TRIGGER_BASE* input);

    // Constants and variables.
    bool is_value() const;
    // Cycles from a sample on the inputs to the condition in the generated logic: one for the
    // output register plus the largest sum of get_delay() on a path from this node to an input.
    int get_pipeline_latency() const;
    // Width known from the node and what feeds it, 0 when only its place can tell.
    virtual int get_own_width() const { return 1; }

protected:
    SCI_ADVANCED_TRIGGER_BASE() = default;

private:
    std::string m_name;
    int m_delay = 0;
    std::vector<SCI_ADVANCED_TRIGGER_BASE*> m_inputs;
    SCI_ADVANCED_TRIGGER_BASE* m_output = nullptr;
};

class SCI_ADVANCED_TRIGGER_LOGICAL : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_LOGICAL(int operation) : m_operation(operation) {}
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_LOGICAL; }
    int get_operation() const { return m_operation; }

private:
    int m_operation;
};

// Reduction of a bus to one bit.
class SCI_ADVANCED_TRIGGER_UNARY : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_UNARY(int operation) : m_operation(operation) {}
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_UNARY; }
    int get_operation() const { return m_operation; }

private:
    int m_operation;
};

class SCI_ADVANCED_TRIGGER_BITWISE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_BITWISE(int operation) : m_operation(operation) {}
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_BITWISE; }
    int get_operation() const { return m_operation; }
    int get_own_width() const override;

private:
    int m_operation;
};

// "cc": the comparison type is fixed when the design is compiled.
class SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT(int operation, bool signed_mode)
        : m_operation(operation), m_signed(signed_mode)
    {
    }
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_COMPARE; }
    int get_operation() const { return m_operation; }
    // 1 signed, 0 unsigned.
    int get_signed_mode() const { return m_signed ? 1 : 0; }

private:
    int m_operation;
    bool m_signed;
};

// "vc": the comparison type can be changed at run time.
class SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE : public SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT {
public:
    using SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT::SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT;
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
};

class SCI_ADVANCED_TRIGGER_SHIFT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_SHIFT(int operation, bool right, int amount)
        : m_operation(operation), m_right(right), m_amount(amount)
    {
    }
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_SHIFT; }
    int get_operation() const { return m_operation; }
    int get_shift_amount() const { return m_amount; }
    // True for a right shift.
    bool get_shift_direction() const { return m_right; }

    int get_own_width() const override;

private:
    int m_operation;
    bool m_right;
    int m_amount;
};

// The condition's result: the root of every tree.
class SCI_ADVANCED_TRIGGER_OUTPUT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_OUTPUT; }
};

// A node of the design; its name is the node name.
class SCI_ADVANCED_TRIGGER_INPUT_WIRE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_INPUT_WIRE(const std::string& name) { set_name(name); }
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_INPUT_WIRE; }
};

class SCI_ADVANCED_TRIGGER_INPUT_CONSTANT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_INPUT_CONSTANT(std::int64_t value) : m_value(value) {}
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_INPUT_CONSTANT; }
    int get_bit_width() const override;
    // The value's 64 bits; a text above 2^63-1 comes back negative here.
    std::int64_t get_value() const { return m_value; }

    int get_own_width() const override { return 0; }

private:
    std::int64_t m_value;
};

// A value that can be changed at run time ("variable(...)").
class SCI_ADVANCED_TRIGGER_INPUT_VARIABLE : public SCI_ADVANCED_TRIGGER_INPUT_CONSTANT {
public:
    using SCI_ADVANCED_TRIGGER_INPUT_CONSTANT::SCI_ADVANCED_TRIGGER_INPUT_CONSTANT;
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_INPUT_VARIABLE; }
};

class SCI_ADVANCED_TRIGGER_CONCATENATE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_CONCATENATE; }

    int get_own_width() const override;
};

// Edge and level detector: one pattern character per input bit, most significant first.
class SCI_ADVANCED_TRIGGER_MBPM : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_ADVANCED_TRIGGER_MBPM(const std::string& pattern) : m_pattern(pattern) {}
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_MBPM; }
    const char* get_pattern() const { return m_pattern.c_str(); }

private:
    std::string m_pattern;
};

// Condition on incrementally routed nodes: a pattern over a list of node names.
class SCI_ADVANCED_TRIGGER_IMBPM : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_IMBPM(const std::string& pattern, std::vector<std::string> nodes)
        : m_pattern(pattern), m_nodes(std::move(nodes))
    {
    }
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_IMBPM; }
    const char* get_pattern() const { return m_pattern.c_str(); }
    const std::vector<std::string>& get_nodes() const { return m_nodes; }

private:
    std::string m_pattern;
    std::vector<std::string> m_nodes;
};

class SCI_ADVANCED_TRIGGER_EVENT_COUNTER : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_EVENT_COUNTER(int mode, bool hold, int width, int value)
        : m_mode(mode), m_hold(hold), m_width(width), m_value(value)
    {
    }
    void accept(SCI_ADVANCED_TRIGGER_VISITOR* visitor) override;
    int get_kind() const override { return SCI_KIND_EVENT_COUNTER; }
    int get_mode() const { return m_mode; }
    // True: once the count is reached the output stays high.
    bool get_hold_status() const { return m_hold; }
    int get_counter_width() const { return m_width; }
    int get_counter_value() const { return m_value; }

private:
    int m_mode;
    bool m_hold;
    int m_width;
    int m_value;
};

// State-flow descriptions share the visitor; this host does not make them.
class SCI_FLOW_CONTROL_STATE_MACHINE;
class SCI_FLOW_CONTROL_STATE_BODY;
class SCI_FLOW_CONTROL_BRANCH;
class SCI_FLOW_CONTROL_CONDITION;
class SCI_FLOW_CONTROL_ACTION_LIST;
class SCI_FLOW_CONTROL_ACTION_COUNTER;
class SCI_FLOW_CONTROL_ACTION_FLAG;
class SCI_FLOW_CONTROL_ACTION_TRIGGER;
class SCI_FLOW_CONTROL_ACTION_TRANSITION;
class SCI_FLOW_CONTROL_ACTION_STORE;
class SCI_FLOW_CONTROL_RESOURCE_LIST;
class SCI_FLOW_CONTROL_RESOURCE_COUNTER;
class SCI_FLOW_CONTROL_RESOURCE_FLAG;
class SCI_FLOW_CONTROL_RESOURCE_CONDITION;

class SCI_ADVANCED_TRIGGER_VISITOR {
public:
    virtual ~SCI_ADVANCED_TRIGGER_VISITOR() = default;
    virtual void visit(SCI_ADVANCED_TRIGGER_LOGICAL* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_UNARY* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_BITWISE* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_SHIFT* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_OUTPUT* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_CONCATENATE* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_MBPM* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_IMBPM* node) = 0;
    virtual void visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_STATE_MACHINE* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_STATE_BODY* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_BRANCH* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_CONDITION* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_LIST* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_COUNTER* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_FLAG* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_TRIGGER* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_TRANSITION* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_ACTION_STORE* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_RESOURCE_LIST* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_RESOURCE_FLAG* node) = 0;
    virtual void visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION* node) = 0;
};

// Owns one expression tree.
class SCI_ADVANCED_TRIGGER_FACTORY {
public:
    SCI_ADVANCED_TRIGGER_FACTORY();
    ~SCI_ADVANCED_TRIGGER_FACTORY();
    SCI_ADVANCED_TRIGGER_FACTORY(const SCI_ADVANCED_TRIGGER_FACTORY&) = delete;
    SCI_ADVANCED_TRIGGER_FACTORY& operator=(const SCI_ADVANCED_TRIGGER_FACTORY&) = delete;

    // Replaces the tree by the one the text gives. False, with no tree and an error, for text
    // that does not parse.
    bool parse(const char* text);
    // "Syntax error at column 7: expected ')', found ','"; empty after a successful parse.
    const std::string& get_error() const { return m_error; }
    // 1-based column of the error, 0 when none.
    int get_error_column() const { return m_error_column; }

    // The output node, null without a tree.
    SCI_ADVANCED_TRIGGER_OUTPUT* get_root() const { return m_root; }

    // Building a tree by hand: nodes are owned by the factory; the first output node made
    // becomes the root.
    template <class T, class... A>
    T* create(A&&... args)
    {
        auto node = std::make_unique<T>(std::forward<A>(args)...);
        T* made = node.get();
        adopt(std::move(node));
        return made;
    }
    void clear();

private:
    void adopt(std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE> node);

    std::vector<std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE>> m_nodes;
    SCI_ADVANCED_TRIGGER_OUTPUT* m_root = nullptr;
    std::string m_error;
    int m_error_column = 0;
};

// Evaluates a tree cycle by cycle over node values (a data log or the simulated design).
// Values are up to 64 bits; a bus lists its elements most significant first.
//   wire            the node's bit at the cycle (the source answers 0 where it knows nothing)
//   delay d         a node's output at t is what it computed at t - d ("@d" and "#d")
//   constant        its value in its width
//   and/or/xor      all / any / an odd number of inputs non-zero; "!" the input is zero
//   & | ^ ~         bitwise on the inputs' values, in the node's width
//   (&x) (|x) (^x)  every bit set / any bit set / an odd number of bits set
//   compare         the two inputs compared, unsigned or (sc) as two's complement numbers of
//                   their widths; TRUE and FALSE are constant
//   shift           logical, rotate or arithmetic (sign-filling to the right) by the amount,
//                   in the input's width
//   mbpm, imbpm     each bit against its pattern character: X any; 0 L low; 1 H high;
//                   R rising, F falling, E either edge from the cycle before; case ignored;
//                   bits beyond the pattern are don't care
//   ec              counts from the first cycle searched (0 before it): C every cycle its
//                   input is high, E every rising edge of its input, S consecutive high
//                   cycles (a low input starts again from 0); the count stops at 2^width-1.
//                   The output is high from the cycle the count reaches the value: with hold
//                   it stays high, without hold it is high for that cycle and the count
//                   starts again from 0.
//   output          high when its input is not zero
class SCI_ADVANCED_TRIGGER_EVALUATOR {
public:
    // The bit of a node at a cycle (any cycle, also before 0).
    using SOURCE = std::function<int(const std::string& name, std::int64_t cycle)>;

    SCI_ADVANCED_TRIGGER_EVALUATOR(const SCI_ADVANCED_TRIGGER_FACTORY& tree, SOURCE source);
    ~SCI_ADVANCED_TRIGGER_EVALUATOR();
    SCI_ADVANCED_TRIGGER_EVALUATOR(const SCI_ADVANCED_TRIGGER_EVALUATOR&) = delete;
    SCI_ADVANCED_TRIGGER_EVALUATOR& operator=(const SCI_ADVANCED_TRIGGER_EVALUATOR&) = delete;

    // The first cycle in [from, limit) at which the condition holds, counters counting from
    // `from`; -1 when there is none (or no tree).
    std::int64_t find_first(std::int64_t from, std::int64_t limit);
    // The condition at each cycle of [from, limit), counters counting from `from`.
    std::vector<bool> evaluate(std::int64_t from, std::int64_t limit);

private:
    struct IMPL;
    std::unique_ptr<IMPL> m_impl;
};

// Logic generation for the analyser's trigger conditions.
class SCI_ADVANCED_TRIGGER_UTILITY {
public:
    // Lines the levels up: delays[i] = the largest latency - latency of roots[i], a null root
    // counting as latency 1, so that every level's condition reaches the analyser at the same
    // cycle.
    static void set_coordinated_latency_delay(SCI_ADVANCED_TRIGGER_BASE* const* roots, int* delays, int count);

    // Writes the condition under `root` as a Verilog-2001 module to "<path>/<module>.v" through
    // the safe write. False, leaving any old file whole, when the module name is no plain
    // identifier, a node name cannot be a port, the tree is too deep or its delays too long
    // (see generate_advanced_trigger_hdl), or the write fails; *error, when given, then says
    // why (for a failed write: the file and the system's reason).
    static bool create_advanced_trigger_hdl(SCI_ADVANCED_TRIGGER_BASE* root, const char* module, const char* path,
                                            std::string* error = nullptr);

    // The module's text. Ports: the clock "clk", one input per node name the tree reads, in
    // name order, and the output "condition" (a node that takes the name "clk" or "condition"
    // leaves the clock or output one more "_"). Names that are no plain identifier become
    // escaped identifiers.
    //
    // Every register starts at 0. Each node is computed as the evaluator computes it; a node
    // with a delay passes its value through that many registers, an edge pattern or an edge
    // counter keeps the last value it read, and the condition leaves through one more
    // register: `condition` in the cycle after a sample is the evaluator's answer for that
    // sample, get_pipeline_latency() cycles after the inputs it looked at.
    // The localparam FILL is the evaluator's run-in (per node on the longest path, its delay
    // plus one): counters count from cycle FILL after power-up, so module cycle c answers as
    // the evaluator's sample c - FILL of a search that starts at sample 0.
    //
    // False, with an error text, for a null root, a tree deeper than 2 * SCI_MAX_NESTING, a
    // FILL over 65536 cycles (where the evaluator gives up too), a node name that is empty or
    // holds blanks or characters outside printable ASCII, or a module name that is no plain
    // Verilog identifier (a keyword, a path).
    static bool generate_advanced_trigger_hdl(SCI_ADVANCED_TRIGGER_BASE* root, const char* module, std::string* text,
                                              std::string* error = nullptr);
};

// --- state-based flow control -------------------------------------------------------------

// Parts of a state-based flow that may be changed at run time without a recompile; a
// trigger keeps one bit per option (SDR_TX_TRIGGER::is_flow_control_feature_configurable).
enum SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION {
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE = 1,           // "Goto state destinations"
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE = 2,     // "Comparison values"
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR = 4,     // "Logical operators"
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR = 8,  // "Comparison operators"
};
