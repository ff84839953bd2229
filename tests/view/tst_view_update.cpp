// The view's refresh from update hints and the Basic/Advanced selectors of the trigger levels.

#include "view_fixture.h"

#include "host_test.h"
#include "msg_base.h"
#include "ruru_log_widget.h"
#include "ruru_util.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Drives on_update with hint values, and the trigger level selectors with index changes, then
// reads back the selection, zoom, time bars, selector states and setup. The view follows the
// manager: a test changes the setup through the manager and lets a relayout or hint carry it to
// the selectors, or changes a selector and looks for the edit in the manager. open_conditional has
// to come before set_advanced, which needs a setup to edit. Hints raised by the preparation are
// taken before the step under test, so that a later take_hints reports that step alone.
class ViewUpdateTest : public ViewFixture {
protected:
    // sq="1" gives the selector of level -3 besides those of levels 0 to levels - 1, so
    // open_conditional(2) puts three on the grid: -3, 0 and 1.
    void open_conditional(int levels)
    {
        SETUP_INSTANCE instance;
        instance.trigger_attrs = "levels=\"" + std::to_string(levels) + "\" sq=\"1\" flow=\"0\"";
        open(instance);
        show_tab(1);
    }
    void set_advanced(std::initializer_list<int> levels)
    {
        // The levels change inside one action, so the setup takes them as a single edit however
        // many are listed.
        manager()->begin_action(-1);
        for (int level : levels)
            manager()->set_advanced_trigger(level, true);
        manager()->end_action(RURU_CHECK, -1);
        relayout();
        // Taken after the relayout, so that neither the edit nor the refilling of the selectors
        // shows up in what a test checks later.
        take_hints();
    }
};

// The two flags are separate outcomes. A rebuild expects refreshed to be false, because the lock
// selector then keeps its old index.
struct HINT_CASE {
    const char* what;
    int hint;
    bool rebuilt;    // selection, zoom and time bars cleared
    bool refreshed;  // selectors brought into line with the setup
};

class ViewHintTest : public ViewUpdateTest, public ::testing::WithParamInterface<HINT_CASE> {};

// Each row starts from state that a rebuild would clear (a selection, zoom 4, one time bar) and
// from a lock selector that is out of date, so what on_update did can be told from what changed
// and what stayed.
TEST_P(ViewHintTest, ActsOnlyOnItsOwnBits)
{
    const HINT_CASE& c = GetParam();
    open_conditional(2);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    relayout();
    take_hints();
    QComboBox* lock = view()->get_lock_mode_combo();
    // Index 0 goes with ALLOW_ALL here. An index of 1 after the update can therefore come only
    // from the refresh having read ALLOW_TRIGGER.
    ASSERT_EQ(lock->currentIndex(), 0);
    ASSERT_TRUE(lock->isEnabled());

    view()->select_all_items(true);
    view()->set_zoom_level(4);
    ASSERT_TRUE(view()->insert_timebar(10));
    // Changed without a hint: only a refresh shows it.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);

    view()->on_update(nullptr, c.hint);

    EXPECT_EQ(view()->is_item_selected(0), !c.rebuilt);
    EXPECT_EQ(double(view()->get_zoom_level()), c.rebuilt ? 1.0 : 4.0);
    EXPECT_EQ(view()->get_timebar_count(), c.rebuilt ? 0 : 1);
    EXPECT_EQ(lock->currentIndex(), c.refreshed ? 1 : 0);
    // A rebuild leaves the lock selector disabled, while a refresh for an edit leaves it enabled
    // and moves its index.
    EXPECT_EQ(lock->isEnabled(), !c.rebuilt);
}

// Bit 0x1 must be set for the view to act, so 0x30000000 does nothing. With it, 0x20000000
// refreshes the selectors and 0x10000000 rebuilds; 0x40000001 has neither and does nothing. When
// both are set, as in 0x30000001, the rebuild wins.
const HINT_CASE HINT_CASES[] = {
    {"NoViewBit", 0x30000000, false, false},
    {"NotEdited", 0x40000001, false, false},
    {"Edited", 0x20000001, false, true},
    {"EditedWithoutRelayout", 0x20800001, false, true},
    {"Rebuild", 0x10000001, true, false},
    {"RebuildWinsOverEdited", 0x30000001, true, false},
};
// GoogleTest appends the returned text to the test name, so each what must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(View, ViewHintTest, ::testing::ValuesIn(HINT_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewUpdateTest, NoRelayoutBitLeavesTheLayoutAlone)
{
    open_conditional(2);
    QScrollBar* bar = view()->get_horizontal_scroll_bar();
    // Every column fits in the view: the relayout hides the bar.
    ASSERT_TRUE(bar->isHidden());
    // Shown by hand against the layout, the bar tells whether a relayout ran: the two hints below
    // differ only in 0x00800000, and the one without that bit hides the bar again.
    bar->show();
    view()->on_update(nullptr, 0x20800001);
    EXPECT_FALSE(bar->isHidden());
    view()->on_update(nullptr, 0x20000001);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ViewUpdateTest, TabSwitchClearsTheSelection)
{
    open_conditional(1);
    view()->select_all_items(true);
    // The selection survives a relayout, so its loss below is due to the tab switch.
    relayout();
    EXPECT_TRUE(view()->is_item_selected(1));
    show_tab(0);
    EXPECT_FALSE(view()->is_item_selected(1));
    // Outside the Setup tab the selectors are hidden.
    EXPECT_TRUE(view()->get_lock_mode_combo()->isHidden());
    for (int level = -3; level <= 9; ++level)
        EXPECT_TRUE(view()->get_advanced_trigger_combo(level)->isHidden()) << level;
}

