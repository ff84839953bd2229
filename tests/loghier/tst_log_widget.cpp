// The data log pane: which double clicks activate an entry, what deletes delete and their
// hints, and renames in place.

#include "loghier_fixture.h"

#include "afcq_action.h"
#include "ruru_msgs.h"
#include "timers_due.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace {

class LogWidgetTest : public LogHierFixture {
protected:
    QStandardItem* entry(const QStringList& texts) const { return item_at(log_pane()->get_model(), texts); }
    QString current(const char* name) const { return name != nullptr ? QString(name) : QString("-"); }
    QStringList current_entries() const
    {
        return {current(manager()->get_signal_set()), current(manager()->get_trigger()),
                current(manager()->get_log())};
    }
    void select(const QList<QStringList>& entries)
    {
        QTreeView* tree = log_pane()->get_tree();
        tree->clearSelection();
        for (const QStringList& texts : entries) {
            QStandardItem* item = entry(texts);
            ASSERT_NE(item, nullptr) << texts.join('/').toStdString();
            tree->selectionModel()->select(item->index(), QItemSelectionModel::Select);
        }
        tree->setFocus();
        ASSERT_EQ(m_frame->focusWidget(), tree);
    }
};

struct DoubleClickCase {
    const char* what;
    QStringList entry;
    bool activates;
    QStringList after;  // current signal set, trigger, log ("-" for none)
};

TEST_F(LogWidgetTest, DoubleClickActivatesOnlyWhatIsNotCurrentYet)
{
    const DoubleClickCase cases[] = {
        {"the current log", {"lumi_0", "set_1", "trig_1", "capture_1"}, false, {"set_1", "trig_1", "capture_1"}},
        {"another log", {"lumi_0", "set_1", "trig_1", "capture_2"}, true, {"set_1", "trig_1", "capture_2"}},
        {"the current trigger", {"lumi_0", "set_1", "trig_1"}, true, {"set_1", "trig_1", "-"}},
        {"a set named like the current log", {"lumi_0", "capture_1"}, true, {"capture_1", "-", "-"}},
        {"a trigger named like the current one elsewhere", {"lumi_0", "capture_1", "trig_1"}, true,
         {"capture_1", "trig_1", "-"}},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        open_setup();
        ASSERT_EQ(current_entries(), (QStringList{"set_1", "trig_1", "capture_1"}));
        QStandardItem* item = entry(c.entry);
        ASSERT_NE(item, nullptr);
        log_pane()->on_double_clicked(item->index());
        EXPECT_EQ(has_hint(take_hints(), 0x20000005), c.activates);
        EXPECT_EQ(current_entries(), c.after);
    }

    // Now capture_1/trig_1 is current with no log: the trigger of the same name in set_1 is
    // another trigger, and the current one has nothing left to activate.
    log_pane()->on_double_clicked(entry({"lumi_0", "set_1", "trig_1"})->index());
    EXPECT_TRUE(has_hint(take_hints(), 0x20000005));
    EXPECT_EQ(current_entries(), (QStringList{"set_1", "trig_1", "-"}));
    log_pane()->on_double_clicked(entry({"lumi_0", "set_1", "trig_1"})->index());
    EXPECT_TRUE(take_hints().empty());
}

// Delete Data Log deletes the logs, triggers and signal sets of the selection, each after the
// entries under it.
TEST_F(LogWidgetTest, DeleteRemovesEntriesBelowTheirParents)
{
    open_setup();
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // The trigger is selected first; its log must still go first, or removing it would fail.
    select({{"lumi_0", "capture_1", "trig_1"}, {"lumi_0", "capture_1", "trig_1", "old"}});
    take_hints();
    host_test::push_answers({MSG_BASE::MSG_YES});
    action(107)->trigger();

    ASSERT_EQ(manager()->get_num_signal_sets(0), 2);
    EXPECT_EQ(manager()->get_num_triggers(0, 1), 0);
    EXPECT_EQ(take_hints().back(), 0x10000009u);
    process();
    QStandardItem* set = entry({"lumi_0", "capture_1"});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->rowCount(), 0);
    EXPECT_EQ(manager()->get_log_name_at(0, 0, 0, 1), std::string("capture_2"));
}

