// The instance manager pane: its table with power-up rows, the overall status line, the
// actions each selection enables, and the instance commands.

#include "instance_fixture.h"

#include "afcq_action.h"
#include "ruru_jtag_widget.h"
#include "ruru_log_widget.h"
#include "ruru_util.h"
#include "timers_due.h"

#include <QImage>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include <functional>

namespace {

// Drives the instance manager pane of a real frame window through its table, actions and slots,
// and compares what it shows with the state the manager and session hold. Tests change that state,
// let the pane catch up through refresh() or process(), and then read cells, icons, status text,
// enabled actions and the hints sent out. Two numberings run side by side: table rows count
// instances only, while manager entries also count each power-up trigger, directly after its
// owner. With a trigger on the first of two instances, row 1 is therefore entry 2. The simulated
// host behind host_test supplies the chain and the answers to questions, which have to be queued
// before the step that asks.
class InstancePaneTest : public InstanceFixture {
protected:
    void SetUp() override
    {
        // Only the example is opened here, with no cable chosen, so a test that needs a usable
        // device calls set_chain() or make_ready() itself. The status rule cases depend on this
        // bare starting point.
        InstanceFixture::SetUp();
        open_demo();
    }
    // A fresh frame on the example setup: the rule cases each start from a closed device.
    void reopen()
    {
        open_frame();
        open_demo();
    }
    static QImage image_of(const QVariant& icon)
    {
        // QIcon has no equality operator, so icons are compared by the pixels they render at one
        // fixed size. Both sides of a comparison must use the same size, or equal icons would
        // differ.
        return qvariant_cast<QIcon>(icon).pixmap(16, 16).toImage();
    }
    bool shows_icon(int row, int id) const
    {
        // Reads the decoration of the row's first column. In these tests icon 150 marks the
        // instance row whose own view is current, and icon 149 is on the others, including the
        // owner of a current power-up view.
        return image_of(row_index(row).data(Qt::DecorationRole)) == afcq_get_icon(id).pixmap(16, 16).toImage();
    }
    void set_instance_states(int word)
    {
        // The count includes power-up entries, so they get the word too and no entry keeps a state
        // from an earlier case. The tests pass 0x40000 to put everything back to not acquiring.
        for (int i = 0; i < manager()->get_num_instances(); ++i)
            manager()->set_instance_acq_state(i, word);
    }
};

}  // namespace

// ---- the table ---------------------------------------------------------------------------

