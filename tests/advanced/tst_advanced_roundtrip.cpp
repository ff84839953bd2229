// Random diagrams over every object type, seeded: saved and opened again they come back with
// the same settings and wiring; their text parsed and rebuilt gives the same text; and the
// host's evaluation of the text over a random log triggers where a plain evaluation of the
// diagram says. RURU_TEST_SEED picks another seed.

#include "advanced_fixture.h"

#include "sci_advanced_trigger.h"

#include <QTemporaryDir>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <map>
#include <random>

namespace {

using u64 = std::uint64_t;

// A width of 64 or more takes the first branch because shifting a 64-bit value by 64 is undefined.
// A width of 3 gives binary 111, or 7.
u64 mask_of(int width)
{
    return width >= 64 ? ~0ULL : (1ULL << width) - 1;
}

// Sign-extends the low width bits by flipping the sign bit and subtracting it again. With width 3,
// 5 becomes 5 ^ 4 = 1, then 1 - 4 = -3. The width must lie between 1 and 64, and at width 1 a set
// bit reads as -1.
std::int64_t signed_of(u64 value, int width)
{
    const u64 sign = 1ULL << (width - 1);
    value &= mask_of(width);
    return std::int64_t((value ^ sign) - sign);
}

// One object of a diagram as the test builds it, with what a plain evaluation needs.
struct MODEL {
    int type = RURU_OBJECT::RURU_UNKNOWN_OBJECT;
    std::vector<std::pair<std::string, std::string>> pairs;  // stored pairs that make it
    std::vector<MODEL> inputs;                               // port order
    int width = 1;        // output width
    std::string node;     // Node: node name
    int delay = 0;        // Node: data delay it reads with; detector, comparison: pipeline
    u64 value = 0;        // Bit Value, Bus Value: the value in its width
    int op = 0;           // comparison, bitwise, logical, reduction, shift or counter type
    bool flag = false;    // signed comparison; right shift; counter hold; bus LSB to MSB
    int amount = 0;       // shift distance; counter start value
    int counter_max = 0;  // counter: largest count
    std::string pattern;  // detector
};

// The values of the log's nodes, one bit per cycle; 0 outside the log.
using LOG = std::map<std::string, std::vector<int>>;

class PLAIN_EVALUATION {
public:
    // Keeps a reference to the log, so the log must outlive the evaluation. The from cycle matters
    // only to counters, which start counting there; other objects may read samples before it.
    PLAIN_EVALUATION(const LOG& log, std::int64_t from) : m_log(log), m_from(from) {}

