/*
 * Reads a line-based design description into a DESIGN_MODEL and computes the value of its entries
 * at a given cycle. parse_design runs a PARSER over the text, which appends declarations and their
 * nodes in file order, so an instance must come before what it contains. Copy sources and postfit
 * names may point forward, and finish() checks them after the last line. The first error is thrown
 * as PARSE_ERROR and ends the parse with a line number. On the finished model decl_value gives one
 * cycle and decl_values a run of cycles; the two must agree for each driver.
 */
#include "design_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <sstream>

namespace host_design {

namespace {

// Applies to each dimension, MAX_WIDTH to their product: [4095:0][31:0] passes here but is refused
// at 131072 bits. add_decl makes a node for each element, so the limits also bound the node count.
constexpr int MAX_DIMENSION_SIZE = 4096;
constexpr int MAX_WIDTH = 65536;
// One step shifts right and, if the bit shifted out was 1, XORs these taps in: 1 becomes
// 0x80200003, then 0xC0300002. Zero would stay zero for ever, which is why a seed of 0 is refused.
constexpr std::uint32_t LFSR_TAPS = 0x80200003u;  // x^32 + x^22 + x^2 + x + 1

struct PARSE_ERROR {
    int line;
    std::string reason;
};

std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

// Being noreturn lets need_switch end in a call to it without a return value. Only parse_design
// catches what it throws.
[[noreturn]] void fail(int line, const std::string& reason)
{
    throw PARSE_ERROR{line, reason};
}

// Splits a line at blanks; '#' outside quotes starts a comment; double quotes group blanks
// into a token and are dropped.
std::vector<std::string> tokenize(const std::string& line, int number)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // '#' is tested only where a token starts, so "a#b" stays one token.
        if (i >= n || line[i] == '#')
            break;
        std::string token;
        while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos)
                    fail(number, "unterminated quote");
                // A quote may open in mid-token and text may follow it: unit="a b" gives the token
                // unit=a b, and "" alone gives an empty token.
                token += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                token += line[i++];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Leaves out '|', '[', ':' and '=', which the parser splits on. The cast is needed because isalnum
// is undefined for negative char values.
bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '~' || c == '$';
}

bool is_component(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), is_name_char);
}

// Each part between bars has to be a component, so "a||b", "|a" and "a|" fail on an empty part.
bool is_path(const std::string& s)
{
    if (s.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = s.find('|', start);
        if (!is_component(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start)))
            return false;
        if (bar == std::string::npos)
            return true;
        start = bar + 1;
    }
}

// Up to 18 digits always fit 64 bits, so stoll cannot throw. A sign is refused, so results are
// never negative; on failure *out keeps its value.
bool parse_int(const std::string& s, std::int64_t* out)
{
    if (s.empty() || s.size() > 18
        || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    *out = std::stoll(s);
    return true;
}

std::int64_t need_int(const std::string& s, int line)
{
    std::int64_t v = 0;
    if (!parse_int(s, &v))
        fail(line, "bad number " + quoted(s));
    return v;
}

// 0x.., 0b.. or decimal, up to 128 bits.
U128 need_value(const std::string& s, int line)
{
    int base = 10;
    std::size_t i = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
        base = 2;
        i = 2;
    }
    if (i >= s.size())
        fail(line, "bad number " + quoted(s));
    U128 v = 0;
    const U128 limit = ~U128(0);
    for (; i < s.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0 || d >= base)
            fail(line, "bad number " + quoted(s));
        // Tests before multiplying, as the product could wrap. With a limit of 255 in base 10, v =
        // 25 and digit 5 pass, since 250 / 10 is 25; digit 6 gives 24 and is refused, as 256 would
        // not fit.
        if (v > (limit - U128(d)) / U128(base))
            fail(line, "number too large " + quoted(s));
        v = v * U128(base) + U128(d);
    }
    return v;
}

std::string to_text(U128 v)
{
    if (v == 0)
        return "0";
    std::string s;
    while (v != 0) {
        s += char('0' + int(v % 10));
        v /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

void check_fits(U128 v, int width, int line)
{
    // The width test comes first because shifting a 128-bit value by 128 or more is undefined.
    // With 2 bits, 3 >> 2 is 0 and fits; 4 >> 2 is 1 and fails.
    if (width < 128 && (v >> width) != 0)
        fail(line, "value " + to_text(v) + " does not fit " + std::to_string(width) + " bit"
                       + (width == 1 ? "" : "s"));
}

// key=value options, taken out of the token list.
struct OPTIONS {
    // Kept in line order. take() removes the first match, so a key given twice leaves its second
    // copy for expect_none() to refuse.
    std::vector<std::pair<std::string, std::string>> items;

    bool take(const std::string& key, std::string* value)
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->first == key) {
                *value = it->second;
                items.erase(it);
                return true;
            }
        }
        return false;
    }
    void expect_none(int line) const
    {
        if (!items.empty())
            fail(line, "unknown option " + quoted(items.front().first + "=" + items.front().second));
    }
};

