/*
 * Answers what a named node of a design reads at a given cycle. A name resolves to an index into
 * the model's nodes, each a slice of one declaration, and the answer is shifted out of that
 * declaration's value. The free functions use the open design on each call, while NODE_VALUES
 * holds one model and post-fitting database so that its indexes stay valid. For long runs
 * NODE_WORDS groups single-bit nodes by declaration, computes each group's declaration once per
 * read and packs the bits 64 cycles to a word.
 */
#include "design_values.h"

#include "design_state.h"
#include "hdb_database.h"

#include <algorithm>

namespace host_design {

namespace {

// The model node a name stands for, or -1.
int resolve(const DESIGN_MODEL* m, const HDB_DATABASE* post, const std::string& name)
{
    if (m == nullptr)
        return -1;
    // Model paths leave out the top instance: with top "chip", "chip|ctrl|count" is looked up as
    // "ctrl|count".
    std::string path = name;
    const std::string prefix = m->top + "|";
    if (path.compare(0, prefix.size(), prefix) == 0)
        path = path.substr(prefix.size());
    const int node = m->find_node(path);
    if (node >= 0)
        return node;
    // A name the index lacks may come from fitting, so the database is asked for its origin. An
    // origin equal to path has just failed the lookup above.
    if (post != nullptr) {
        const std::string origin = post->origin_of(path);
        if (!origin.empty() && origin != path)
            return m->find_node(origin);
    }
    return -1;
}

int resolve(const std::string& name)
{
    return resolve(model(), database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING).get(), name);
}

// Gives -1 for a node wider than one bit. Offsets from 128 up return 0 before the shift, since
// shifting a U128 by its full width or more is undefined.
int single_bit(const DESIGN_MODEL& m, int node, std::int64_t t)
{
    const NODE_REF& ref = m.nodes[std::size_t(node)];
    if (ref.width != 1)
        return -1;
    if (ref.offset >= 128)
        return 0;
    return int((decl_value(m, ref.decl, t) >> ref.offset) & 1u);
}

// ORs bit `shift` of values[0 .. count-1] into words, 64 values a word.
void or_bits(const std::uint64_t* values, int shift, std::size_t count, std::uint64_t* words)
{
    // k is a multiple of 64 here, so each pass fills one word: 130 values take passes of 64, 64
    // and 2, and value 70 lands in bit 6 of words[1].
    for (std::size_t k = 0; k < count;) {
        const std::size_t n = std::min<std::size_t>(64, count - k);
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < n; ++i)
            word |= ((values[k + i] >> shift) & 1u) << i;
        words[k / 64] |= word;
        k += n;
    }
}

// Transposes a 64 x 64 bit matrix in place: bit j of a[i] becomes bit i of a[j].
void transpose64(std::uint64_t a[64])
{
    // Swaps ever smaller blocks, 32 x 32 down to 1 x 1. m marks the low j bits of every 2j, and k
    // visits the rows with bit j clear, trading their upper half-blocks for the lower ones of row
    // k | j.
    std::uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
    }
}

}  // namespace

int node_width(const std::string& name)
{
    const int node = resolve(name);
    return node < 0 ? -1 : model()->nodes[std::size_t(node)].width;
}

int node_bit(const std::string& name, std::int64_t t)
{
    const int node = resolve(name);
    return node < 0 ? -1 : single_bit(*model(), node, t);
}

bool node_value(const std::string& name, std::int64_t t, std::vector<bool>* bits)
{
    const int node = resolve(name);
    if (node < 0 || bits == nullptr)
        return false;
    const NODE_REF& ref = model()->nodes[std::size_t(node)];
    const U128 whole = decl_value(*model(), ref.decl, t);
    // Bits past 127 keep this false: with offset 120 and width 16, entries 0 to 7 are read and 8
    // to 15 stay false.
    bits->assign(std::size_t(ref.width), false);
    for (int i = 0; i < ref.width && ref.offset + i < 128; ++i)
        (*bits)[std::size_t(i)] = ((whole >> (ref.offset + i)) & 1u) != 0;
    return true;
}