    // Evaluates recursively and keeps nothing between calls: each object asks its inputs for their
    // value at the cycle it needs. Delays therefore add up along a path, and t may become negative
    // on the way down, which ends in bit() returning 0.
    u64 value(const MODEL& m, std::int64_t t) const
    {
        switch (m.type) {
        // A delay looks back in time: with delay 2, cycle 5 reads sample 3, and cycle 1 reads
        // sample -1, which is 0.
        case RURU_OBJECT::RURU_NODE_OBJECT: return bit(m.node, t - m.delay);
        case RURU_OBJECT::RURU_BIT_VALUE_OBJECT:
        case RURU_OBJECT::RURU_BUS_VALUE_OBJECT: return m.value;
        case RURU_OBJECT::RURU_INCREMENTAL_CONDITION: return 1;
        case RURU_OBJECT::RURU_RESULT: return value(m.inputs[0], t) != 0;
        case RURU_OBJECT::RURU_BUS_OBJECT: {
            u64 v = 0;
            const int n = int(m.inputs.size());
            for (int i = 0; i < n; ++i) {
                // The first input normally supplies the most significant bits, and the flag walks
                // the inputs backwards instead. Only the inputs change places, not the bits inside
                // one: inputs 10 and 1 join to 101, or to 110 with the flag.
                const MODEL& e = m.inputs[std::size_t(m.flag ? n - 1 - i : i)];
                // The mask keeps an input from spilling into the bits of the one joined before it.
                v = (v << e.width) | (value(e, t) & mask_of(e.width));
            }
            return v;
        }
        case RURU_OBJECT::RURU_BITWISE_OPERATOR: {
            const u64 a = value(m.inputs[0], t);
            // The complement also sets the bits above the width, so it must be masked: at width 3,
            // 5 becomes 2.
            if (m.op == 0)
                return ~a & mask_of(m.width);
            const u64 b = value(m.inputs[1], t);
            return (m.op == 1 ? a & b : m.op == 2 ? a | b : a ^ b) & mask_of(m.width);
        }
        case RURU_OBJECT::RURU_LOGICAL_OPERATOR: {
            if (m.op == 0)
                return value(m.inputs[0], t) == 0;
            int high = 0;
            // Counts inputs that are not zero rather than adding their values, so And can compare
            // with the number of inputs and Xor can take the parity. Three high inputs make Xor
            // true.
            for (const MODEL& input : m.inputs)
                high += value(input, t) != 0;
            return m.op == 1 ? high == int(m.inputs.size()) : m.op == 2 ? high > 0 : (high & 1);
        }
        case RURU_OBJECT::RURU_REDUCTION_OPERATOR: {
            const MODEL& input = m.inputs[0];
            const u64 v = value(input, t) & mask_of(input.width);
            int ones = 0;
            // One count of set bits serves the three reductions: And needs all of them, Or at
            // least one, Xor an odd number.
            for (int i = 0; i < input.width; ++i)
                ones += int((v >> i) & 1);
            return m.op == 0 ? ones == input.width : m.op == 1 ? ones > 0 : (ones & 1);
        }
        case RURU_OBJECT::RURU_SHIFT_OPERATOR: {
            const int w = m.width;
            const u64 v = value(m.inputs[0], t) & mask_of(w);
            const int d = m.amount;
            if (m.op == 1) {  // rotate
                // A full turn changes nothing. Returning early for a remainder of 0 also avoids
                // the shift by w - s = w below, which would be undefined at width 64. For width 4,
                // rotating 1001 right by 1 gives 0100 | 1000 = 1100.
                const int s = d % w;
                if (s == 0)
                    return v;
                return (m.flag ? (v >> s) | (v << (w - s)) : (v << s) | (v >> (w - s))) & mask_of(w);
            }
            // Sign-extends first, so the vacated places fill with the sign bit: width 4, 1000
            // shifted by 1 is -8 >> 1 = -4, or 1100. The distance is held to 63 because a 64-bit
            // shift must stay below 64. An arithmetic left shift goes on to the logical code
            // below.
            if (m.op == 2 && m.flag)  // arithmetic right
                return u64(signed_of(v, w) >> std::min(d, 63)) & mask_of(w);
            // Every bit has been shifted out. The check must come before the shift, which would be
            // undefined for a distance of 64.
            if (d >= w)
                return 0;
            return (m.flag ? v >> d : v << d) & mask_of(w);
        }
        case RURU_OBJECT::RURU_COMPARISON_OPERATOR: {
            // The pipeline moves both operands back by the same number of cycles, on top of the
            // delays of their own nodes: pipeline 2 over a node with delay 1 reads sample t - 3.
            const std::int64_t at = t - m.delay;
            const MODEL& x = m.inputs[0];
            const MODEL& y = m.inputs[1];
            const u64 a = value(x, at) & mask_of(x.width);
            const u64 b = value(y, at) & mask_of(y.width);
            int order = 0;
            // Each operand is extended from its own width before comparing. In 3 bits, 5 against 2
            // is greater when unsigned but less when signed, where 5 means -3.
            if (m.flag) {
                const std::int64_t sa = signed_of(a, x.width);
                const std::int64_t sb = signed_of(b, y.width);
                order = sa < sb ? -1 : sa > sb;
            } else {
                order = a < b ? -1 : a > b;
            }
            // The case numbers are the indexes that comparison() draws for COMPARISON_TYPE_STRING,
            // so the two orders must agree. Cases 6 and 7 ignore the operands.
            switch (m.op) {
            case 0: return order < 0;
            case 1: return order <= 0;
            case 2: return order == 0;
            case 3: return order != 0;
            case 4: return order >= 0;
            case 5: return order > 0;
            case 6: return 1;
            default: return 0;
            }
        }
        case RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR: {
            const std::int64_t at = t - m.delay;
            int width = 0;
            const u64 now = joined(m, at, &width);
            // The edge tests need the previous cycle too. Before cycle 0 a node reads as 0, so a
            // node already high at cycle 0 counts as rising there.
            const u64 before = joined(m, at - 1, &width);
            for (int i = 0; i < width; ++i) {
                // Pattern characters run from the most significant bit down: in a 3-bit detector,
                // character 0 tests bit 2, the top bit of the first input.
                const int b = width - 1 - i;
                const int n = int((now >> b) & 1);
                const int p = int((before >> b) & 1);
                bool ok = true;
                // Lower and upper case mean the same, 0 equals L and 1 equals H. X reaches the
                // default and accepts any value. One failing position makes the whole detector 0.
                switch (std::toupper(m.pattern[std::size_t(i)])) {
                case '0': case 'L': ok = n == 0; break;
                case '1': case 'H': ok = n == 1; break;
                case 'R': ok = p == 0 && n == 1; break;
                case 'F': ok = p == 1 && n == 0; break;
                case 'E': ok = p != n; break;
                default: break;
                }
                if (!ok)
                    return 0;
            }
            return 1;
        }
        // Replays the count from the starting cycle up to t on each call, since no state is
        // stored. The cost grows with t, and a counter feeding another counter is replayed for
        // each cycle of the outer one.
        case RURU_OBJECT::RURU_COUNTER_OPERATOR: {
            if (t < m_from)
                return 0;
            u64 count = 0;
            bool latched = false;
            u64 out = 0;
            for (std::int64_t u = m_from; u <= t; ++u) {
                const bool x = value(m.inputs[0], u) != 0;
                // At the first counted cycle this looks at the one before the start, where a node
                // still gives its logged sample. An input already high there is no new event,
                // while a nested counter gives 0 there.
                const bool px = value(m.inputs[0], u - 1) != 0;
                // Type 0 adds each high cycle, type 1 each rising edge, and type 2 the length of
                // the current high run, which a low cycle clears. Inputs 1 1 0 1 count to 3, 2 and
                // 1 respectively when the start is preceded by a low cycle and no target is met.
                if (m.op == 0)
                    count += x;
                else if (m.op == 1)
                    count += x && !px;
                else
                    count = x ? count + 1 : 0;
                // The count stops at its largest value instead of wrapping. The generator picks a
                // target no larger than this limit, so the limit cannot keep the target from being
                // reached.
                count = std::min<u64>(count, u64(m.counter_max));
                if (latched) {
                    out = 1;
                } else if (count >= u64(m.amount)) {
                    out = 1;
                    // With hold, the output stays 1 from here on. Without it, the count restarts
                    // and the output is 1 for this cycle alone unless the target is met again:
                    // with target 3, a constantly high input and continuous counting, it triggers
                    // on the 3rd, 6th and 9th cycles.
                    if (m.flag)
                        latched = true;
                    else
                        count = 0;
                } else {
                    out = 0;
                }
            }
            return out;
        }
        default: return 0;
        }
    }

private:
    // An unknown name and a cycle outside the log both read as 0. The sampling function given to
    // the host's evaluator in the test follows the same rule; if the two differed, delayed reads
    // near cycle 0 would disagree.
    int bit(const std::string& name, std::int64_t t) const
    {
        const auto it = m_log.find(name);
        if (it == m_log.end() || t < 0 || t >= std::int64_t(it->second.size()))
            return 0;
        return it->second[std::size_t(t)];
    }
    // Joins the detector's inputs with the first one on top and reports their total width, which
    // must equal the pattern's length. Unlike a Bus, there is no reversed order here.
    u64 joined(const MODEL& m, std::int64_t t, int* width) const
    {
        u64 v = 0;
        *width = 0;
        for (const MODEL& input : m.inputs) {
            v = (v << input.width) | (value(input, t) & mask_of(input.width));
            *width += input.width;
        }
        return v;
    }

