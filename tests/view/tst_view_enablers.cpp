// The enablers of whole menus: the frame's Edit menu while the view has the focus and the
// context menus of the Name and Data Enable columns.

#include "view_fixture.h"

#include "host_test.h"
#include "modal_dialog.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"
#include "ruru_view_edit.h"
#include "sdr_data.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

enum TAB { SETUP = 1, DATA = 0, ADVANCED = 2 };

class ViewEnablersTest : public ViewFixture {
protected:
    void TearDown() override
    {
        host_test::unload_design();
        ViewFixture::TearDown();
    }
    void open_setup()
    {
        SETUP_INSTANCE instance;
        instance.rows = node("a", "alias=\"x\"") + "<row name=\"g\" kind=\"1\" gtype=\"5\"/>"
                        + "<row name=\"g[1]\" kind=\"3\" type=\"16\"/><row name=\"g[0]\" kind=\"4\" type=\"16\"/>";
        instance.instance_attrs = "active_log=\"capture_1\"";
        // Incremental route changes need allocated nodes.
        instance.signal_set_attrs = "depth=\"128\" reserved_data=\"8\" reserved_trigger=\"8\"";
        instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"0\"";
        instance.trigger_body = "<level index=\"1\" basic=\"0\"/>"
                                "<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\"></log>";
        open(instance);
    }
    bool focus_view()
    {
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus(Qt::OtherFocusReason);
        process();
        return view()->hasFocus();
    }
    bool enabled(AFCQ_ACTION_ENUM id) { return manager()->get_action(id)->isEnabled(); }
    bool plugin_menu_enabled() { return m_frame->get_plugin_menu()->isEnabled(); }
};

// What the rules of the editor's state give, for one row of the tables.
struct STATE_CASE {
    const char* name;
    bool project;
    bool acquiring;
    RURU_LOCK_MODE lock;
    TAB tab;
    bool insert;     // 283, 284
    bool recreate;   // 313
    bool mnemonics;  // 310
    bool list_view;  // 299, Name menu only
};
const STATE_CASE STATE_CASES[] = {
    {"no project", false, false, RURU_LOCK_MODE_ALLOW_ALL, SETUP, false, false, true, false},
    {"project, idle, all changes", true, false, RURU_LOCK_MODE_ALLOW_ALL, SETUP, true, true, true, false},
    {"acquiring", true, true, RURU_LOCK_MODE_ALLOW_ALL, SETUP, false, false, true, false},
    {"incremental lock", true, false, RURU_LOCK_MODE_ALLOW_INCREMENTAL, SETUP, false, true, true, false},
    {"trigger lock", true, false, RURU_LOCK_MODE_ALLOW_TRIGGER, SETUP, false, true, true, false},
    {"data tab with a log", true, false, RURU_LOCK_MODE_ALLOW_ALL, DATA, true, true, true, true},
    {"advanced tab", true, false, RURU_LOCK_MODE_ALLOW_ALL, ADVANCED, true, true, false, false},
};

TEST_F(ViewEnablersTest, NameMenuFollowsProjectAcquisitionLockAndTab)
{
    for (const STATE_CASE& c : STATE_CASES) {
        SCOPED_TRACE(c.name);
        if (c.project)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        else
            host_test::unload_design();
        open_setup();
        show_tab(int(c.tab));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        view()->select_item(1, true);  // the bus
        emit view()->get_column_menu(2)->aboutToShow();
        EXPECT_EQ(enabled(283), c.insert);
        EXPECT_EQ(enabled(284), c.insert);
        EXPECT_EQ(enabled(313), c.recreate);
        EXPECT_EQ(enabled(310), c.mnemonics);
        EXPECT_EQ(enabled(299), c.list_view);
        // The shipped plug-in is loaded from the module's directory.
        ASSERT_FALSE(manager()->get_plugin_names().isEmpty());
        EXPECT_EQ(plugin_menu_enabled(), c.insert);
        // Ungroup the selected bus, where the list may change: its command asks the same.
        const bool edits = c.lock == RURU_LOCK_MODE_ALLOW_ALL && !c.acquiring;
        EXPECT_EQ(enabled(329), c.tab != ADVANCED && edits);
        EXPECT_FALSE(enabled(307));  // a bus is no stand-alone node
        manager()->set_instance_acq_state(-1, 0);
    }
}

