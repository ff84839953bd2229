#pragma once
// Values of the loaded design's nodes, for the simulated acquisition. t counts cycles of the
// sample clock from 0; before cycle 0 every node reads 0.
//
// A name is what a node list holds: the short path in the pre-synthesis or the post-fitting
// database (a post-fitting rename leads to the node it renames), optionally with the top name
// in front. Bus members, rows of 2-D buses and whole buses are all nodes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host_design {

struct DESIGN_MODEL;
class HDB_DATABASE;

// Number of bits; -1 when the name is no node of the loaded design.
int node_width(const std::string& name);
// A single-bit node's value, 0 or 1; -1 when unknown or wider than one bit.
int node_bit(const std::string& name, std::int64_t t);
// Every bit, LSB first; false when unknown.
bool node_value(const std::string& name, std::int64_t t, std::vector<bool>* bits);

// The loaded design's values as a reader beside the GUI thread sees them. Taken on the GUI
// thread, it keeps the model and the post-fitting renames of that moment, whatever loads or
// compiles later; a copy may then be read on any one thread.
class NODE_VALUES {
public:
    // No design: knows no node.
    NODE_VALUES() = default;
    // The design loaded now (GUI thread).
    static NODE_VALUES current();

    // The node a name stands for; -1 when the design has none.
    int find(const std::string& name) const;
    // Number of bits; -1 for no node.
    int width(int node) const;
    // A single-bit node's value, 0 or 1; -1 for no node or a wider one.
    int bit(int node, std::int64_t t) const;
private:
    friend class NODE_WORDS;
    std::shared_ptr<const DESIGN_MODEL> m_model;
    std::shared_ptr<const HDB_DATABASE> m_post;
};

// Single-bit nodes read together over runs of consecutive cycles, 64 cycles a word. Nodes of
// one declaration share its values, so a bus's bits cost about one node.
class NODE_WORDS {
public:
    NODE_WORDS(const NODE_VALUES& values, const std::vector<int>& nodes);
    // The values at the cycles from .. from + count - 1: bit k of words[i][k / 64] is node i's
    // at cycle from + k; each words[i] holds (count + 63) / 64 words. A node the design lacks,
    // or a wider one, reads 0.
    void read(std::int64_t from, std::size_t count, const std::vector<std::uint64_t*>& words);

private:
    struct MEMBER {
        std::size_t index;
        int offset;
    };
    struct GROUP {
        int decl;
        bool wide;  // bits above 63
        std::vector<MEMBER> members;
    };
    const NODE_VALUES& m_values;
    std::size_t m_count;
    std::vector<GROUP> m_groups;
    std::vector<unsigned __int128> m_buffer;
    std::vector<std::uint64_t> m_low;
    std::vector<std::uint64_t> m_high;
};

}  // namespace host_design