    const LOG& m_log;
    std::int64_t m_from;
};

// One list shared by the generator, the taps and the random log, so a name a diagram uses is also
// tapped and logged. The quote, the backslash and the UTF-8 letters exercise the quoting of names
// in the text.
const char* const NODES[] = {"a", "b", "c", "d", "e", "x'y", "b\\s", "\xC3\xA9t\xC3\xA9"};

// Random diagrams that are valid (their text has no error), of every object type.
class DIAGRAMS {
public:
    // The same seed repeats the same diagrams as long as the draws keep their order: adding or
    // moving one pick() changes what follows it.
    explicit DIAGRAMS(unsigned seed) : m_random(seed) {}

    MODEL result()
    {
        MODEL m = with_type(RURU_OBJECT::RURU_RESULT, "Advanced Trigger Level Result");
        // The depth of 4 bounds the nesting; sources pass on smaller depths until only nodes, bit
        // values and buses of them remain.
        m.inputs.push_back(bit_source(4));
        decorate(m);
        return m;
    }

private:
    // Gives 0 to n - 1, so n must be positive. A plain remainder of the engine's output avoids the
    // standard distributions, whose results may differ between libraries.
    int pick(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // The numeric type steers the plain evaluation and the text is what build() stores in the real
    // object, so the two arguments must name the same type.
    static MODEL with_type(int type, const char* text)
    {
        MODEL m;
        m.type = type;
        m.pairs.emplace_back("type", text);
        return m;
    }

    // Settings that leave the text alone: the position, selection, expansion, an alias (often
    // outside ASCII) and power-up copies of runtime-configurable settings.
    void decorate(MODEL& m)
    {
        if (chance(60)) {
            m.pairs.emplace_back("left", std::to_string(pick(1000) - 500));
            m.pairs.emplace_back("top", std::to_string(pick(1000) - 500));
        }
        if (chance(30))
            m.pairs.emplace_back("selected", "1");
        if (chance(50))
            m.pairs.emplace_back("expanded", "1");
        if (chance(20))
            m.pairs.emplace_back("first_port_empty", "1");
        if (chance(30))
            m.pairs.emplace_back("alias", "Z\xC3\xA4hler " + std::to_string(++m_serial));
        // Each row is a key with values to draw from. These go only into the stored pairs and
        // never into the model's fields, so the plain evaluation cannot see them; a setting that
        // leaked into the text would show up as a mismatch.
        static const std::pair<const char*, std::vector<const char*>> POWERUP[] = {
            {"powerup_pattern", {"R", "XF", "e1"}},
            {"powerup_bus_value", {"7", "FF"}},
            {"powerup_mnemonic_table", {"st"}},
            {"powerup_display_format", {"Hexadecimal", "Octal", "8-bit ASCII"}},
            {"powerup_bit_value", {"False"}},
            {"powerup_comparison", {"Less Than", "Greater Than", "True"}},
            {"powerup_shift_distance", {"1", "5"}},
            {"powerup_shift_direction", {"Right"}},
            {"powerup_counter_value", {"3", "9"}},
            {"powerup_counter_type", {"Continuous", "State"}},
            {"powerup_counter_hold", {"No"}},
        };
        // Adds up to two of them. The same key may be drawn twice, in which case build() sets it
        // twice, in this order.
        for (int k = pick(3); k > 0; --k) {
            const auto& row = POWERUP[pick(int(std::size(POWERUP)))];
            m.pairs.emplace_back(row.first, row.second[std::size_t(pick(int(row.second.size())))]);
        }
    }

    // A name for an object that is not a Node, now and then with a quote, a backslash or
    // characters outside ASCII.
    void maybe_name(MODEL& m)
    {
        if (!chance(25))
            return;
        // The last literal is split because a hexadecimal escape takes as many hex digits as
        // follow it, and would otherwise swallow the e.
        static const char* const STEMS[] = {"obj", "it's", "back\\slash", "gr\xC3\xB6\xC3\x9F" "e"};
        m.pairs.emplace_back("name", std::string(STEMS[pick(4)]) + std::to_string(++m_serial));
    }

    MODEL node(bool own_delay = true)
    {
        MODEL m = with_type(RURU_OBJECT::RURU_NODE_OBJECT, "Node");
        m.node = NODES[pick(int(std::size(NODES)))];
        m.pairs.emplace_back("name", m.node);
        if (own_delay && chance(25)) {
            m.delay = 1 + pick(3);
            m.pairs.emplace_back("data_delay", std::to_string(m.delay));
        }
        decorate(m);
        return m;
    }

    MODEL bit_value()
    {
        MODEL m = with_type(RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "Bit Value");
        m.value = chance(50) ? 1 : 0;
        // Only the value 0 is stored. A value of 1 relies on the object's default being true, so
        // that default is tested along with it.
        if (m.value == 0)
            m.pairs.emplace_back("bit_value", "False");
        if (chance(50))
            m.pairs.emplace_back("configurable", "1");
        maybe_name(m);
        decorate(m);
        return m;
    }

    // A constant of a comparison or bitwise operator whose other input is w bits wide.
    MODEL bus_value(int w, bool is_signed)
    {
        MODEL m = with_type(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, "Bus Value");
        m.width = w;
        if (is_signed) {
            // Covers the whole signed range of the width: for w = 3, 0 to 7 minus 4 gives -4 to 3.
            // The text stores the signed number while the model keeps its bits, so -3 is kept as
            // 5.
            const std::int64_t v = std::int64_t(pick(1 << w)) - (std::int64_t(1) << (w - 1));
            m.value = u64(v) & mask_of(w);
            m.pairs.emplace_back("bus_value", std::to_string(v));
        } else {
            m.value = u64(pick(1 << w));
            static const char* const FORMATS[] = {"Decimal", "Hexadecimal", "Octal", "Binary"};
            const int format = pick(4);
            static const int BASES[] = {10, 16, 8, 2};
            // The digits must be in the base that the stored format names, so both tables share
            // one index: 12 is written as 12, C, 14 or 1100. Decimal stores no format and relies
            // on the default.
            m.pairs.emplace_back("bus_value", QString::number(qulonglong(m.value), BASES[format]).toUpper().toStdString());
            if (format != 0)
                m.pairs.emplace_back("display_format", FORMATS[format]);
        }
        if (chance(60))
            m.pairs.emplace_back("configurable", "1");
        maybe_name(m);
        decorate(m);
        return m;
    }

    // Something with a single-bit output.
    MODEL bit_source(int depth)
    {
        // At depth 0 only the two leaf kinds can be drawn, which ends the recursion.
        const int kind = depth <= 0 ? pick(2) : pick(12);
        switch (kind) {
        case 0: return node();
        case 1: return chance(70) ? node() : bit_value();
        case 2: case 3: {
            MODEL m = with_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR, "Logical Operator");
            // Draws And, Or or Xor. Not is left to its own case below because it takes a single
            // input, yet it keeps index 0 in the table so that the index matches the operator
            // numbers of the plain evaluation.
            m.op = 1 + pick(3);
            static const char* const OPS[] = {"Logical Not", "Logical And", "Logical Or", "Logical Xor"};
            m.pairs.emplace_back("logical", OPS[m.op]);
            for (int i = 2 + pick(2); i > 0; --i)
                m.inputs.push_back(bit_source(depth - 1));
            maybe_name(m);
            decorate(m);
            return m;
        }
        case 4: {
            MODEL m = with_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR, "Logical Operator");
            m.pairs.emplace_back("logical", "Logical Not");
            m.inputs.push_back(bit_source(depth - 1));
            maybe_name(m);
            decorate(m);
            return m;
        }
        // Passes the depth on unchanged, since comparison() lowers it for its own inputs;
        // detector() does the same.
        case 5: case 6: return comparison(depth);
        case 7: {
            MODEL m = with_type(RURU_OBJECT::RURU_REDUCTION_OPERATOR, "Reduction Operator");
            m.op = pick(3);
            static const char* const OPS[] = {"Reduction And", "Reduction Or", "Reduction Xor"};
            m.pairs.emplace_back("reduction", OPS[m.op]);
            m.inputs.push_back(bus_source(1 + pick(5), depth - 1));
            maybe_name(m);
            decorate(m);
            return m;
        }
        case 8: return detector(depth);
        case 9: {
            MODEL m = with_type(RURU_OBJECT::RURU_COUNTER_OPERATOR, "Counter Operator");
            const int bits = 1 + pick(6);
            m.counter_max = (1 << bits) - 1;
            m.pairs.emplace_back("max_counter_value", std::to_string(m.counter_max));
            // The target lies between 1 and the largest count, so it can be reached. With 3 bits
            // the largest count is 7 and the target is 1 to 7.
            m.amount = 1 + pick(m.counter_max);
            if (m.amount != 1)  // 1 is the default of a row kept blank
                m.pairs.emplace_back("counter_value", std::to_string(m.amount));
            m.op = pick(3);
            static const char* const TYPES[] = {"Continuous", "Event", "State"};
            m.pairs.emplace_back("counter_type", TYPES[m.op]);
            m.flag = chance(50);
            m.pairs.emplace_back("counter_hold", m.flag ? "Yes" : "No");
            m.inputs.push_back(bit_source(depth - 1));
            maybe_name(m);
            decorate(m);
            return m;
        }
        case 10: {
            if (chance(70))
                return comparison(depth);
            MODEL m = with_type(RURU_OBJECT::RURU_INCREMENTAL_CONDITION, "Condition for Incrementally Routed Nodes");
            decorate(m);
            return m;
        }
        default: return node();
        }
    }

