// The view's refresh from the manager's update hints, and the header selectors it keeps in
// step with the setup: the lock mode and the Basic/Advanced choice of each trigger level.

#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view.h"
#include "tst_test_mode.h"

#include <QSignalBlocker>

namespace {

constexpr AFCQ_ICON_ENUM ICON_LOCK_ALL = 165;
constexpr AFCQ_ICON_ENUM ICON_LOCK_LIMITED = 164;

constexpr int HINT_VIEW = 0x1;
constexpr int HINT_NO_RELAYOUT = 0x800000;
constexpr int HINT_REBUILD = 0x10000000;
constexpr int HINT_EDITED = 0x20000000;
constexpr int HINT_INSTANCE_CHANGED = 0x40000000;

}  // namespace

// ---- Header selectors ----

// Refilling must not reach the manager: the change slot would store the first item's mode.
// The item of the incremental-route lock also stands whenever it is the setup's mode, so the
// selector always shows the mode in force.
void RURU_VIEW::fill_lock_mode_combo()
{
    const QSignalBlocker blocker(&m_lock_mode_combo);
    m_lock_mode_combo.clear();
    m_lock_mode_combo.addItem(afcq_get_icon(ICON_LOCK_ALL), RURU_LOCK_MODE_ALLOW_ALL_STRING);
    const RURU_LOCK_MODE mode = m_tx_manager->get_lock_mode(false);
    const bool incremental = (m_tx_manager->is_incremental_route_available(-1)
                              && !m_tx_manager->is_incremental_compile())
                             || mode == RURU_LOCK_MODE_ALLOW_INCREMENTAL;
    if (incremental)
        m_lock_mode_combo.addItem(afcq_get_icon(ICON_LOCK_LIMITED), RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING);
    m_lock_mode_combo.addItem(afcq_get_icon(ICON_LOCK_LIMITED), RURU_LOCK_MODE_ALLOW_TRIGGER_STRING);
    int index = 0;
    if (mode != RURU_LOCK_MODE_ALLOW_ALL)
        index = !incremental ? 1 : (mode == RURU_LOCK_MODE_ALLOW_INCREMENTAL ? 1 : 2);
    m_lock_mode_combo.setCurrentIndex(index);
}

bool RURU_VIEW::has_advanced_trigger_level(int level)
{
    if (level < 0) {
        QString type;
        m_tx_manager->get_storage_qualifier_type(&type, -1);
        return type == QLatin1String(level == -3 ? "Conditional" : "Start/Stop");
    }
    int count = 0;
    m_tx_manager->get_trigger_level(&count, -1);
    return level < count;
}

// The caller holds RURU_BLOCK.
void RURU_VIEW::fill_advanced_trigger_combos()
{
    const bool editable = m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP);
    auto set_level = [&](int level, bool shown) {
        QComboBox& combo = m_advanced_trigger_combo[level + 3];
        if (!shown) {
            combo.hide();
            return;
        }
        combo.setCurrentIndex(m_tx_manager->is_advanced_trigger(level, -1) ? 1 : 0);
        combo.show();
        combo.setEnabled(editable && m_tx_manager->is_pattern_enabled(level));
    };

    for (int level = -3; level < ADVANCED_TRIGGER_COMBO_COUNT - 3; ++level)
        set_level(level, has_advanced_trigger_level(level));
}

void RURU_VIEW::on_sel_change_advanced_trigger_combo(const QString& text)
{
    if (RURU_BLOCK::m_blocked)
        return;
    auto* combo = qobject_cast<QComboBox*>(sender());
    // Not reachable from the user without a setup; a stray signal must not open an edit.
    if (combo == nullptr || m_tx_manager->is_empty())
        return;
    // Nor may a selector outlive its level (a trigger deleted under it) and edit another's.
    const int level = combo->property("trigger level").toInt() - 3;
    if (m_tx_manager->get_trigger() == nullptr || !has_advanced_trigger_level(level)) {
        combo->hide();
        return;
    }

    const RURU_ACTION action(m_tx_manager, RURU_EDIT_SETUP);
    const bool advanced = text == QLatin1String("Advanced");
    m_tx_manager->set_advanced_trigger(level, advanced);

    if (advanced) {
        // Tabs: Data, Setup, then one per advanced level in level order.
        int tab = 2;
        for (int l = -3; l < level; ++l)
            if (m_tx_manager->is_advanced_trigger(l, -1))
                ++tab;
        m_tx_manager->set_int_state(-1, "active tab", tab);
    }

    // In regression tests the tabs must stand before the step closes; otherwise the queued
    // broadcast reaches the panes after it.
    if (tst_is_regtest_mode())
        m_tx_manager->get_layout_widget()->on_update(nullptr, 0x20000040);
    else
        m_tx_manager->update_all_views(nullptr, 0x20000040);
}

// ---- Refresh ----

void RURU_VIEW::on_update(QObject*, int hint)
{
    if ((hint & HINT_VIEW) == 0 || m_tx_manager->is_empty())
        return;

    if (hint & HINT_REBUILD) {
        select_all_items(false);
        m_zoom_level = 1;
        reset_timebars();
        m_lock_mode_combo.setEnabled(false);
        // A trigger deleted in the Data Log pane leaves no header: its level selectors go now,
        // not at the next edit's refresh.
        if (!m_tx_manager->is_wizard_mode() && m_tx_manager->get_trigger() == nullptr)
            for (QComboBox& combo : m_advanced_trigger_combo)
                combo.hide();
        resizeEvent(nullptr);
        update();
        return;
    }
    if ((hint & HINT_EDITED) == 0)
        return;

    if (hint & HINT_INSTANCE_CHANGED) {
        load_timebars();
        load_scroll_pos();
    }
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, -1);
    if (depth == 0)
        reset_timebars();

    // Shared by every view of the process: the first refresh after a tab switch clears the
    // selection, whichever view it is.
    const bool setup_mode = m_tx_manager->is_setup_mode();
    static bool s_old_is_setup_mode = setup_mode;
    if (setup_mode != s_old_is_setup_mode) {
        s_old_is_setup_mode = setup_mode;
        select_all_items(false);
    }

    const bool acquiring = m_tx_manager->is_instance_acquiring(-1);
    const bool wizard = m_tx_manager->is_wizard_mode();

    if (!wizard) {
        if (!setup_mode) {
            m_lock_mode_combo.hide();
        } else {
            fill_lock_mode_combo();
            if (acquiring) {
                m_lock_mode_combo.setEnabled(false);
            } else if (m_tx_manager->is_veltor_generated()) {
                // Unblocked, so the manager applies this item's lock mode when it differs.
                m_lock_mode_combo.setCurrentIndex(1);
                m_lock_mode_combo.setEnabled(false);
            } else {
                m_lock_mode_combo.setEnabled(true);
            }
            m_lock_mode_combo.show();
        }

        if (!setup_mode) {
            for (QComboBox& combo : m_advanced_trigger_combo)
                combo.hide();
        } else {
            const RURU_BLOCK block;
            fill_advanced_trigger_combos();
        }
    }

    // The condition for incrementally routed nodes draws and writes its equation from
    // texts taken from the node list: keep them in step with every edit.
    if (!m_tx_manager->is_empty())
        m_tx_manager->update_advanced_trigger_pattern();
    reset_fudge_factor(false);

    show_timebar_buttons();

    // The sender lays the view out itself.
    if (hint & HINT_NO_RELAYOUT)
        return;
    resizeEvent(nullptr);
    update();
}
