#pragma once
// Host RAM usage model: the memory blocks of the project's device that the design uses
// already, the device's totals, and the blocks a sample buffer of a width and depth needs.
//
// Decisions of the stand-in's model:
// - Bits per block: small (Pebble) 512, medium (Brook) 4096, large (Lake) 147456.
// - num_mem_blocks_used(w, d, t) = ceil(w*d / bits(t)); -1 ("does not fit") when w*d is not
//   positive, or when the buffer needs more blocks of the type than the device has free
//   (total - used). ICE_RAM_AUTO picks the fitting type with the fewest blocks (the smaller
//   type on a tie) and writes it back; with no fitting type it answers -1 and leaves the type.
// - Totals come from a small table by the project's device family; 0x7FFFFFFF where the model
//   has no total (an unknown family, or no project).
// - init_usage() reads the project: false without an open project (no blocks used then).
//   Tests can override the used and total counts (host_test::set_ram_blocks).

enum ICE_RAM_TYPE {
    ICE_RAM_SMALL = 0,
    ICE_RAM_MEDIUM = 1,
    ICE_RAM_LARGE = 2,
    ICE_RAM_AUTO = 6,
};

class ICE_RAM_USAGE_GUI {
public:
    static constexpr int NO_TOTAL = 0x7FFFFFFF;

    ICE_RAM_USAGE_GUI();
    ~ICE_RAM_USAGE_GUI();
    ICE_RAM_USAGE_GUI(const ICE_RAM_USAGE_GUI&) = delete;
    ICE_RAM_USAGE_GUI& operator=(const ICE_RAM_USAGE_GUI&) = delete;

    bool init_usage();
    // Blocks of a type (0..2) the design uses already; 0 for another type.
    int get_used_blocks(int type) const;
    // The device's blocks of a type (0..2); NO_TOTAL when there is no total.
    int get_total_blocks(int type) const;
    int num_mem_blocks_used(int width, int depth, ICE_RAM_TYPE& type) const;

private:
    int m_used[3] = {0, 0, 0};
    int m_total[3] = {NO_TOTAL, NO_TOTAL, NO_TOTAL};
};
