// The capture builder of the host's test API: logs of any size made from value patterns,
// without the simulated target.
//
// Speed comes from two things. A pattern that repeats within a few thousand samples (a
// constant, a clock, a narrow counter, a short sequence) is packed for one period only and
// the bytes are copied on. Other patterns are read eight samples at a time and turned into
// eight bytes per eight members by one 8 x 8 bit transpose.

#include "host_test.h"

#include "sdr_data.h"
#include "sdr_session.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace host_test {

namespace {

using WORD = std::uint64_t;

constexpr int MAX_WIDTH = 64;
// Longest period (in samples) packed once and copied on.
constexpr WORD MAX_COPIED_PERIOD = 1u << 16;

// A well-mixed 64-bit value of a 64-bit input (splitmix64's finaliser).
WORD mix(WORD x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

WORD low_bits(int width)
{
    return width >= 64 ? ~WORD(0) : (WORD(1) << width) - 1;
}

// Bit (8r + c) of x goes to bit (8c + r): byte r of the input holds sample r's bits, byte c of
// the result holds bit c of the eight samples.
WORD transpose8(WORD x)
{
    WORD t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Values of a pattern of `width` bits at samples first, first + 1, ...: a walk that divides
// once, then counts.
class PATTERN_WALK {
public:
    PATTERN_WALK(const CAPTURE_PATTERN& p, int width, int first) : m_p(p), m_mask(low_bits(width)), m_width(width)
    {
        const int hold = std::max(1, p.hold);
        const WORD position = WORD(std::max(0, first + p.phase));
        m_k = position / WORD(hold);
        m_left = hold - int(position % WORD(hold));
        m_value = value_of(m_k);
    }
    WORD next()
    {
        const WORD value = m_value;
        if (--m_left == 0) {
            m_left = std::max(1, m_p.hold);
            m_value = value_of(++m_k);
        }
        return value;
    }

private:
    WORD value_of(WORD k) const
    {
        switch (m_p.kind) {
        case CAPTURE_PATTERN::CONSTANT:
            return m_p.first & m_mask;
        case CAPTURE_PATTERN::COUNTER:
            return (m_p.first + m_p.step * k) & m_mask;
        case CAPTURE_PATTERN::SEQUENCE:
            return m_p.values.empty() ? 0 : m_p.values[std::size_t(k % m_p.values.size())] & m_mask;
        case CAPTURE_PATTERN::RANDOM:
            // Value k is bits k*width .. k*width + width - 1 of a stream of mixed words.
            {
                const WORD bit = k * WORD(m_width);
                const WORD word = bit / 64;
                const int shift = int(bit % 64);
                WORD value = stream(word) >> shift;
                if (shift + m_width > 64)
                    value |= stream(word + 1) << (64 - shift);
                return value & m_mask;
            }
        }
        return 0;
    }
    // Word i of the random stream; the last one is kept, as narrow values share words.
    WORD stream(WORD i) const
    {
        if (i != m_stream_index || !m_stream_valid) {
            m_stream_index = i;
            m_stream_word = mix(m_p.first ^ mix(i));
            m_stream_valid = true;
        }
        return m_stream_word;
    }

    const CAPTURE_PATTERN& m_p;
    WORD m_mask;
    int m_width;
    WORD m_k = 0;
    int m_left = 1;
    WORD m_value = 0;
    mutable WORD m_stream_index = 0;
    mutable WORD m_stream_word = 0;
    mutable bool m_stream_valid = false;
};

// The period of a pattern of `width` bits in samples, 0 when it is long or has none.
WORD period_of(const CAPTURE_PATTERN& p, int width)
{
    const WORD hold = WORD(std::max(1, p.hold));
    switch (p.kind) {
    case CAPTURE_PATTERN::CONSTANT:
        return 1;
    case CAPTURE_PATTERN::COUNTER: {
        if (width > 16)
            return 0;
        const WORD modulus = WORD(1) << width;
        const WORD step = p.step & (modulus - 1);
        return step == 0 ? 1 : modulus / std::gcd(step, modulus) * hold;
    }
    case CAPTURE_PATTERN::SEQUENCE:
        return std::max<WORD>(1, p.values.size()) * hold;
    case CAPTURE_PATTERN::RANDOM:
        return 0;
    }
    return 0;
}

// Packs samples [0, samples) of the pattern into bits[b] (bit b of the value, one byte per
// eight samples, bytes bytes long each).
void pack(const CAPTURE_PATTERN& p, int width, int samples, std::vector<std::vector<std::uint8_t>>& bits)
{
    PATTERN_WALK walk(p, width, 0);
    const int lanes = (width + 7) / 8;
    WORD v[8];
    for (int block = 0; block * 8 < samples; ++block) {
        const int count = std::min(8, samples - block * 8);
        for (int k = 0; k < 8; ++k)
            v[k] = k < count ? walk.next() : 0;
        if (width == 1) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k)
                byte |= unsigned(v[k] & 1) << k;
            bits[0][std::size_t(block)] = std::uint8_t(byte);
            continue;
        }
        for (int lane = 0; lane < lanes; ++lane) {
            WORD x = 0;
            for (int k = 0; k < 8; ++k)
                x |= ((v[k] >> (8 * lane)) & 0xFF) << (8 * k);
            x = transpose8(x);
            for (int j = 0; j < 8 && 8 * lane + j < width; ++j)
                bits[std::size_t(8 * lane + j)][std::size_t(block)] = std::uint8_t(x >> (8 * j));
        }
    }
}

// The packed bits of a pattern over depth samples, one array per bit of the value.
std::vector<std::vector<std::uint8_t>> packed_signal(const CAPTURE_PATTERN& p, int width, int depth)
{
    const std::size_t bytes = std::size_t(depth + 7) / 8;
    std::vector<std::vector<std::uint8_t>> bits(static_cast<std::size_t>(width), std::vector<std::uint8_t>(bytes));
    WORD period = period_of(p, width);
    // A phase other than a multiple of the period starts elsewhere in it; pack that period
    // from its start all the same, as the walk begins at the phase.
    if (period != 0)
        period = std::lcm(period, WORD(8));
    if (period == 0 || period > MAX_COPIED_PERIOD || period >= WORD(depth)) {
        pack(p, width, depth, bits);
        return bits;
    }
    const std::size_t chunk = std::size_t(period / 8);
    pack(p, width, int(period), bits);
    for (auto& row : bits) {
        // Double what is there until the row is full.
        std::size_t have = chunk;
        while (have < bytes) {
            const std::size_t n = std::min(have, bytes - have);
            std::memcpy(row.data() + have, row.data(), n);
            have += n;
        }
    }
    return bits;
}

void clear_bit(std::vector<std::uint8_t>& bits, int sample)
{
    bits[std::size_t(sample / 8)] &= std::uint8_t(~(1u << (sample % 8)));
}

}  // namespace