    MODEL comparison(int depth)
    {
        MODEL m = with_type(RURU_OBJECT::RURU_COMPARISON_OPERATOR, "Comparison Operator");
        m.op = pick(8);
        m.pairs.emplace_back("comparison", RURU_OBJECT::COMPARISON_TYPE_STRING[m.op]);
        m.flag = chance(40);
        if (m.flag)
            m.pairs.emplace_back("signed_comparison", "Signed Comparison");
        if (chance(50))
            m.pairs.emplace_back("configurable", "1");
        if (chance(25)) {
            m.delay = 1 + pick(3);
            m.pairs.emplace_back("pipeline_length", std::to_string(m.delay));
        }
        const int w = 1 + pick(6);
        MODEL bus = bus_source(w, depth - 1);
        // At most one operand is a constant. A Bus Value stores no width of its own here, so the
        // other operand has to supply it.
        MODEL other = chance(50) ? bus_value(w, m.flag) : bus_source(w, depth - 1);
        // Lets the constant stand on either side. The swap comes before the inputs are stored, so
        // the model and the built object see the same operand order, which matters for the
        // ordering relations.
        if (chance(50))
            std::swap(bus, other);
        m.inputs.push_back(std::move(bus));
        m.inputs.push_back(std::move(other));
        maybe_name(m);
        decorate(m);
        return m;
    }

