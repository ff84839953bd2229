// The shared sample buffers of the view: single-node samples, their validity and the rows of
// a group. Grown on demand, released at unload.

#include "ruru_wave.h"

#include "ruru_bus.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Owners of the buffers; the statics the view reads point into them.
struct BUFFERS {
    std::unique_ptr<bool[]> wave;
    std::unique_ptr<bool[]> mask;
    std::unique_ptr<unsigned char[]> bus_data;
    std::unique_ptr<unsigned char*[]> bus_rows;
};

// A local static is built at first use, whatever the order in which other statics are initialised.
BUFFERS& buffers()
{
    static BUFFERS s_buffers;
    return s_buffers;
}

// Replaces the buffer when it is too small, without copying: old contents are lost and pointers
// from earlier calls dangle. A buffer that is large enough comes back with its old values.
bool* grow(std::unique_ptr<bool[]>* owner, bool** data, int* size, int depth)
{
    if (depth > *size || *data == nullptr) {
        // The size does not shrink, and a depth of 0 still yields one element.
        const int size_new = std::max({depth, *size, 1});
        owner->reset(new bool[std::size_t(size_new)]());
        *data = owner->get();
        *size = size_new;
    }
    return *data;
}

}  // namespace

bool* RURU_WAVE::s_data = nullptr;
int RURU_WAVE::s_max_sample_depth = 0;
bool* RURU_WAVE_MASK::s_data = nullptr;
int RURU_WAVE_MASK::s_max_sample_depth = 0;

unsigned char* RURU_BUS::s_data = nullptr;
unsigned char** RURU_BUS::s_return_array = nullptr;
// The s_max values are capacities; the s_last values describe the layout the row pointers
// currently follow.
long long RURU_BUS::s_max_data_size = 0;
int RURU_BUS::s_max_array_size = 0;
int RURU_BUS::s_last_nitems = 0;
int RURU_BUS::s_last_sample_depth = 0;

bool* RURU_WAVE::reserve(int depth)
{
    return grow(&buffers().wave, &s_data, &s_max_sample_depth, depth);
}

bool* RURU_WAVE_MASK::reserve(int depth)
{
    return grow(&buffers().mask, &s_data, &s_max_sample_depth, depth);
}

// Hands out nitems rows of at least depth bytes in one shared block, growing the block and the row
// table separately.
RURU_BUS RURU_BUS::lay_out(int nitems, int depth)
{
    nitems = std::max(nitems, 0);
    depth = std::max(depth, 0);
    bool moved = false;
    const long long size = static_cast<long long>(nitems) * depth;
    if (size > s_max_data_size || s_data == nullptr) {
        const long long size_new = std::max({size, s_max_data_size, 1LL});
        buffers().bus_data.reset(new unsigned char[std::size_t(size_new)]());
        s_data = buffers().bus_data.get();
        s_max_data_size = size_new;
        moved = true;
    }
    if (nitems > s_max_array_size || s_return_array == nullptr) {
        const int count = std::max({nitems, s_max_array_size, 1});
        buffers().bus_rows.reset(new unsigned char*[std::size_t(count)]());
        s_return_array = buffers().bus_rows.get();
        s_max_array_size = count;
        moved = true;
    }
    // A new block invalidates the row pointers, so moved forces a fresh layout even for a smaller
    // request.
    if (moved || nitems > s_last_nitems || depth > s_last_sample_depth) {
        // Rows one depth apart; the layout stays while it is deep and wide enough.
        const int stride = std::max(depth, s_last_sample_depth);
        const int rows = std::max(nitems, s_last_nitems);
        // Keeping the old extent may not fit. After 8 rows of 3 in 24 bytes, 2 rows of 10 would
        // need 8 x 10 = 80, so just the 2 requested rows are laid out.
        if (static_cast<long long>(stride) * rows <= s_max_data_size) {
            for (int i = 0; i < rows; ++i)
                s_return_array[i] = s_data + std::size_t(i) * std::size_t(stride);
            s_last_sample_depth = stride;
            s_last_nitems = rows;
        } else {
            for (int i = 0; i < nitems; ++i)
                s_return_array[i] = s_data + std::size_t(i) * std::size_t(depth);
            s_last_sample_depth = depth;
            s_last_nitems = nitems;
        }
    }
    // The result points into the shared row table, so a later call can change the rows beneath it.
    RURU_BUS bus;
    bus.m_items = s_return_array;
    bus.m_nitems = nitems;
    return bus;
}
