// The pane layout: instance tabs and their pages, the reaction to hints, grouped splitters,
// the shared view and the window layout kept with the setup.

#include "frame_fixture.h"

#include "afcq_action.h"
#include "ruru_container_widget.h"
#include "ruru_instance_widget.h"
#include "ruru_jtag_widget.h"
#include "ruru_splitter.h"
#include "ruru_util.h"
#include "ruru_view.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSplitterHandle>
#include <QTest>

namespace {

// Runs the window's pane layout through a real frame: each test begins with a fresh setup, builds
// or changes instances through the manager, then calls the layout directly or acts through its
// tabs, splitters and actions. Results are read back from the widgets, from the values kept in the
// manager and from the hints sent. Pages are rebuilt along the way, so widget pointers taken
// before a rebuild have to be fetched again. The helpers address the current instance with -1, so
// what they return follows the last instance switch.
class LayoutTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(m_frame->new_file());
        // Pending events run before the hints are taken, so hints raised by the new setup do not
        // turn up later in a test that compares the whole list.
        process();
        take_hints();
    }
    QAction* action(int id) const { return manager()->get_action(id); }
    SDR_TX_TRIGGER* trigger() const { return manager()->get_trigger_nodes(-1); }
    QTabWidget* instance_tabs() const { return layout()->get_instance_tab_widget(); }
    void show_frame()
    {
        m_frame->resize(1100, 800);
        m_frame->show();
        process();
    }
    // The splitter of a group inside an instance's page.
    RURU_SPLITTER* splitter_of(int tab, int group) const
    {
        // The tab number is a position in the instance tab bar, not an instance index; the two
        // part once a power-up entry exists. findChildren() searches descendants only, so the page
        // itself, which can be the splitter wanted, is tried separately below. A group found
        // nowhere gives nullptr.
        for (RURU_SPLITTER* s : instance_tabs()->widget(tab)->findChildren<RURU_SPLITTER*>())
            if (s->get_group() == group)
                return s;
        if (auto* page = qobject_cast<RURU_SPLITTER*>(instance_tabs()->widget(tab)); page && page->get_group() == group)
            return page;
        return nullptr;
    }
    // Drags a splitter's handle by dx, dy as the user would.
    static void drag_handle(QSplitter* splitter, int index, int dx, int dy)
    {
        // Handle 1 lies between panes 0 and 1; Qt keeps handle 0 hidden, so it cannot be dragged.
        QSplitterHandle* handle = splitter->handle(index);
        const QPoint from = handle->rect().center();
        // Mouse events are sent because QSplitter::setSizes() does not emit splitterMoved, as a
        // drag by the user does. The points are relative to the handle, so dx and dy are distances
        // from its centre.
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, from + QPoint(dx, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, dy));
    }
};

TEST_F(LayoutTest, PowerUpTriggerSharesItsOwnersTab)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    ASSERT_TRUE(manager()->add_instance());  // entries: lumi_0, its power-up trigger, lumi_1
    // Selected after the entries are complete: enabling the trigger puts it at index 1, right
    // behind its owner, and lumi_1 ends up at index 2.
    manager()->set_instance(1);
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    layout()->update_instance_tabs();

    ASSERT_EQ(instance_tabs()->count(), 2);
    EXPECT_EQ(instance_tabs()->currentIndex(), 0);
    QWidget* page = instance_tabs()->widget(0);
    EXPECT_EQ(page->palette().color(QPalette::Window), RURU_POWERUP_BRUSH.color());
    EXPECT_EQ(page->property("instance index").toInt(), 0);
    // Three entries share two tabs, so tab position and instance index differ here: tab 1 stands
    // for entry 2. The page's property gives the index to use with the manager.
    EXPECT_EQ(instance_tabs()->widget(1)->property("instance index").toInt(), 2);
    // Icon 150 marks the current instance's tab and 149 the others. Comparing cache keys works
    // only while afcq_get_icon() returns icons that share one data block for the same id.
    EXPECT_EQ(instance_tabs()->tabIcon(0).cacheKey(), afcq_get_icon(150).cacheKey());
    EXPECT_EQ(instance_tabs()->tabIcon(1).cacheKey(), afcq_get_icon(149).cacheKey());
    // The power-up trigger's mode is its owner's tab.
    EXPECT_EQ(tabs(1), tabs(0));
    EXPECT_EQ(tabs(-1), tabs(0));
}