OPTIONS split_options(std::vector<std::string>* tokens)
{
    OPTIONS o;
    std::vector<std::string> rest;
    for (const std::string& t : *tokens) {
        // The first '=' splits, so src=a=b has the value a=b. A token that begins with '=' stays
        // positional. Quotes are gone by now, so a quoted token with '=' inside is an option too.
        const std::size_t eq = t.find('=');
        if (eq != std::string::npos && eq > 0)
            o.items.emplace_back(t.substr(0, eq), t.substr(eq + 1));
        else
            rest.push_back(t);
    }
    *tokens = rest;
    return o;
}

bool need_switch(const std::string& value, const char* on, const char* off, int line,
                 const std::string& key)
{
    if (value == on)
        return true;
    if (value == off)
        return false;
    fail(line, "bad value " + quoted(key + "=" + value) + ", expected " + on + " or " + off);
}

struct NETLIST_NAME {
    const char* name;
    int type;
};
constexpr NETLIST_NAME NETLISTS[] = {
    {"empty", 0},
    {"source", 2},
    {"postfit", 8},
    {"synth", 32},
};

// Fills the model in place and leaves it half built when fail() throws, so it is given a scratch
// model.
class PARSER {
public:
    explicit PARSER(DESIGN_MODEL* model) : m_model(*model) {}

    void parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        bool header = false;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> tokens = tokenize(line, number);
            if (tokens.empty())
                continue;
            if (!header) {
                if (tokens.size() != 2 || tokens[0] != "brimlow-design" || tokens[1] != "1")
                    fail(number, "expected 'brimlow-design 1'");
                header = true;
                continue;
            }
            statement(tokens, number);
        }
        m_last_line = number;
        if (!header)
            fail(number + 1, "expected 'brimlow-design 1'");
        finish();
    }