    MODEL detector(int depth)
    {
        MODEL m = with_type(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, "Edge & Level Detector");
        if (chance(50)) {
            m.inputs.push_back(bus_source(1 + pick(5), depth - 1));
        } else {
            for (int i = 1 + pick(3); i > 0; --i)
                m.inputs.push_back(chance(30) ? bus_of_nodes(1 + pick(3)) : (chance(85) ? node() : bit_value()));
        }
        // The pattern needs one character per input bit, so the inputs have to be complete before
        // it is drawn: a 3-bit bus and two single nodes need 5 characters.
        int width = 0;
        for (const MODEL& input : m.inputs)
            width += input.width;
        static const char PATTERN[] = "XLFRHExlfrhe01";
        for (int i = 0; i < width; ++i)
            m.pattern += PATTERN[pick(14)];
        m.pairs.emplace_back("pattern", m.pattern);
        if (chance(25)) {
            m.delay = 1 + pick(3);
            m.pairs.emplace_back("pipeline_length", std::to_string(m.delay));
        }
        maybe_name(m);
        decorate(m);
        return m;
    }

    // A Bus of single bits (nodes and bit values), with a data delay its nodes inherit.
    MODEL bus_of_nodes(int w)
    {
        MODEL m = with_type(RURU_OBJECT::RURU_BUS_OBJECT, "Bus");
        m.width = w;
        const int delay = chance(25) ? 1 + pick(3) : 0;
        if (delay > 0)
            m.pairs.emplace_back("data_delay", std::to_string(delay));
        for (int i = 0; i < w; ++i) {
            MODEL input = chance(90) ? node() : bit_value();
            // A node's own delay wins over the bus's and the two are not added: a node with delay
            // 2 in a bus with delay 3 reads 2 cycles back. Only the model's field changes; the
            // stored pair stays on the bus, so the real objects must work out the inheritance
            // themselves.
            if (input.type == RURU_OBJECT::RURU_NODE_OBJECT && input.delay == 0)
                input.delay = delay;
            m.inputs.push_back(std::move(input));
        }
        finish_bus(m);
        return m;
    }

