#pragma once
// The captured data of one node group: one row per member, row i holding one byte (0 or 1)
// per sample; row 0 is the group's first member. A plain value made on the stack; the rows
// belong to the view's growable buffers and must outlive every value read from them.

// Widest bus a RURU_NUMBER holds.
constexpr int MAX_BUS_WIDTH = 1024;

struct RURU_BUS {
    unsigned char** m_items = nullptr;  // row pointers, one per member
    int m_nitems = 0;                   // number of members: the bus width in bits
};