TEST_F(ViewEnablersTest, EditMenuFollowsTheSameRulesAndNeverOffersThePlugInMenu)
{
    for (const STATE_CASE& c : STATE_CASES) {
        SCOPED_TRACE(c.name);
        if (c.project)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        else
            host_test::unload_design();
        open_setup();
        show_tab(int(c.tab));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        view()->select_item(0, true);  // the node with an alias
        m_frame->get_plugin_menu()->setEnabled(true);
        view()->on_update_edit_menu();
        EXPECT_EQ(enabled(283), c.insert);
        EXPECT_EQ(enabled(284), c.insert);
        EXPECT_EQ(enabled(313), c.recreate);
        EXPECT_EQ(enabled(310), c.mnemonics);
        EXPECT_FALSE(plugin_menu_enabled());
        EXPECT_TRUE(enabled(315));  // one row selected
        EXPECT_TRUE(enabled(302));  // it has an alias
        const bool edits = c.lock == RURU_LOCK_MODE_ALLOW_ALL && !c.acquiring;
        EXPECT_EQ(enabled(307), c.tab != ADVANCED && edits);
        EXPECT_FALSE(enabled(329));
        manager()->set_instance_acq_state(-1, 0);
    }
}

TEST_F(ViewEnablersTest, TheNameMenuLeavesAliasAndEnableActionsAlone)
{
    open_setup();
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    ASSERT_TRUE(focus_view());
    view()->select_all_items(false);
    view()->select_item(0, true);
    const AFCQ_ACTION_ENUM untouched[] = {315, 302, 300, 301, 316, 317, 318, 319, 327, 328};
    for (AFCQ_ACTION_ENUM id : untouched)
        manager()->get_action(id)->setEnabled(false);
    emit view()->get_column_menu(2)->aboutToShow();
    for (AFCQ_ACTION_ENUM id : untouched)
        EXPECT_FALSE(enabled(id)) << id;
    // The Data Enable column's menu sets its two.
    emit view()->get_column_menu(5)->aboutToShow();
    EXPECT_EQ(enabled(301) || enabled(300), true);
}

TEST_F(ViewEnablersTest, TheEditMenuLeavesTheActionsAloneWhileAnotherWidgetHasTheFocus)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    open_setup();
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    view()->select_all_items(false);
    view()->select_item(0, true);
    auto* other = new QLineEdit(view()->window());
    other->show();
    view()->window()->activateWindow();
    other->setFocus(Qt::OtherFocusReason);
    process();
    ASSERT_FALSE(view()->hasFocus());
    const AFCQ_ACTION_ENUM ids[] = {113, 283, 284, 313, 307, 315, 302, 310};
    for (bool state : {true, false}) {
        for (AFCQ_ACTION_ENUM id : ids)
            manager()->get_action(id)->setEnabled(state);
        view()->on_update_edit_menu();
        for (AFCQ_ACTION_ENUM id : ids)
            EXPECT_EQ(enabled(id), state) << id;
    }
}

// ---- Enablers and commands agree ----