// One arrangement of trigger conditions and the tabs it must give. In these cases a
// storage-qualifier condition shows up as its index minus 3: the stop condition, index 2, gives
// level -1 and index 0 gives -3. Trigger levels keep their zero-based index, while the tab text
// counts from one, so level 1 reads "Advanced Trigger 2".
struct TabCase {
    const char* name;
    SDR_DATA_STORAGE_QUALIFIER_TYPE sq;
    int sq_advanced;       // storage-qualifier index made advanced, or -1
    int level_advanced;    // trigger level made advanced, or -1
    bool state_based;
    QStringList texts;
    QList<int> levels;     // "trigger level" of the advanced pages
};

TEST_F(LayoutTest, AdvancedTabsByLevelThenTheFlowTab)
{
    const TabCase cases[] = {
        {"stop and level 2", SDR_SQTYPE_START_STOP, 2, 1, true,
         {"Data", "Setup", "Stop", "Advanced Trigger 2", "State-Based Trigger Flow"}, {-1, 1}},
        {"storage qualifier", SDR_SQTYPE_CONDITIONAL, 0, -1, false,
         {"Data", "Setup", "Storage Qualifier"}, {-3}},
        {"basic", SDR_SQTYPE_CONTINUOUS, -1, -1, false, {"Data", "Setup"}, {}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new setup for each case keeps advanced conditions and the stored tab of the previous
        // case out of this one.
        ASSERT_TRUE(m_frame->new_file());
        trigger()->set_trigger_level(3);
        trigger()->set_storage_qualifier_type(c.sq);
        if (c.sq_advanced >= 0)
            trigger()->set_storage_qualifier_level_basic_condition(c.sq_advanced, false);
        if (c.level_advanced >= 0)
            trigger()->set_trigger_level_basic_condition(c.level_advanced, false);
        trigger()->set_state_machine_flow_control(c.state_based);
        layout()->update_instance_tabs();
        EXPECT_EQ(tab_texts(tabs()), c.texts);
        QList<int> levels;
        // Data and Setup take positions 0 and 1, so the search starts at 2. The flow tab has no
        // "trigger level" property: the first case has five tabs but only two levels.
        for (int i = 2; i < tabs()->count(); ++i)
            if (tabs()->widget(i)->property("trigger level").isValid())
                levels << tabs()->widget(i)->property("trigger level").toInt();
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(tabs()->currentIndex(), 1);  // no stored tab: Setup
    }
}

TEST_F(LayoutTest, RebuildResetsAStoredTabOutsideTheTabs)
{
    trigger()->set_trigger_level(3);
    trigger()->set_storage_qualifier_type(SDR_SQTYPE_START_STOP);
    trigger()->set_storage_qualifier_level_basic_condition(2, false);
    trigger()->set_trigger_level_basic_condition(0, false);
    trigger()->set_state_machine_flow_control(true);
    manager()->set_int_state(-1, "active tab", 7);
    layout()->on_update(nullptr, 0x20000040);
    // Data, Setup, Stop, Advanced Trigger 1 and the flow tab make positions 0 to 4, so the stored
    // 7 is out of range. The rebuild falls back to Setup and also writes 1 over the stored value.
    ASSERT_EQ(tabs()->count(), 5);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 1);
    EXPECT_FALSE(has_hint(take_hints(), 0x60000002u));  // Setup: no tab-change handling

    // A valid stored tab other than Setup is made current as the user would.
    manager()->set_int_state(-1, "active tab", 4);
    layout()->on_update(nullptr, 0x10000040);
    EXPECT_EQ(tabs()->currentIndex(), 4);
    // Position 4 is the flow tab. Reaching state mode shows that the restored tab went through the
    // tab-change handling and was not merely made current.
    EXPECT_TRUE(manager()->is_state_mode());
    const std::vector<unsigned> hints = take_hints();
    EXPECT_TRUE(has_hint(hints, 0x60000002u));
    EXPECT_TRUE(has_hint(hints, 0x60000009u));
}

