// Cycle-by-cycle evaluation of an expression tree (semantics in sci_advanced_trigger.h).
//
// Every node keeps the values it computed over the last (delay + 2) cycles, so that its parent
// can read its delayed output now and one cycle before (edges). Evaluation starts early enough
// that every value a searched cycle reads was computed; counters count only from the first
// searched cycle.

#include "sci_advanced_trigger.h"

#include <algorithm>
#include <bitset>

namespace {

// Delays beyond this make the tree unusable here (the condition never holds).
constexpr long long MAX_TOTAL_DELAY = 1 << 16;

// Also right for negative cycles, which occur when a search starts near 0 and the warm-up reaches
// below it. For cycle -1 and size 3 the remainder is -1, and adding 3 gives slot 2.
std::size_t slot(std::int64_t cycle, std::size_t size)
{
    const std::int64_t n = std::int64_t(size);
    return std::size_t(((cycle % n) + n) % n);
}

// A width of 4 gives 0xF. Shifting a 64-bit value by 64 is undefined, so full width is handled
// apart.
std::uint64_t mask_of(int width)
{
    return width >= 64 ? ~0ULL : (width <= 0 ? 0ULL : (1ULL << width) - 1);
}

// Flipping the sign bit and subtracting it spreads it upwards: for width 4 the value 0xE becomes
// 0x6, and 6 - 8 gives -2.
std::int64_t sign_extend(std::uint64_t value, int width)
{
    if (width >= 64 || width <= 0)
        return std::int64_t(value);
    const std::uint64_t sign = 1ULL << (width - 1);
    value &= mask_of(width);
    return std::int64_t((value ^ sign) - sign);
}

int parity(std::uint64_t value)
{
    return int(std::bitset<64>(value).count() & 1u);
}

// One pattern character against a bit now and the cycle before.
bool pattern_holds(char c, int previous, int now)
{
    // 0 and L want a low bit, 1 and H a high one, R a rise, F a fall and E either edge. Other
    // characters accept whatever the bit does.
    switch (c) {
    case '0': case 'L': case 'l': return now == 0;
    case '1': case 'H': case 'h': return now == 1;
    case 'R': case 'r': return previous == 0 && now == 1;
    case 'F': case 'f': return previous == 1 && now == 0;
    case 'E': case 'e': return previous != now;
    default: return true;
    }
}

}  // namespace

// Holds a flat copy of the tree together with the state of one run. The constructor fills it
// through add() and then needed(); run() resets the rings and counters, so one evaluator can serve
// several searches.
struct SCI_ADVANCED_TRIGGER_EVALUATOR::IMPL {
    struct NODE {
        const SCI_ADVANCED_TRIGGER_BASE* node = nullptr;
        int kind = 0;
        int delay = 0;
        int width = 1;
        std::vector<int> inputs;          // indices into m_nodes, in connection order
        std::vector<std::uint64_t> ring;  // raw values by cycle modulo size
        // Counters.
        std::uint64_t count = 0;
        // Once set, the counter gives 1 for the rest of the run.
        bool latched = false;
    };

    SOURCE source;
    std::vector<NODE> nodes;  // inputs before the nodes they feed; the output last
    long long need = 0;       // cycles evaluated before the first searched one
    std::int64_t first = 0;   // first cycle evaluated
    std::int64_t from = 0;    // first cycle searched