TEST_F(ViewUpdateTest, RefreshWithoutSetupChangesNothing)
{
    close_frame();
    open_frame();
    view()->set_zoom_level(4);
    // The same hint resets the zoom to 1 in the RebuildWinsOverEdited row; without a setup the
    // zoom of 4 has to stay.
    view()->on_update(nullptr, 0x30000001);
    EXPECT_EQ(double(view()->get_zoom_level()), 4.0);
    // The selection follows the node list: without a setup there is no row to select.
    view()->select_all_items(true);
    EXPECT_FALSE(view()->is_item_selected(0));
    EXPECT_EQ(view()->get_selection_count(), 0);
}

// enabled speaks for the level selectors only. The lock selector is checked against acquiring
// instead.
struct SELECTOR_CASE {
    const char* what;
    const char* trigger_attrs;
    RURU_LOCK_MODE lock;
    bool acquiring;
    std::vector<int> shown;  // levels whose selector stands
    bool enabled;
};

class ViewSelectorTest : public ViewUpdateTest, public ::testing::WithParamInterface<SELECTOR_CASE> {};

TEST_P(ViewSelectorTest, ShowsTheLevelsOfTheSetupEditableOnlyWhenUnlockedAndIdle)
{
    const SELECTOR_CASE& c = GetParam();
    SETUP_INSTANCE instance;
    instance.trigger_attrs = c.trigger_attrs;
    open(instance);
    show_tab(1);
    manager()->set_lock_mode(c.lock, false);
    if (c.acquiring)
        manager()->set_instance_acq_state(-1, 0x2000);
    relayout();

    // Goes through all 13 levels that have a selector, -3 to 9, so a selector shown by mistake
    // fails as well as a missing one.
    for (int level = -3; level <= 9; ++level) {
        QComboBox* combo = view()->get_advanced_trigger_combo(level);
        const bool shown = std::find(c.shown.begin(), c.shown.end(), level) != c.shown.end();
        EXPECT_EQ(!combo->isHidden(), shown) << level;
        if (shown) {
            EXPECT_EQ(combo->isEnabled(), c.enabled) << level;
            // No level was made advanced, so each selector shown must read Basic, index 0.
            EXPECT_EQ(combo->currentIndex(), 0) << level;
        }
    }
    // The trigger lock disables the level selectors but not the lock selector itself, so the mode
    // can still be changed; an acquisition disables both.
    EXPECT_EQ(view()->get_lock_mode_combo()->isEnabled(), !c.acquiring);
    // Filling the selectors is no edit.
    EXPECT_TRUE(take_hints().empty());
    // Ends the acquisition state set above before the test finishes.
    manager()->set_instance_acq_state(-1, 0);
}