TEST_F(LogWidgetTest, DeleteFollowsLockModeAndAsksFirst)
{
    open_setup();
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    select({{"lumi_0", "set_1", "trig_1", "capture_2"}});
    EXPECT_FALSE(action(107)->isEnabled());
    EXPECT_TRUE(action(110)->isEnabled());

    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    select({{"lumi_0", "set_1", "trig_1", "capture_2"}, {"lumi_0", "set_1"}});
    EXPECT_TRUE(action(107)->isEnabled());
    EXPECT_FALSE(action(110)->isEnabled());

    // No keeps everything.
    host_test::push_answers({MSG_BASE::MSG_NO});
    action(107)->trigger();
    EXPECT_EQ(manager()->get_num_logs(0, 0, 0), 2);
    EXPECT_EQ(manager()->get_num_signal_sets(0), 2);
}

// Ctrl+A (Select All Data Logs) then Delete (Delete Data Log), Yes: every data log goes, and
// the instance with its signal sets and triggers stays, also the last one of the setup. An
// instance, signal set or trigger alone gives Delete Data Log nothing to do, and asks nothing.
TEST_F(LogWidgetTest, SelectAllAndDeleteTakeTheLogsAndLeaveTheInstance)
{
    for (int instances : {1, 2}) {
        SCOPED_TRACE(instances);
        open_setup(instances);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        m_frame->resize(1200, 800);
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), SAFETY_TIMEOUT_MS));
        QTreeView* tree = log_pane()->get_tree();
        tree->expandAll();
        const auto& messages = host_test::messages();

        for (const QStringList& holder : {QStringList{"lumi_0"}}) {
            SCOPED_TRACE(holder.join('/').toStdString());
            select({holder});
            EXPECT_FALSE(action(107)->isEnabled());
            const std::size_t shown = messages.size();
            QTest::keyClick(tree, Qt::Key_Delete);
            process();
            EXPECT_EQ(messages.size(), shown);
            EXPECT_NE(entry(holder), nullptr);
        }

        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
        QStringList selected;
        for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
            selected << RURU_LOG_WIDGET::get_path(log_pane()->get_model()->itemFromIndex(index)).join('/');
        selected.sort();
        EXPECT_EQ(selected, (QStringList{"lumi_0/capture_1/trig_1/old", "lumi_0/set_1/trig_1/capture_1",
                                         "lumi_0/set_1/trig_1/capture_2"}));
        ASSERT_TRUE(action(107)->isEnabled());

        const std::size_t shown = messages.size();
        host_test::push_answers({MSG_BASE::MSG_YES});
        QTest::keyClick(tree, Qt::Key_Delete);
        process();
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().id, "YNRURU_NO_UNDO_SUPPORT");
        EXPECT_EQ(host_test::pending_answers(), 0);
        ASSERT_EQ(manager()->get_num_instances(), instances);
        EXPECT_EQ(manager()->get_instance_name_at(0, nullptr), std::string("lumi_0"));
        ASSERT_EQ(manager()->get_num_signal_sets(0), 2);
        EXPECT_EQ(manager()->get_num_triggers(0, 0), 1);
        EXPECT_EQ(manager()->get_num_triggers(0, 1), 1);
        EXPECT_EQ(manager()->get_num_logs(0, 0, 0), 0);
        EXPECT_EQ(manager()->get_num_logs(0, 1, 0), 0);
        EXPECT_EQ(manager()->get_node_count(0), 4);
        ASSERT_NE(log_pane(), nullptr);
        EXPECT_NE(entry({"lumi_0", "set_1", "trig_1"}), nullptr);
        m_frame->hide();
    }
}

