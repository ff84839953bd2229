/*
 * Works out what the sample buffers of the listed instances cost on the project's device and turns
 * it into table texts and header labels. read_input gathers the family, the RAM usage model's
 * counts and a row of figures per instance; the constructor asks the same model for block counts.
 * Instances with a fixed RAM type are placed first, the automatic ones in a second pass that
 * overwrites their texts. The used counts run through both passes, so the header labels are built
 * last.
 */
#include "ruru_resource_estimate.h"

#include "acf_assignment.h"
#include "dev_family.h"
#include "ice_ram_usage.h"
#include "ruru_assert.h"
#include "ruru_tx_manager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

const char* const SOURCE = "rid/evur/ruru_instance_widget";

// The project assignment that names the device family.
constexpr int FAMILY_VARIABLE_TYPE = 283;

// Families whose memory is counted by each instance's RAM type; every other family counts
// all memory as medium blocks.
constexpr int SPLIT_FAMILIES[] = {6, 10, 27, 29, 38, 41, 42, 45, 46, 51};

// Instance RAM types (get_corvane_ram_type).
constexpr int RAM_AUTO = 0;
// Medium is 1 and small is 2 here, while the block arrays run small, medium, large: a RAM type
// must not serve as an array index.
constexpr int RAM_MEDIUM = 1;
constexpr int RAM_SMALL = 2;
constexpr int RAM_LARGE = 3;

// The block columns are reached as SMALL + t with t from 0 to 2, so these three must stay adjacent
// and in the order of the used, total and blocks arrays.
enum { CELLS, BITS, SMALL, MEDIUM, LARGE };

struct FAMILY {
    DEV_FAMILY_ENUM family = DEV_FAMILY_ENUM(0);
    bool found = false;
    bool project_open = false;
};

FAMILY read_family()
{
    FAMILY result;
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    if (!RURU_CHECK(acf_mgr != NULL, SOURCE) || !acf_mgr->is_project_open())
        return result;
    result.project_open = true;
    // A lock is taken only when the manager reports neither a read nor a write lock, and the
    // result is kept, so that the unlock below never releases a lock held before the call.
    const bool lock = !acf_mgr->is_read_locked() && !acf_mgr->is_write_locked();
    const bool locked = lock && acf_mgr->read_lock(true, true, true);
    ACF_MGR_INPUT_PARAMETERS params;
    params.set_variable_type(FAMILY_VARIABLE_TYPE);
    if (const ACF_ASSIGNMENT* assignment = acf_mgr->get_global_assignment_ptr(params)) {
        result.family = dstr_get_dev_family_enum_by_string(assignment->get_value(false));
        result.found = true;
    }
    if (locked)
        acf_mgr->read_unlock();
    return result;
}

// Without an open project or a family assignment the answer is true: the instance's own RAM type
// decides then, not the medium-only count.
bool counts_by_ram_type(const FAMILY& family)
{
    if (!family.project_open || !family.found)
        return true;
    return std::find(std::begin(SPLIT_FAMILIES), std::end(SPLIT_FAMILIES), int(family.family))
           != std::end(SPLIT_FAMILIES);
}

QString blocks_text(std::int64_t blocks)
{
    return QStringLiteral("%1 blocks").arg(blocks);
}

// The width of an instance's buffer: its memory bits over its depth, 1 without a depth. The
// model is never asked about a width of 0: without memory bits the buffer needs no blocks,
// and a few bits over a deeper buffer still take one bit of width.
int buffer_width(int bits, int depth)
{
    if (depth <= 0)
        return 1;
    if (bits <= 0)
        return 0;
    // 8192 bits over a depth of 1024 give a width of 8; 100 bits over 1024 divide to 0 and are
    // raised to 1.
    return std::max(bits / depth, 1);
}

}  // namespace