// a (alias, marked for incremental routing, data and trigger), b (marked), the bus g of two
// bits (hexadecimal, most significant first), z; a log of 128 samples. Lock "Allow incremental
// route changes only" needs allocated nodes.
class ViewAgreementTest : public ViewEnablersTest {
protected:
    void open_rows()
    {
        SETUP_INSTANCE instance;
        instance.rows = node("a", "alias=\"x\" tap=\"2\" capture=\"3\"") + node("b", "tap=\"2\"")
                        + "<row name=\"g\" kind=\"1\" gtype=\"5\"/><row name=\"g[1]\" kind=\"3\" type=\"16\"/>"
                        + "<row name=\"g[0]\" kind=\"4\" type=\"16\"/>" + node("z");
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.signal_set_attrs = "depth=\"128\" reserved_data=\"8\" reserved_trigger=\"8\"";
        instance.trigger_body = "<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\"></log>";
        open(instance);
    }
    // The setup opened afresh in the tab, the lock and the acquisition state, the view focused
    // with the rows selected.
    void prepare(int tab, RURU_LOCK_MODE lock, bool acquiring, const std::vector<int>& rows)
    {
        open_rows();
        show_tab(tab);
        manager()->set_lock_mode(lock, false);
        ASSERT_EQ(manager()->get_lock_mode(false), lock);
        manager()->set_instance_acq_state(-1, acquiring ? 0x2000 : 0);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
        // "z" was searched for before, and nothing since.
        view()->get_find_state() = RURU_FIND_STATE();
        view()->get_find_state().m_find_text = "z";
    }
    // What the user could see of a command's run: the setup changed, a dialog or the in-place
    // editor opened, the selection or the alignment changed, a message came, or the host was
    // asked to locate, to find nodes or to open a file.
    // With commit, an in-place editor that opens takes a new text and Return, and only a change
    // of the setup counts: an editor whose text is refused did nothing.
    bool acts(const std::function<void()>& run, bool commit = false)
    {
        const std::string text = host_test::canonical_text(manager()->get_tx_session());
        std::vector<bool> selection;
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            selection.push_back(view()->is_item_selected(i));
        const bool align = manager()->get_align_left();
        const std::size_t messages = host_test::messages().size();
        const std::size_t traced = host_test::trace().size();
        const std::size_t opened = host_test::frame_mgr_open_calls().size();
        const bool dialog = run_modal_dialog<QDialog>(run, [](QDialog*) {});
        bool changed = dialog || host_test::canonical_text(manager()->get_tx_session()) != text
                       || manager()->get_align_left() != align || host_test::messages().size() != messages
                       || host_test::frame_mgr_open_calls().size() != opened;
        if (RURU_EDIT* edit = view()->get_edit()) {
            if (commit) {
                edit->setText(edit->text() + "_new");
                QTest::keyClick(edit, Qt::Key_Return);
                process();
                changed = changed || host_test::canonical_text(manager()->get_tx_session()) != text;
            } else {
                changed = true;
                // Closed unchanged: the focus leaving it commits nothing.
                QTest::keyClick(edit, Qt::Key_Escape);
                process();
            }
        }
        for (int i = 0; i < manager()->get_node_count(-1) && i < int(selection.size()); ++i)
            changed = changed || view()->is_item_selected(i) != selection[std::size_t(i)];
        const std::vector<std::string>& trace = host_test::trace();
        for (std::size_t i = traced; i < trace.size(); ++i)
            changed = changed || trace[i].rfind("qui_locate", 0) == 0 || trace[i].rfind("afcq_node_finder_exec", 0) == 0;
        return changed;
    }
    void finish()
    {
        manager()->set_instance_acq_state(-1, 0);
        manager()->set_align_left(m_align_left);
    }
    void SetUp() override
    {
        ViewEnablersTest::SetUp();
        m_align_left = manager()->get_align_left();
    }

    bool m_align_left = true;
};

struct AGREEMENT_STATE {
    const char* name;
    RURU_LOCK_MODE lock;
    bool acquiring;
};
const AGREEMENT_STATE AGREEMENT_STATES[] = {
    {"all changes", RURU_LOCK_MODE_ALLOW_ALL, false},
    {"incremental route changes only", RURU_LOCK_MODE_ALLOW_INCREMENTAL, false},
    {"trigger condition changes only", RURU_LOCK_MODE_ALLOW_TRIGGER, false},
    {"acquiring", RURU_LOCK_MODE_ALLOW_ALL, true},
    {"acquiring under the trigger lock", RURU_LOCK_MODE_ALLOW_TRIGGER, true},
};