TEST_F(InstancePaneTest, TableListsInstancesWithPowerUpChildren)
{
    // The new entry goes in right after its owner: lumi_0 stays 0, its power-up trigger becomes 1
    // and lumi_1 moves from 1 to 2. That is why three entries are counted below while names()
    // still lists two rows.
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));  // makes the power-up view current
    refresh();
    ASSERT_EQ(manager()->get_num_instances(), 3);
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));
    const QModelIndex powerup = row_index(0, true);
    EXPECT_EQ(powerup.data().toString(), "Power-Up Trigger");
    // The first column carries the link back to the manager: Qt::UserRole + 1 holds the entry
    // number and Qt::UserRole + 2 tells whether the row is a power-up row. Row numbers can't stand
    // in for the entry, as the loop below shows with row 1 holding entry 2.
    EXPECT_EQ(powerup.data(Qt::UserRole + 1).toInt(), 1);
    EXPECT_TRUE(powerup.data(Qt::UserRole + 2).toBool());
    EXPECT_EQ(qvariant_cast<QBrush>(powerup.data(Qt::BackgroundRole)), RURU_POWERUP_BRUSH);
    EXPECT_FALSE(model()->itemFromIndex(powerup)->isEditable());
    EXPECT_TRUE(table()->isExpanded(row_index(0)));
    // The power-up view is current: it is the selected row.
    EXPECT_EQ(table()->selectionModel()->selectedRows(0), QModelIndexList{powerup});
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(row_index(row).data(Qt::UserRole + 1).toInt(), row == 0 ? 0 : 2);
        EXPECT_FALSE(row_index(row).data(Qt::UserRole + 2).toBool());
        EXPECT_TRUE(model()->item(row, 0)->isEditable());
        // Only the name in column 0 can be edited. The status and usage columns are output of the
        // pane.
        for (int c = 1; c < 7; ++c)
            EXPECT_FALSE(model()->item(row, c)->isEditable()) << c;
        EXPECT_EQ(cell(row, 1), "Not running");
        EXPECT_TRUE(shows_icon(row, 149));
    }

    // Double-click on the other instance makes it current.
    take_hints();
    // The signal is emitted with an index in the Status column, so the slot has to find the entry
    // from the row and not from the cell that was hit. Row 1 must lead to entry 2; taking the row
    // number as the entry would select the power-up trigger of lumi_0.
    emit table()->doubleClicked(row_index(1, false, 1));
    EXPECT_EQ(manager()->get_current_instance(), 2);
    EXPECT_TRUE(shows_icon(1, 150));
    EXPECT_TRUE(shows_icon(0, 149));
    EXPECT_EQ(qvariant_cast<QBrush>(powerup.data(Qt::BackgroundRole)), QBrush(AFCQ_COLOR(285)));
    std::vector<unsigned> hints = take_hints();
    // The hint is searched for anywhere in the list, since changing the current instance may send
    // others around it.
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x10000040u), hints.end());
    // ... and on the power-up row makes the power-up view current.
    emit table()->doubleClicked(powerup);
    EXPECT_EQ(manager()->get_current_instance(), 1);
    EXPECT_EQ(qvariant_cast<QBrush>(powerup.data(Qt::BackgroundRole)), RURU_POWERUP_BRUSH);
    EXPECT_TRUE(shows_icon(0, 149));
    EXPECT_TRUE(shows_icon(1, 149));

    // The instance tabs mark the row of their tab.
    pane()->on_sel_change_instance_tab(1);
    // The argument 1 is a tab position and matches row 1, lumi_1. Read as a manager entry it would
    // be the power-up trigger, whose row has to lose its highlight here.
    EXPECT_TRUE(shows_icon(1, 150));
    EXPECT_TRUE(shows_icon(0, 149));
    EXPECT_EQ(qvariant_cast<QBrush>(powerup.data(Qt::BackgroundRole)), QBrush(AFCQ_COLOR(285)));
}

TEST_F(InstancePaneTest, TableIsRebuiltOnlyWhenTheInstancesChange)
{
    // The text is a marker the pane would not write itself. It survives a refresh that keeps the
    // rows and gives way to "Not running" when the rows are built anew, which tells the two paths
    // apart. A rename and a new power-up trigger must each cause the rebuild.
    model()->item(1, 1)->setText(QStringLiteral("kept"));
    refresh();
    EXPECT_EQ(cell(1, 1), "kept");
    manager()->rename_instance_set("renamed", "lumi_1");
    refresh();
    EXPECT_EQ(names(), (QStringList{"lumi_0", "renamed"}));
    EXPECT_EQ(cell(1, 1), "Not running");
    model()->item(0, 1)->setText(QStringLiteral("kept"));
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    refresh();
    EXPECT_EQ(cell(0, 1), "Not running");
    EXPECT_TRUE(model()->item(1, 0)->hasChildren());
}