TEST_F(LayoutTest, AccessorsReportWhatTheyCannotFind)
{
    // The expected message is registered before the call that raises it. The setup has a single
    // instance, so index 5 has no entry in the map and the lookup returns nullptr.
    host_test::expect_internal_error("this->m_data_setup_tab_widget_map.contains(instance_index)");
    EXPECT_EQ(layout()->get_data_setup_tab_widget(5), nullptr);
    EXPECT_NE(layout()->get_hierarchy_widget(), nullptr);

    // No setup, no current instance: the tabs went with it and nothing is found.
    manager()->close_document();
    layout()->update_instance_tabs();
    EXPECT_EQ(layout()->get_data_setup_tab_widget(-1), nullptr);
    host_test::expect_internal_error("instance_index != -1");
    EXPECT_EQ(layout()->get_hierarchy_widget(), nullptr);
}

TEST_F(LayoutTest, DataReadyShowsTheDataTabUnlessAnotherWasChosen)
{
    ASSERT_EQ(tabs()->currentIndex(), 1);
    // The data hint does two things: it brings the Data tab forward and records 0 as the
    // instance's active tab.
    layout()->on_update(nullptr, 0x400040);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 0);

    // Choosing Setup while the instance acquires keeps the user there.
    manager()->set_instance_acq_state(-1, 0x4000);
    tabs()->setCurrentIndex(1);
    // The choice counts because the instance is acquiring. The same move to Setup on an idle
    // instance with a setup leaves is_tab_chosen() false, as TabChangesSendTheirHints checks.
    EXPECT_TRUE(layout()->is_tab_chosen());
    layout()->on_update(nullptr, 0x400040);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // The compile-status re-check hint ends the choice.
    layout()->on_update(nullptr, 0x4000040);
    EXPECT_FALSE(layout()->is_tab_chosen());
    manager()->set_instance_acq_state(-1, RURU_TX_MANAGER::IDLE_STATUS);
}

TEST_F(LayoutTest, PowerUpDataSelectsThePowerUpTrigger)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    manager()->set_instance(0);
    layout()->update_instance_tabs();
    // Drops the hints of the setup steps, so the 0x60000010 found below can only come from the
    // switch to the power-up entry.
    take_hints();
    layout()->on_update(nullptr, 0x2400040);
    EXPECT_EQ(manager()->get_current_instance(), 1);
    EXPECT_TRUE(has_hint(take_hints(), 0x60000010u));
    EXPECT_EQ(tabs()->currentIndex(), 0);

    // Data of the owner while its power-up trigger is current goes back to the owner.
    layout()->on_update(nullptr, 0x400040);
    EXPECT_EQ(manager()->get_current_instance(), 0);
}