private:
    DESIGN_MODEL& m_model;
    int m_last_line = 0;
    // Indices into m_model.decls, not line numbers, of the entries driven by a copy, for finish()
    // to resolve.
    std::vector<int> m_copy_lines;

    void statement(std::vector<std::string>& t, int line)
    {
        const std::string keyword = t[0];
        t.erase(t.begin());
        if (keyword == "project")
            project(t, line);
        else if (keyword == "top")
            top(t, line);
        else if (keyword == "input")
            entry(t, line, 0x4);
        else if (keyword == "output")
            entry(t, line, 0x8);
        else if (keyword == "reg")
            entry(t, line, 0x10);
        else if (keyword == "bidir")
            entry(t, line, 0x20);
        else if (keyword == "wire")
            entry(t, line, 0x40);
        else if (keyword == "mem")
            entry(t, line, 0x80);
        else if (keyword == "hidden")
            entry(t, line, 0, true);
        else if (keyword == "instance")
            instance(t, line);
        else if (keyword == "fsm")
            fsm(t, line);
        else if (keyword == "partition")
            partition(t, line);
        else if (keyword == "assign")
            assign(t, line);
        else if (keyword == "postfit")
            postfit(t, line);
        else
            fail(line, "unknown keyword " + quoted(keyword));
    }

    void project(std::vector<std::string>& t, int line)
    {
        if (!m_model.project.empty())
            fail(line, "second 'project' line");
        OPTIONS o = split_options(&t);
        if (t.size() != 1 || !is_component(t[0]))
            fail(line, "expected 'project NAME'");
        m_model.project = t[0];
        std::string v;
        m_model.revision = o.take("revision", &v) ? v : m_model.project;
        if (!is_component(m_model.revision))
            fail(line, "bad revision " + quoted(m_model.revision));
        if (o.take("family", &v))
            m_model.family = v;
        if (o.take("incremental", &v))
            m_model.incremental = need_switch(v, "on", "off", line, "incremental");
        if (o.take("compiled", &v))
            m_model.compiled = need_switch(v, "yes", "no", line, "compiled");
        o.expect_none(line);
    }

    void top(std::vector<std::string>& t, int line)
    {
        if (!m_model.top.empty())
            fail(line, "second 'top' line");
        OPTIONS o = split_options(&t);
        if (t.size() != 1 || !is_component(t[0]))
            fail(line, "expected 'top NAME'");
        m_model.top = t[0];
        o.take("src", &m_model.top_src);
        o.expect_none(line);
    }

    // Splits "a|b[7:0][3:0]" into the path and its ranges.
    void name_and_ranges(const std::string& token, int line, DECLARATION* d)
    {
        const std::size_t bracket = token.find('[');
        d->path = token.substr(0, bracket);
        if (!is_path(d->path))
            fail(line, "bad name " + quoted(token));
        std::string rest = bracket == std::string::npos ? "" : token.substr(bracket);
        d->dims = 0;
        while (!rest.empty()) {
            const std::size_t close = rest.find(']');
            const std::size_t colon = rest.find(':');
            // Takes one range a pass. Text between or after ranges fails because rest must start
            // with '[', "[7]" for want of a colon, and a third range because dims is already 2.
            if (rest[0] != '[' || close == std::string::npos || colon == std::string::npos
                || colon > close || d->dims == 2)
                fail(line, "bad range in " + quoted(token) + ", expected [msb:lsb]");
            std::int64_t from = 0;
            std::int64_t to = 0;
            // The bound of 1000000 keeps the narrowing to int and the subtraction in dim_size()
            // from overflowing.
            if (!parse_int(rest.substr(1, colon - 1), &from)
                || !parse_int(rest.substr(colon + 1, close - colon - 1), &to) || from > 1000000 || to > 1000000)
                fail(line, "bad range in " + quoted(token) + ", expected [msb:lsb]");
            d->range[d->dims][0] = int(from);
            d->range[d->dims][1] = int(to);
            if (d->dim_size(d->dims) > MAX_DIMENSION_SIZE)
                fail(line, "range too wide in " + quoted(token));
            ++d->dims;
            rest = rest.substr(close + 1);
        }
        // The last bar splits: "a|b|c" has parent "a|b" and name "c".
        const std::size_t bar = d->path.rfind('|');
        d->parent = bar == std::string::npos ? "" : d->path.substr(0, bar);
        d->name = bar == std::string::npos ? d->path : d->path.substr(bar + 1);
        if (!d->parent.empty()) {
            auto it = m_model.decl_index.find(d->parent);
            if (it == m_model.decl_index.end())
                fail(line, "unknown instance " + quoted(d->parent));
            if (m_model.decls[it->second].kind != DECL_INSTANCE)
                fail(line, quoted(d->parent) + " is not an instance");
        }
    }

    // Names are unique over both maps. Both are searched because an instance is only in decl_index
    // and a bus element only in node_index.
    void claim(const std::string& path, int line)
    {
        if (m_model.decl_index.count(path) || m_model.node_index.count(path))
            fail(line, "duplicate name " + quoted(path));
    }

    void add_node(const std::string& path, int decl, int offset, int width, int line)
    {
        claim(path, line);
        m_model.node_index[path] = int(m_model.nodes.size());
        m_model.nodes.push_back(NODE_REF{path, decl, offset, width});
    }

    void add_decl(DECLARATION d)
    {
        const int index = int(m_model.decls.size());
        // An instance takes a name and an index but no node, as it has no value of its own.
        if (d.kind == DECL_INSTANCE) {
            claim(d.path, d.line);
            m_model.decl_index[d.path] = index;
            m_model.decls.push_back(std::move(d));
            return;
        }
        m_model.decls.push_back(d);
        // Has to run before decl_index gets the path, or claim() would find the entry's own name
        // and call it a duplicate.
        add_node(d.path, index, 0, d.width(), d.line);
        m_model.decl_index[d.path] = index;
        if (d.dims == 0)
            return;
        // Nodes are made in written order while offsets count from the lower bound: [7:4] gives 7,
        // 6, 5, 4 at offsets 3, 2, 1, 0, and [4:7] gives 4 to 7 at 0 to 3.
        const int step0 = d.range[0][0] >= d.range[0][1] ? -1 : 1;
        const int low0 = std::min(d.range[0][0], d.range[0][1]);
        for (int i = d.range[0][0];; i += step0) {
            const std::string row = d.path + "[" + std::to_string(i) + "]";
            if (d.dims == 1) {
                add_node(row, index, i - low0, 1, d.line);
            } else {
                const int cols = d.dim_size(1);
                // Rows lie end to end. For [1:0][3:0] row 1 starts at offset 4, and element [1][2]
                // is at 4 + 2 = 6.
                add_node(row, index, (i - low0) * cols, cols, d.line);
                const int step1 = d.range[1][0] >= d.range[1][1] ? -1 : 1;
                const int low1 = std::min(d.range[1][0], d.range[1][1]);
                for (int j = d.range[1][0];; j += step1) {
                    add_node(row + "[" + std::to_string(j) + "]", index, (i - low0) * cols + (j - low1), 1,
                             d.line);
                    if (j == d.range[1][1])
                        break;
                }
            }
            // Tested after the body, since the walk may go up or down and must include the last
            // index.
            if (i == d.range[0][1])
                break;
        }
    }

    void entry(std::vector<std::string>& t, int line, unsigned type_flag, bool hidden = false)
    {
        OPTIONS o = split_options(&t);
        if (t.empty())
            fail(line, "missing name");
        DECLARATION d;
        d.line = line;
        name_and_ranges(t[0], line, &d);
        t.erase(t.begin());
        if (hidden && d.dims != 0)
            fail(line, "hidden entries take no range");
        d.kind = hidden ? DECL_HIDDEN : d.dims == 0 ? DECL_BIT : DECL_BUS;
        d.type_flag = type_flag;
        if (d.width() > MAX_WIDTH)
            fail(line, "bus too wide");
        d.unit = d.name;
        o.take("unit", &d.unit);
        o.take("src", &d.src);
        // Needs the ranges, for it checks values against the width, and it takes its own options
        // before expect_none() looks for leftovers.
        driver(t, o, line, &d);
        o.expect_none(line);
        add_decl(std::move(d));
    }

    void driver(std::vector<std::string>& t, OPTIONS& o, int line, DECLARATION* d)
    {
        DRIVER& dr = d->driver;
        if (t.empty())
            return;  // const 0
        const std::string kind = t[0];
        std::string v;
        const std::size_t args = t.size() - 1;
        if (kind == "clock") {
            dr.kind = DRIVER_CLOCK;
            if (o.take("period", &v))
                dr.period = need_int(v, line);
            // An even period gives two equal halves of whole cycles, and the lower bound keeps
            // decl_value from dividing by a zero half period.
            if (dr.period < 2 || dr.period % 2 != 0)
                fail(line, "clock period must be even and at least 2");
            if (args != 0)
                fail(line, "unexpected " + quoted(t[1]));
        } else if (kind == "const") {
            dr.kind = DRIVER_CONST;
            if (args != 1)
                fail(line, "'const' needs one value");
            dr.value = need_value(t[1], line);
            check_fits(dr.value, d->width(), line);
        } else if (kind == "counter") {
            dr.kind = DRIVER_COUNTER;
            if (o.take("from", &v))
                dr.from = need_value(v, line);
            // The step may be wider than the entry, as the sum is masked in the end. A step of 15
            // on 4 bits counts down: 0, 15, 14.
            if (o.take("step", &v))
                dr.step = need_value(v, line);
            check_fits(dr.from, d->width(), line);
            if (args != 0)
                fail(line, "unexpected " + quoted(t[1]));
        } else if (kind == "pattern") {
            dr.kind = DRIVER_PATTERN;
            if (args == 0)
                fail(line, "'pattern' needs at least one value");
            for (std::size_t i = 1; i < t.size(); ++i) {
                dr.pattern.push_back(need_value(t[i], line));
                check_fits(dr.pattern.back(), d->width(), line);
            }
        } else if (kind == "random") {
            dr.kind = DRIVER_RANDOM;
            if (o.take("seed", &v)) {
                const U128 seed = need_value(v, line);
                if (seed > 0xFFFFFFFFu)
                    fail(line, "seed must fit 32 bits");
                dr.seed = std::uint32_t(seed);
            }
            if (dr.seed == 0)
                fail(line, "seed must not be 0");
            if (args != 0)
                fail(line, "unexpected " + quoted(t[1]));
        } else if (kind == "copy") {
            dr.kind = DRIVER_COPY;
            if (args != 1)
                fail(line, "'copy' needs one source name");
            dr.source = t[1];
            // need_int refuses a minus sign, so a copy can never look ahead in time.
            if (o.take("delay", &v))
                dr.delay = need_int(v, line);
            // This is the index add_decl will give the entry, so nothing else may be declared
            // between this call and that one.
            m_copy_lines.push_back(int(m_model.decls.size()));
        } else {
            fail(line, "unknown driver " + quoted(kind));
        }
    }

    void instance(std::vector<std::string>& t, int line)
    {
        OPTIONS o = split_options(&t);
        if (t.size() != 1)
            fail(line, t.empty() ? "missing name" : "unexpected " + quoted(t[1]));
        DECLARATION d;
        d.line = line;
        name_and_ranges(t[0], line, &d);
        if (d.dims != 0)
            fail(line, "instances take no range");
        d.kind = DECL_INSTANCE;
        d.unit = d.name;
        o.take("unit", &d.unit);
        o.take("src", &d.src);
        o.expect_none(line);
        add_decl(std::move(d));
    }

    // One line makes several declarations: the state value, a register for each state and, in
    // binary encoding, a register for each code bit.
    void fsm(std::vector<std::string>& t, int line)
    {
        OPTIONS o = split_options(&t);
        if (t.empty())
            fail(line, "missing name");
        DECLARATION p;
        p.line = line;
        name_and_ranges(t[0], line, &p);
        if (p.dims != 0)
            fail(line, "state machines take no range");
        std::string src;
        o.take("src", &src);
        FSM f;
        f.path = p.path;
        std::string encoding;
        if (o.take("encoding", &encoding))
            f.encoding = need_switch(encoding, "binary", "onehot", line, "encoding") ? FSM::BINARY : FSM::ONE_HOT;
        o.expect_none(line);
        if (t.size() < 2)
            fail(line, "a state machine needs at least one state");
        for (std::size_t i = 1; i < t.size(); ++i) {
            const std::size_t colon = t[i].find(':');
            std::int64_t dwell = 0;
            const std::string state = t[i].substr(0, colon);
            // With no colon, substr has taken the whole token, and the first test refuses it. A
            // dwell of 0 is refused because decl_values counts each dwell down to 0 from at least
            // 1.
            if (colon == std::string::npos || !is_component(state)
                || !parse_int(t[i].substr(colon + 1), &dwell) || dwell < 1)
                fail(line, "bad state " + quoted(t[i]) + ", expected NAME:cycles");
            if (std::find(f.states.begin(), f.states.end(), state) != f.states.end())
                fail(line, "duplicate state " + quoted(state));
            f.states.push_back(state);
            f.dwell.push_back(dwell);
            f.period += dwell;
        }
        const int index = int(m_model.fsms.size());
        m_model.fsms.push_back(f);
        p.kind = DECL_BIT;
        p.type_flag = 0x400;
        p.unit = p.name;
        p.src = src;
        p.driver.kind = DRIVER_FSM_STATE;
        p.driver.fsm = index;
        // Finds the least width that can number the states: 5 states need 3 bits, as 4 codes are
        // too few and 8 enough. One state needs none, which the next line raises to 1.
        while ((std::size_t(1) << p.value_bits) < f.states.size())
            ++p.value_bits;
        p.value_bits = std::max(p.value_bits, 1);
        add_decl(p);
        for (std::size_t s = 0; s < f.states.size(); ++s) {
            DECLARATION r;
            r.line = line;
            r.path = p.path + "." + f.states[s];
            r.parent = p.parent;
            r.name = p.name + "." + f.states[s];
            r.kind = DECL_BIT;
            r.type_flag = 0x10;
            r.unit = "state." + f.states[s];
            r.src = src;
            r.driver.kind = DRIVER_FSM_REG;
            r.driver.fsm = index;
            r.driver.state = int(s);
            r.post_fitting = f.encoding == FSM::ONE_HOT;
            add_decl(r);
        }
        // The registers just added already carry the names fsm_register_bits() gives for one-hot,
        // so adding them again would fail as duplicates.
        if (f.encoding == FSM::ONE_HOT)
            return;
        const std::vector<std::string> bits = fsm_register_bits(f);
        for (std::size_t k = 0; k < bits.size(); ++k) {
            DECLARATION r;
            r.line = line;
            r.path = bits[k];
            r.parent = p.parent;
            r.name = bits[k].substr(bits[k].rfind('|') == std::string::npos ? 0 : bits[k].rfind('|') + 1);
            r.kind = DECL_BIT;
            r.type_flag = 0x10;
            r.unit = r.name;
            r.src = src;
            r.driver.kind = DRIVER_FSM_CODE;
            r.driver.fsm = index;
            r.driver.bit = int(k);
            r.pre_synthesis = false;
            add_decl(r);
        }
    }

    void partition(std::vector<std::string>& t, int line)
    {
        OPTIONS o = split_options(&t);
        if (t.size() != 2 || !is_component(t[0]))
            fail(line, "expected 'partition NAME PATH'");
        PARTITION_DECL p;
        p.line = line;
        p.name = t[0];
        p.path = t[1];
        std::string v;
        const bool typed = o.take("type", &v);
        if (typed)
            p.type = int(need_int(v, line));
        if (o.take("netlist", &v)) {
            auto it = std::find_if(std::begin(NETLISTS), std::end(NETLISTS),
                                   [&](const NETLIST_NAME& n) { return v == n.name; });
            if (it == std::end(NETLISTS))
                fail(line, "unknown netlist type " + quoted(v));
            p.netlist = it->type;
        }
        if (o.take("locked", &v))
            p.locked = need_switch(v, "yes", "no", line, "locked");
        o.expect_none(line);
        // "|" stands for the whole design. It is kept apart from the list, a later such line
        // replaces an earlier one, and its type is 0 unless given.
        if (p.path == "|") {
            if (!typed)
                p.type = 0;
            m_model.top_partition = p;
            return;
        }
        auto it = m_model.decl_index.find(p.path);
        if (it == m_model.decl_index.end() || m_model.decls[it->second].kind != DECL_INSTANCE)
            fail(line, "partition path " + quoted(p.path) + " is not an instance");
        for (const PARTITION_DECL& other : m_model.partitions) {
            if (other.name == p.name || other.path == p.path)
                fail(line, "duplicate partition " + quoted(other.name == p.name ? p.name : p.path));
        }
        m_model.partitions.push_back(p);
    }

    void assign(std::vector<std::string>& t, int line)
    {
        OPTIONS o = split_options(&t);
        if (t.size() != 2)
            fail(line, "expected 'assign TYPE VALUE'");
        ASSIGN_DECL a;
        a.type = int(need_int(t[0], line));
        a.value = t[1];
        // Presence is recorded apart from the text, so "arg3=" is a set argument with an empty
        // value.
        for (int i = 0; i < 10; ++i)
            a.has_argument[i] = o.take("arg" + std::to_string(i), &a.argument[i]);
        o.expect_none(line);
        m_model.assigns.push_back(a);
    }

    // Options are not split off here, so a token with '=' counts as a name. Names are only stored;
    // finish() checks them.
    void postfit(std::vector<std::string>& t, int line)
    {
        POSTFIT_EDIT e;
        e.line = line;
        if (t.size() == 2 && t[0] == "drop") {
            e.op = POSTFIT_EDIT::DROP;
        } else if (t.size() == 2 && t[0] == "untappable") {
            e.op = POSTFIT_EDIT::UNTAPPABLE;
        } else if (t.size() == 3 && t[0] == "rename") {
            e.op = POSTFIT_EDIT::RENAME;
            e.new_name = t[2];
        } else {
            fail(line, "expected 'postfit drop NAME', 'postfit rename OLD NEW' or 'postfit untappable NAME'");
        }
        e.name = t[1];
        m_model.postfit.push_back(e);
    }

    void finish()
    {
        const int end = m_last_line + 1;
        if (m_model.project.empty())
            fail(end, "missing 'project' line");
        if (m_model.top.empty())
            fail(end, "missing 'top' line");
        if (m_model.top_partition.name.empty()) {
            m_model.top_partition.name = "Top";
            m_model.top_partition.path = "|";
            m_model.top_partition.type = 0;
        }
        // All sources are resolved before the loop check, which follows source_node through
        // entries that may come later in the list.
        for (int d : m_copy_lines) {
            DRIVER& dr = m_model.decls[d].driver;
            auto it = m_model.node_index.find(dr.source);
            if (it == m_model.node_index.end())
                fail(m_model.decls[d].line, "copy source " + quoted(dr.source) + " is not declared");
            dr.source_node = it->second;
        }
        // A chain of copies must end in some other driver.
        for (int d : m_copy_lines) {
            // Walks from each copy to what drives it and fails on a second visit. With a copying b
            // and b copying a, the walk goes a, b, a. Delays make no difference. decl_value
            // recurses along the same path and relies on it having an end.
            std::set<int> seen;
            int at = d;
            while (m_model.decls[at].driver.kind == DRIVER_COPY) {
                if (!seen.insert(at).second)
                    fail(m_model.decls[d].line, "copy loop through " + quoted(m_model.decls[d].path));
                // A source may be one bit of a bus, so the step goes through its node back to the
                // declaration.
                at = m_model.nodes[m_model.decls[at].driver.source_node].decl;
            }
        }
        std::set<std::string> edited;
        for (POSTFIT_EDIT& e : m_model.postfit) {
            if (!m_model.node_index.count(e.name) && !m_model.decl_index.count(e.name))
                fail(e.line, "unknown name " + quoted(e.name));
            if (e.op == POSTFIT_EDIT::RENAME) {
                if (!edited.insert(e.name).second)
                    fail(e.line, quoted(e.name) + " is renamed twice");
                const std::size_t bar = e.name.rfind('|');
                // Keeps its closing bar, so parent + leaf is a full path, and a top-level name has
                // an empty parent.
                const std::string parent = bar == std::string::npos ? "" : e.name.substr(0, bar + 1);
                std::string leaf = e.new_name;
                // The new name may be a leaf or a full path: for "a|b" both "c" and "a|c" give
                // "c", while "x|c" and "a|c|d" fail.
                if (leaf.find('|') != std::string::npos) {
                    if (leaf.compare(0, parent.size(), parent) != 0
                        || leaf.find('|', parent.size()) != std::string::npos)
                        fail(e.line, "a rename keeps the parent of " + quoted(e.name));
                    leaf = leaf.substr(parent.size());
                }
                if (leaf.empty() || leaf.find_first_of(" |*") != std::string::npos)
                    fail(e.line, "bad new name " + quoted(e.new_name));
                if (m_model.node_index.count(parent + leaf) || m_model.decl_index.count(parent + leaf))
                    fail(e.line, "duplicate name " + quoted(parent + leaf));
                e.new_name = leaf;
            }
        }
    }
};

