#pragma once
// The module-wide sample buffers of single nodes: the samples of one node (RURU_WAVE, 0 low,
// non-zero high) and their validity (RURU_WAVE_MASK, 0 invalid), one byte per sample. They
// grow to the largest depth asked for (zero-filled) and are never shrunk; the view, its text
// listing and its bus-value search share them.

struct RURU_WAVE {
    static bool* s_data;
    static int s_max_sample_depth;
    // The buffer, holding at least depth samples.
    static bool* reserve(int depth);
};

struct RURU_WAVE_MASK {
    static bool* s_data;
    static int s_max_sample_depth;
    static bool* reserve(int depth);
};