// Levels n stands for selectors 0 to n - 1, and sq adds to them: 0 nothing, 1 level -3, 2 levels
// -2 and -1. So levels="3" sq="1" shows -3, 0, 1 and 2.
const SELECTOR_CASE SELECTOR_CASES[] = {
    {"Continuous", "levels=\"2\" sq=\"0\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_ALL, false, {0, 1}, true},
    {"Conditional", "levels=\"3\" sq=\"1\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_ALL, false, {-3, 0, 1, 2}, true},
    {"StartStop", "levels=\"1\" sq=\"2\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_ALL, false, {-2, -1, 0}, true},
    {"TenLevels", "levels=\"10\" sq=\"1\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_ALL, false,
     {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
    {"TriggerLock", "levels=\"2\" sq=\"1\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_TRIGGER, false, {-3, 0, 1}, false},
    {"Acquiring", "levels=\"2\" sq=\"2\" flow=\"0\"", RURU_LOCK_MODE_ALLOW_ALL, true, {-2, -1, 0, 1}, false},
};
INSTANTIATE_TEST_SUITE_P(View, ViewSelectorTest, ::testing::ValuesIn(SELECTOR_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewUpdateTest, SelectorsShowWhichLevelsAreAdvanced)
{
    open_conditional(3);
    set_advanced({-3, 1});
    for (int level = -3; level <= 2; ++level) {
        // With sq="1" these two levels have no selector on the grid, so their index says nothing.
        if (level == -2 || level == -1)
            continue;
        EXPECT_EQ(view()->get_advanced_trigger_combo(level)->currentIndex(), level == -3 || level == 1 ? 1 : 0)
            << level;
    }
    // The refresh's own changes reach no setter.
    EXPECT_TRUE(manager()->is_advanced_trigger(1, -1));
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ViewUpdateTest, AdvancedOnALevelMakesItsTabActiveInOneStep)
{
    open_conditional(3);
    set_advanced({-3, 0});
    ASSERT_FALSE(manager()->is_advanced_trigger(1, -1));

    // The index change alone must carry the whole edit: nothing else here calls the manager before
    // the checks.
    view()->get_advanced_trigger_combo(2)->setCurrentIndex(1);

    EXPECT_TRUE(manager()->is_advanced_trigger(2, -1));
    // Data, Setup, then the tabs of levels -3 and 0 come before level 2's.
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 4);
    EXPECT_TRUE(RURU_ACTION::m_action_done);
    const std::vector<unsigned> hints = take_hints();
    // Looks for this one hint among those raised and leaves open what else was sent and in which
    // order.
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000040u), hints.end());
}

TEST_F(ViewUpdateTest, BasicAgainLeavesTheActiveTab)
{
    open_conditional(2);
    set_advanced({0});
    // Level 0 is the only advanced one, so its tab follows Data (0) and Setup (1) as number 2.
    // Going back to Basic must not rewrite that stored number.
    manager()->set_int_state(-1, "active tab", 2);
    view()->get_advanced_trigger_combo(0)->setCurrentIndex(0);
    EXPECT_FALSE(manager()->is_advanced_trigger(0, -1));
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 2);
}

TEST_F(ViewUpdateTest, SelectorChangeIsIgnoredWhileBlocked)
{
    open_conditional(2);
    {
        // The block lives in its own scope, so it covers the selector change and is gone before
        // the checks.
        const RURU_BLOCK block;
        view()->get_advanced_trigger_combo(1)->setCurrentIndex(1);
    }
    EXPECT_FALSE(manager()->is_advanced_trigger(1, -1));
    EXPECT_TRUE(take_hints().empty());
}

// lumi_0's only trigger deleted in the Data Log pane (Yes to the question): none of the
// Basic/Advanced selectors of its header stays on the grid, and none that a stray event
// reaches edits the setup left without the trigger.
TEST_F(ViewUpdateTest, ATriggerDeletedLeavesNoSelectorOfItsHeader)
{
    open_conditional(2);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    set_advanced({-3});
    // isVisible is true only when every parent is shown too, so the window has to be up before the
    // selectors are counted.
    view()->window()->show();
    process();
    std::vector<QComboBox*> selectors;
    // The item text picks out the Basic/Advanced selectors. The pointers are kept and used after
    // the deletion, so the view must hide these widgets, not destroy them.
    for (QComboBox* combo : view()->findChildren<QComboBox*>())
        if (combo->findText(QStringLiteral("Advanced")) >= 0)
            selectors.push_back(combo);
    ASSERT_EQ(std::count_if(selectors.begin(), selectors.end(), [](QComboBox* c) { return c->isVisible(); }), 3);

    RURU_LOG_WIDGET* log = nullptr;
    for (RURU_LOG_WIDGET* pane : m_frame->findChildren<RURU_LOG_WIDGET*>())
        if (pane->get_instance() == 0)
            log = pane;
    ASSERT_NE(log, nullptr);
    QStandardItem* trigger = log->get_model()->item(0);
    // Walks down by text, set_1 and then trig_1 below it. A name that is not found leaves trigger
    // null, which ends the search and fails the assertion.
    for (const char* text : {"set_1", "trig_1"}) {
        QStandardItem* next = nullptr;
        for (int row = 0; trigger != nullptr && row < trigger->rowCount(); ++row)
            if (trigger->child(row)->text() == QLatin1String(text))
                next = trigger->child(row);
        trigger = next;
    }
    ASSERT_NE(trigger, nullptr);
    log->get_tree()->selectionModel()->select(trigger->index(), QItemSelectionModel::ClearAndSelect);
    log->get_tree()->setFocus();
    // The answer is queued first because the question comes up while the action runs.
    host_test::push_answers({MSG_BASE::MSG_YES});
    manager()->get_action(107)->trigger();
    process();
    ASSERT_EQ(manager()->get_trigger(), nullptr);

    // Written out after the deletion, so the comparison at the end sees only what the stray
    // selector changes do.
    const std::string text = host_test::canonical_text(manager()->get_tx_session());
    for (QComboBox* combo : selectors) {
        EXPECT_FALSE(combo->isVisible()) << combo->currentText().toStdString();
        // Flips 0 to 1 and 1 to 0. Setting the index a combo box already has would send no signal
        // and prove nothing.
        combo->setCurrentIndex(1 - combo->currentIndex());
    }
    process();
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), text);
}

}  // namespace
