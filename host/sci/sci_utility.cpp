// Logic generation for advanced-trigger conditions: pipeline latencies, the delays that line
// the levels up, and the Verilog-2001 module of one condition (semantics in
// sci_advanced_trigger.h; every node is computed exactly as the evaluator computes it).

#include "sci_advanced_trigger.h"

#include "fio_safe_write.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

namespace {

// The evaluator's limit: a condition whose delays need more cycles never holds there.
constexpr long long MAX_FILL = 1 << 16;
// Counts nodes along a path, not parentheses. It bounds the recursion for trees wired directly
// with connect_input, which have not passed the parser's nesting check.
constexpr int MAX_DEPTH = SCI_MAX_NESTING * 2;

long long longest_delay(const SCI_ADVANCED_TRIGGER_BASE* node, int depth)
{
    if (node == nullptr || depth > MAX_DEPTH)
        return 0;
    // Only delays add up here, not a cycle per node as in GENERATOR::fill(): a wire delayed by 2
    // under a node delayed by 3 gives 5. Sums are capped at INT_MAX, and nodes below the depth
    // limit add nothing.
    long long deepest = 0;
    for (int i = 0; i < node->get_input_count(); ++i)
        deepest = std::max(deepest, longest_delay(node->get_input_connection_at(i), depth + 1));
    return std::min<long long>(INT_MAX, std::max(node->get_delay(), 0) + deepest);
}

// Reserved words of Verilog-2001. A port with such a name is written escaped, and a module with
// such a name is refused. The search is linear, so the order carries no meaning.
const char* const KEYWORDS[] = {
    "always", "and", "assign", "automatic", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez",
    "cell", "cmos", "config", "deassign", "default", "defparam", "design", "disable", "edge", "else", "end",
    "endcase", "endconfig", "endfunction", "endgenerate", "endmodule", "endprimitive", "endspecify",
    "endtable", "endtask", "event", "for", "force", "forever", "fork", "function", "generate", "genvar",
    "highz0", "highz1", "if", "ifnone", "incdir", "include", "initial", "inout", "input", "instance",
    "integer", "join", "large", "liblist", "library", "localparam", "macromodule", "medium", "module",
    "nand", "negedge", "nmos", "nor", "noshowcancelled", "not", "notif0", "notif1", "or", "output",
    "parameter", "pmos", "posedge", "primitive", "pull0", "pull1", "pulldown", "pullup",
    "pulsestyle_onevent", "pulsestyle_ondetect", "rcmos", "real", "realtime", "reg", "release", "repeat",
    "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "scalared", "showcancelled", "signed", "small",
    "specify", "specparam", "strong0", "strong1", "supply0", "supply1", "table", "task", "time", "tran",
    "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg", "unsigned", "use", "vectored",
    "wait", "wand", "weak0", "weak1", "while", "wire", "wor", "xnor", "xor",
};

bool is_keyword(const std::string& name)
{
    return std::find_if(std::begin(KEYWORDS), std::end(KEYWORDS), [&](const char* k) { return name == k; })
           != std::end(KEYWORDS);
}

bool is_plain_identifier(const std::string& name)
{
    // A dollar sign may appear inside a name but not at its start. The comparison with the
    // keywords respects case, so "Begin" is a plain name.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'))
            return false;
    return !is_keyword(name);
}

// An escaped identifier holds printable ASCII without blanks.
bool can_escape(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
            return false;
    return true;
}

std::string port_identifier(const std::string& name)
{
    // The trailing blank is part of the syntax, since an escaped identifier runs up to the next
    // white space. Without it, the comma after a port such as data[3] would be read as part of the
    // name.
    return is_plain_identifier(name) ? name : "\\" + name + " ";
}

std::uint64_t mask_of(int width)
{
    // A full-width mask is a case of its own because shifting by 64 is undefined. A width of 4
    // gives 15.
    return width >= 64 ? ~0ULL : (1ULL << width) - 1;
}

std::string literal(std::uint64_t value, int width)
{
    std::ostringstream out;
    // The mask cuts the value to the declared width, so -1 at width 8 is written as 8'hFF.
    out << width << "'h" << std::hex << std::uppercase << (value & mask_of(width));
    return out.str();
}

std::string range(int width)
{
    // A width of 1 gives [0:0], so even single-bit nets are vectors and a bit select on them stays
    // legal. The trailing blank separates the range from the name.
    return "[" + std::to_string(width - 1) + ":0] ";
}

// The value of a net of width `from` as `to` bits: zero-extended or cut.
std::string fit(const std::string& net, int from, int to)
{
    // From 1 to 4 bits gives {3'h0, net}, from 8 to 4 gives net[3:0]. Cutting needs the plain name
    // of a net, because a select cannot follow an expression; callers passing an expression state
    // 1 bit and a target of at least 1, so they never reach the cut.
    if (from == to)
        return net;
    if (from < to)
        return "{" + std::to_string(to - from) + "'h0, " + net + "}";
    return net + "[" + std::to_string(to - 1) + ":0]";
}

// Used for one run only, as its members collect the result. The tree is flattened by add(),
// checked, given its names, and then written node by node into two streams that write() joins into
// the module.
class GENERATOR {
public:
    bool run(SCI_ADVANCED_TRIGGER_BASE* root, const std::string& module, std::string* text, std::string* error)
    {
        if (root == nullptr)
            return fail(error, "no condition");
        if (!is_plain_identifier(module))
            return fail(error, "the module name \"" + module + "\" is no Verilog identifier");
        if (add(root, 0) < 0)
            return fail(error, "the condition nests deeper than " + std::to_string(MAX_DEPTH) + " nodes");
        // Inputs are stored before their parents, so the root is the last node.
        m_fill = fill(int(m_nodes.size()) - 1);
        if (m_fill > MAX_FILL)
            return fail(error, "the condition's delays need more than " + std::to_string(MAX_FILL) + " cycles");
        // Ports in name order, so that they do not move when the drawing does.
        int port = 0;
        // The map iterates in name order. The number given here ends up in the names of the
        // registers for the previous cycle.
        for (auto& [name, index] : m_ports) {
            index = port++;
            m_port_order.push_back(name);
        }
        for (const std::string& name : m_port_order)
            if (!can_escape(name))
                return fail(error, "the node name \"" + name + "\" cannot be a Verilog port");
        // Needs the complete port list and must come before write(), as every internal name starts
        // with the prefix chosen here.
        name_internals();
        *text = write(module, root->get_pipeline_latency());
        return true;
    }

private:
    // A flattened copy of what the writer needs. The inputs are positions in m_nodes, each lower
    // than the node's own, and the pointer refers to the caller's tree, which must outlive the
    // run.
    struct NODE {
        const SCI_ADVANCED_TRIGGER_BASE* node = nullptr;
        int kind = 0;
        int delay = 0;
        int width = 1;
        std::vector<int> inputs;
        bool previous = false;  // a parent reads its output of the cycle before
    };