// Power-up data moves to the current instance's power-up entry only when it has one; the
// Data tab is shown either way.
TEST_F(LayoutTest, PowerUpDataMovesOnlyToAnExistingPowerUpEntry)
{
    struct CASE {
        const char* what;
        int instances;
        int powerup_of;  // the instance whose power-up trigger is enabled, or -1
        int current;
        int current_after;
    };
    // A power-up entry sits directly behind its owner, so the entry after the current one has to
    // exist and be a power-up trigger. In the second case index 2 is past the end; in the third
    // the entry behind lumi_0 is lumi_1 and the power-up trigger, at index 2, belongs to lumi_1.
    // Only the last case moves, from 0 to 1.
    const CASE cases[] = {
        {"a single instance without one", 1, -1, 0, 0},
        {"the last instance without one", 2, -1, 1, 1},
        {"an instance followed by another's power-up entry", 2, 1, 0, 0},
        {"an instance with one", 2, 0, 0, 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_frame->new_file());
        // Counting starts at 1 because a new setup already holds one instance.
        for (int i = 1; i < c.instances; ++i)
            ASSERT_TRUE(manager()->add_instance());
        if (c.powerup_of != -1)
            ASSERT_TRUE(manager()->enable_powerup_trigger(c.powerup_of, true));
        manager()->set_instance(c.current);
        layout()->update_instance_tabs();
        // Setup has to be current first, or finding the Data tab afterwards would prove nothing.
        ASSERT_EQ(tabs()->currentIndex(), 1);
        take_hints();

        layout()->on_update(nullptr, 0x2400040);
        EXPECT_EQ(manager()->get_current_instance(), c.current_after);
        EXPECT_EQ(has_hint(take_hints(), 0x60000010u), c.current_after != c.current);
        EXPECT_EQ(tabs()->currentIndex(), 0);
        EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 0);
        // Queued work runs before the check so that a contract warning it raises is counted in
        // this case and not in the next.
        process();
        EXPECT_TRUE(host_test::contract_warnings().empty());
    }
}

TEST_F(LayoutTest, TabChangesSendTheirHints)
{
    ASSERT_TRUE(manager()->add_instance());
    layout()->update_instance_tabs();
    take_hints();

    // QTabWidget signals a change only when the index differs, so this relies on the added
    // instance's tab being current after the rebuild.
    instance_tabs()->setCurrentIndex(0);
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x60000017u});
    EXPECT_EQ(instance_tabs()->tabIcon(0).cacheKey(), afcq_get_icon(150).cacheKey());
    EXPECT_EQ(instance_tabs()->tabIcon(1).cacheKey(), afcq_get_icon(149).cacheKey());
    // No tab at all still tells the panes.
    QMetaObject::invokeMethod(layout(), "on_sel_change_instance_tab", Q_ARG(int, -1));
    // The -1 passed above is the index QTabWidget reports when its last tab goes. The panes still
    // get exactly one hint.
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x60000017u});

    // Setup of a setup: 0x24000004; of an empty one: 0x28000004 and the tab counts as chosen.
    tabs()->setCurrentIndex(0);
    take_hints();
    tabs()->setCurrentIndex(1);
    // The whole list is compared, so the order of the hints matters as well as their number. Going
    // to Data beforehand makes the return to Setup a real change.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x24000004u, 0x60000002u, 0x60000009u}));
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 1);
    EXPECT_FALSE(layout()->is_tab_chosen());
    tabs()->setCurrentIndex(0);
    // Closing the setup leaves its pages in place until the next rebuild, which is not asked for
    // here, so Setup can still be selected with no setup behind it.
    manager()->close_document();
    take_hints();
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x28000004u, 0x60000002u, 0x60000009u}));
    EXPECT_TRUE(layout()->is_tab_chosen());
}

TEST_F(LayoutTest, GroupedSplittersMoveTogetherAcrossTabsAndRebuilds)
{
    ASSERT_TRUE(manager()->add_instance());
    layout()->update_instance_tabs();
    show_frame();
    // Give both pages a geometry: each was current once.
    instance_tabs()->setCurrentIndex(0);
    instance_tabs()->setCurrentIndex(1);
    process();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Fetched in each round, since the rebuild at the end of the first round replaces the
        // pages and their splitters.
        RURU_SPLITTER* shown = splitter_of(1, 708);
        RURU_SPLITTER* other = splitter_of(0, 708);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(other, nullptr);
        // The panes are compared in pixels, which makes sense only for two splitters of the same
        // size.
        ASSERT_EQ(shown->size(), other->size());
        const QList<int> before = shown->sizes();
        // The handle goes 60 pixels to the left in the first round and 80 in the second. The check
        // that the sizes changed keeps a drag without effect from passing as two equal splitters.
        drag_handle(shown, 1, -60 - 20 * round, 0);
        ASSERT_NE(shown->sizes(), before);
        EXPECT_EQ(other->sizes(), shown->sizes());

        // The next round works on the pages of a rebuild.
        layout()->update_instance_tabs();
        instance_tabs()->setCurrentIndex(0);
        instance_tabs()->setCurrentIndex(1);
        process();
    }
}