    int add(const SCI_ADVANCED_TRIGGER_BASE* node, int depth)
    {
        // Built as a local and stored last: the recursive calls below grow nodes, which would
        // invalidate a reference into it. Storing last also puts each input before its parent. A
        // node that feeds two parents is copied for each of them.
        NODE n;
        // Just the pointer is kept, so the tree must outlive the evaluator.
        n.node = node;
        n.kind = node->get_kind();
        n.delay = std::max(node->get_delay(), 0);
        // A width of at least 1 keeps the remainder in the rotate from dividing by zero; at most
        // 64 fits the value type.
        n.width = std::clamp(node->get_bit_width(), 1, 64);
        // Nodes below this depth are taken without inputs, which bounds the recursion.
        if (depth <= SCI_MAX_NESTING * 2) {
            // Empty positions are skipped and later inputs close up: connections at 0 and 2 become
            // inputs 0 and 1.
            for (int i = 0; i < node->get_input_count(); ++i)
                if (const SCI_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i))
                    n.inputs.push_back(add(input, depth + 1));
        }
        // At cycle c the parent reads c - delay and c - delay - 1, so a delay of 3 needs 5 slots.
        // The cap avoids a huge allocation for a tree that run() will refuse anyway.
        n.ring.assign(std::size_t(std::min<long long>(n.delay, MAX_TOTAL_DELAY)) + 2, 0);
        nodes.push_back(std::move(n));
        return int(nodes.size()) - 1;
    }

    // Warm-up cycles for a node: its delay, one more for the look at the previous cycle, and the
    // deepest need among its inputs. A node of delay 2 over a wire of delay 0 needs 2 + 1 + 1 = 4.
    // The cap is one above the limit, so an excess at some depth still shows at the root.
    long long needed(int index) const
    {
        const NODE& n = nodes[std::size_t(index)];
        long long deepest = 0;
        for (int input : n.inputs)
            deepest = std::max(deepest, needed(input));
        return std::min(MAX_TOTAL_DELAY + 1, (long long)n.delay + 1 + deepest);
    }

    // Without a source each wire reads 0; otherwise the lowest bit counts.
    int bit(const std::string& name, std::int64_t cycle) const { return source ? (source(name, cycle) & 1) : 0; }

    // A node's output at a cycle: what it computed `delay` cycles before.
    std::uint64_t output(int index, std::int64_t cycle) const
    {
        const NODE& n = nodes[std::size_t(index)];
        // With a delay of 3, the output at cycle 10 is the value of cycle 7. Wires and constants
        // are read directly and need no ring.
        const std::int64_t at = cycle - n.delay;
        switch (n.kind) {
        case SCI_KIND_INPUT_WIRE:
            return std::uint64_t(bit(n.node->get_name(), at));
        case SCI_KIND_INPUT_CONSTANT:
        case SCI_KIND_INPUT_VARIABLE:
            return std::uint64_t(static_cast<const SCI_ADVANCED_TRIGGER_INPUT_CONSTANT*>(n.node)->get_value())
                   & mask_of(n.width);
        default:
            // Nothing was computed before the first cycle, and the slot may already belong to a
            // later one.
            if (at < first)
                return 0;
            return n.ring[slot(at, n.ring.size())];
        }
    }

    // The inputs side by side, the first input most significant; its total width.
    std::uint64_t joined(const NODE& n, std::int64_t cycle, int* width) const
    {
        std::uint64_t value = 0;
        int total = 0;
        for (int input : n.inputs) {
            const int w = nodes[std::size_t(input)].width;
            // A 4-bit 0xA followed by a 4-bit 0x5 gives 0xA5. Past 64 bits in all, the first
            // inputs are pushed out at the top. An input of 64 bits replaces the value, since a
            // shift by 64 is undefined.
            value = (w >= 64 ? 0 : value << w) | (output(input, cycle) & mask_of(w));
            total = std::min(64, total + w);
        }
        *width = total;
        return value;
    }

    bool matches(const std::string& pattern, std::uint64_t previous, std::uint64_t now, int width) const
    {
        for (int i = 0; i < width && i < int(pattern.size()); ++i) {
            // The first character belongs to the top bit: for width 4, character 0 tests bit 3.
            // The shorter of pattern and width ends the test, so bits without a character do not
            // matter.
            const int b = width - 1 - i;
            if (!pattern_holds(pattern[std::size_t(i)], int((previous >> b) & 1), int((now >> b) & 1)))
                return false;
        }
        return true;
    }

    // Gives the value for this cycle before the node's delay, which output() applies. Counters
    // change their state here, so each node must be computed exactly once per cycle, in rising
    // order of cycles.
    std::uint64_t compute(NODE& n, std::int64_t cycle)
    {
        // An input that does not exist reads as 0 and is one bit wide.
        auto in = [&](int i) { return i < int(n.inputs.size()) ? output(n.inputs[std::size_t(i)], cycle) : 0; };
        auto in_width = [&](int i) { return i < int(n.inputs.size()) ? nodes[std::size_t(n.inputs[std::size_t(i)])].width : 1; };
        switch (n.kind) {
        case SCI_KIND_OUTPUT:
            return in(0) != 0 ? 1 : 0;
        case SCI_KIND_LOGICAL: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_LOGICAL*>(n.node)->get_operation();
            if (op == SCI_LTYPE_NOT)
                return in(0) == 0 ? 1 : 0;
            // Each input counts as true when it is non-zero, whatever its width. AND wants all of
            // them true, which also holds for no inputs; XOR wants an odd number.
            int high = 0;
            for (std::size_t i = 0; i < n.inputs.size(); ++i)
                high += in(int(i)) != 0 ? 1 : 0;
            if (op == SCI_LTYPE_AND)
                return high == int(n.inputs.size()) ? 1 : 0;
            if (op == SCI_LTYPE_OR)
                return high > 0 ? 1 : 0;
            return op == SCI_LTYPE_XOR ? std::uint64_t(high & 1) : 0;
        }
        case SCI_KIND_UNARY: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_UNARY*>(n.node)->get_operation();
            // Reduces one input to a single bit. AND compares with all ones of the input's own
            // width, so a 4-bit 0xF gives 1 and 0x7 gives 0.
            const std::uint64_t v = in(0) & mask_of(in_width(0));
            if (op == SCI_LTYPE_AND)
                return v == mask_of(in_width(0)) ? 1 : 0;
            if (op == SCI_LTYPE_OR)
                return v != 0 ? 1 : 0;
            return op == SCI_LTYPE_XOR ? std::uint64_t(parity(v)) : 0;
        }
        case SCI_KIND_BITWISE: {
            const int op = static_cast<const SCI_ADVANCED_TRIGGER_BITWISE*>(n.node)->get_operation();
            // The mask drops the ones that inversion sets above the node's width: for width 4, 0x5
            // becomes 0xA.
            if (op == SCI_LTYPE_NOT)
                return ~in(0) & mask_of(n.width);
            if (n.inputs.empty())
                return 0;
            std::uint64_t v = in(0);
            for (std::size_t i = 1; i < n.inputs.size(); ++i) {
                const std::uint64_t x = in(int(i));
                v = op == SCI_LTYPE_AND ? v & x : op == SCI_LTYPE_OR ? v | x : op == SCI_LTYPE_XOR ? v ^ x : 0;
            }
            return v & mask_of(n.width);
        }
        case SCI_KIND_COMPARE: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(n.node);
            // Each side is cut to, and sign-extended from, its own width. A 4-bit 0xF and an 8-bit
            // 0xFF are therefore equal when signed, both being -1, but 15 against 255 when
            // unsigned.
            const std::uint64_t a = in(0) & mask_of(in_width(0));
            const std::uint64_t b = in(1) & mask_of(in_width(1));
            int order = 0;  // -1 a < b, 0 equal, 1 a > b
            if (node->get_signed_mode() == 1) {
                const std::int64_t sa = sign_extend(a, in_width(0));
                const std::int64_t sb = sign_extend(b, in_width(1));
                order = sa < sb ? -1 : sa > sb ? 1 : 0;
            } else {
                order = a < b ? -1 : a > b ? 1 : 0;
            }
            switch (node->get_operation()) {
            case SCI_CTYPE_GREATER_THAN: return order > 0;
            case SCI_CTYPE_GREATER_THAN_OR_EQUAL_TO: return order >= 0;
            case SCI_CTYPE_LESS_THAN: return order < 0;
            case SCI_CTYPE_LESS_THAN_OR_EQUAL_TO: return order <= 0;
            case SCI_CTYPE_EQUAL_TO: return order == 0;
            case SCI_CTYPE_NOT_EQUAL_TO: return order != 0;
            case SCI_CTYPE_TRUE: return 1;
            default: return 0;
            }
        }
        case SCI_KIND_SHIFT: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_SHIFT*>(n.node);
            const int w = n.width;
            const std::uint64_t mask = mask_of(w);
            const std::uint64_t v = in(0) & mask;
            const long long amount = std::max(node->get_shift_amount(), 0);
            const bool right = node->get_shift_direction();
            switch (node->get_operation()) {
            case SCI_STYPE_ROTATE: {
                // A full turn changes nothing. Returning early for 0 also avoids a shift by w,
                // undefined at width 64. For width 4, 0011 rotated right by 1 gives 1001.
                const int s = int(amount % w);
                if (s == 0)
                    return v;
                return (right ? (v >> s) | (v << (w - s)) : (v << s) | (v >> (w - s))) & mask;
            }
            case SCI_STYPE_ARITHMETIC:
                // Copies of the sign bit move in from the top: for width 4, 1000 shifted by 2
                // gives 1110. The amount stops at 63 because larger shifts are undefined. A left
                // shift is the same as a logical one and falls through.
                if (right)
                    return std::uint64_t(sign_extend(v, w) >> std::min<long long>(amount, 63)) & mask;
                [[fallthrough]];
            default:
                // Every bit is shifted out by then; the test also keeps the amount below 64.
                if (amount >= w)
                    return 0;
                return (right ? v >> amount : v << amount) & mask;
            }
        }
        case SCI_KIND_CONCATENATE: {
            // Input 0 is the least significant element.
            std::uint64_t v = 0;
            int offset = 0;
            for (std::size_t i = 0; i < n.inputs.size() && offset < 64; ++i) {
                // The reverse of joined(): 4-bit inputs 0x5 and 0xA give 0xA5. The loop condition
                // keeps the offset below 64.
                v |= (in(int(i)) & mask_of(in_width(int(i)))) << offset;
                offset += in_width(int(i));
            }
            return v & mask_of(n.width);
        }
        case SCI_KIND_MBPM: {
            int width = 0;
            const std::uint64_t now = joined(n, cycle, &width);
            // The read of the previous cycle is what the extra ring slot and the extra warm-up
            // cycle provide for. The width comes out the same both times.
            const std::uint64_t before = joined(n, cycle - 1, &width);
            return matches(static_cast<const SCI_ADVANCED_TRIGGER_MBPM*>(n.node)->get_pattern(), before, now, width);
        }
        case SCI_KIND_IMBPM: {
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_IMBPM*>(n.node);
            const std::string pattern = node->get_pattern();
            const auto& names = node->get_nodes();
            // Character i goes with name i, and the signals come straight from the source rather
            // than through input nodes. The shorter of the two lists ends the test.
            for (std::size_t i = 0; i < names.size() && i < pattern.size(); ++i)
                if (!pattern_holds(pattern[i], bit(names[i], cycle - 1), bit(names[i], cycle)))
                    return 0;
            return 1;
        }
        case SCI_KIND_EVENT_COUNTER: {
            // Warm-up cycles fill the rings of the inputs but must not count, or the result would
            // depend on the depth of the tree.
            if (cycle < from)
                return 0;
            const auto* node = static_cast<const SCI_ADVANCED_TRIGGER_EVENT_COUNTER*>(n.node);
            const bool now = in(0) != 0;
            const bool before = n.inputs.empty() ? false : output(n.inputs[0], cycle - 1) != 0;
            // The count stops at this limit instead of wrapping: for a width of 8 it stays at 255.
            const std::uint64_t limit = mask_of(std::clamp(node->get_counter_width(), 1, 63));
            // A target below 1 is taken as 1; with 0 the counter would fire even without an event.
            const std::uint64_t target = std::uint64_t(std::max(node->get_counter_value(), 1));
            // For an input of 1, 1, 0, 1 after a low cycle, continuous mode counts to 3, state
            // mode goes 1, 2, 0, 1, and the default mode counts the two rising edges.
            switch (node->get_mode()) {
            case SCI_ETYPE_CONTINUOUS:
                n.count += now ? 1 : 0;
                break;
            case SCI_ETYPE_STATE:
                n.count = now ? n.count + 1 : 0;
                break;
            default:
                n.count += (now && !before) ? 1 : 0;
                break;
            }
            n.count = std::min(n.count, limit);
            if (n.latched)
                return 1;
            if (n.count < target)
                return 0;
            // With hold the output stays 1 from here on. Otherwise counting starts again: with a
            // target of 3 in continuous mode and a constantly high input, it fires on the 3rd, 6th
            // and 9th cycle.
            if (node->get_hold_status())
                n.latched = true;
            else
                n.count = 0;
            return 1;
        }
        default:
            return 0;
        }
    }

    // Goes through the nodes in stored order, inputs first, so a parent with an undelayed input
    // reads the value of this same cycle.
    void step(std::int64_t cycle)
    {
        for (NODE& n : nodes) {
            if (n.kind == SCI_KIND_INPUT_WIRE || n.kind == SCI_KIND_INPUT_CONSTANT || n.kind == SCI_KIND_INPUT_VARIABLE)
                continue;
            const std::uint64_t value = compute(n, cycle);
            n.ring[slot(cycle, n.ring.size())] = value;
        }
    }

    // Evaluates [from, limit); calls found(cycle, holds) for each searched cycle until it
    // answers false.
    template <class F>
    void run(std::int64_t start, std::int64_t limit, F found)
    {
        // The callback is not called at all then, so find_first() gives -1 and evaluate() gives
        // all false.
        if (nodes.empty() || need > MAX_TOTAL_DELAY)
            return;
        from = start;
        // With a need of 4 and a start at 10, evaluation begins at cycle 6.
        first = start - need;
        // Clears what an earlier run left, so counters start at 0 for each search.
        for (NODE& n : nodes) {
            std::fill(n.ring.begin(), n.ring.end(), 0);
            n.count = 0;
            n.latched = false;
        }
        const int root = int(nodes.size()) - 1;
        for (std::int64_t cycle = first; cycle < limit; ++cycle) {
            // Must come before the output is read: a root without delay reads the slot written
            // here.
            step(cycle);
            if (cycle >= from && !found(cycle, output(root, cycle) != 0))
                return;
        }
    }
};

