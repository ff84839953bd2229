// Instance entries removed or moved while hints for the panes are still queued: the panes built
// for an entry that went, or that moved to another index, read nothing until the layout rebuilds
// the tabs, and the rebuilt tabs show the entries there are now.

#include "frame_fixture.h"

#include "afcq_action.h"
#include "msg_base.h"
#include "ruru_config_widget.h"
#include "ruru_diagram_widget.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_instance_widget.h"
#include "ruru_log_widget.h"
#include "ruru_resources_widget.h"
#include "ruru_state_widget.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <ostream>

namespace {

// The way an entry goes, or the entries behind it move.
enum class CHANGE {
    INSTANCE_PANE_DELETE,   // the instance manager pane's Delete
    LOG_TREE_REMOVAL,       // the manager's removal of the current instance as a log tree entry
    UNDO_POWERUP,           // undo of enabling a power-up trigger
    DISABLE_POWERUP,        // the instance manager pane's Disable Power-Up Trigger
    REPLACE_DOCUMENT,       // another setup opened by the manager itself
    ENABLE_POWERUP,         // Enable Power-Up Trigger: the entries behind move up
};

struct ENTRY_CASE {
    const char* what;
    CHANGE change;
    const char* instance;   // the instance that goes, or whose power-up trigger goes or comes
    int page;               // the page current in its tab: 0 Data, 1 Setup, 2 the flow page
    QStringList tabs_after; // the instance tabs after it
};

void PrintTo(const ENTRY_CASE& c, std::ostream* out)
{
    *out << c.what;
}

const QStringList ALL = {"lumi_0", "lumi_1", "lumi_2"};
const ENTRY_CASE ENTRY_CASES[] = {
    {"delete the first instance, Setup", CHANGE::INSTANCE_PANE_DELETE, "lumi_0", 1, {"lumi_1", "lumi_2"}},
    {"delete the first instance, Data", CHANGE::INSTANCE_PANE_DELETE, "lumi_0", 0, {"lumi_1", "lumi_2"}},
    {"delete the middle instance, flow", CHANGE::INSTANCE_PANE_DELETE, "lumi_1", 2, {"lumi_0", "lumi_2"}},
    {"delete the last instance, Setup", CHANGE::INSTANCE_PANE_DELETE, "lumi_2", 1, {"lumi_0", "lumi_1"}},
    {"log tree removes the first instance", CHANGE::LOG_TREE_REMOVAL, "lumi_0", 1, {"lumi_1", "lumi_2"}},
    {"log tree removes the middle instance", CHANGE::LOG_TREE_REMOVAL, "lumi_1", 2, {"lumi_0", "lumi_2"}},
    {"log tree removes the last instance", CHANGE::LOG_TREE_REMOVAL, "lumi_2", 0, {"lumi_0", "lumi_1"}},
    {"undo a power-up trigger, Setup", CHANGE::UNDO_POWERUP, "lumi_0", 1, ALL},
    {"undo a power-up trigger, flow", CHANGE::UNDO_POWERUP, "lumi_1", 2, ALL},
    {"disable a power-up trigger, Data", CHANGE::DISABLE_POWERUP, "lumi_0", 0, ALL},
    {"disable a power-up trigger, flow", CHANGE::DISABLE_POWERUP, "lumi_1", 2, ALL},
    {"another setup replaces this one", CHANGE::REPLACE_DOCUMENT, "lumi_2", 1, {"solo"}},
    {"enable a power-up trigger, Setup", CHANGE::ENABLE_POWERUP, "lumi_0", 1, ALL},
    {"enable a power-up trigger, flow", CHANGE::ENABLE_POWERUP, "lumi_1", 2, ALL},
};

class InstanceEntryTest : public FrameFixture, public ::testing::WithParamInterface<ENTRY_CASE> {
protected:
    static constexpr const char* STATE_FLOW = "levels=\"1\" sq=\"0\" flow=\"1\"";

    // Three instances with a state-based flow each, so that every page kind is there.
    void open_three()
    {
        // Each with a clock of its own, so that a form shows whose settings it reads.
        std::string text;
        for (const std::string suffix : {"0", "1", "2"}) {
            std::string entry = instance("lumi_" + suffix, STATE_FLOW);
            const std::string clock = "clock=\"clk\"";
            entry.replace(entry.find(clock), clock.size(), "clock=\"clk_" + suffix + "\"");
            text += entry;
        }
        open(write_setup("three.lmx", text));
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }

    QAction* action(int id) const { return manager()->get_action(AFCQ_ACTION_ENUM(id)); }
    QTabWidget* instance_tabs() const { return layout()->get_instance_tab_widget(); }
    RURU_INSTANCE_WIDGET* instance_pane() const { return layout()->get_instance_widget(); }