TEST_F(LayoutTest, OnlyTheDraggedSplitterWritesItsLayoutValue)
{
    ASSERT_TRUE(manager()->add_instance());
    layout()->update_instance_tabs();
    show_frame();
    instance_tabs()->setCurrentIndex(0);
    instance_tabs()->setCurrentIndex(1);
    process();
    RURU_SPLITTER* shown = splitter_of(1, 778);
    RURU_SPLITTER* other = splitter_of(0, 778);
    ASSERT_NE(shown, nullptr);
    const int before = shown->sizes().at(0);
    drag_handle(shown, 1, 40, 0);
    const int pos = shown->handle(1)->x();
    EXPECT_NE(shown->sizes().at(0), before);
    // Read without an instance index: this width is one value for the whole setup, unlike "active
    // tab", which is kept for each instance.
    EXPECT_EQ(manager()->get_int_state("hierarchy widget width", -1), pos);
    EXPECT_EQ(other->handle(1)->x(), pos);
}

TEST_F(LayoutTest, RebuildingKeepsTheSharedViewAndShowsItAgain)
{
    show_frame();
    tabs()->setCurrentIndex(0);
    process();
    // A QPointer turns null when its object is deleted, so the test can ask after the rebuild
    // whether the view survived. A widget deletes its children, so the view has to leave the old
    // page before that page goes.
    QPointer<RURU_VIEW> view = layout()->get_view();
    ASSERT_TRUE(view->isVisible());
    ASSERT_NE(qobject_cast<RURU_CONTAINER_WIDGET*>(view->parentWidget()), nullptr);

    layout()->on_update(nullptr, 0x20000040);
    process();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.data(), layout()->get_view());
    auto* container = qobject_cast<RURU_CONTAINER_WIDGET*>(view->parentWidget());
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isVisible());
    EXPECT_TRUE(view->isVisible());
    // Being visible is not enough: the view must also sit inside the page now shown, not in one
    // left over from before.
    EXPECT_TRUE(instance_tabs()->currentWidget()->isAncestorOf(view));
}

// The window builds the pages of a setup as it opens it: the queued hints that announced the
// setup find them built and keep them, while a rebuild hint sent after they were built (or a
// call of the layout's own) builds them anew.
TEST_F(LayoutTest, PagesBuiltAsASetupOpensAreNotBuiltAgainByTheHintsThatAnnouncedIt)
{
    const QString file = write_setup("two.lmx", instance("lumi_0") + instance("lumi_1"));
    ASSERT_TRUE(m_frame->open_file(file));
    // The pages are already there before any event has run, and the pointers are taken at this
    // moment. Pages built again by the queued hints would turn them null in process().
    ASSERT_EQ(instance_tabs()->count(), 2);
    QPointer<QWidget> first = instance_tabs()->widget(0);
    QPointer<QWidget> second = instance_tabs()->widget(1);
    process();
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(instance_tabs()->widget(1), second.data());

    // This hint goes through the manager and its effect is checked after process(), whereas the
    // direct on_update() call further down has replaced the page by the time it returns.
    manager()->update_all_views(nullptr, 0x10000040);
    process();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(instance_tabs()->count(), 2);

    first = instance_tabs()->widget(0);
    layout()->on_update(nullptr, 0x10000040);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(instance_tabs()->count(), 2);
}