// Folds t into one round and takes off dwells until the rest falls inside one. With dwells 3 and
// 2, t = 9 leaves 4, then 1 after the first dwell, which is below 2: state 1. Needs t of at least
// 0 and a nonzero period.
std::int64_t fsm_state_at(const FSM& f, std::int64_t t)
{
    std::int64_t pos = t % f.period;
    for (std::size_t s = 0; s < f.dwell.size(); ++s) {
        if (pos < f.dwell[s])
            return std::int64_t(s);
        pos -= f.dwell[s];
    }
    return 0;
}

// For 3 bits the mask is 8 - 1 = 7. A width of 128 or more returns v as it is, since the shift
// would be undefined.
U128 mask(U128 v, int width)
{
    return width >= 128 ? v : v & ((U128(1) << width) - 1);
}

U128 node_value(const DESIGN_MODEL& model, int node, std::int64_t t)
{
    const NODE_REF& ref = model.nodes[node];
    const U128 whole = decl_value(model, ref.decl, t);
    // Values carry only the low 128 bits of an entry, so nodes higher up in a wide bus read 0.
    if (ref.offset >= 128)
        return 0;
    return mask(whole >> ref.offset, ref.width);
}

// Powers M^(2^k) of the LFSR's step matrix, as 32 columns each.
typedef std::array<std::uint32_t, 32> MATRIX;