    void finish_bus(MODEL& m)
    {
        if (chance(30)) {
            // The inputs keep their stored order; only the reading order is reversed, by the plain
            // evaluation on one side and by the bit order setting on the other.
            m.flag = true;
            m.pairs.emplace_back("bit_order", "LSB to MSB");
        }
        if (chance(30))
            m.pairs.emplace_back("bus_name", "bus" + std::to_string(++m_serial));
        maybe_name(m);
        decorate(m);
    }

    // Something with a bus output of w bits.
    MODEL bus_source(int w, int depth)
    {
        const int kind = depth <= 0 ? 0 : pick(8);
        // A single bit cannot be split into two buses, so width 1 falls back to a bus of one
        // input.
        if (kind <= 2 || (kind == 3 && w < 2))
            return bus_of_nodes(w);
        if (kind == 3) {
            // A bus of buses.
            MODEL m = with_type(RURU_OBJECT::RURU_BUS_OBJECT, "Bus");
            m.width = w;
            // Both parts get at least one bit: for w = 4 the split is 1 + 3, 2 + 2 or 3 + 1.
            const int first = 1 + pick(w - 1);
            m.inputs.push_back(bus_source(first, depth - 1));
            m.inputs.push_back(bus_source(w - first, depth - 1));
            finish_bus(m);
            return m;
        }
        if (kind == 4 || kind == 5) {
            MODEL m = with_type(RURU_OBJECT::RURU_BITWISE_OPERATOR, "Bitwise Operator");
            m.width = w;
            m.op = 1 + pick(3);
            m.pairs.emplace_back("bitwise", RURU_OBJECT::BITWISE_OPERATOR_TYPE_STRING[m.op]);
            MODEL a = bus_source(w, depth - 1);
            // As in a comparison, only one operand may be a constant, so the other one fixes the
            // width.
            MODEL b = chance(25) ? bus_value(w, false) : bus_source(w, depth - 1);
            if (chance(50))
                std::swap(a, b);
            m.inputs.push_back(std::move(a));
            m.inputs.push_back(std::move(b));
            maybe_name(m);
            decorate(m);
            return m;
        }
        if (kind == 6) {
            MODEL m = with_type(RURU_OBJECT::RURU_BITWISE_OPERATOR, "Bitwise Operator");
            m.width = w;
            m.pairs.emplace_back("bitwise", "Bitwise Complement");
            m.inputs.push_back(bus_source(w, depth - 1));
            maybe_name(m);
            decorate(m);
            return m;
        }
        if (w < 2)
            return bus_of_nodes(w);
        MODEL m = with_type(RURU_OBJECT::RURU_SHIFT_OPERATOR, "Shift Operator");
        m.width = w;
        m.op = pick(3);
        m.pairs.emplace_back("shift_type", RURU_OBJECT::SHIFT_TYPE_STRING[m.op]);
        m.flag = chance(50);
        if (m.flag)
            m.pairs.emplace_back("shift_direction", "Right");
        // Runs from 0 to w + 2, so distances equal to and beyond the width occur as well. A
        // distance of 0 is left unstored and relies on the default.
        const int distance = pick(w + 3);
        if (distance > 0)
            m.pairs.emplace_back("shift_distance", std::to_string(distance));
        // The model holds the distance to the width. For w = 4 a distance of 6 is taken as 4,
        // which empties a logical shift and makes a rotation a full turn, not a rotation by 2.
        m.amount = std::min(distance, w);
        m.inputs.push_back(bus_source(w, depth - 1));
        maybe_name(m);
        decorate(m);
        return m;
    }