TEST_F(InstancePaneTest, HeaderAndContextMenu)
{
    const QStringList titles{"Instance", "Status", "LE usage", "Memory usage", "Small memory usage",
                             "Medium memory usage", "Large memory usage"};
    // A second frame with no setup opened shows what the pane holds from construction alone. The
    // local pane hides the fixture's pane() for the rest of this test, while table() and manager()
    // further down still belong to the fixture's frame.
    RURU_FRAME_WND fresh(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    RURU_INSTANCE_WIDGET* pane = fresh.get_layout_widget()->get_instance_widget();
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(pane->get_model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    EXPECT_EQ(pane->get_status_line()->text(), "Invalid JTAG configuration");
    EXPECT_TRUE(pane->get_status_line()->isReadOnly());
    EXPECT_EQ(pane->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
    QStringList labels;
    for (QLabel* label : pane->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList{"Instance Manager:"});

    std::vector<int> menu;
    for (QAction* action : table()->actions()) {
        int id = 0;
        // Actions carry no number of their own here, so each is identified by comparing its
        // pointer with what the manager returns for the candidate ids. Separators are entered as
        // 0, which makes the expected list fix the grouping as well as the order.
        for (int candidate : {232, 233, 237, 236, 234, 235, 238})
            if (action == manager()->get_action(AFCQ_ACTION_ENUM(candidate)))
                id = candidate;
        menu.push_back(action->isSeparator() ? 0 : id);
    }
    EXPECT_EQ(menu, (std::vector<int>{232, 233, 237, 0, 236, 234, 235, 0, 238}));
    EXPECT_EQ(manager()->get_action(233)->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(manager()->get_action(237)->shortcut(), QKeySequence(Qt::Key_F2));
    // With Qt::WidgetShortcut the keys act only while the table itself has the focus. A wider
    // context would make them compete with the window's Edit commands on the same keys.
    EXPECT_EQ(manager()->get_action(233)->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(manager()->get_action(237)->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(table()->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(InstancePaneTest, DuplicateButtonsFollowThePreference)
{
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        // The preference is a static member, so it is shared by all managers and not reset by a
        // new frame. The loop ends on true, which leaves the buttons shown.
        RURU_TX_MANAGER::m_cfg_show_duplicate_buttons = show;
        refresh();
        for (int id : {22, 19, 23, 21})
            EXPECT_EQ(button(id)->isHidden(), !show) << id;
        EXPECT_EQ(pane()->get_status_line()->isHidden(), !show);
        int shown_buttons = 0;
        for (QToolButton* b : pane()->findChildren<QToolButton*>())
            shown_buttons += b->isHidden() ? 0 : 1;
        EXPECT_EQ(shown_buttons, show ? 6 : 1);  // the close button stays
        EXPECT_FALSE(table()->isHidden());
    }
}

TEST_F(InstancePaneTest, CloseButtonHidesThePaneAndItsViewAction)
{
    QAction* visible = manager()->get_action(592);
    // isVisible() is true only when all parents are shown too, so the frame has to be shown before
    // the pane's visibility can be tested.
    m_frame->show();
    visible->setChecked(true);
    ASSERT_TRUE(pane()->isVisible());
    QToolButton* close = nullptr;
    for (QToolButton* b : pane()->findChildren<QToolButton*>())
        if (b->autoRaise())
            close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(pane()->isVisible());
    // The view action must follow the pane. If it stayed checked, setChecked(true) on the next
    // line would be no change, no toggled signal would be sent and the pane could not be brought
    // back that way.
    EXPECT_FALSE(visible->isChecked());
    visible->setChecked(true);
    EXPECT_TRUE(pane()->isVisible());
}

// ---- the overall status line ---------------------------------------------------------------

TEST_F(InstancePaneTest, OverallStatusTakesTheFirstRuleThatApplies)
{
    using T = std::remove_reference_t<decltype(*this)>;
    struct Case {
        const char* name;
        std::function<void(T&)> setup;
        const char* text;
    };
    // Cases combine conditions to show which rule wins. With neither cable nor instances the cable
    // is reported, and only once set_chain() has run does the missing instance show. Neighbouring
    // cases often differ by a single step, such as the scan that turns "Scan the JTAG chain" into
    // "Program the device".
    const Case cases[] = {
        {"no hardware", [](T&) {}, "Invalid JTAG configuration"},
        {"no device", [](T& t) { t.manager()->set_jtag_hardware(HARDWARE, false); }, "Invalid JTAG configuration"},
        {"no hardware, no instances",
         [](T& t) {
             // The higher entry goes first. Removing entry 0 first would move lumi_1 down to 0 and
             // leave no entry 1 to remove.
             t.manager()->remove_instance(1);
             t.manager()->remove_instance(0);
         },
         "Invalid JTAG configuration"},
        {"no instances",
         [](T& t) {
             t.set_chain();
             t.manager()->remove_instance(1);
             t.manager()->remove_instance(0);
         },
         "Create an instance"},
        {"current instance without nodes",
         [](T& t) {
             t.set_chain();
             t.manager()->add_instance();
             t.manager()->set_instance(2);
         },
         "Add nodes to the current instance"},
        {"not compiled",
         [](T& t) {
             t.set_chain();
             t.change_since_compile();
         },
         "Compile the project to continue"},
        {"a post-fitting node added since the compile",
         [](T& t) {
             t.set_chain();
             t.compile();
             // The node must be inserted after compile(), or the compile would already cover it. A
             // failed ASSERT inside a lambda leaves only the lambda, so the status check of the
             // case still runs.
             ASSERT_GE(t.session()->get_trigger_at(1, false)->insert("dp|acc[0]", SDR_STYPE_REGISTER,
                                                                      SDR_TAP_POST_FITTING, false),
                       0);
         },
         "Reroute the design to continue"},
        {"compiled, not programmed, the chain not scanned since the setup was opened",
         [](T& t) {
             t.set_chain();
             t.compile();
         },
         "Scan the JTAG chain to continue"},
        {"compiled, not programmed, the chain scanned",
         [](T& t) {
             t.set_chain();
             t.compile();
             t.m_frame->get_layout_widget()->get_jtag_widget()->get_scan_button()->click();
         },
         "Program the device to continue"},
        {"ready", [](T& t) { t.make_ready(); }, "Ready to acquire"},
        {"an instance acquires",
         [](T& t) {
             t.make_ready();
             // Setting the state word is enough for the status line to report an acquisition; no
             // simulated run is started, so none has to be finished afterwards.
             t.manager()->set_instance_acq_state(1, 0x4000);
         },
         "Acquisition in progress"},
        {"another cable on the chain",
         [](T& t) {
             t.make_ready();
             host_test::acq().set_chain("OtherCable [SIM-2]", DEVICE);
         },
         "Invalid JTAG configuration"},
        {"JTAG communication error",
         [](T& t) {
             t.make_ready();
             host_test::acq().set_jtag_error(true);
         },
         "Invalid JTAG configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        c.setup(*this);
        refresh();
        EXPECT_EQ(status_line(), c.text);
        // The simulated chain and its error flag belong to the host and not to the frame, so
        // reopen() would not restore them. Without this clean-up the "another cable" case would
        // spoil those after it.
        set_instance_states(0x40000);
        host_test::acq().set_chain(HARDWARE, DEVICE);
        host_test::acq().set_jtag_error(false);
    }
}

TEST_F(InstancePaneTest, WaitingForJtagSkipsTheRefreshAndBlocksAcquisition)
{
    make_ready();
    select({{0, false}});
    ASSERT_TRUE(enabled(22));
    model()->item(0, 1)->setText(QStringLiteral("kept"));
    // The hint 0x810 contains the 0x10 bit that the pane listens for, yet the marker in the Status
    // cell must survive: only the status line and the acquisition actions change. The state lasts
    // until an ordinary refresh.
    pane()->on_update(nullptr, 0x810);
    EXPECT_EQ(status_line(), "Waiting for JTAG");
    EXPECT_EQ(cell(0, 1), "kept");
    for (int id : {22, 19, 21})
        EXPECT_FALSE(enabled(id)) << id;
    // A hint without 0x10 changes nothing.
    pane()->on_update(nullptr, 0x20000001);
    EXPECT_EQ(status_line(), "Waiting for JTAG");
    refresh();
    EXPECT_EQ(status_line(), "Ready to acquire");
    EXPECT_TRUE(enabled(22));
}

// ---- which actions a selection enables ---------------------------------------------------------

TEST_F(InstancePaneTest, SelectionEnablesTheActions)
{
    // Rows: lumi_0 (instance 0), lumi_1 (instance 1) with its power-up row (instance 2).
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    // Without a chain the acquisition actions 22, 19 and 21 would stay off in every case, as the
    // end of this test shows.
    set_chain();
    refresh();
    const int ids[] = {22, 19, 21, 23, 237, 238, 232, 233, 236, 234, 235};
    struct Case {
        const char* name;
        std::vector<SEL> selection;
        RURU_LOCK_MODE mode;
        std::vector<int> acquiring;  // instances
        std::vector<int> on;
    };
    const auto all = RURU_LOCK_MODE_ALLOW_ALL;
    // The expected ids depend on the whole selection. lumi_0 has no power-up trigger, so 236
    // (enable) is on and 234 (disable) and 235 (duplicate) are off; with both instances selected
    // all three are on, as each finds a row to act on. Rename, 237, needs exactly one instance
    // row. With one acquiring and one idle instance, both starting (22, 19) and stopping (23) are
    // possible. A power-up row follows its owner: marking entry 1 as acquiring decides the row of
    // entry 2.
    const Case cases[] = {
        {"nothing", {}, all, {}, {232}},
        {"an instance", {{0, false}}, all, {}, {22, 19, 21, 237, 238, 232, 233, 236}},
        {"an instance with a power-up trigger", {{1, false}}, all, {}, {22, 19, 21, 237, 238, 232, 233, 234, 235}},
        {"a power-up row", {{1, true}}, all, {}, {22, 19, 21, 238, 232, 233, 234, 235}},
        {"an instance and its power-up row", {{1, false}, {1, true}}, all, {}, {22, 19, 21, 232, 233, 234}},
        {"two instances", {{0, false}, {1, false}}, all, {}, {22, 19, 21, 232, 233, 236, 234, 235}},
        {"an instance, trigger changes only", {{0, false}}, RURU_LOCK_MODE_ALLOW_TRIGGER, {},
         {22, 19, 21, 237, 238}},
        {"a power-up row, route changes only", {{1, true}}, RURU_LOCK_MODE_ALLOW_INCREMENTAL, {},
         {22, 19, 21, 238}},
        // While any instance acquires the device keeps its instances and their names; Delete
        // Instance stays to say so.
        {"an acquiring instance", {{0, false}}, all, {0}, {23, 238, 233}},
        {"an acquiring and an idle instance", {{0, false}, {1, false}}, all, {0}, {22, 19, 21, 23, 233, 235}},
        // Duplicate Trigger would change the conditions the run captures with.
        {"the power-up row of an acquiring instance", {{1, true}}, all, {1}, {23, 238, 233}},
        {"an acquiring instance with a power-up trigger", {{1, false}}, all, {1}, {23, 238, 233}},
        {"nothing, one acquiring", {}, RURU_LOCK_MODE_ALLOW_TRIGGER, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the change to this mode asks a question, so the answer is queued for this case
        // alone and before set_lock_mode().
        if (c.mode == RURU_LOCK_MODE_ALLOW_INCREMENTAL)
            host_test::push_answers({1});  // nodes allocated by hand from now on
        manager()->set_lock_mode(c.mode, false);
        ASSERT_EQ(manager()->get_lock_mode(false), c.mode);
        set_instance_states(0x40000);
        for (int i : c.acquiring)
            manager()->set_instance_acq_state(i, 0x2000);
        select({});
        QItemSelectionModel* selection = table()->selectionModel();
        for (const SEL& s : c.selection)
            selection->select(row_index(s.row, s.powerup), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The slot is called directly so the actions are worked out again from the new lock mode
        // and states even when the selection is the same as before, as it can be in the cases that
        // select nothing.
        pane()->on_selection_changed();
        for (int id : ids)
            EXPECT_EQ(enabled(id), std::find(c.on.begin(), c.on.end(), id) != c.on.end()) << id;
    }
    set_instance_states(0x40000);

    // Without a cable or device nothing can be acquired.
    manager()->set_lock_mode(all, false);
    session()->set_jtag_device_name("");
    select({{0, false}});
    pane()->on_selection_changed();
    for (int id : {22, 19, 21})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(237));
}

// ---- instance commands -------------------------------------------------------------------------

TEST_F(InstancePaneTest, AddAppendsAnInstance)
{
    // Emptying the list first makes the last hint read below the one this command sent.
    take_hints();
    trigger(232);
    EXPECT_EQ(take_hints().back(), 0x10000070u);
    // The table follows only when the queued update has run, so the names are read after
    // process().
    process();
    EXPECT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "lumi_2"}));
}

TEST_F(InstancePaneTest, DeleteRemovesSelectedRowsAfterTheQuestion)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    // The entries are now lumi_0 at 0, its power-up trigger at 1, lumi_1 at 2 and lumi_2 at 3. Row
    // 2 and entry 3 below therefore both mean lumi_2.
    manager()->add_instance();
    refresh();
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "lumi_2"}));

    // Answered No: nothing goes.
    select({{0, true}});
    host_test::push_answers({7});
    trigger(233);
    process();
    EXPECT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "lumi_2"}));
    ASSERT_FALSE(host_test::messages().empty());
    // The question names what goes.
    EXPECT_EQ(host_test::messages().back().text,
              "Do you want to delete instance \"lumi_0\" together with the node list, trigger settings and data "
              "logs?  This modification to the Lumiscope File cannot be undone.");

    // Refused while an instance acquires.
    manager()->set_instance_acq_state(3, 0x2000);
    select({{2, false}});
    trigger(233);
    EXPECT_EQ(host_test::messages().back().text, "Cannot delete an instance while acquisition is in progress");
    EXPECT_EQ(host_test::pending_answers(), 0);
    manager()->set_instance_acq_state(3, 0x40000);
    process();
    EXPECT_EQ(names(), (QStringList{"lumi_0", "lumi_1", "lumi_2"}));

    // The power-up row alone stands for its owner; rows go from the last, so both are right.
    select({{0, true}, {2, false}});
    host_test::push_answers({6});
    take_hints();
    trigger(233);
    EXPECT_EQ(host_test::messages().back().text,
              "Do you want to delete instances \"lumi_0\" and \"lumi_2\" together with the node list, trigger "
              "settings and data logs?  This modification to the Lumiscope File cannot be undone.");
    EXPECT_EQ(take_hints().back(), 0x10000070u);
    process();
    EXPECT_EQ(names(), QStringList{"lumi_1"});
    // Three of the four entries are gone although two rows were selected: the power-up trigger
    // goes together with lumi_0.
    EXPECT_EQ(manager()->get_num_instances(), 1);
}