TEST_F(LayoutTest, AbsentLayoutValuesGiveTheDefaultLayout)
{
    m_frame->resize(1100, 800);
    m_frame->show();
    open(write_setup("plain.lmx", instance("lumi_0")));
    auto* top = qobject_cast<QSplitter*>(layout()->get_jtag_widget()->parentWidget());
    ASSERT_NE(top, nullptr);
    // 120 pixels unless the top row needs more.
    EXPECT_EQ(layout()->sizes().at(0), std::max(120, top->minimumSizeHint().height()));
    EXPECT_EQ(top->sizes().at(1), 398);
    // A setup without visibility values counts its panes as shown, so their actions start checked.
    for (int id : {592, 593, 596, 591, 589})
        EXPECT_TRUE(action(id)->isChecked()) << id;
    EXPECT_FALSE(layout()->get_jtag_widget()->is_sif_manager_visible());

    // A node pane of an advanced-trigger page is 258 pixels wide.
    open(write_setup("plain_advanced.lmx", instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"0\"",
                                                    "<level index=\"0\" basic=\"0\"/>")));
    // Level 0 is advanced, the storage qualifier basic and the flow off, so the tabs are Data,
    // Setup and Advanced Trigger 1, the last at position 2.
    tabs()->setCurrentIndex(2);
    process();
    RURU_SPLITTER* page = splitter_of(0, 1324);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->sizes().at(0), 258);
}

TEST_F(LayoutTest, LayoutValuesAreSavedWithTheSetupAndRestored)
{
    show_frame();
    const QString file = path("layout.lmx");
    auto* top = qobject_cast<QSplitter*>(layout()->get_jtag_widget()->parentWidget());
    action(591)->setChecked(false);
    action(596)->setChecked(false);
    layout()->get_jtag_widget()->on_sif_manager_toggle();
    process();
    top->setSizes({600, 450});
    layout()->setSizes({300, 450});
    process();
    ASSERT_TRUE(m_frame->save_file(file));
    // Read back from the splitters because QSplitter fits the sizes asked for to the room it has;
    // 600 and 450 need not be the final widths.
    const int jtag_width = top->sizes().at(1);
    const int top_height = layout()->sizes().at(0);

    // Another arrangement, then the file again.
    action(591)->setChecked(true);
    action(596)->setChecked(true);
    layout()->get_jtag_widget()->on_sif_manager_toggle();
    // Sizes and toggles now differ from the saved ones, so a match after opening the file cannot
    // be a leftover of the first arrangement.
    top->setSizes({800, 250});
    layout()->setSizes({250, 500});
    host_test::reset();
    open(file);
    EXPECT_FALSE(action(591)->isChecked());
    EXPECT_FALSE(action(596)->isChecked());
    EXPECT_TRUE(action(589)->isChecked());
    EXPECT_TRUE(layout()->get_jtag_widget()->is_sif_manager_visible());
    EXPECT_EQ(top->sizes().at(1), jtag_width);
    EXPECT_EQ(layout()->sizes().at(0), top_height);
    EXPECT_EQ(manager()->get_size_state("frame size", QSize()), m_frame->size());
}

// A stored window size is the window's minimum until the layout is restored: one beyond the
// screen (a damaged value) is cut to the screen's room, which is never below a usable window.
TEST_F(LayoutTest, AStoredWindowSizeIsBoundedByTheScreen)
{
    QScreen* screen = m_frame->screen() != nullptr ? m_frame->screen() : QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // expandedTo() takes the larger value in each direction: a free area of 1024 by 300 gives 1024
    // by 480.
    const QSize room = screen->availableGeometry().size().expandedTo(QSize(640, 480));
    struct Case {
        const char* stored;
        QSize minimum;
    };
    // Width and height are bounded separately: "50000 300" has its width cut to the screen's room
    // and keeps 300. Negative values become 0, which means no minimum.
    const Case cases[] = {
        {"500 400", QSize(500, 400)},
        {"0 0", QSize(0, 0)},
        {"-1 -1", QSize(0, 0)},
        {"50000 50000", room},
        {"2147483647 2147483647", room},
        {"50000 300", QSize(room.width(), 300)},
        {"300 2147483647", QSize(300, room.height())},
    };
    const QSize before = m_frame->size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString file = write_setup("sized.lmx", instance("lumi_0"), value("frame size", c.stored));
        ASSERT_TRUE(m_frame->open_file(file));
        // Checked before events run, because restoring the layout in process() puts the minimum
        // back to 0.
        EXPECT_EQ(m_frame->minimumSize(), c.minimum);
        process();
        EXPECT_EQ(m_frame->minimumSize(), QSize(0, 0));
        // The window may keep the size it had before the loop, which can exceed the room, so the
        // larger of the two is the limit.
        EXPECT_LE(m_frame->width(), std::max(room.width(), before.width()));
        EXPECT_LE(m_frame->height(), std::max(room.height(), before.height()));
    }
}