// Column i is what bit i alone turns into. The step is linear under XOR, so the columns of the set
// bits combine: v = 5 gives m[0] ^ m[2].
std::uint32_t matrix_apply(const MATRIX& m, std::uint32_t v)
{
    std::uint32_t r = 0;
    for (int i = 0; v != 0; ++i, v >>= 1) {
        if (v & 1u)
            r ^= m[i];
    }
    return r;
}

const std::array<MATRIX, 64>& lfsr_powers()
{
    static const std::array<MATRIX, 64> s_powers = [] {
        std::array<MATRIX, 64> p{};
        // One step applied to each single bit: bit 0 falls out and leaves the taps, bit 5 moves to
        // bit 4.
        for (int i = 0; i < 32; ++i) {
            const std::uint32_t bit = 1u << i;
            p[0][i] = (bit >> 1) ^ ((bit & 1u) ? LFSR_TAPS : 0u);
        }
        // Squares the previous matrix column by column, so p[k] makes 2^k steps. The 64 matrices
        // cover each bit of a 64-bit step count.
        for (int k = 1; k < 64; ++k) {
            for (int i = 0; i < 32; ++i)
                p[k][i] = matrix_apply(p[k - 1], p[k - 1][i]);
        }
        return p;
    }();
    return s_powers;
}

}  // namespace