    static bool fail(std::string* error, const std::string& text)
    {
        // The error text is optional. The false result lets callers return this call directly.
        if (error != nullptr)
            *error = text;
        return false;
    }

    void add_port(const std::string& name)
    {
        // A name used by several wires or patterns makes one entry, hence one port. The number is
        // set in run() once all names are known.
        m_ports[name] = 0;
    }

    // Inputs before the nodes they feed, as the evaluator orders them; -1 when too deep.
    int add(const SCI_ADVANCED_TRIGGER_BASE* node, int depth)
    {
        if (depth > MAX_DEPTH)
            return -1;
        // Built as a local object and appended after the recursion: a reference into m_nodes would
        // dangle when the inputs make the vector grow.
        NODE n;
        n.node = node;
        n.kind = node->get_kind();
        n.delay = std::max(node->get_delay(), 0);
        n.width = std::clamp(node->get_bit_width(), 1, 64);
        if (n.kind == SCI_KIND_INPUT_WIRE)
            add_port(node->get_name());
        for (int i = 0; i < node->get_input_count(); ++i) {
            // Null inputs are left out, so positions in n.inputs can differ from those in the
            // tree.
            if (const SCI_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i)) {
                const int index = add(input, depth + 1);
                if (index < 0)
                    return -1;
                n.inputs.push_back(index);
            }
        }
        if (n.kind == SCI_KIND_IMBPM) {
            const auto* imbpm = static_cast<const SCI_ADVANCED_TRIGGER_IMBPM*>(node);
            const std::string pattern = imbpm->get_pattern();
            const auto& names = imbpm->get_nodes();
            // Names and pattern characters pair up, and the surplus of the longer list gets no
            // port. A character that accepts any value still keeps its port.
            for (std::size_t i = 0; i < names.size() && i < pattern.size(); ++i)
                add_port(names[i]);
        }
        if (n.kind == SCI_KIND_EVENT_COUNTER && !n.inputs.empty()) {
            const int mode = static_cast<const SCI_ADVANCED_TRIGGER_EVENT_COUNTER*>(node)->get_mode();
            // Counting events means finding rising edges, which takes the input's value of the
            // cycle before. The input is already stored, so it can be marked here, and
            // write_node() then gives it a register.
            if (mode != SCI_ETYPE_CONTINUOUS && mode != SCI_ETYPE_STATE)
                m_nodes[std::size_t(n.inputs[0])].previous = true;
        }
        m_nodes.push_back(std::move(n));
        return int(m_nodes.size()) - 1;
    }