// Every command of the Name and Edit menus that asks before it acts: under each lock mode and
// during an acquisition, its entry is enabled exactly when the command then acts.
TEST_F(ViewAgreementTest, EachEntryIsEnabledExactlyWhenItsCommandActs)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    struct COMMAND {
        const char* name;
        AFCQ_ACTION_ENUM id;
        std::vector<int> rows;
        std::function<void(RURU_VIEW*, RURU_TX_MANAGER*)> run;
    };
    const COMMAND commands[] = {
        {"Delete", 113, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_edit_delete(); }},
        {"Group", 307, {0, 1}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_group(); }},
        {"Ungroup", 329, {2}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_ungroup(); }},
        {"Rename", 314, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_rename(); }},
        {"Set Alias", 315, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_set_alias(); }},
        {"Remove Alias", 302, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_remove_alias(); }},
        {"LSB First", 309, {2}, [](RURU_VIEW* v, RURU_TX_MANAGER* m) { v->on_bus_order(m->get_action(309)); }},
        {"Binary", 289, {2},
         [](RURU_VIEW* v, RURU_TX_MANAGER* m) { v->on_bus_display_format(m->get_action(289)); }},
        {"Data Disable", 300, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_data_disable(); }},
        {"Trigger Disable", 327, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_trigger_disable(); }},
        {"Add State Machine Nodes", 284, {0},
         [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_add_state_machine(); }},
        {"Recreate State Machine Mnemonics", 313, {0},
         [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_node_recreate_state_machine_mnemonics(); }},
        {"Mnemonic Table Setup", 310, {0}, [](RURU_VIEW* v, RURU_TX_MANAGER*) { v->on_mnemonic_table_setup(); }},
    };
    for (const AGREEMENT_STATE& state : AGREEMENT_STATES) {
        for (const COMMAND& command : commands) {
            SCOPED_TRACE(std::string(state.name) + ": " + command.name);
            prepare(SETUP, state.lock, state.acquiring, command.rows);
            view()->on_update_edit_menu();
            emit m_frame->get_bus_display_format_menu()->aboutToShow();
            const bool enabled = this->enabled(command.id);
            // Without a lock or an acquisition every command here acts.
            if (state.lock == RURU_LOCK_MODE_ALLOW_ALL && !state.acquiring)
                EXPECT_TRUE(enabled);
            EXPECT_EQ(acts([&] { command.run(view(), manager()); }), enabled);
            finish();
        }
    }
}

// Every entry of the menus and their submenus, in order; the submenus are opened first, as a
// user opens them.
std::vector<QAction*> menu_entries(QMenu* menu)
{
    std::vector<QAction*> entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu()) {
            // A disabled submenu does not open.
            if (!action->isEnabled() || !sub->isEnabled())
                continue;
            emit sub->aboutToShow();
            const std::vector<QAction*> inner = menu_entries(sub);
            entries.insert(entries.end(), inner.begin(), inner.end());
            continue;
        }
        entries.push_back(action);
    }
    return entries;
}

// The actions the Edit menu's enabler sets while the view has the focus.
constexpr AFCQ_ACTION_ENUM EDIT_MENU_ACTIONS[] = {113, 442, 167, 168, 304, 305, 306, 283, 284, 313, 312, 315, 302,
                                                  307, 329, 314, 301, 300, 328, 327, 317, 316, 319, 318, 311, 309,
                                                  310};

// The entries that change the node list itself: under a lock or while acquiring none of them is
// offered, whatever is selected. Delete is refused in the Setup tab only under the trigger lock.
bool changes_the_node_list(AFCQ_ACTION_ENUM id, int tab, bool acquiring)
{
    switch (id) {
    case 283:  // Insert Nodes
    case 284:  // Add State Machine Nodes
    case 307:  // Group
    case 329:  // Ungroup
    case 314:  // Rename
        return true;
    case 113:  // Delete
        return tab == SETUP || acquiring;
    default:
        return false;
    }
}