CAPTURE_PATTERN CAPTURE_PATTERN::constant(std::uint64_t value)
{
    CAPTURE_PATTERN p;
    p.kind = CONSTANT;
    p.first = value;
    return p;
}

CAPTURE_PATTERN CAPTURE_PATTERN::counter(std::uint64_t first, std::uint64_t step, int hold)
{
    CAPTURE_PATTERN p;
    p.kind = COUNTER;
    p.first = first;
    p.step = step;
    p.hold = std::max(1, hold);
    return p;
}

CAPTURE_PATTERN CAPTURE_PATTERN::clock(int half_period, int phase)
{
    CAPTURE_PATTERN p = counter(0, 1, half_period);
    p.phase = std::max(0, phase);
    return p;
}

CAPTURE_PATTERN CAPTURE_PATTERN::sequence(std::vector<std::uint64_t> values, int hold)
{
    CAPTURE_PATTERN p;
    p.kind = SEQUENCE;
    p.values = std::move(values);
    p.hold = std::max(1, hold);
    return p;
}

CAPTURE_PATTERN CAPTURE_PATTERN::random(std::uint64_t seed, int hold)
{
    CAPTURE_PATTERN p;
    p.kind = RANDOM;
    p.first = seed;
    p.hold = std::max(1, hold);
    return p;
}

std::uint64_t CAPTURE_PATTERN::value_at(int sample, int width) const
{
    width = std::clamp(width, 1, MAX_WIDTH);
    return PATTERN_WALK(*this, width, sample).next();
}

CAPTURE_BUILDER::CAPTURE_BUILDER(int depth) : m_depth(std::max(0, depth)) {}