    // Cycles of inputs a node's output depends on, counted as the evaluator counts them.
    long long fill(int index) const
    {
        const NODE& n = m_nodes[std::size_t(index)];
        long long deepest = 0;
        for (int input : n.inputs)
            deepest = std::max(deepest, fill(input));
        // Each node costs one cycle beyond its delay, so a wire without delay under the output
        // gives 2. The cap just past the limit is enough for run() to refuse the condition.
        return std::min(MAX_FILL + 1, (long long)n.delay + 1 + deepest);
    }

    // Internal nets start with a prefix no plain port name starts with.
    void name_internals()
    {
        auto taken = [&](const std::string& prefix) {
            for (const std::string& name : m_port_order)
                if (is_plain_identifier(name) && name.compare(0, prefix.size(), prefix) == 0)
                    return true;
            return false;
        };
        // Each round adds a letter, so with a port named t_a the prefix becomes tt_. Names that
        // must be escaped are ignored, as they cannot equal a plain internal name.
        while (taken(m_prefix))
            m_prefix = "t" + m_prefix;
        auto unused = [&](std::string name) {
            // Appends underscores until the name is free: with a port called clk, the clock
            // becomes clk_.
            while (m_ports.count(name) != 0)
                name += "_";
            return name;
        };
        m_clock = unused("clk");
        m_output = unused("condition");
    }

    // Names follow one pattern, so node 3 has its value in t_3_v. Each suffix must mean one thing
    // within a node, or two declarations would clash.
    std::string net(int index, const char* what) const { return m_prefix + std::to_string(index) + "_" + what; }
    std::string value(int index) const { return net(index, "v"); }
    std::string output(int index) const
    {
        // This is what a parent reads: the end of the delay line if there is one, else the value
        // itself.
        return m_nodes[std::size_t(index)].delay > 0 ? net(index, "o") : value(index);
    }
    int width(int index) const { return m_nodes[std::size_t(index)].width; }
    std::string port(const std::string& name) const { return port_identifier(name); }
    std::string port_previous(const std::string& name) const
    {
        // Built from the port's number, because a name that needs escaping could not be part of a
        // plain identifier. The lookup throws for a name that add() did not register.
        return m_prefix + "in" + std::to_string(m_ports.at(name)) + "_p";
    }

    void wire(int w, const std::string& name, const std::string& expr)
    {
        // Declarations are written in the order of the calls. As inputs come before their parents
        // in m_nodes, a net is declared before another node uses it.
        m_body << "    wire " << range(w) << name << " = " << expr << ";\n";
    }
    void reg(int w, const std::string& name)
    {
        // The initial value makes the state after power-up defined, since the module has no reset.
        m_body << "    reg " << range(w) << name << " = " << w << "'h0;\n";
    }