NODE_VALUES NODE_VALUES::current()
{
    NODE_VALUES values;
    values.m_model = shared_model();
    values.m_post = database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
    return values;
}

int NODE_VALUES::find(const std::string& name) const
{
    return resolve(m_model.get(), m_post.get(), name);
}

int NODE_VALUES::width(int node) const
{
    if (!m_model || node < 0 || std::size_t(node) >= m_model->nodes.size())
        return -1;
    return m_model->nodes[std::size_t(node)].width;
}

int NODE_VALUES::bit(int node, std::int64_t t) const
{
    if (width(node) < 0)
        return -1;
    return single_bit(*m_model, node, t);
}

NODE_WORDS::NODE_WORDS(const NODE_VALUES& values, const std::vector<int>& nodes)
    : m_values(values), m_count(nodes.size())
{
    const DESIGN_MODEL* m = values.m_model.get();
    if (m == nullptr)
        return;
    std::vector<int> group_of_decl(m->decls.size(), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (values.width(nodes[i]) != 1)
            continue;
        const NODE_REF& ref = m->nodes[std::size_t(nodes[i])];
        if (ref.offset >= 128 || ref.decl < 0 || std::size_t(ref.decl) >= m->decls.size())
            continue;  // reads 0
        int& group = group_of_decl[std::size_t(ref.decl)];
        if (group < 0) {
            group = int(m_groups.size());
            m_groups.push_back({ref.decl, m->decls[std::size_t(ref.decl)].width() > 64, {}});
        }
        // i is the place in the caller's list, so a node listed twice gets both its outputs
        // filled.
        m_groups[std::size_t(group)].members.push_back({i, ref.offset});
    }
}

void NODE_WORDS::read(std::int64_t from, std::size_t count, const std::vector<std::uint64_t*>& words)
{
    const std::size_t word_count = (count + 63) / 64;
    // or_bits only adds ones, and nodes left out of the groups get no later write, so both rely on
    // the words being cleared first.
    for (std::size_t i = 0; i < m_count && i < words.size(); ++i)
        std::fill(words[i], words[i] + word_count, std::uint64_t(0));
    if (count == 0 || !m_values.m_model)
        return;
    const DESIGN_MODEL& m = *m_values.m_model;
    m_buffer.resize(count);
    m_low.resize(count);
    for (const GROUP& group : m_groups) {
        decl_values(m, group.decl, from, count, m_buffer.data());
        for (std::size_t k = 0; k < count; ++k)
            m_low[k] = std::uint64_t(m_buffer[k]);
        if (group.wide) {
            m_high.resize(count);
            for (std::size_t k = 0; k < count; ++k)
                m_high[k] = std::uint64_t(m_buffer[k] >> 64);
        }
        if (group.members.size() >= 4) {
            // Many bits of one declaration: 64 cycles of it turned on their side at once give
            // every bit's word.
            std::uint64_t block[64];
            for (std::size_t first = 0; first < count; first += 64) {
                const std::size_t n = std::min<std::size_t>(64, count - first);
                for (const bool high : {false, true}) {
                    // m_high is not filled for this group and may still hold another's values.
                    if (high && !group.wide)
                        break;
                    const std::uint64_t* source = high ? m_high.data() : m_low.data();
                    std::copy(source + first, source + first + n, block);
                    // A short last block is padded so that bits past count stay 0.
                    std::fill(block + n, block + 64, std::uint64_t(0));
                    transpose64(block);
                    // block[b] now holds bit b of the declaration over these cycles, the earliest
                    // in bit 0; a member at offset 70 is taken from block[6] in the high pass.
                    for (const MEMBER& member : group.members)
                        if (member.index < words.size() && (member.offset >= 64) == high)
                            words[member.index][first / 64] = block[member.offset % 64];
                }
            }
            continue;
        }
        for (const MEMBER& member : group.members) {
            if (member.index >= words.size())
                continue;
            if (member.offset < 64)
                or_bits(m_low.data(), member.offset, count, words[member.index]);
            else if (group.wide)
                or_bits(m_high.data(), member.offset - 64, count, words[member.index]);
        }
    }
}

}  // namespace host_design