// Under "Allow trigger condition changes only" and during an acquisition a user opens the Name
// and the Edit menu and tries every entry, each with every selection it applies to: each one
// enabled does what it says, and none that changes the node list is enabled.
TEST_F(ViewAgreementTest, UnderTheLockAndWhileAcquiringEveryEnabledEntryActs)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    struct WALK {
        const char* name;
        int tab;
        RURU_LOCK_MODE lock;
        bool acquiring;
    };
    const WALK walks[] = {
        {"trigger condition changes only, Setup tab", SETUP, RURU_LOCK_MODE_ALLOW_TRIGGER, false},
        {"trigger condition changes only, Data tab", DATA, RURU_LOCK_MODE_ALLOW_TRIGGER, false},
        {"acquiring, Setup tab", SETUP, RURU_LOCK_MODE_ALLOW_ALL, true},
    };
    // The selections an entry may apply to: a node alone (with an alias, captured), two nodes,
    // the bus, a member, a node not captured, and one row of each kind.
    const std::vector<std::vector<int>> selections = {{0}, {0, 1}, {2}, {3}, {4}, {0, 2, 3}};
    const auto id_of = [&](QAction* action) {
        for (AFCQ_ACTION_ENUM id : EDIT_MENU_ACTIONS)
            if (manager()->get_action(id) == action)
                return id;
        for (AFCQ_ACTION_ENUM id : {299, 308})
            if (manager()->get_action(id) == action)
                return id;
        return AFCQ_ACTION_ENUM(-1);
    };
    for (const WALK& walk : walks) {
        for (bool name_menu : {true, false}) {
            const auto open_menu = [&] {
                if (name_menu) {
                    QMenu* menu = view()->get_column_menu(2);
                    emit menu->aboutToShow();
                    return menu_entries(menu);
                }
                view()->on_update_edit_menu();
                std::vector<QAction*> entries;
                for (AFCQ_ACTION_ENUM id : EDIT_MENU_ACTIONS)
                    entries.push_back(manager()->get_action(id));
                return entries;
            };
            // The entries and, for each, the selections it is offered on without a lock.
            std::vector<std::pair<QString, std::vector<std::size_t>>> entries;
            for (std::size_t s = 0; s < selections.size(); ++s) {
                SCOPED_TRACE(std::string(walk.name) + ": reference, selection " + std::to_string(s));
                prepare(walk.tab, RURU_LOCK_MODE_ALLOW_ALL, false, selections[s]);
                for (QAction* entry : open_menu()) {
                    auto it = std::find_if(entries.begin(), entries.end(),
                                           [&](const auto& e) { return e.first == entry->text(); });
                    if (it == entries.end())
                        it = entries.insert(entries.end(), {entry->text(), {}});
                    if (entry->isEnabled())
                        it->second.push_back(s);
                }
                finish();
            }
            ASSERT_GT(entries.size(), 20u);
            int tried = 0;
            for (const auto& [text, applies] : entries) {
                for (std::size_t s : applies) {
                    SCOPED_TRACE(std::string(walk.name) + (name_menu ? ", Name menu: " : ", Edit menu: ")
                                 + text.toStdString() + ", selection " + std::to_string(s));
                    // Each entry on the setup as the user found it.
                    prepare(walk.tab, walk.lock, walk.acquiring, selections[s]);
                    QAction* entry = nullptr;
                    for (QAction* a : open_menu())
                        if (a->text() == text)
                            entry = a;
                    if (entry == nullptr) {
                        finish();
                        continue;
                    }
                    // The checked choice of an exclusive group is the current one: choosing it
                    // again is no change.
                    const bool current = entry->isChecked() && entry->actionGroup() != nullptr
                                         && entry->actionGroup()->isExclusive();
                    if (entry->isEnabled() && !current) {
                        ++tried;
                        // Nothing the entry does breaks the editor's invariants either.
                        const std::size_t failed = host_test::failures().size();
                        EXPECT_FALSE(changes_the_node_list(id_of(entry), walk.tab, walk.acquiring));
                        EXPECT_TRUE(acts([entry] { entry->trigger(); }, true));
                        EXPECT_EQ(host_test::failures().size(), failed);
                    }
                    finish();
                }
            }
            EXPECT_GT(tried, 0);
        }
    }
}

// ---- Ticks ----