    // One term of a pattern character over a bit now and the cycle before; "" for any value.
    static std::string pattern_term(char c, const std::string& now, const std::string& before)
    {
        // A rising term needs 0 before and 1 now, a falling one the reverse, and E takes either
        // change. The terms of a pattern are joined with AND, so an empty one can be dropped.
        switch (c) {
        case '0': case 'L': case 'l': return "~" + now;
        case '1': case 'H': case 'h': return now;
        case 'R': case 'r': return "(~" + before + " & " + now + ")";
        case 'F': case 'f': return "(" + before + " & ~" + now + ")";
        case 'E': case 'e': return "(" + before + " ^ " + now + ")";
        default: return "";
        }
    }
    static bool reads_before(char c)
    {
        // Must list the same letters whose terms use the value before; a letter left out would
        // refer to a register that is never declared.
        return std::string("RrFfEe").find(c) != std::string::npos;
    }

    static std::string join(const std::vector<std::string>& terms, const char* op, const std::string& empty)
    {
        // Callers pass the neutral value of the operator: 1 for AND, 0 for OR and XOR.
        if (terms.empty())
            return empty;
        std::string out;
        for (std::size_t i = 0; i < terms.size(); ++i)
            out += (i ? std::string(" ") + op + " " : std::string()) + terms[i];
        return out;
    }

    // A bus counts as true when at least one of its bits is set.
    std::string any(int input) const { return "(|" + output(input) + ")"; }