    std::mt19937 m_random;
    // Numbers the aliases, object names and bus names, so no two that one generator makes are
    // equal.
    int m_serial = 0;
};

class RoundTripTest : public AdvancedFixture {
public:
    void SetUp() override
    {
        AdvancedFixture::SetUp();
        // The value is read as decimal, and text without leading digits gives seed 0. The seed
        // also appears in the trace of a failure, so it can be set again to repeat the run.
        const char* seed = std::getenv("RURU_TEST_SEED");
        m_seed = seed != nullptr ? unsigned(std::strtoul(seed, nullptr, 10)) : 20261212u;
    }

    // The model's objects under parent (a new root of the condition when null).
    RURU_OBJECT* build(const MODEL& m, RURU_OBJECT* parent, int level)
    {
        SDR_TX_TREE_OBJECT* made = parent != nullptr
                                       ? parent->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)
                                       : condition(level)->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION);
        auto* object = static_cast<RURU_OBJECT*>(made);
        // The settings go in before the children, in their stored order, so a repeated key ends
        // with its last value.
        for (const auto& pair : m.pairs)
            object->set_attribute(pair.first.c_str(), pair.second.c_str());
        // Creating the children in port order is what wires each one to its port; the plain
        // evaluation reads the inputs in the same order.
        for (const MODEL& input : m.inputs)
            build(input, object, level);
        return object;
    }

    void tap_all()
    {
        for (const char* name : NODES)
            trigger()->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    }

    // Every object's settings (both copies, with their set and blank flags) and its wiring,
    // in the condition's order.
    static std::vector<std::string> picture(RURU_TRIGGER_OBJECT* condition)
    {
        std::vector<std::string> out;
        const QList<RURU_OBJECT*>& objects = condition->m_objects;
        for (RURU_OBJECT* object : objects) {
            // Objects are named by their position in the condition, not by address, so pictures of
            // two separately loaded documents can be compared. A parent that is not in the list
            // shows as -1.
            std::string line = "parent " + std::to_string(objects.indexOf(object->get_parent())) + " inputs";
            for (RURU_OBJECT* input : object->get_inputs())
                line += " " + std::to_string(objects.indexOf(input));
            const RURU_PROPERTY& bag = object->m_property;
            for (int copy = 0; copy < 2; ++copy) {
                line += copy == 0 ? " | powerup" : " | normal";
                for (int i = 0; i < RURU_STRING_PROPERTY_COUNT; ++i) {
                    const RURU_STRING_DATA& d = bag.get_string_data(i, RURU_IS_POWERUP_TRIGGER(copy));
                    // The unset mark keeps a setting left at its default apart from one explicitly
                    // set to the same value, which would otherwise look alike.
                    line += " " + std::string(RURU_PROPERTY::STRING_TABLE[i].key) + "=" + (d.m_set ? "" : "unset:")
                            + d.m_value.toStdString();
                }
                for (int i = 0; i < RURU_INT_PROPERTY_COUNT; ++i) {
                    const RURU_INT_DATA& d = bag.get_int_data(i, RURU_IS_POWERUP_TRIGGER(copy));
                    line += " " + std::string(RURU_PROPERTY::INT_TABLE[i].key) + "=" + (d.m_set ? "" : "unset:")
                            + (d.m_blank ? "blank:" : "") + std::to_string(d.m_value);
                }
            }
            out.push_back(line);
        }
        return out;
    }

    unsigned m_seed = 0;
};

