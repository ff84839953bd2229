// The RAM usage model of the simulated device: block counts by device family, and the blocks
// a sample buffer needs (see h/ice_ram_usage.h).

#include "ice_ram_usage.h"

#include "acf_assignment.h"
#include "dev_family.h"
#include "host_test.h"

#include "../core/host_internal.h"

#include <optional>

namespace {

// Indexed by block type, in the same small, medium, large order as the family totals.
constexpr long long BLOCK_BITS[3] = {512, 4096, 147456};

struct FAMILY_BLOCKS {
    DEV_FAMILY_ENUM family;
    int total[3];  // small, medium, large
};

constexpr FAMILY_BLOCKS FAMILY_TOTALS[] = {
    {DEV_FAMILY_ALPHA, {96, 48, 2}},    {DEV_FAMILY_BETA, {160, 64, 4}},
    {DEV_FAMILY_GAMMA, {0, 128, 0}},    {DEV_FAMILY_DELTA, {240, 96, 6}},
    {DEV_FAMILY_EPSILON, {320, 128, 8}}, {DEV_FAMILY_ZETA, {400, 160, 8}},
};

// Test overrides by type: used and total.
struct OVERRIDE {
    // An empty optional leaves the value init_usage() found, so an override of 0 stays distinct
    // from no override.
    std::optional<int> used[3];
    std::optional<int> total[3];
};

OVERRIDE& overrides()
{
    // Built on first use and never deleted, so it can be reached during static initialisation and
    // at exit.
    static OVERRIDE* s_overrides = new OVERRIDE;
    return *s_overrides;
}

// The initialiser runs for its side effect: it registers a hook that empties the overrides on a
// reset.
[[maybe_unused]] const bool s_registered = [] {
    host_internal::add_reset_hook([] { overrides() = OVERRIDE(); });
    return true;
}();

// An accepted type is used directly as an index into three-element arrays, so the enum values from
// small to large must stay 0 to 2.
bool valid_type(int type)
{
    return type >= ICE_RAM_SMALL && type <= ICE_RAM_LARGE;
}

}  // namespace

ICE_RAM_USAGE_GUI::ICE_RAM_USAGE_GUI() = default;
ICE_RAM_USAGE_GUI::~ICE_RAM_USAGE_GUI() = default;

// Fills the counts in layers: defaults, then the family's totals, then the overrides, which win.
// The result tells whether a project is open, not whether its family was found; an unlisted family
// keeps NO_TOTAL. Overrides are read only here, so a later set_ram_blocks() shows after the next
// call.
bool ICE_RAM_USAGE_GUI::init_usage()
{
    for (int t = 0; t < 3; ++t) {
        m_used[t] = 0;
        m_total[t] = NO_TOTAL;
    }
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    const bool open = acf != nullptr && acf->is_project_open();
    if (open) {
        ACF_MGR_INPUT_PARAMETERS params;
        params.set_variable_type(283);
        const ACF_ASSIGNMENT* family = acf->get_global_assignment_ptr(params);
        const DEV_FAMILY_ENUM e = family != nullptr ? dstr_get_dev_family_enum_by_string(family->get_value())
                                                    : DEV_FAMILY_UNKNOWN;
        for (const FAMILY_BLOCKS& row : FAMILY_TOTALS)
            if (row.family == e)
                for (int t = 0; t < 3; ++t)
                    m_total[t] = row.total[t];
    }
    const OVERRIDE& o = overrides();
    for (int t = 0; t < 3; ++t) {
        if (o.used[t])
            m_used[t] = *o.used[t];
        if (o.total[t])
            m_total[t] = *o.total[t];
    }
    return open;
}

int ICE_RAM_USAGE_GUI::get_used_blocks(int type) const
{
    if (!valid_type(type)) {
        host_test::contract_warning("ICE_RAM_USAGE_GUI::get_used_blocks: bad type");
        return 0;
    }
    return m_used[type];
}

int ICE_RAM_USAGE_GUI::get_total_blocks(int type) const
{
    if (!valid_type(type)) {
        host_test::contract_warning("ICE_RAM_USAGE_GUI::get_total_blocks: bad type");
        return 0;
    }
    return m_total[type];
}

// Rounds the bits up to whole blocks, and returns -1 if they don't fit. For 36 x 1024 = 36864 bits
// that is 72 small, 9 medium or 1 large, so ICE_RAM_AUTO picks large if one is free. The choice is
// written back to type; on failure type is unchanged.
int ICE_RAM_USAGE_GUI::num_mem_blocks_used(int width, int depth, ICE_RAM_TYPE& type) const
{
    // The cast comes before the multiplication, so the product is formed in long long rather than
    // int.
    const long long bits = (long long)width * depth;
    if (width <= 0 || depth <= 0)
        return -1;
    auto blocks_of = [&](int t) -> long long {
        const long long n = (bits + BLOCK_BITS[t] - 1) / BLOCK_BITS[t];
        // With NO_TOTAL there is no limit to check; a total of 0 refuses any positive need.
        if (m_total[t] != NO_TOTAL && n > (long long)m_total[t] - m_used[t])
            return -1;
        return n;
    };
    if (type == ICE_RAM_AUTO) {
        long long best = -1;
        int best_type = -1;
        for (int t = 0; t < 3; ++t) {
            const long long n = blocks_of(t);
            // The strict comparison keeps the earlier type on a tie: 512 bits need one block of
            // each type, and small wins if it has room.
            if (n >= 0 && (best < 0 || n < best)) {
                best = n;
                best_type = t;
            }
        }
        if (best < 0)
            return -1;
        type = ICE_RAM_TYPE(best_type);
        return int(best);
    }
    if (!valid_type(type)) {
        host_test::contract_warning("ICE_RAM_USAGE_GUI::num_mem_blocks_used: bad type");
        return -1;
    }
    const long long n = blocks_of(type);
    return n > 0x7FFFFFFF ? -1 : int(n);
}

namespace host_test {

void set_ram_blocks(int type, int used, int total)
{
    if (!valid_type(type)) {
        contract_warning("host_test::set_ram_blocks: bad type");
        return;
    }
    overrides().used[type] = used;
    overrides().total[type] = total;
}

}  // namespace host_test