    // Writes the nets of one node. Every kind ends in a value net of the node's width; the delay
    // line and the register for the cycle before are then added in the same way for all kinds.
    void write_node(int index)
    {
        const NODE& n = m_nodes[std::size_t(index)];
        const int w = n.width;
        const std::string v = value(index);
        const auto& in = n.inputs;
        auto in_width = [&](std::size_t i) { return i < in.size() ? width(in[i]) : 1; };
        // A missing input reads as a single 0 bit.
        auto in_net = [&](std::size_t i) { return i < in.size() ? output(in[i]) : std::string("1'h0"); };
        switch (n.kind) {
        case SCI_KIND_INPUT_WIRE:
            wire(w, v, fit(port(n.node->get_name()), 1, w));
            break;
        case SCI_KIND_INPUT_CONSTANT:
        case SCI_KIND_INPUT_VARIABLE:
            wire(w, v, literal(std::uint64_t(static_cast<const SCI_ADVANCED_TRIGGER_INPUT_CONSTANT*>(n.node)->get_value()), w));
            break;
        case SCI_KIND_OUTPUT:
            wire(w, v, fit(in.empty() ? std::string("1'h0") : any(in[0]), 1, w));
            break;
        case SCI_KIND_LOGICAL: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_LOGICAL*>(n.node)->get_operation();
            std::vector<std::string> terms;
            for (int input : in)
                terms.push_back(any(input));
            std::string expr = "1'h0";
            // Inverting needs one input and reads a missing one as 0, which gives 1. An operation
            // that matches none of the cases keeps the 0 set above.
            if (op == SCI_LTYPE_NOT)
                expr = in.empty() ? "1'h1" : "~" + any(in[0]);
            else if (op == SCI_LTYPE_AND)
                expr = join(terms, "&", "1'h1");
            else if (op == SCI_LTYPE_OR)
                expr = join(terms, "|", "1'h0");
            else if (op == SCI_LTYPE_XOR)
                expr = join(terms, "^", "1'h0");
            wire(w, v, fit("(" + expr + ")", 1, w));
            break;
        }
        case SCI_KIND_UNARY: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_UNARY*>(n.node)->get_operation();
            const char* reduce = op == SCI_LTYPE_AND ? "&" : op == SCI_LTYPE_OR ? "|" : op == SCI_LTYPE_XOR ? "^" : nullptr;
            const std::string expr = in.empty() || reduce == nullptr ? "1'h0" : "(" + std::string(reduce) + output(in[0]) + ")";
            wire(w, v, fit(expr, 1, w));
            break;
        }
        case SCI_KIND_BITWISE: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_BITWISE*>(n.node)->get_operation();
            std::string expr;
            if (op == SCI_LTYPE_NOT) {
                // The input is widened before it is inverted, so the added upper bits become 1: a
                // 4-bit input in an 8-bit node always gives ones in the upper half.
                expr = "~" + (in.empty() ? literal(0, w) : fit(output(in[0]), width(in[0]), w));
            } else if (in.empty()) {
                expr = literal(0, w);
            } else if (in.size() == 1) {
                expr = fit(output(in[0]), width(in[0]), w);
            } else if (op == SCI_LTYPE_AND || op == SCI_LTYPE_OR || op == SCI_LTYPE_XOR) {
                std::vector<std::string> terms;
                for (int input : in)
                    terms.push_back(fit(output(input), width(input), w));
                expr = join(terms, op == SCI_LTYPE_AND ? "&" : op == SCI_LTYPE_OR ? "|" : "^", "");
            } else {
                expr = literal(0, w);
            }
            wire(w, v, expr);
            break;
        }
        case SCI_KIND_COMPARE: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(n.node);
            std::string a = in_net(0);
            std::string b = in_net(1);
            // Verilog compares as signed only when both operands are signed, so both are
            // converted. The operands are not fitted to each other, since the language extends the
            // narrower one: with its sign here, with zeros otherwise.
            if (node->get_signed_mode() == 1) {
                a = "$signed(" + a + ")";
                b = "$signed(" + b + ")";
            }
            // Indexed by the operation code, so the order must follow the SCI_CTYPE_ values from
            // greater-than to not-equal. The range test below keeps other codes out of the table.
            static const char* const OPS[] = {">", ">=", "<", "<=", "==", "!="};
            const int op = node->get_operation();
            std::string expr = "1'h0";
            if (op >= SCI_CTYPE_GREATER_THAN && op <= SCI_CTYPE_NOT_EQUAL_TO)
                expr = "(" + a + " " + OPS[op] + " " + b + ")";
            else if (op == SCI_CTYPE_TRUE)
                expr = "1'h1";
            wire(w, v, fit(expr, 1, w));
            break;
        }
        case SCI_KIND_SHIFT: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_SHIFT*>(n.node);
            // The fitted input gets a net of its own because the part selects below need a name to
            // work on.
            const std::string x = net(index, "x");
            wire(w, x, in.empty() ? literal(0, w) : fit(output(in[0]), width(in[0]), w));
            const long long amount = std::max(node->get_shift_amount(), 0);
            const bool right = node->get_shift_direction();
            auto bits = [&](long long high, long long low) {
                return x + "[" + std::to_string(high) + ":" + std::to_string(low) + "]";
            };
            std::string expr = x;
            if (node->get_operation() == SCI_STYPE_ROTATE) {
                // Whole turns change nothing, so only the remainder counts. With width 8 and a
                // left rotation by 11, s is 3 and the result is {x[4:0], x[7:5]}. A remainder of 0
                // is passed over, as it would give a select ending at -1.
                const long long s = amount % w;
                if (s != 0)
                    expr = right ? "{" + bits(s - 1, 0) + ", " + bits(w - 1, s) + "}"
                                 : "{" + bits(w - 1 - s, 0) + ", " + bits(w - 1, w - s) + "}";
            } else if (node->get_operation() == SCI_STYPE_ARITHMETIC && right) {
                // Beyond width - 1 nothing more changes: with width 8 and a distance of 20, s is 7
                // and the result is eight copies of x[7]. An arithmetic shift to the left is
                // handled as a logical one below.
                const long long s = std::min<long long>(amount, w - 1);
                if (s != 0)
                    expr = "{{" + std::to_string(s) + "{" + x + "[" + std::to_string(w - 1) + "]}}, " + bits(w - 1, s) + "}";
            } else if (amount >= w) {
                // Everything is shifted out. Caught before the general case, where the select
                // would run below bit 0.
                expr = literal(0, w);
            } else if (amount != 0) {
                // With width 8 and a distance of 3, right gives {3'h0, x[7:3]} and left gives
                // {x[4:0], 3'h0}.
                const std::string zeros = std::to_string(amount) + "'h0";
                expr = right ? "{" + zeros + ", " + bits(w - 1, amount) + "}" : "{" + bits(w - 1 - amount, 0) + ", " + zeros + "}";
            }
            wire(w, v, expr);
            break;
        }
        case SCI_KIND_CONCATENATE: {
            // Input 0 is the least significant element.
            if (in.empty()) {
                wire(w, v, literal(0, w));
                break;
            }
            int total = 0;
            std::string parts;
            // Verilog lists the most significant part first, so the inputs are walked from the
            // last to the first. Testing before the decrement lets the unsigned index stop at 0.
            for (std::size_t i = in.size(); i-- > 0;) {
                parts += (parts.empty() ? "" : ", ") + output(in[i]);
                total += width(in[i]);
            }
            if (total == w) {
                wire(w, v, "{" + parts + "}");
            } else {
                // Reached when the sum differs from the node's width, for instance three 32-bit
                // inputs: they form 96 bits, of which the lowest 64, inputs 0 and 1, are kept. The
                // full bus needs a name before it can be cut.
                const std::string c = net(index, "c");
                wire(total, c, "{" + parts + "}");
                wire(w, v, fit(c, total, w));
            }
            break;
        }
        case SCI_KIND_MBPM: {
            const std::string pattern = static_cast<const SCI_ADVANCED_TRIGGER_MBPM*>(n.node)->get_pattern();
            std::vector<std::string> terms;
            if (!in.empty()) {
                // The inputs side by side, the first most significant; the lowest 64 bits.
                int total = 0;
                std::string parts;
                // The order is the reverse of a concatenation node: here input 0 ends up at the
                // top.
                for (int input : in) {
                    parts += (parts.empty() ? "" : ", ") + output(input);
                    total += width(input);
                }
                const int bits = std::min(total, 64);
                const std::string j = net(index, "j");
                const std::string q = net(index, "q");
                if (total == bits) {
                    wire(bits, j, "{" + parts + "}");
                } else {
                    const std::string c = net(index, "c");
                    wire(total, c, "{" + parts + "}");
                    wire(bits, j, fit(c, total, bits));
                }
                bool before = false;
                for (int i = 0; i < bits && i < int(pattern.size()); ++i) {
                    // The first pattern character belongs to the highest bit: of 8 bits, i = 0
                    // tests bit 7. A shorter pattern leaves the lower bits free, and characters
                    // beyond the last bit are ignored.
                    const std::string b = "[" + std::to_string(bits - 1 - i) + "]";
                    const std::string term = pattern_term(pattern[std::size_t(i)], j + b, q + b);
                    if (!term.empty())
                        terms.push_back(term);
                    before = before || reads_before(pattern[std::size_t(i)]);
                }
                // The register is declared only if a term reads it. The terms are still just
                // strings at this point, so the declaration comes before their use in the value
                // net below.
                if (before) {
                    reg(bits, q);
                    m_clocked << "        " << q << " <= " << j << ";\n";
                }
            }
            // Without terms, be it for lack of inputs or because every character accepts any
            // value, the node is constantly 1.
            wire(w, v, fit("(" + join(terms, "&", "1'h1") + ")", 1, w));
            break;
        }
        case SCI_KIND_IMBPM: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_IMBPM*>(n.node);
            const std::string pattern = node->get_pattern();
            const auto& names = node->get_nodes();
            std::vector<std::string> terms;
            for (std::size_t i = 0; i < names.size() && i < pattern.size(); ++i) {
                const std::string term = pattern_term(pattern[i], port(names[i]), port_previous(names[i]));
                if (!term.empty())
                    terms.push_back(term);
                // Only noted here, and write() declares the register later. The set lets several
                // patterns that watch an edge on one port share a single register.
                if (reads_before(pattern[i]))
                    m_port_previous.insert(names[i]);
            }
            wire(w, v, fit("(" + join(terms, "&", "1'h1") + ")", 1, w));
            break;
        }
        case SCI_KIND_EVENT_COUNTER: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_EVENT_COUNTER*>(n.node);
            const int cw = std::clamp(node->get_counter_width(), 1, 63);
            const long long target = std::max(node->get_counter_value(), 1);
            const std::string count = net(index, "n");
            const std::string next = net(index, "m");
            const std::string held = net(index, "h");
            const std::string hit = net(index, "t");
            const std::string now = in.empty() ? std::string("1'h0") : any(in[0]);
            // Refers to the register that add() requested for the input. Only the event mode puts
            // it into an expression, so the other modes need no such register.
            const std::string before = in.empty() ? std::string("1'h0") : "(|" + net(in[0], "p") + ")";
            reg(cw, count);
            reg(1, held);
            const std::string limit = literal(mask_of(cw), cw);
            // The counter stops at all ones instead of wrapping: 3 bits stay at 7.
            const std::string step = "(" + count + " == " + limit + " ? " + count + " : " + count + " + " + literal(1, cw) + ")";
            std::string expr;
            switch (node->get_mode()) {
            // Continuous counts every cycle with a true input, and state does the same but falls
            // back to 0 when the input is false. The remaining mode counts rising edges and
            // otherwise keeps the count.
            case SCI_ETYPE_CONTINUOUS: expr = now + " ? " + step + " : " + count; break;
            case SCI_ETYPE_STATE: expr = now + " ? " + step + " : " + literal(0, cw); break;
            default: expr = "(" + now + " & ~" + before + ") ? " + step + " : " + count; break;
            }
            wire(cw, next, expr);
            // Compares the next count, so the output rises in the cycle of the deciding event and
            // not one later. A target the counter cannot reach, such as 9 with 2 bits, never hits.
            wire(1, hit, "(" + next + " >= " + std::to_string(target) + ")");
            wire(w, v, fit("(" + armed() + " & (" + held + " | " + hit + "))", 1, w));
            // Nothing is counted until the delays hold real samples; otherwise their initial zeros
            // would take part.
            m_clocked << "        if (" << armed() << ") begin\n";
            // With hold, the first hit sets a flag that nothing clears, so the output stays on.
            // Without it the flag remains 0 and the count starts again from 0 after each hit.
            if (node->get_hold_status()) {
                m_clocked << "            " << count << " <= " << next << ";\n";
                m_clocked << "            if (" << hit << ") " << held << " <= 1'h1;\n";
            } else {
                m_clocked << "            " << count << " <= " << hit << " ? " << literal(0, cw) << " : " << next << ";\n";
            }
            m_clocked << "        end\n";
            // Tells write() to add the fill counter that the armed net depends on.
            m_counters = true;
            break;
        }
        default:
            wire(w, v, literal(0, w));
            break;
        }
        if (n.delay > 0) {
            const std::string s = net(index, "s");
            // The delay line is one shift register with the newest sample at the bottom. Width 4
            // and delay 3 make 12 bits: each clock stores {s[7:0], v}, and the output is s[11:8].
            const long long total = (long long)w * n.delay;
            reg(int(total), s);
            // A single stage keeps nothing of its old contents, and the general form would select
            // down from bit -1.
            if (n.delay == 1)
                m_clocked << "        " << s << " <= " << v << ";\n";
            else
                m_clocked << "        " << s << " <= {" << s << "[" << total - w - 1 << ":0], " << v << "};\n";
            wire(w, net(index, "o"), s + "[" + std::to_string(total - 1) + ":" + std::to_string(total - w) + "]");
        }
        if (n.previous) {
            reg(w, net(index, "p"));
            // Stores the delayed output, which is what the parent reads. It also runs before the
            // counters are armed, so the first edge test already compares against a real sample.
            m_clocked << "        " << net(index, "p") << " <= " << output(index) << ";\n";
        }
    }

    std::string armed() const { return m_prefix + "armed"; }

    std::string write(const std::string& module, int latency)
    {
        // Must come first: it fills both streams and sets m_counters and m_port_previous, which
        // the module's opening part depends on.
        for (int i = 0; i < int(m_nodes.size()); ++i)
            write_node(i);
        const int root = int(m_nodes.size()) - 1;

        std::ostringstream out;
        out << "// Advanced trigger condition " << module << ".\n"
            << "// Pipeline latency: " << latency << " cycle" << (latency == 1 ? "" : "s")
            << " from the inputs to " << m_output << ".\n"
            << "module " << module << " (\n"
            << "    input " << m_clock << ",\n";
        for (const std::string& name : m_port_order)
            out << "    input " << port(name) << ",\n";
        out << "    output " << m_output << "\n"
            << ");\n"
            << "    // Cycles from power-up until every delay holds samples; counters count from then.\n"
            << "    localparam FILL = " << m_fill << ";\n";
        if (m_counters) {
            int bits = 1;
            // Finds the smallest width that can hold the fill count itself: for 4 cycles, 2 bits
            // end at 3, so 3 are used. A narrower counter would never equal FILL, and the armed
            // net would stay 0.
            while ((1LL << bits) <= m_fill)
                ++bits;
            out << "    reg " << range(bits) << m_prefix << "fill = " << bits << "'h0;\n"
                << "    wire " << armed() << " = (" << m_prefix << "fill == FILL);\n";
            // Stops at FILL, so once armed the module stays armed. Its place after the other
            // statements does not matter, as non-blocking assignments all read the old values.
            m_clocked << "        if (!" << armed() << ") " << m_prefix << "fill <= " << m_prefix << "fill + 1'h1;\n";
        }
        for (const std::string& name : m_port_order) {
            if (m_port_previous.count(name) != 0) {
                out << "    reg " << port_previous(name) << " = 1'h0;\n";
                m_clocked << "        " << port_previous(name) << " <= " << port(name) << ";\n";
            }
        }
        out << m_body.str();
        const std::string result = m_prefix + "out";
        out << "    reg " << result << " = 1'h0;\n"
            << "    always @(posedge " << m_clock << ") begin\n"
            << m_clocked.str()
            << "        " << result << " <= |" << output(root) << ";\n"
            << "    end\n"
            << "    assign " << m_output << " = " << result << ";\n"
            << "endmodule\n";
        return out.str();
    }

    std::vector<NODE> m_nodes;
    std::map<std::string, int> m_ports;
    std::vector<std::string> m_port_order;
    std::set<std::string> m_port_previous;
    long long m_fill = 0;
    bool m_counters = false;
    std::string m_prefix = "t_";
    std::string m_clock;
    std::string m_output;
    // Two streams because declarations and clocked statements are produced together, node by node,
    // but belong in different places of the module.
    std::ostringstream m_body;
    std::ostringstream m_clocked;
};

}  // namespace