// The keys of the instance list's and the data log list's entries act while the list has the
// keyboard focus, although the window's Edit commands carry the same keys.
TEST_F(InstancePaneTest, TheListsKeysActBeforeTheWindowsOnTheSameKeys)
{
    m_frame->resize(1200, 800);
    m_frame->show();
    m_frame->activateWindow();
    // Key events and focus are delivered as for a user only in an active window, so the test can't
    // go on before the window system has activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), SAFETY_TIMEOUT_MS));
    const auto& messages = host_test::messages();

    // Del on an instance row asks before it deletes; F2 opens its name for editing.
    select({{1, false}});
    table()->setFocus();
    process();
    ASSERT_EQ(QApplication::focusWidget(), table());
    // The messages reference sees the list grow, so the count is kept by value to tell new
    // messages from old ones.
    std::size_t shown = messages.size();
    host_test::push_answers({7});
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_EQ(messages.size(), shown + 1);
    EXPECT_EQ(messages.back().text,
              "Do you want to delete instance \"lumi_1\" together with the node list, trigger settings and data "
              "logs?  This modification to the Lumiscope File cannot be undone.");
    EXPECT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));
    QTest::keyClick(table(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(table()->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), "lumi_1");
    // Escape drops the edit, so the name stays as it was and the editor gives up the focus before
    // the log list is tested.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    process();

    // Ctrl+A selects the data logs of the list, none here: not the instance, signal set and
    // trigger that hold them. Del then has nothing to delete, asks nothing, and the window's
    // Delete does not take the key either.
    RURU_LOG_WIDGET* logs = nullptr;
    // There can be several log panes, each for its own instance; the one of the current instance
    // is wanted.
    for (RURU_LOG_WIDGET* pane : m_frame->findChildren<RURU_LOG_WIDGET*>())
        if (pane->get_instance() == manager()->get_current_instance())
            logs = pane;
    ASSERT_NE(logs, nullptr);
    QTreeView* tree = logs->get_tree();
    tree->expandAll();
    tree->setCurrentIndex(logs->get_model()->index(0, 0));
    tree->setFocus();
    process();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
    shown = messages.size();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(messages.size(), shown);
    EXPECT_EQ(manager()->get_num_instances(), 2);
}