// A group stored without a display type lays out in the Data tab as a new group would.
TEST_F(LayoutTest, AGroupStoredWithoutADisplayTypeShowsInTheDataTab)
{
    std::string untyped = instance("lumi_0");
    // Each pass removes one attribute with its leading space, 10 characters in all, until none is
    // left. The length has to change together with the text searched for.
    for (std::size_t at = untyped.find(" gtype=\"5\""); at != std::string::npos; at = untyped.find(" gtype=\"5\""))
        untyped.erase(at, 10);
    show_frame();
    open(write_setup("untyped.lmx", untyped));
    tabs()->setCurrentIndex(0);
    process();
    ASSERT_TRUE(manager()->is_data_mode(-1));
    // repaint() paints at once instead of queuing an update, so the group has been drawn when its
    // type is asked for.
    layout()->get_view()->repaint();
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
    EXPECT_TRUE(manager()->get_node_group_display_type(1, &type));
    EXPECT_EQ(type, SDR_GTYPE_HEXADECIMAL);
    EXPECT_TRUE(host_test::internal_errors().empty());
}

struct PaneSizeCase {
    const char* value;  // the layout value a drag writes
    int group;          // of the dragged splitter
    int pane;           // index of the pane whose size the value keeps
    int tab;            // data/setup tab that shows the splitter
    QPoint drag;
};

// Also sizes below a pane's natural size, which a splitter would not take from a resize.
TEST_F(LayoutTest, DraggedPaneSizesComeBackWithTheSetup)
{
    m_frame->resize(1400, 1000);
    m_frame->show();
    open(write_setup("panes.lmx", instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"0\"",
                                           "<level index=\"0\" basic=\"0\"/>")));
    // The drag has to follow the splitter's direction: dy for the heights, dx for the widths. The
    // first case moves the handle 50 down, which shrinks pane 1 below it; the second moves it 90
    // left, which shrinks pane 0.
    const PaneSizeCase cases[] = {
        {"hierarchy widget height", 510, 1, 1, {0, 50}},
        {"hierarchy widget width", 778, 0, 1, {-90, 0}},
        {"advanced trigger node widget width", 1324, 0, 2, {70, 0}},
        {"advanced trigger node widget height", 1563, 0, 2, {0, -40}},
    };
    // The tab is shown and events run first, since a page that has not been laid out has no
    // dependable pane sizes.
    auto shown_splitter = [&](const PaneSizeCase& c) {
        tabs()->setCurrentIndex(c.tab);
        process();
        return splitter_of(0, c.group);
    };
    std::vector<int> dragged;
    for (const PaneSizeCase& c : cases) {
        SCOPED_TRACE(c.value);
        RURU_SPLITTER* splitter = shown_splitter(c);
        ASSERT_NE(splitter, nullptr);
        const int before = splitter->sizes().at(c.pane);
        drag_handle(splitter, 1, c.drag.x(), c.drag.y());
        process();
        // The size reached is recorded, not the distance asked for, as a pane's limits may stop
        // the handle early. The entries keep the order of the cases, which the loop after
        // reopening relies on.
        dragged.push_back(splitter->sizes().at(c.pane));
        EXPECT_NE(dragged.back(), before);
        EXPECT_NE(manager()->get_int_state(c.value, -1), -1);
    }
    const QString file = path("panes_saved.lmx");
    ASSERT_TRUE(m_frame->save_file(file));

    // A new setup has the natural sizes; the saved one brings the dragged ones back.
    ASSERT_TRUE(m_frame->new_file());
    process();
    open(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        RURU_SPLITTER* splitter = shown_splitter(cases[i]);
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->sizes().at(cases[i].pane), dragged[i]);
    }
}