int DECLARATION::dim_size(int d) const
{
    return std::abs(range[d][0] - range[d][1]) + 1;
}

int DECLARATION::width() const
{
    if (kind == DECL_INSTANCE)
        return 0;
    // value_bits is set for the state entry of a state machine, whose value may need several bits
    // though it has no range.
    if (dims == 0)
        return value_bits > 0 ? value_bits : 1;
    return dims == 1 ? dim_size(0) : dim_size(0) * dim_size(1);
}

int DESIGN_MODEL::find_node(const std::string& path) const
{
    auto it = node_index.find(path);
    return it == node_index.end() ? -1 : it->second;
}

// Knows whole entries and instances. A bus element such as "a[3]" is a node, and only find_node
// finds it.
int DESIGN_MODEL::find_decl(const std::string& path) const
{
    auto it = decl_index.find(path);
    return it == decl_index.end() ? -1 : it->second;
}

// Parses into a local model and moves it over on success, so a failed parse leaves *model alone.
// error may be null, model may not. Success clears an old error text.
bool parse_design(const std::string& text, DESIGN_MODEL* model, std::string* error)
{
    DESIGN_MODEL parsed;
    try {
        PARSER(&parsed).parse(text);
    } catch (const PARSE_ERROR& e) {
        if (error != nullptr)
            *error = "line " + std::to_string(e.line) + ": " + e.reason;
        return false;
    }
    *model = std::move(parsed);
    if (error != nullptr)
        error->clear();
    return true;
}