// While the instance acquires, the log it fills stays, with its trigger and signal set, and
// no other trigger or signal set becomes the one it captures with; another log of the same
// trigger may still be shown. The same commands act again once the acquisition has ended.
TEST_F(LogWidgetTest, WhatARunningAcquisitionUsesStaysUntilItEnds)
{
    struct Case {
        const char* what;
        QStringList entry;
        bool activates;  // while acquiring
    };
    // Delete Data Log deletes logs, triggers and signal sets, refused while the instance acquires.
    const Case cases[] = {
        {"the current log", {"lumi_0", "set_1", "trig_1", "capture_1"}, false},
        {"another log of its trigger", {"lumi_0", "set_1", "trig_1", "capture_2"}, true},
        {"its trigger", {"lumi_0", "set_1", "trig_1"}, false},
        {"its signal set", {"lumi_0", "set_1"}, false},
        {"another signal set", {"lumi_0", "capture_1"}, false},
        {"a log of another trigger", {"lumi_0", "capture_1", "trig_1", "old"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_setup();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        manager()->set_instance_acq_state(0, 0x4000);
        const QStringList before = current_entries();
        const int logs = manager()->get_num_logs(0, 0, 0);
        const int sets = manager()->get_num_signal_sets(0);

        const bool log = c.entry.size() > 1;
        const auto& messages = host_test::messages();
        std::size_t shown = messages.size();
        select({c.entry});
        ASSERT_EQ(action(107)->isEnabled(), log);
        action(107)->trigger();
        ASSERT_EQ(messages.size(), shown + (log ? 1 : 0));
        if (log)
            EXPECT_EQ(messages.back().text, "Cannot perform action -- Lumiscope Logic Analyzer data acquisition is in progress");
        EXPECT_EQ(manager()->get_num_logs(0, 0, 0), logs);
        EXPECT_EQ(manager()->get_num_signal_sets(0), sets);
        EXPECT_EQ(manager()->get_num_triggers(0, 1), 1);

        shown = messages.size();
        QStandardItem* item = entry(c.entry);
        ASSERT_NE(item, nullptr);
        log_pane()->on_double_clicked(item->index());
        if (c.activates) {
            EXPECT_EQ(current_entries(), (QStringList{"set_1", "trig_1", "capture_2"}));
            EXPECT_EQ(messages.size(), shown);
        } else {
            EXPECT_EQ(current_entries(), before);
            // The current log itself is already shown: nothing to refuse.
            const bool refused = c.entry != QStringList{"lumi_0", "set_1", "trig_1", "capture_1"};
            EXPECT_EQ(messages.size(), shown + (refused ? 1 : 0));
        }

        // Ended: the same commands act.
        manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
        select({c.entry});
        if (log)
            host_test::push_answers({MSG_BASE::MSG_YES});
        action(107)->trigger();
        process();
        EXPECT_EQ(entry(c.entry) == nullptr, log);
    }
}

TEST_F(LogWidgetTest, RenameInPlaceStoresTheNameOrShowsTheStoredOneAgain)
{
    open_setup();
    QStandardItem* item = entry({"lumi_0", "set_1", "trig_1", "capture_2"});
    ASSERT_NE(item, nullptr);
    // The item outlives its own change report: the tree is rebuilt afterwards.
    item->setText(QStringLiteral("renamed"));
    EXPECT_EQ(item->text(), "renamed");
    EXPECT_EQ(manager()->get_log_name_at(0, 0, 0, 1), std::string("renamed"));
    EXPECT_TRUE(has_hint(take_hints(), 0x20000001));
    process();

    entry({"lumi_0", "set_1", "trig_1", "renamed"})->setText(QStringLiteral("capture_1"));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text, "Ignored duplicate name");
    process();
    EXPECT_NE(entry({"lumi_0", "set_1", "trig_1", "renamed"}), nullptr);
    EXPECT_EQ(entry({"lumi_0", "set_1", "trig_1"})->rowCount(), 2);
}


TEST_F(LogWidgetTest, TheDataLogBoxAndItsActionSwitchTheStoredLogging)
{
    open_setup();
    ASSERT_FALSE(manager()->get_logging());
    QCheckBox* box = log_pane()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(action(108)->isEnabled());
    EXPECT_FALSE(action(108)->isChecked());
    box->click();
    EXPECT_TRUE(manager()->get_logging());
    EXPECT_TRUE(action(108)->isChecked());
    action(108)->toggle();
    EXPECT_FALSE(manager()->get_logging());
    EXPECT_FALSE(box->isChecked());

    // Switched on behind the panes' back: panes built afterwards start from the stored switch,
    // and the first click switches it off.
    manager()->set_logging(true);
    m_frame->get_layout_widget()->update_instance_tabs();
    box = log_pane()->findChild<QCheckBox*>();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(action(108)->isChecked());
    box->click();
    EXPECT_FALSE(manager()->get_logging());
}

TEST_F(LogWidgetTest, DoubleClickOnTheInstanceLeavesNothingActive)
{
    open_setup();
    QStandardItem* instance = entry({"lumi_0"});
    ASSERT_NE(instance, nullptr);
    log_pane()->on_double_clicked(instance->index());
    EXPECT_TRUE(has_hint(take_hints(), 0x20000005));
    EXPECT_EQ(current_entries(), (QStringList{"-", "-", "-"}));
    // With no current signal set there is nothing to give up.
    log_pane()->on_double_clicked(entry({"lumi_0"})->index());
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(LogWidgetTest, ExpansionIsStoredAndSurvivesARebuild)
{
    open_setup();
    QTreeView* tree = log_pane()->get_tree();
    bool expanded = true;
    manager()->get_signal_set_name_at(0, 1, &expanded);
    ASSERT_FALSE(expanded);
    EXPECT_FALSE(tree->isExpanded(entry({"lumi_0", "capture_1"})->index()));

    tree->expand(entry({"lumi_0", "capture_1"})->index());
    tree->expand(entry({"lumi_0", "capture_1", "trig_1"})->index());
    manager()->get_signal_set_name_at(0, 1, &expanded);
    EXPECT_TRUE(expanded);
    manager()->get_trigger_name_at(0, 1, 0, &expanded);
    EXPECT_TRUE(expanded);

    log_pane()->update_log_tree();
    EXPECT_TRUE(tree->isExpanded(entry({"lumi_0", "capture_1"})->index()));
    EXPECT_TRUE(tree->isExpanded(entry({"lumi_0", "capture_1", "trig_1"})->index()));

    tree->collapse(entry({"lumi_0", "capture_1"})->index());
    manager()->get_signal_set_name_at(0, 1, &expanded);
    EXPECT_FALSE(expanded);
    log_pane()->update_log_tree();
    EXPECT_FALSE(tree->isExpanded(entry({"lumi_0", "capture_1"})->index()));
    // The trigger below keeps its own state.
    manager()->get_trigger_name_at(0, 1, 0, &expanded);
    EXPECT_TRUE(expanded);
}


TEST_F(LogWidgetTest, RenameAndSelectAllActOnlyInTheFocusedPane)
{
    open_setup();
    QTreeView* tree = log_pane()->get_tree();
    select({{"lumi_0", "set_1", "trig_1", "capture_2"}});
    action(110)->trigger();
    QLineEdit* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "capture_2");
    QTest::keyClick(editor, Qt::Key_Escape);
    process();
    EXPECT_EQ(manager()->get_log_name_at(0, 0, 0, 1), std::string("capture_2"));

    process();
    tree->expandAll();
    tree->setFocus();
    ASSERT_EQ(m_frame->focusWidget(), tree);
    action(112)->trigger();
    // The three data logs, not the entries that hold them.
    EXPECT_EQ(tree->selectionModel()->selectedIndexes().size(), 3);

    // Another widget has the focus: the shared actions leave this pane alone.
    tree->clearSelection();
    m_frame->setFocus();
    tree->clearFocus();
    action(112)->trigger();
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
}


TEST_F(LogWidgetTest, TheIconsMarkTheCurrentEntriesAlongTheirWholePath)
{
    open_setup();
    log_pane()->get_tree()->expandAll();
    struct Row {
        QStringList entry;
        int icon;
    };
    // A trigger or log of another signal set is not current for sharing a name.
    const Row rows[] = {
        {{"lumi_0"}, 48},
        {{"lumi_0", "set_1"}, 54},
        {{"lumi_0", "capture_1"}, 53},
        {{"lumi_0", "set_1", "trig_1"}, 56},
        {{"lumi_0", "capture_1", "trig_1"}, 55},
        {{"lumi_0", "set_1", "trig_1", "capture_1"}, 50},
        {{"lumi_0", "set_1", "trig_1", "capture_2"}, 49},
        {{"lumi_0", "capture_1", "trig_1", "old"}, 49},
    };
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry.join('/').toStdString());
        QStandardItem* item = entry(r.entry);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(image(item->icon()), image(afcq_get_icon(r.icon)));
        EXPECT_EQ(RURU_LOG_WIDGET::get_path(item), r.entry);
    }
}

}  // namespace