TEST_F(LayoutTest, EachInstancesTabComesBackWithTheSetup)
{
    show_frame();
    open(write_setup("tabs.lmx", instance("lumi_0", "levels=\"1\" sq=\"0\" flow=\"1\"")
                                     + instance("lumi_1")));
    ASSERT_EQ(instance_tabs()->count(), 2);
    // tabs() follows the current instance, so each tab is chosen after switching to its instance.
    // lumi_0 comes last and is therefore the one the saved setup opens on; its flow tab is at
    // position 2, behind Data and Setup.
    instance_tabs()->setCurrentIndex(1);
    tabs()->setCurrentIndex(0);
    instance_tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(2);
    ASSERT_TRUE(manager()->is_state_mode());
    process();
    const QString file = path("tabs_saved.lmx");
    ASSERT_TRUE(m_frame->save_file(file));
    process();

    ASSERT_TRUE(m_frame->new_file());
    process();
    open(file);
    EXPECT_EQ(instance_tabs()->currentIndex(), 0);
    EXPECT_EQ(tabs(0)->currentIndex(), 2);
    EXPECT_EQ(tabs(1)->currentIndex(), 0);
    EXPECT_TRUE(manager()->is_state_mode());
}

TEST_F(LayoutTest, HidingBothLowerPanesHidesTheirSplitter)
{
    show_frame();
    RURU_SPLITTER* pane = splitter_of(0, 778);
    ASSERT_NE(pane, nullptr);
    // One pane off leaves the splitter for the other. It hides only when both are off, and turning
    // either one on is enough to show it again.
    action(591)->setChecked(false);
    EXPECT_TRUE(pane->isVisible());
    action(589)->setChecked(false);
    EXPECT_FALSE(pane->isVisible());
    action(589)->setChecked(true);
    EXPECT_TRUE(pane->isVisible());
}

struct JtagSizeCase {
    const char* size;  // stored "jtag widget size", width and height
    bool split_moved;  // the top row takes the stored height
    bool jtag_shown;
};

TEST_F(LayoutTest, StoredJtagSizeOfZeroLeavesTheSplitOrHidesThePane)
{
    show_frame();
    // Width and height act separately. A zero height leaves the split alone, a zero width hides
    // the pane while the height of 170 still applies, and with both set the pane is also 450 wide.
    const JtagSizeCase cases[] = {
        {"450 0", false, true},
        {"0 170", true, false},
        {"450 170", true, true},
    };
    for (const JtagSizeCase& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(m_frame->new_file());
        process();
        // The second case leaves the pane hidden, so it is shown again to give each case the same
        // start.
        layout()->get_jtag_widget()->show();
        // 140 is asked for so that the split differs from the stored 170; the height actually
        // reached is read back below.
        layout()->setSizes({140, 600});
        process();
        const int top_before = layout()->sizes().at(0);
        open(write_setup("jtag_size.lmx", instance("lumi_0"), value("jtag widget size", c.size)));
        EXPECT_EQ(layout()->sizes().at(0), c.split_moved ? 170 : top_before);
        EXPECT_EQ(layout()->get_jtag_widget()->isVisible(), c.jtag_shown);
        if (c.jtag_shown && c.split_moved) {
            auto* top = qobject_cast<QSplitter*>(layout()->get_jtag_widget()->parentWidget());
            EXPECT_EQ(top->sizes().at(1), 450);
        }
    }
}

TEST_F(LayoutTest, BothTopPanesOffHideTheTopRow)
{
    show_frame();
    open(write_setup("notop.lmx", instance("lumi_0"),
                     value("instance widget visible", "0") + value("jtag widget visible", "0")
                         + value("jtag widget size", "300 200")));
    QWidget* top = layout()->get_jtag_widget()->parentWidget();
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(action(592)->isChecked());
    EXPECT_FALSE(action(593)->isChecked());
    // With both panes off the whole row is hidden, and the stored height of 200 must not be
    // applied to it.
    EXPECT_NE(layout()->sizes().at(0), 200);  // not restored
}

}  // namespace