SCI_ADVANCED_TRIGGER_EVALUATOR::SCI_ADVANCED_TRIGGER_EVALUATOR(const SCI_ADVANCED_TRIGGER_FACTORY& tree, SOURCE source)
    : m_impl(std::make_unique<IMPL>())
{
    m_impl->source = std::move(source);
    // Without a root there are no nodes, and run() returns at once.
    if (tree.get_root() != nullptr) {
        m_impl->add(tree.get_root(), 0);
        m_impl->need = m_impl->needed(int(m_impl->nodes.size()) - 1);
    }
}

// Defined here because deleting the unique_ptr's target needs the complete IMPL.
SCI_ADVANCED_TRIGGER_EVALUATOR::~SCI_ADVANCED_TRIGGER_EVALUATOR() = default;

// Searches from up to, but not including, limit and returns the first cycle where the condition
// holds, or -1.
std::int64_t SCI_ADVANCED_TRIGGER_EVALUATOR::find_first(std::int64_t from, std::int64_t limit)
{
    std::int64_t hit = -1;
    m_impl->run(from, limit, [&](std::int64_t cycle, bool holds) {
        if (holds)
            hit = cycle;
        // Answering false ends the run at the first hit.
        return !holds;
    });
    return hit;
}

std::vector<bool> SCI_ADVANCED_TRIGGER_EVALUATOR::evaluate(std::int64_t from, std::int64_t limit)
{
    // A limit below from gives an empty result. Otherwise element 0 is cycle from, and run()
    // reports no cycle outside the range, so the index below stays within it.
    std::vector<bool> result(std::size_t(std::max<std::int64_t>(limit - from, 0)), false);
    m_impl->run(from, limit, [&](std::int64_t cycle, bool holds) {
        result[std::size_t(cycle - from)] = holds;
        return true;
    });
    return result;
}
