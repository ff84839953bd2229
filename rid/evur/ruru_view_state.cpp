// What the view keeps in the setup (column widths, and per instance the scroll positions of
// both tabs and the Data tab's zoom) and what it derives from the project: the device
// family's RAM type flags that the signal configuration form reads.

#include "ruru_view.h"

#include "acf_assignment.h"
#include "dev_family.h"
#include "ruru_assert.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QScrollBar>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

constexpr int FAMILY_VARIABLE_TYPE = 283;

struct SCROLL_NAMES {
    const char* vertical;
    const char* horizontal;
};
constexpr SCROLL_NAMES SETUP_NAMES = {"setup vertical scroll position", "setup horizontal scroll position"};
constexpr SCROLL_NAMES DATA_NAMES = {"data vertical scroll position", "data horizontal scroll position"};

const char* const ZOOM_LEVEL_NUMERATOR = "zoom level numerator";
const char* const ZOOM_LEVEL_DENOMINATOR = "zoom level denominator";
const char* const ZOOM_OFFSET_NUMERATOR = "zoom offset numerator";
const char* const ZOOM_OFFSET_DENOMINATOR = "zoom offset denominator";

// The RAM type flags of a device family.
struct FAMILY_FLAGS {
    bool family_flag;
    bool hide_ram_type;
    bool hide_brook_creek_ram_type;
};
constexpr FAMILY_FLAGS NO_FAMILY = {false, true, false};
constexpr FAMILY_FLAGS NO_PROJECT = {false, false, false};

struct FAMILY_ROW {
    int family;
    FAMILY_FLAGS flags;
};
constexpr FAMILY_ROW FAMILY_TABLE[] = {
    {15, {true, true, false}},
    {38, {false, false, true}},
    {6, {false, false, false}},
    {10, {false, false, false}},
    {27, {false, false, false}},
    {29, {false, false, false}},
    {41, {false, false, false}},
    {42, {false, false, false}},
    {45, {false, false, false}},
    {46, {false, false, false}},
    {51, {false, false, false}},
};
constexpr FAMILY_FLAGS OTHER_FAMILY = {false, true, false};

FAMILY_FLAGS flags_of_family(int family)
{
    for (const FAMILY_ROW& row : FAMILY_TABLE) {
        if (row.family == family)
            return row.flags;
    }
    return OTHER_FAMILY;
}

}  // namespace

bool RURU_VIEW::save_column_widths()
{
    SDR_TX_SESSION* sdr_tx_session = m_tx_manager->get_tx_session();
    if (!RURU_CHECK(sdr_tx_session != NULL, SOURCE))
        return false;
    return sdr_tx_session->set_global_data("column width", m_column_widths, STORED_COLUMN_COUNT);
}

bool RURU_VIEW::save_scroll_pos()
{
    SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr)
        return false;
    const bool setup = m_tx_manager->is_setup_mode();
    const SCROLL_NAMES& names = setup ? SETUP_NAMES : DATA_NAMES;
    instance->set_position_data(names.vertical, get_scroll_pos(Qt::Vertical));
    instance->set_position_data(names.horizontal, get_scroll_pos(Qt::Horizontal));
    if (!setup) {
        instance->set_position_data(ZOOM_LEVEL_NUMERATOR, m_zoom_level.get_numerator());
        instance->set_position_data(ZOOM_LEVEL_DENOMINATOR, m_zoom_level.get_denominator());
        instance->set_position_data(ZOOM_OFFSET_NUMERATOR, m_fudge_factor.get_numerator());
        instance->set_position_data(ZOOM_OFFSET_DENOMINATOR, m_fudge_factor.get_denominator());
    }
    return true;
}

bool RURU_VIEW::load_scroll_pos()
{
    SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr)
        return true;
    const bool setup = m_tx_manager->is_setup_mode();
    if (!setup) {
        // A pair that is no number (denominator 0, or a level of 0 or less, as an edited
        // file may hold) reads as absent: the fraction keeps its initial value.
        m_zoom_level.set_double_or_initial(instance->get_position_data(ZOOM_LEVEL_NUMERATOR),
                                           instance->get_position_data(ZOOM_LEVEL_DENOMINATOR), true);
        m_fudge_factor.set_double_or_initial(instance->get_position_data(ZOOM_OFFSET_NUMERATOR),
                                             instance->get_position_data(ZOOM_OFFSET_DENOMINATOR), false);
    }
    const SCROLL_NAMES& names = setup ? SETUP_NAMES : DATA_NAMES;
    const struct {
        QScrollBar* bar;
        const char* name;
    } bars[] = {{m_vertical_scroll_bar, names.vertical}, {m_horizontal_scroll_bar, names.horizontal}};
    for (const auto& b : bars) {
        // An absent position (-1) is the top or left; the next relayout sets the real range
        // and keeps the value inside it.
        const int position = std::max(instance->get_position_data(b.name), 0);
        b.bar->hide();
        b.bar->setMinimum(0);
        b.bar->setMaximum(position);
        b.bar->setPageStep(1);
        b.bar->setValue(position);
    }
    return true;
}

void RURU_VIEW::on_settings_changed()
{
    const FAMILY_FLAGS old = {m_family_flag, m_hide_ram_type, m_hide_brook_creek_ram_type};
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    if (!RURU_CHECK(acf_mgr != NULL, SOURCE))
        return;

    FAMILY_FLAGS flags = NO_PROJECT;
    if (acf_mgr->is_project_open()) {
        // A lock another client holds does not keep the view from reading; it is not ours
        // to release.
        bool locked_here = false;
        if (!acf_mgr->is_read_locked() && !acf_mgr->is_write_locked())
            locked_here = acf_mgr->read_lock(true, true, true);
        if (!acf_mgr->is_read_locked() && !acf_mgr->is_write_locked())
            return;
        ACF_MGR_INPUT_PARAMETERS params;
        params.set_variable_type(FAMILY_VARIABLE_TYPE);
        const ACF_ASSIGNMENT* assignment = acf_mgr->get_global_assignment_ptr(params);
        int family = 0;
        if (assignment != nullptr)
            family = dstr_get_dev_family_enum_by_string(assignment->get_value(false));
        if (locked_here)
            acf_mgr->read_unlock();
        flags = assignment != nullptr ? flags_of_family(family) : NO_FAMILY;
    }

    m_family_flag = flags.family_flag;
    m_hide_ram_type = flags.hide_ram_type;
    m_hide_brook_creek_ram_type = flags.hide_brook_creek_ram_type;
    if (m_family_flag != old.family_flag)
        m_tx_manager->update_all_views(nullptr, 0x20000005);
    else if (m_hide_ram_type != old.hide_ram_type || m_hide_brook_creek_ram_type != old.hide_brook_creek_ram_type)
        m_tx_manager->update_all_views(nullptr, 0x20000004);
}