// Two nodes and two buses, every bit captured and triggering, and a log of 128 samples.
class ViewTicksTest : public ViewEnablersTest {
protected:
    static std::string bus(const std::string& name)
    {
        return "<row name=\"" + name + "\" kind=\"1\" gtype=\"5\"/>" + node(name + "[1]", "kind=\"3\" capture=\"3\"")
               + node(name + "[0]", "kind=\"4\" capture=\"3\"");
    }
    void prepare(int tab)
    {
        SETUP_INSTANCE instance;
        instance.rows = node("a", "capture=\"3\"") + node("b", "capture=\"3\"") + bus("g") + bus("h");
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.trigger_body = "<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\"></log>";
        open(instance);
        show_tab(tab);
        ASSERT_TRUE(focus_view());
    }
    // The rows selected, then a right-click on the first of them in the column (a header row
    // for the time bar's column), as a user opens a menu; the menu open then.
    QMenu* open_menu(const std::vector<int>& rows, int column)
    {
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
        QRect cell;
        const int row = column == 23 ? 0 : RURU_VIEW::HEADER_ROW_COUNT + rows.front();
        if (!view()->get_item_rect(row, column, &cell) || cell.width() < 1)
            return nullptr;
        // The right button's press gives the view the focus.
        if (!focus_view())
            return nullptr;
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(view(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // The checkable entries of the column's menu and its submenus opened on the rows, by text.
    std::vector<QAction*> checkable_entries(const std::vector<int>& rows, int column)
    {
        std::vector<QAction*> found;
        QMenu* menu = open_menu(rows, column);
        if (menu == nullptr)
            return found;
        for (QAction* entry : menu_entries(menu))
            if (entry->isCheckable())
                found.push_back(entry);
        menu->hide();
        return found;
    }
    QAction* entry_of(const std::vector<int>& rows, int column, const QString& text)
    {
        for (QAction* entry : checkable_entries(rows, column))
            if (entry->text() == text)
                return entry;
        return nullptr;
    }
    // The bits a selected row stands for: a bus row its members.
    std::vector<int> bits(const std::vector<int>& rows)
    {
        std::vector<int> found;
        for (int row : rows) {
            const int members = manager()->is_parent_item(row, -1) ? manager()->get_child_item_count(row, -1) : 0;
            for (int bit = members > 0 ? row + 1 : row; bit <= row + members || bit == row; ++bit)
                found.push_back(bit);
        }
        return found;
    }
    // What an entry's tick stands for, read from the setup and the view, not from the menus:
    // the state every selected row (every selected bus, for a bus's entries) has, or the view's.
    // Empty for an entry this table does not know.
    std::optional<bool> state(QAction* entry, const std::vector<int>& rows, int column)
    {
        const auto is = [&](AFCQ_ACTION_ENUM id) { return manager()->get_action(id) == entry; };
        const auto every = [](const std::vector<int>& items, const std::function<bool(int)>& holds) {
            return !items.empty() && std::all_of(items.begin(), items.end(), holds);
        };
        std::vector<int> buses;
        for (int row : rows)
            if (manager()->is_parent_item(row, -1))
                buses.push_back(row);
        if (is(308))
            return every(rows, [&](int row) {
                bool partial = false;
                return RURU_NODE(manager(), row, -1).is_signal_inverted(&partial) && !partial;
            });
        const struct {
            AFCQ_ACTION_ENUM id;
            int condition;
        } conditions[] = {{320, 8}, {325, 4}, {322, 6}, {326, 5}, {323, 3}, {321, 7}};
        for (const auto& c : conditions)
            if (is(c.id))
                return every(bits(rows), [&](int bit) {
                    // The level of the column the menu was opened on.
                    return int(RURU_NODE(manager(), bit, -1).get_trigger_pattern(column - 12)) == c.condition;
                });
        const struct {
            AFCQ_ACTION_ENUM id;
            int type;
        } formats[] = {{289, 1}, {297, 2}, {296, 3}, {298, 4},  {290, 5},  {293, 6},
                       {287, 7}, {288, 8}, {291, 9}, {294, 10}, {295, 11}};
        for (const auto& f : formats)
            if (is(f.id))
                return every(buses, [&](int row) {
                    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
                    return manager()->get_node_group_display_type(row, &type) && int(type) == f.type;
                });
        for (AFCQ_ACTION_ENUM id : {309, 311})
            if (is(id))
                return every(buses, [&](int row) {
                    bool lsb_to_msb = false;
                    manager()->get_node_lsb_to_msb(row, &lsb_to_msb);
                    return lsb_to_msb == (id == 309);
                });
        // The view's own: the names' alignment, the sample numbers or times of the ruler.
        if (is(285) || is(286))
            return manager()->get_align_left() == is(285);
        if (is(609) || is(610))
            return manager()->is_data_mode(-1) && view()->is_showing_time_units() == is(610);
        return std::nullopt;
    }
};

// Every checkable entry of the node list's menus, in both tabs: chosen on some rows, its tick
// on other rows still shows those rows' state (Invert Signal once ticked dp|valid's choice on
// every row), and where the table above knows the state, the tick is that state on each
// selection. A new checkable entry is held to the first rule without a row in the table.
TEST_F(ViewTicksTest, EveryCheckableEntryShowsTheSelectedRowsNotTheLastChoice)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    // a, b, the bus g and the bus h; the choice is made on the first, the second looked at.
    const std::vector<std::vector<int>> selections = {{0}, {1}, {2}, {5}, {0, 1}, {2, 5}};
    const std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {4, 5}, {5, 4}};
    int checked_entries = 0;
    int choices = 0;
    for (int tab : {SETUP, DATA}) {
        // The menus of the tab, each found once by right-clicks on every column.
        prepare(tab);
        std::vector<std::pair<int, QString>> entries;  // column, text
        QSet<QMenu*> menus;
        for (int column = 0; column <= 23; ++column) {
            QMenu* menu = open_menu(selections[0], column);
            if (menu == nullptr || menus.contains(menu)) {
                if (menu != nullptr)
                    menu->hide();
                continue;
            }
            menus.insert(menu);
            menu->hide();
            for (const std::vector<int>& rows : selections)
                for (QAction* entry : checkable_entries(rows, column))
                    if (std::find(entries.begin(), entries.end(), std::pair{column, entry->text()}) == entries.end())
                        entries.emplace_back(column, entry->text());
        }
        for (const auto& [column, text] : entries) {
            bool known = false;
            for (const auto& [chosen, looked_at] : pairs) {
                SCOPED_TRACE((tab == SETUP ? "Setup tab, column " : "Data tab, column ") + std::to_string(column)
                             + ", " + text.toStdString() + ", chosen on selection " + std::to_string(chosen)
                             + ", looked at on " + std::to_string(looked_at));
                prepare(tab);
                const std::vector<int>& other = selections[std::size_t(looked_at)];
                QAction* before = entry_of(other, column, text);
                if (before == nullptr)
                    continue;
                const bool tick_before = before->isChecked();
                QAction* entry = entry_of(selections[std::size_t(chosen)], column, text);
                if (entry == nullptr || !entry->isEnabled())
                    continue;
                ++choices;
                run_modal_dialog<QDialog>([entry] { entry->trigger(); }, [](QDialog*) {});
                process();
                for (std::size_t s = 0; s < selections.size(); ++s) {
                    QAction* now = entry_of(selections[s], column, text);
                    ASSERT_NE(now, nullptr) << "selection " << s;
                    const std::optional<bool> expected = state(now, selections[s], column);
                    known = known || expected.has_value();
                    if (expected)
                        EXPECT_EQ(now->isChecked(), *expected) << "selection " << s;
                    else if (s == std::size_t(looked_at))
                        EXPECT_EQ(now->isChecked(), tick_before) << "selection " << s;
                }
                // Under the lock, where the bus entries are greyed, the ticks still show the rows.
                manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
                for (int s : {chosen, looked_at}) {
                    QAction* now = entry_of(selections[std::size_t(s)], column, text);
                    ASSERT_NE(now, nullptr) << "selection " << s << " under the lock";
                    if (const std::optional<bool> expected = state(now, selections[std::size_t(s)], column))
                        EXPECT_EQ(now->isChecked(), *expected) << "selection " << s << " under the lock";
                }
                manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
            }
            checked_entries += known ? 1 : 0;
        }
    }
    // Invert Signal, six conditions, eleven formats, two orders, two alignments, the ruler's two.
    EXPECT_GE(checked_entries, 20);
    EXPECT_GT(choices, 40);
}

}  // namespace