    int entry_of(const char* name) const
    {
        for (int i = 0; i < manager()->get_num_instances(); ++i)
            if (QString::fromUtf8(manager()->get_instance_name_at(i, nullptr)) == QLatin1String(name))
                return i;
        return -1;
    }
    int tab_of(const char* name) const
    {
        for (int tab = 0; tab < instance_tabs()->count(); ++tab)
            if (instance_tabs()->tabText(tab) == QLatin1String(name))
                return tab;
        return -1;
    }
    // The instance pane's row of an instance, or its power-up child.
    QModelIndex row_of(const char* name, bool powerup) const
    {
        QStandardItemModel* model = instance_pane()->get_model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            if (top.data().toString() == QLatin1String(name))
                return powerup ? model->index(0, 0, top) : top;
        }
        return QModelIndex();
    }
    void select_row(const char* name, bool powerup)
    {
        const QModelIndex index = row_of(name, powerup);
        ASSERT_TRUE(index.isValid()) << name;
        QItemSelectionModel* selection = instance_pane()->get_table()->selectionModel();
        selection->clearSelection();
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Every per-instance pane of a tab was built for the entry its page stands for.
    template <class PANE>
    void expect_panes_of(QWidget* page, int instance)
    {
        const QList<PANE*> panes = page->findChildren<PANE*>();
        EXPECT_EQ(panes.size(), 1) << PANE::staticMetaObject.className();
        for (PANE* pane : panes)
            EXPECT_EQ(pane->get_instance(), instance) << PANE::staticMetaObject.className();
    }
};

TEST_P(InstanceEntryTest, PanesOfAnEntryThatWentOrMovedReadNothing)
{
    const ENTRY_CASE& c = GetParam();
    const bool powerup = c.change == CHANGE::UNDO_POWERUP || c.change == CHANGE::DISABLE_POWERUP;
    open_three();
    if (powerup) {
        // The power-up trigger is current, shown in its owner's tab.
        ASSERT_TRUE(manager()->enable_powerup_trigger(entry_of(c.instance), true));
        manager()->update_all_views(nullptr, 0x10000070);
        process();
        ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    } else {
        instance_tabs()->setCurrentIndex(tab_of(c.instance));
    }
    ASSERT_EQ(instance_tabs()->tabText(instance_tabs()->currentIndex()), QLatin1String(c.instance));
    QTabWidget* pages = tabs();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    ASSERT_EQ(pages->tabText(2), QLatin1String(RURU_LAYOUT_WIDGET::STATE_TAB_TEXT));
    pages->setCurrentIndex(c.page == 0 ? 1 : 0);
    pages->setCurrentIndex(c.page);
    process();

    // A refresh for every pane, and data ready for the layout, are still on their way when the
    // entry goes.
    manager()->update_all_views(nullptr, 0x2000000F);
    manager()->update_all_views(nullptr, 0x400040);
    switch (c.change) {
    case CHANGE::INSTANCE_PANE_DELETE:
        select_row(c.instance, false);
        host_test::push_answers({MSG_BASE::MSG_YES});
        action(233)->trigger();
        break;
    case CHANGE::LOG_TREE_REMOVAL:
        // The instance entry of the log tree, named by no signal set (the data log pane leaves
        // instances to Delete Instance).
        manager()->remove_log_tree_item("", "", "");
        manager()->update_all_views(nullptr, 0x10000050);
        break;
    case CHANGE::UNDO_POWERUP:
        manager()->on_edit_undo();
        break;
    case CHANGE::DISABLE_POWERUP:
        select_row(c.instance, true);
        action(234)->trigger();
        break;
    case CHANGE::ENABLE_POWERUP:
        select_row(c.instance, false);
        action(236)->trigger();
        break;
    case CHANGE::REPLACE_DOCUMENT: {
        const QByteArray solo = write_setup("solo.lmx", instance("solo", STATE_FLOW)).toLocal8Bit();
        ASSERT_TRUE(manager()->open_document(solo.constData()));
        break;
    }
    }
    ASSERT_EQ(host_test::pending_answers(), 0);
    const int power_up_entries = c.change == CHANGE::ENABLE_POWERUP ? 1 : 0;
    ASSERT_EQ(manager()->get_num_instances(), int(c.tabs_after.size()) + power_up_entries);
    process();

    EXPECT_TRUE(host_test::contract_warnings().empty()) << host_test::contract_warnings().front();
    EXPECT_EQ(tab_texts(instance_tabs()), c.tabs_after);
    // The current tab is the current instance's.
    int current = manager()->get_current_instance();
    ASSERT_NE(current, -1);
    if (manager()->is_powerup_trigger(current))
        --current;
    EXPECT_EQ(instance_tabs()->currentWidget()->property("instance index").toInt(), current);
    // A page's panes stand once the user shows it.
    for (int tab = 0; tab < instance_tabs()->count(); ++tab) {
        instance_tabs()->setCurrentIndex(tab);
        process();
        QWidget* page = instance_tabs()->widget(tab);
        const int entry = page->property("instance index").toInt();
        SCOPED_TRACE(instance_tabs()->tabText(tab).toStdString());
        EXPECT_EQ(entry, entry_of(c.tabs_after.at(tab).toLatin1().constData()));
        expect_panes_of<RURU_CONFIG_WIDGET>(page, entry);
        expect_panes_of<RURU_LOG_WIDGET>(page, entry);
        expect_panes_of<RURU_HIERARCHY_WIDGET>(page, entry);
        expect_panes_of<RURU_STATE_WIDGET>(page, entry);
        expect_panes_of<RURU_DIAGRAM_WIDGET>(page, entry);
        expect_panes_of<RURU_RESOURCES_WIDGET>(page, entry);
        EXPECT_EQ(layout()->get_data_setup_tab_widget(entry), page->findChild<QTabWidget*>());
        auto* log = page->findChild<RURU_LOG_WIDGET*>();
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->get_model()->item(0)->text(), c.tabs_after.at(tab));
    }
    // The forms show what their instance holds.
    for (RURU_CONFIG_WIDGET* form : m_frame->findChildren<RURU_CONFIG_WIDGET*>()) {
        QString clock;
        ASSERT_TRUE(manager()->get_clock(&clock, form->get_instance()));
        EXPECT_EQ(form->get_clock_edit()->text(), clock);
    }
}

INSTANTIATE_TEST_SUITE_P(EntryChanges, InstanceEntryTest, ::testing::ValuesIn(ENTRY_CASES));

}  // namespace
