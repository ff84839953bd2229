#pragma once
// The captured data of one node group: one row per member, row i holding one byte (0 or 1)
// per sample; row 0 is the group's first member. A plain value made on the stack; the rows
// belong to the view's growable buffers and must outlive every value read from them.

// Widest bus a RURU_NUMBER holds.
constexpr int MAX_BUS_WIDTH = 1024;

struct RURU_BUS {
    unsigned char** m_items = nullptr;  // row pointers, one per member
    int m_nitems = 0;                   // number of members: the bus width in bits

    // The module-wide rows the view reads groups into: s_data holds s_max_data_size bytes,
    // s_return_array s_max_array_size row pointers (member i at i x depth). Both only grow
    // (zero-filled) and are never shrunk; the pointers are laid out again whenever more
    // members or a deeper capture than the last layout are asked for, or a buffer moved.
    static unsigned char* s_data;
    static unsigned char** s_return_array;
    static long long s_max_data_size;
    static int s_max_array_size;
    static int s_last_nitems;
    static int s_last_sample_depth;

    // Rows for nitems members of depth samples each, in the shared buffers.
    static RURU_BUS lay_out(int nitems, int depth);
};