int SCI_ADVANCED_TRIGGER_BASE::get_pipeline_latency() const
{
    // The 1 is the register in front of the module's output. A tree without delays therefore has a
    // latency of 1, and one whose longest path adds up to 5 has 6.
    return int(std::min<long long>(INT_MAX, 1 + longest_delay(this, 0)));
}

void SCI_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(SCI_ADVANCED_TRIGGER_BASE* const* roots, int* delays,
                                                                 int count)
{
    if (roots == nullptr || delays == nullptr || count <= 0)
        return;
    // A null root keeps a latency of 1, the same as a condition without delays, and still receives
    // a delay.
    std::vector<int> latency(std::size_t(count), 1);
    int largest = 1;
    for (int i = 0; i < count; ++i) {
        if (roots[i] != nullptr)
            latency[std::size_t(i)] = roots[i]->get_pipeline_latency();
        largest = std::max(largest, latency[std::size_t(i)]);
    }
    // Each condition waits for the slowest one: latencies of 1, 4 and 2 give delays of 3, 0 and 2.
    for (int i = 0; i < count; ++i)
        delays[i] = largest - latency[std::size_t(i)];
}

bool SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(SCI_ADVANCED_TRIGGER_BASE* root, const char* module,
                                                                  std::string* text, std::string* error)
{
    if (text == nullptr)
        return false;
    text->clear();
    // A new generator for each call, since its members keep what a run leaves behind. A null
    // module name becomes an empty one, which is refused as an identifier. The text is assigned
    // only on success, so after a failure it stays empty.
    return GENERATOR().run(root, module != nullptr ? module : "", text, error);
}

bool SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(SCI_ADVANCED_TRIGGER_BASE* root, const char* module,
                                                                const char* path, std::string* error)
{
    std::string text;
    std::string why;
    if (path == nullptr)
        why = "no folder";
    else if (!generate_advanced_trigger_hdl(root, module, &text, &why) && why.empty())
        why = "the logic cannot be generated";
    // The message decides: every failure above leaves a text in it, and an empty one means that
    // the module was generated.
    if (!why.empty()) {
        if (error != nullptr)
            *error = why;
        return false;
    }
    // The module name has passed the identifier check by now, so it is not null and holds only
    // letters, digits, underscores and dollar signs; it cannot add a folder to the path.
    const QString file = QDir(QString::fromUtf8(path)).filePath(QString::fromUtf8(module) + QStringLiteral(".v"));
    QString reason;
    if (fio_safe_write_file(file, QByteArray::fromStdString(text), &reason))
        return true;
    if (error != nullptr)
        *error = "cannot write " + QDir::toNativeSeparators(file).toStdString() + ": " + reason.toStdString();
    return false;
}