TEST_F(InstancePaneTest, RenameKeepsTheNameTheSetupHolds)
{
    // A name another instance has is refused with the manager's message.
    const std::size_t before = host_test::messages().size();
    // Setting the item's text raises the same model change as a finished edit, so the pane's
    // handler passes the name to the manager. The cell must end up with the name the manager kept:
    // back to "lumi_1" for the duplicate, "sampler" for the free name.
    model()->item(1, 0)->setText(QStringLiteral("lumi_0"));
    EXPECT_EQ(cell(1, 0), "lumi_1");
    EXPECT_GT(host_test::messages().size(), before);
    EXPECT_STREQ(manager()->get_instance_name_at(1, nullptr), "lumi_1");

    model()->item(1, 0)->setText(QStringLiteral("sampler"));
    EXPECT_EQ(cell(1, 0), "sampler");
    EXPECT_STREQ(manager()->get_instance_name_at(1, nullptr), "sampler");

    // The command opens the editor of the one selected row.
    select({{0, false}});
    trigger(237);
    EXPECT_NE(table()->indexWidget(row_index(0)), nullptr);
    select({{0, false}, {1, false}});
    host_test::expect_internal_error("selected_rows.count() == 1");
    // With two rows selected the action is disabled and triggering it would do nothing, so the
    // slot is called directly to reach its own check. The expected error has to be announced
    // first.
    pane()->on_instance_rename();
}