// The order is the bit order fsm_register_bit() uses. Binary names count from ~0 and there is at
// least one: 3 states give ~0 and ~1.
std::vector<std::string> fsm_register_bits(const FSM& fsm)
{
    std::vector<std::string> bits;
    if (fsm.encoding == FSM::ONE_HOT) {
        for (const std::string& state : fsm.states)
            bits.push_back(fsm.path + "." + state);
        return bits;
    }
    int width = 1;
    while ((std::size_t(1) << width) < fsm.states.size())
        ++width;
    for (int k = 0; k < width; ++k)
        bits.push_back(fsm.path + "~" + std::to_string(k));
    return bits;
}

// In one-hot, state n sets only bit n; in binary, state 2 reads 0 at bit 0 and 1 at bit 1.
int fsm_register_bit(const FSM& fsm, int state, int bit)
{
    if (fsm.encoding == FSM::ONE_HOT)
        return state == bit ? 1 : 0;
    return (state >> bit) & 1;
}

// Makes up the steps from the set bits of n: 5 uses powers[0] and powers[2], 1 + 4 steps. It takes
// at most 64 products, however late the cycle, and n = 0 gives the seed.
std::uint32_t lfsr_step(std::uint32_t seed, std::uint64_t n)
{
    const auto& powers = lfsr_powers();
    std::uint32_t s = seed;
    for (int k = 0; n != 0; ++k, n >>= 1) {
        if (n & 1u)
            s = matrix_apply(powers[k], s);
    }
    return s;
}

// Works from t alone, with no stored state, so cycles can be asked for in any order. Negative
// cycles and bad indices read 0, and an instance, with width 0, is masked to 0.
U128 decl_value(const DESIGN_MODEL& model, int decl, std::int64_t t)
{
    if (t < 0 || decl < 0 || decl >= int(model.decls.size()))
        return 0;
    const DECLARATION& d = model.decls[decl];
    const DRIVER& dr = d.driver;
    U128 v = 0;
    switch (dr.kind) {
    case DRIVER_CONST: v = dr.value; break;
    // With period 10 the level is 0 for cycles 0 to 4 and 1 for 5 to 9.
    case DRIVER_CLOCK: v = U128((t / (dr.period / 2)) & 1); break;
    case DRIVER_COUNTER: v = dr.from + dr.step * U128(t); break;
    case DRIVER_PATTERN: v = dr.pattern[std::size_t(t % std::int64_t(dr.pattern.size()))]; break;
    // The register has 32 bits; a wider entry reads 0 above them, a narrower one keeps the low
    // bits.
    case DRIVER_RANDOM: v = lfsr_step(dr.seed, std::uint64_t(t)); break;
    // For t below the delay the source is asked about a negative cycle and gives 0.
    case DRIVER_COPY: v = node_value(model, dr.source_node, t - dr.delay); break;
    case DRIVER_FSM_STATE: v = U128(fsm_state_at(model.fsms[dr.fsm], t)); break;
    case DRIVER_FSM_REG: v = fsm_state_at(model.fsms[dr.fsm], t) == dr.state ? 1 : 0; break;
    case DRIVER_FSM_CODE:
        v = U128(fsm_register_bit(model.fsms[dr.fsm], int(fsm_state_at(model.fsms[dr.fsm], t)), dr.bit));
        break;
    }
    return mask(v, d.width());
}

