#pragma once
// Values of the loaded design's nodes, for the simulated acquisition. t counts cycles of the
// sample clock from 0; before cycle 0 every node reads 0.
//
// A name is what a node list holds: the short path in the pre-synthesis or the post-fitting
// database (a post-fitting rename leads to the node it renames), optionally with the top name
// in front. Bus members, rows of 2-D buses and whole buses are all nodes.

#include <cstdint>
#include <string>
#include <vector>

namespace host_design {

// Number of bits; -1 when the name is no node of the loaded design.
int node_width(const std::string& name);
// A single-bit node's value, 0 or 1; -1 when unknown or wider than one bit.
int node_bit(const std::string& name, std::int64_t t);
// A single-bit node's values at cycles from to from + count - 1, one a byte (0 or 1), into
// bits; false when unknown or wider than one bit.
bool node_bits(const std::string& name, std::int64_t from, std::size_t count, std::vector<unsigned char>* bits);
// Every bit, LSB first; false when unknown.
bool node_value(const std::string& name, std::int64_t t, std::vector<bool>* bits);

}  // namespace host_design