TEST_F(InstancePaneTest, PowerUpCommandsActOnTheSelectedRows)
{
    take_hints();
    select({{0, false}, {1, false}});
    trigger(236);
    EXPECT_EQ(take_hints().back(), 0x10000070u);
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(0));
    ASSERT_EQ(manager()->get_num_instances(), 4);
    // Enabling the trigger of lumi_0 moves lumi_1 from entry 1 to entry 2, so the command has to
    // cope with entries that shift while it works through the rows. The result is lumi_0 at 0,
    // lumi_1 at 2 and their triggers at 1 and 3.
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(2));
    process();
    ASSERT_TRUE(model()->item(0, 0)->hasChildren());
    ASSERT_TRUE(model()->item(1, 0)->hasChildren());

    // A power-up row alone disables its own power-up trigger.
    select({{1, true}});
    trigger(234);
    EXPECT_EQ(take_hints().back(), 0x10000070u);
    process();
    EXPECT_FALSE(manager()->is_powerup_trigger_enabled(2));
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(0));
    EXPECT_FALSE(model()->item(1, 0)->hasChildren());

    // Nothing to enable: no hint.
    select({{0, false}});
    take_hints();
    // lumi_0 already has its trigger, so action 236 is off and the slot is called directly. It
    // must leave the setup alone and send no hint.
    pane()->on_instance_enable_powerup();
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(InstancePaneTest, DuplicateTriggerCopiesFromTheRowsOwnEntry)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    refresh();
    // lumi_1's node "dp|valid": Falling in the normal trigger, Low in the power-up trigger.
    const int node = 5;
    auto set_condition = [this, node](int entry, SDR_DATA_TRIGGER_CONDITION c) {
        manager()->set_instance(entry);  // the entry shown picks the copy written
        ASSERT_TRUE(manager()->set_trigger(node, 0, c, entry));
    };
    set_condition(1, SDR_COND_FALLING_EDGE);
    set_condition(2, SDR_COND_LOW);
    // Reading has the same rule as writing: get_node() has no entry argument, so the entry is made
    // current first. Each call therefore changes the current instance as a side effect.
    auto condition = [this, node](int entry) {
        manager()->set_instance(entry);
        SDR_DATA_TRIGGER_CONDITION c = SDR_COND_DONT_CARE;
        manager()->get_node(node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &c);
        return c;
    };
    ASSERT_EQ(condition(1), SDR_COND_FALLING_EDGE);
    ASSERT_EQ(condition(2), SDR_COND_LOW);

    // The selected row is the source and its counterpart the target. From the power-up row, Low
    // goes from entry 2 to entry 1; from the instance row further down, Rising goes from entry 1
    // to entry 2.
    select({{1, true}});
    take_hints();
    trigger(235);
    // Then the status is checked again: the copy may change what the device's power-up
    // capture was armed with.
    std::vector<unsigned> copied = take_hints();
    ASSERT_GE(copied.size(), 2u);
    EXPECT_EQ(std::vector<unsigned>(copied.end() - 2, copied.end()), (std::vector<unsigned>{0x2000004F, 0x4000010}));
    EXPECT_EQ(condition(1), SDR_COND_LOW);

    set_condition(1, SDR_COND_RISING_EDGE);
    select({{1, false}});
    trigger(235);
    EXPECT_EQ(condition(2), SDR_COND_RISING_EDGE);

    // One row only: the tabs first, then the rest.
    manager()->remove_instance(0);
    // With lumi_0 removed, lumi_1 is entry 0 and its power-up trigger entry 1. Where two rows gave
    // the single hint 0x2000004F, one row gives 0x20000040 and then 0x2400000F, and the status
    // check 0x4000010 still comes last.
    refresh();
    ASSERT_EQ(model()->rowCount(), 1);
    select({{0, false}});
    take_hints();
    trigger(235);
    const std::vector<unsigned> hints = take_hints();
    ASSERT_GE(hints.size(), 3u);
    EXPECT_EQ(std::vector<unsigned>(hints.end() - 3, hints.end()),
              (std::vector<unsigned>{0x20000040, 0x2400000F, 0x4000010}));
}