// A new field that affects the figures has to be compared here as well, or two inputs differing in
// it alone would pass as equal and a table would keep its old texts.
bool RURU_RESOURCE_ESTIMATE::INPUT::operator==(const INPUT& o) const
{
    return family == o.family && family_found == o.family_found && project_open == o.project_open
           && model_ok == o.model_ok && std::equal(std::begin(used), std::end(used), std::begin(o.used))
           && std::equal(std::begin(total), std::end(total), std::begin(o.total)) && rows == o.rows;
}

RURU_RESOURCE_ESTIMATE::INPUT RURU_RESOURCE_ESTIMATE::read_input(RURU_TX_MANAGER* manager,
                                                                 const QVector<int>& instances)
{
    INPUT input;
    const FAMILY family = read_family();
    input.family = family.family;
    input.family_found = family.found;
    input.project_open = family.project_open;
    input.model = std::make_shared<ICE_RAM_USAGE_GUI>();
    input.model_ok = input.model->init_usage();
    for (int t = 0; t < 3; ++t) {
        input.used[t] = input.model->get_used_blocks(t);
        input.total[t] = input.model->get_total_blocks(t);
    }
    input.rows.reserve(instances.size());
    for (int instance : instances) {
        INPUT::ROW row{instance, manager->get_le_usage(instance, family.family), manager->get_esb_usage(instance),
                       0, manager->get_corvane_ram_type(instance)};
        manager->get_sample_depth(&row.depth, instance);
        input.rows.append(row);
    }
    return input;
}

RURU_RESOURCE_ESTIMATE::RURU_RESOURCE_ESTIMATE(RURU_TX_MANAGER* manager, const QVector<int>& instances)
    : RURU_RESOURCE_ESTIMATE(read_input(manager, instances))
{
}