TEST_F(RoundTripTest, RandomDiagramsKeepTheirSettingsTextAndMeaning)
{
    constexpr int DOCUMENTS = 20;
    constexpr int LEVELS = 10;
    constexpr int DEPTH = 40;  // cycles of the random log
    QTemporaryDir dir;
    int diagrams = 0;
    for (int document = 0; document < DOCUMENTS; ++document) {
        SCOPED_TRACE("seed " + std::to_string(m_seed) + ", document " + std::to_string(document));
        DIAGRAMS random(m_seed + unsigned(document));
        // The log has its own engine, so changing how many bits it draws does not alter the
        // diagrams that a seed gives.
        std::mt19937 bits(m_seed * 31u + unsigned(document));
        // Each document starts empty, so the nodes must be tapped and the levels created before
        // any condition is built.
        ASSERT_TRUE(manager()->new_document(nullptr));
        tap_all();
        ASSERT_TRUE(trigger()->set_trigger_level(LEVELS));
        std::vector<MODEL> models;
        for (int level = 0; level < LEVELS; ++level) {
            // The models are kept by level, because the evaluation further down needs them after
            // the real objects have been built.
            models.push_back(random.result());
            build(models.back(), nullptr, level);
        }

        for (int level = 0; level < LEVELS; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            // The text: complete and valid, and the same after the host parses it and the
            // condition is rebuilt from the parse.
            std::string text;
            ASSERT_TRUE(condition(level)->get_equation(&text, mnemonics(), trigger(), 1, false)) << text;
            // The parse feeds both the rebuilt condition and the evaluator, so it has to stay
            // alive for the rest of this level.
            SCI_ADVANCED_TRIGGER_FACTORY factory;
            ASSERT_TRUE(factory.parse(text.c_str())) << factory.get_error() << "\n" << text;
            RURU_TRIGGER_OBJECT rebuilt;
            rebuilt.create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)->generate_tree(&factory);
            std::string again;
            EXPECT_TRUE(rebuilt.get_equation(&again, mnemonics(), trigger(), 1, false)) << again;
            EXPECT_EQ(again, text);

            // The host's evaluation of the text over a random log against a plain evaluation
            // of the diagram.
            LOG log;
            for (const char* name : NODES) {
                std::vector<int>& wire = log[name];
                // Each node is high in 20 to 79 percent of its cycles on average, so both sparse
                // and crowded wires occur and edges stay likely.
                const unsigned density = 20 + bits() % 60;
                for (int t = 0; t < DEPTH; ++t)
                    wire.push_back(bits() % 100 < density ? 1 : 0);
            }
            // A start of up to cycle 7 lets delays and edge tests look at real samples before the
            // start, while counters must ignore them.
            const std::int64_t from = std::int64_t(bits() % 8);
            SCI_ADVANCED_TRIGGER_EVALUATOR host(factory, [&log](const std::string& name, std::int64_t t) {
                const auto it = log.find(name);
                return it == log.end() || t < 0 || t >= std::int64_t(it->second.size()) ? 0 : it->second[std::size_t(t)];
            });
            const std::vector<bool> holds = host.evaluate(from, DEPTH);
            const PLAIN_EVALUATION plain(log, from);
            std::int64_t first = -1;
            for (std::int64_t t = from; t < DEPTH; ++t) {
                const bool expected = plain.value(models[std::size_t(level)], t) != 0;
                // The host's results begin at the starting cycle: with from = 5, entry 0 belongs
                // to cycle 5 and entry 34 to cycle 39.
                EXPECT_EQ(holds[std::size_t(t - from)], expected) << "cycle " << t << "\n" << text;
                // Stays at -1 when the diagram never triggers, which is also what the host's
                // search must then return.
                if (expected && first < 0)
                    first = t;
            }
            EXPECT_EQ(host.find_first(from, DEPTH), first) << text;
            ++diagrams;
        }

        // Saved and opened again: the same settings and wiring in every condition.
        std::vector<std::vector<std::string>> before;
        // The pictures are plain strings taken before saving, because closing the document ends
        // the objects they describe.
        for (int level = 0; level < LEVELS; ++level)
            before.push_back(picture(condition(level)));
        const QString file = dir.filePath(QStringLiteral("random%1.lmx").arg(document));
        ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
        // Closing first makes the later pictures come from what the file holds, not from the
        // document still open.
        manager()->close_document();
        ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
        for (int level = 0; level < LEVELS; ++level) {
            const std::vector<std::string> after = picture(condition(level));
            // The sizes must match before the loop indexes both lists; otherwise a lost object
            // would read past the end of one of them.
            ASSERT_EQ(after.size(), before[std::size_t(level)].size()) << "level " << level;
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i], before[std::size_t(level)][i]) << "level " << level << " object " << i;
        }
        manager()->close_document();
    }
    // An ASSERT that fails leaves the test early, so reaching this line means the loops ran
    // through: 20 documents of 10 levels, 200 diagrams.
    EXPECT_EQ(diagrams, DOCUMENTS * LEVELS);
}

}  // namespace