CAPTURE_BUILDER& CAPTURE_BUILDER::bit(const std::string& name, const CAPTURE_PATTERN& pattern)
{
    m_signals.push_back({name, 1, false, pattern, SDR_GTYPE_BINARY});
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::bus(const std::string& name, int width, const CAPTURE_PATTERN& pattern,
                                      SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    m_signals.push_back({name, std::clamp(width, 1, MAX_WIDTH), true, pattern, type});
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::invalid(int first, int count)
{
    m_invalid.emplace_back(first, count);
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::trigger(int sample)
{
    m_triggers.push_back(sample);
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::segments(int size, int offset)
{
    m_segment_size = std::max(0, size);
    m_segment_offset = offset;
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::break_before(int sample)
{
    m_breaks.push_back(sample);
    return *this;
}

CAPTURE_BUILDER& CAPTURE_BUILDER::power_up(bool on)
{
    m_power_up = on;
    return *this;
}

std::vector<std::string> CAPTURE_BUILDER::wire_names() const
{
    std::vector<std::string> names;
    for (const SIGNAL& s : m_signals) {
        if (!s.group) {
            names.push_back(s.name);
            continue;
        }
        for (int b = s.width - 1; b >= 0; --b)
            names.push_back(s.name + "[" + std::to_string(b) + "]");
    }
    return names;
}

int CAPTURE_BUILDER::bit_at(const std::string& wire, int sample) const
{
    for (const SIGNAL& s : m_signals) {
        for (int b = 0; b < s.width; ++b) {
            const std::string name = s.group ? s.name + "[" + std::to_string(b) + "]" : s.name;
            if (name == wire)
                return int((s.pattern.value_at(sample, s.width) >> b) & 1);
        }
    }
    return -1;
}

bool CAPTURE_BUILDER::fill(SDR_DATA_LOG* log) const
{
    if (log == nullptr)
        return false;
    log->set_sample_depth(m_depth);
    if (log->get_sample_depth() != m_depth)
        return false;
    log->set_segment_size(m_segment_size);
    log->set_power_up_trigger(m_power_up);
    log->set_data_trigger_position(-1);
    for (const SIGNAL& s : m_signals) {
        std::vector<std::vector<std::uint8_t>> bits = packed_signal(s.pattern, s.width, m_depth);
        if (!s.group) {
            log->set_wire_bits(s.name.c_str(), bits[0]);
            continue;
        }
        for (int b = s.width - 1; b >= 0; --b)
            log->set_wire_bits((s.name + "[" + std::to_string(b) + "]").c_str(), bits[std::size_t(b)]);
    }
    if (!m_invalid.empty()) {
        std::vector<std::uint8_t> valid(std::size_t(m_depth + 7) / 8, 0xFF);
        for (const auto& [first, count] : m_invalid)
            for (int s = std::max(0, first); s < std::min(m_depth, first + count); ++s)
                clear_bit(valid, s);
        for (int s = 0; s < m_depth; ++s)
            if (((valid[std::size_t(s / 8)] >> (s % 8)) & 1) == 0)
                log->set_sample_valid(s, false);
    }
    std::vector<int> marks = m_triggers;
    if (m_segment_size > 0 && m_segment_offset >= 0 && m_segment_offset < m_segment_size)
        for (int start = 0; start + m_segment_offset < m_depth; start += m_segment_size)
            marks.push_back(start + m_segment_offset);
    if (!marks.empty())
        log->set_data_trigger_position(marks.front());
    for (int s : marks)
        log->add_trigger_mark(s);
    for (int s : m_breaks)
        log->add_break_mark(s);
    return true;
}

SDR_DATA_LOG* CAPTURE_BUILDER::build(SDR_TX_SESSION* session, int entry) const
{
    SDR_TX_TRIGGER* trigger = session != nullptr ? session->get_trigger_at(entry) : nullptr;
    SDR_TX_SIGNAL_SET* set = session != nullptr ? session->get_signal_set_at(entry) : nullptr;
    if (trigger == nullptr || set == nullptr)
        return nullptr;
    for (const SIGNAL& s : m_signals) {
        const int first_trigger_row = trigger->get_node_count();
        const int first_data_row = set->get_node_count();
        const std::vector<std::string> names =
            s.group ? CAPTURE_BUILDER(0).bus(s.name, s.width, s.pattern).wire_names() : std::vector<std::string>{s.name};
        for (const std::string& name : names)
            if (trigger->insert(name.c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false) < 0)
                return nullptr;
        if (!s.group)
            continue;
        // Grouped alike in both lists, then linked as the editor links its groups.
        const std::pair<SDR_TX_SIGNAL_NODES*, int> lists[] = {{trigger, first_trigger_row}, {set, first_data_row}};
        for (const auto& [list, first] : lists) {
            if (!list->group_node(first, first + s.width - 1, 0))
                return nullptr;
            list->set_group_node_name(first, s.name.c_str());
            list->set_node_group_display_type(first, s.type);
        }
        trigger->link_group_node(first_trigger_row, SDR_LINK_GROUP | SDR_LINK_ORDER | SDR_LINK_MNEMONICS | SDR_LINK_PROPERTIES);
    }
    if (m_depth == 0 || m_depth >= 64)
        set->set_sample_depth(m_depth);
    if (!session->create_new_log(entry))
        return nullptr;
    SDR_DATA_LOG* log = session->get_log_at(entry);
    return fill(log) ? log : nullptr;
}

}  // namespace host_test