RURU_RESOURCE_ESTIMATE::RURU_RESOURCE_ESTIMATE(const INPUT& input)
{
    FAMILY family;
    family.family = input.family;
    family.found = input.family_found;
    family.project_open = input.project_open;
    const bool split = counts_by_ram_type(family);

    ICE_RAM_USAGE_GUI* model = input.model.get();
    const bool model_ok = input.model_ok;
    std::int64_t used[3];
    std::int64_t total[3];
    for (int t = 0; t < 3; ++t) {
        used[t] = input.used[t];
        total[t] = input.total[t];
    }
    std::int64_t total_cells = 0;
    std::int64_t total_bits = 0;
    bool any_auto = false;

    auto blocks_of = [&](int width, int depth, ICE_RAM_TYPE type) -> std::int64_t {
        if (width == 0)
            return 0;
        return model->num_mem_blocks_used(width, depth, type);
    };

    for (const INPUT::ROW& row : input.rows) {
        const std::int64_t cells = row.cells;
        const std::int64_t bits = row.bits;
        total_cells += cells;
        total_bits += bits;
        m_columns[CELLS] << QStringLiteral("%1 cells").arg(cells);
        m_columns[BITS] << QStringLiteral("%1 bits").arg(bits);

        const int depth = row.depth;
        const int width = buffer_width(int(bits), depth);
        std::int64_t blocks[3] = {0, 0, 0};
        if (split) {
            switch (row.ram_type) {
            case RAM_SMALL: blocks[0] = blocks_of(width, depth, ICE_RAM_SMALL); break;
            case RAM_MEDIUM: blocks[1] = blocks_of(width, depth, ICE_RAM_MEDIUM); break;
            case RAM_LARGE: blocks[2] = blocks_of(width, depth, ICE_RAM_LARGE); break;
            // The row keeps its three zero counts for now: the texts appended below are
            // placeholders that the second pass replaces.
            case RAM_AUTO: any_auto = true; break;
            default: break;
            }
        } else {
            blocks[1] = blocks_of(width, depth, ICE_RAM_MEDIUM);
        }
        // Every answer counts, -1 for a buffer that does not fit too: a used count that goes
        // below 0 turns the block headers to "NA".
        for (int t = 0; t < 3; ++t)
            used[t] += blocks[t];
        // Such a row still gets one text in each block column, because the second pass and
        // get_text find a row by its index.
        if (blocks[0] < 0 || blocks[1] < 0 || blocks[2] < 0) {
            for (int t = 0; t < 3; ++t)
                m_columns[SMALL + t] << QStringLiteral("NA");
            continue;
        }
        // used[t] already includes this row and the fixed rows above it, so the row order decides
        // which one is told it can't fit: with 10 in total and 8 used, a row of 2 still fits and a
        // following row of 1 does not.
        for (int t = 0; t < 3; ++t)
            m_columns[SMALL + t] << (total[t] >= used[t] ? blocks_text(blocks[t])
                                                         : QStringLiteral("Can't fit %1 blocks").arg(blocks[t]));
    }

    // Auto instances: the model places the buffer in the type it likes best, halving what
    // does not fit and placing the rest the same way.
    if (any_auto && split) {
        for (int row = 0; row < input.rows.size(); ++row) {
            if (input.rows[row].ram_type != RAM_AUTO)
                continue;
            const int depth = input.rows[row].depth;
            const int width = buffer_width(int(input.rows[row].bits), depth);
            std::int64_t added[3] = {0, 0, 0};
            bool placed = true;
            // Suppose a width of 36 does not fit but 18 does: 36 is halved to 18, its blocks are
            // added, and the remaining 18 are tried in the next round. A width of 0 skips the loop
            // and ends as 0 blocks of each type.
            for (int remaining = width; remaining > 0;) {
                int tried = remaining;
                ICE_RAM_TYPE type = ICE_RAM_AUTO;
                int blocks = model->num_mem_blocks_used(tried, depth, type);
                // Halving ends at width 0: nothing that narrow is ever asked for.
                while (blocks == -1 && tried > 1) {
                    tried /= 2;
                    blocks = model->num_mem_blocks_used(tried, depth, type);
                }
                if (blocks < 0) {
                    placed = false;
                    break;
                }
                // The model reports the type it chose through the argument; only small, medium and
                // large have a slot in added.
                if (type >= ICE_RAM_SMALL && type <= ICE_RAM_LARGE)
                    added[type] += blocks;
                remaining -= tried;
            }
            // Blocks found for part of the width are dropped with added, so a buffer that can't be
            // placed whole leaves the used counts unchanged.
            if (!placed) {
                const QString text = family.project_open && model_ok ? QStringLiteral("Can't fit") : QStringLiteral("NA");
                for (int t = 0; t < 3; ++t)
                    m_columns[SMALL + t][row] = text;
                continue;
            }
            for (int t = 0; t < 3; ++t) {
                used[t] += added[t];
                m_columns[SMALL + t][row] = blocks_text(added[t]);
            }
        }
    }

    m_header_labels << QStringLiteral("Instance") << QStringLiteral("Status")
                    << QStringLiteral("LEs: %1").arg(total_cells) << QStringLiteral("Memory: %1").arg(total_bits);
    const char* const names[3] = {"Small", "Medium", "Large"};
    const bool counted = family.project_open && used[0] >= 0 && used[1] >= 0 && used[2] >= 0;
    // One missing total is enough to show all three labels without totals, as in "Small: 5" rather
    // than "Small: 5/40".
    const bool no_total = total[0] == ICE_RAM_USAGE_GUI::NO_TOTAL || total[1] == ICE_RAM_USAGE_GUI::NO_TOTAL
                          || total[2] == ICE_RAM_USAGE_GUI::NO_TOTAL;
    for (int t = 0; t < 3; ++t) {
        const QString name = QLatin1String(names[t]);
        if (!counted)
            m_header_labels << name + QStringLiteral(": NA");
        else if (no_total)
            m_header_labels << QStringLiteral("%1: %2").arg(name).arg(used[t]);
        else
            m_header_labels << QStringLiteral("%1: %2/%3").arg(name).arg(used[t]).arg(total[t]);
    }
}