// Fills out[0] to out[count - 1] with what decl_value gives for from, from + 1 and so on, but
// steps most drivers along rather than starting afresh for each cycle. out needs room for count
// values.
void decl_values(const DESIGN_MODEL& model, int decl, std::int64_t from, std::size_t count, U128* out)
{
    if (count == 0)
        return;
    // Cycles before 0 read 0.
    std::size_t i = 0;
    for (; i < count && from + std::int64_t(i) < 0; ++i)
        out[i] = 0;
    if (i == count)
        return;
    if (decl < 0 || decl >= int(model.decls.size())) {
        std::fill(out + i, out + count, U128(0));
        return;
    }
    const DECLARATION& d = model.decls[decl];
    const DRIVER& dr = d.driver;
    const int width = d.width();
    std::int64_t t = from + std::int64_t(i);
    switch (dr.kind) {
    case DRIVER_CONST:
        std::fill(out + i, out + count, mask(dr.value, width));
        return;
    case DRIVER_COUNTER: {
        U128 v = dr.from + dr.step * U128(t);
        for (; i < count; ++i, v += dr.step)
            out[i] = mask(v, width);
        return;
    }
    case DRIVER_PATTERN: {
        const std::size_t size = dr.pattern.size();
        std::size_t k = std::size_t(t % std::int64_t(size));
        for (; i < count; ++i) {
            out[i] = mask(dr.pattern[k], width);
            if (++k == size)
                k = 0;
        }
        return;
    }
    case DRIVER_RANDOM: {
        // One jump to the first cycle, then single steps of the register.
        std::uint32_t v = lfsr_step(dr.seed, std::uint64_t(t));
        for (; i < count; ++i) {
            out[i] = mask(U128(v), width);
            v = (v >> 1) ^ ((v & 1u) ? LFSR_TAPS : 0u);
        }
        return;
    }
    case DRIVER_CLOCK: {
        // A phase within the half period, flipping the level as it wraps.
        const std::int64_t half = dr.period / 2;
        // With period 10 and t = 13 the phase is 3 and the level 0. Two cycles on, at t = 15, the
        // phase reaches 5 and the level turns 1.
        std::int64_t phase = t % half;
        U128 level = U128((t / half) & 1);
        for (; i < count; ++i) {
            out[i] = mask(level, width);
            if (++phase == half) {
                phase = 0;
                level ^= 1;
            }
        }
        return;
    }
    case DRIVER_FSM_STATE:
    case DRIVER_FSM_REG:
    case DRIVER_FSM_CODE: {
        // The state and the cycles left in it, stepped.
        const FSM& f = model.fsms[std::size_t(dr.fsm)];
        if (f.period <= 0 || f.dwell.empty())
            break;
        std::int64_t state = fsm_state_at(f, t);
        // Ends up as the cycles left in the state, the current one included: with dwells 3 and 2,
        // t = 4 gives -4 + 3 + 2 = 1.
        std::int64_t left = -(t % f.period);
        for (std::int64_t s = 0; s <= state; ++s)
            left += f.dwell[std::size_t(s)];
        for (; i < count; ++i) {
            U128 v = 0;
            if (dr.kind == DRIVER_FSM_STATE)
                v = U128(state);
            else if (dr.kind == DRIVER_FSM_REG)
                v = state == dr.state ? 1 : 0;
            else
                v = U128(fsm_register_bit(f, int(state), dr.bit));
            out[i] = mask(v, width);
            if (--left == 0) {  // every dwell is at least one cycle
                state = state + 1 == std::int64_t(f.dwell.size()) ? 0 : state + 1;
                left = f.dwell[std::size_t(state)];
            }
        }
        return;
    }
    case DRIVER_COPY: {
        const NODE_REF& ref = model.nodes[dr.source_node];
        // The output array first takes the source's values and is then reworked in place, so no
        // second buffer is needed. Cycles before the delay are negative for the source and come
        // back 0. finish() has refused loops, so the recursion ends.
        decl_values(model, ref.decl, t - dr.delay, count - i, out + i);
        // The inner mask cuts the source node out of its declaration; the outer one fits it to
        // this entry, so a wider source loses its upper bits.
        for (; i < count; ++i)
            out[i] = ref.offset >= 128 ? U128(0) : mask(mask(out[i] >> ref.offset, ref.width), width);
        return;
    }
    default:
        break;
    }
    for (; i < count; ++i, ++t)
        out[i] = decl_value(model, decl, t);
}

}  // namespace host_design
