// The state machine node dialog: the rows it lists and their statuses in both modes and on
// both netlists, the table names it proposes, what an accept makes (one undo step of node
// groups with their tables, the views' hint), the rows taken at accept, and the design
// database given back after every step.

#include "../frame/frame_fixture.h"

#include "gen_util.h"
#include "host_test.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_state_machine_table_view.h"
#include "sdr_data.h"
#include "sdr_session.h"
#include "timers_due.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in failure reports.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts)
        *out << " \"" << text.toStdString() << '"';
    *out << " }";
}

namespace {

const char* const CLIENT = "ruru_tx_manager";

// Three state machines: ctrl|state (four states) and dp|state (three) share their leaf name;
// io|mode loses a register in the post-fitting netlist.
const char* const DESIGN = R"(brimlow-design 1
project sm revision=sm family=Alpha incremental=off compiled=yes
top top
input  clk  clock
instance ctrl unit=ctrl_unit
fsm    ctrl|state  IDLE:4 LOAD:1 RUN:8 DONE:2
instance dp unit=datapath
fsm    dp|state    A:2 B:2 C:2
instance io unit=io_ring
fsm    io|mode     X:1 Y:1
postfit drop io|mode.Y
)";

const char* const EMPTY_DESIGN = R"(brimlow-design 1
project sm revision=sm family=Alpha incremental=off compiled=yes
top top
input  clk  clock
reg    count[3:0] counter
)";

// The keypoints of DESIGN: the one-hot registers of each machine.
const char* const MAP_KPT = R"(fsm ctrl/state
  reg 1 ctrl/state.IDLE
  reg 2 ctrl/state.LOAD
  reg 3 ctrl/state.RUN
  reg 4 ctrl/state.DONE
  state state.IDLE 1 0 0 0
  state state.LOAD 0 1 0 0
  state state.RUN 0 0 1 0
  state state.DONE 0 0 0 1
end
fsm dp/state
  reg 1 dp/state.A
  reg 2 dp/state.B
  reg 3 dp/state.C
  state state.A 1 0 0
  state state.B 0 1 0
  state state.C 0 0 1
end
fsm io/mode
  reg 1 io/mode.X
  reg 2 io/mode.Y
  state mode.X 1 0
  state mode.Y 0 1
end
)";

class StateMachineDlgTest : public FrameFixture {
protected:
    void TearDown() override
    {
        // Whatever a test did, the design's action points are all given back.
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
        EXPECT_TRUE(host_test::kpt_loaded().empty()) << host_test::kpt_loaded().size() << " keypoint databases loaded";
        host_test::kpt_unload_all();
        FrameFixture::TearDown();
    }

    void load(const char* design, bool keypoints = true)
    {
        ASSERT_TRUE(host_test::load_design(design)) << host_test::design_error();
        if (keypoints)
            write_keypoints(MAP_KPT);
    }
    // The keypoint files of the loaded project ("" for none).
    static void write_keypoints(const char* map, const char* cmp = "")
    {
        const QString dir = QString::fromStdString(gen_get_db_dir_path_string());
        QDir().mkpath(dir);
        for (const auto& [suffix, text] : {std::pair{".map.kpt", map}, std::pair{".cmp.kpt", cmp}}) {
            const QString file = dir + QStringLiteral("sm") + QLatin1String(suffix);
            QFile::remove(file);
            if (*text == '\0')
                continue;
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
    }
    // A setup of one instance whose lists hold the rows given, with the session's mnemonic
    // tables (XML of <table> elements).
    void open_setup(const std::string& rows = "", const std::string& tables = "")
    {
        const std::string instance =
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows
            + "</trigger></signal_set></instance>";
        open(write_setup("sm.lmx", instance, tables.empty() ? "" : "<mnemonics>" + tables + "</mnemonics>"));
    }

    std::unique_ptr<RURU_STATE_MACHINE_DLG> dialog(bool recreate, int netlist = 0)
    {
        auto d = std::make_unique<RURU_STATE_MACHINE_DLG>(m_frame.get(), recreate, nullptr);
        d->resize(720, 400);  // both columns in view
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get(), SAFETY_TIMEOUT_MS));
        if (netlist != 0)
            d->get_netlist_combo_box()->setCurrentIndex(netlist);
        process();
        return d;
    }
    // Loads of the map keypoint database since the test began.
    static int keypoint_loads()
    {
        int n = 0;
        for (const std::string& t : host_test::trace())
            n += t.rfind("kpt load my_lumiscope_db", 0) == 0 ? 1 : 0;
        return n;
    }
    static QStandardItemModel* model(RURU_STATE_MACHINE_DLG* d) { return d->get_table_view()->get_model(); }
    static QStringList column(RURU_STATE_MACHINE_DLG* d, int c)
    {
        QStringList texts;
        for (int r = 0; r < model(d)->rowCount(); ++r)
            texts << model(d)->index(r, c).data().toString();
        return texts;
    }
    static int row_of(RURU_STATE_MACHINE_DLG* d, const QString& name)
    {
        return int(column(d, 0).indexOf(name));
    }
    static bool ok_enabled(RURU_STATE_MACHINE_DLG* d)
    {
        return d->get_button_box()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    static bool selectable(RURU_STATE_MACHINE_DLG* d, int row, int c)
    {
        return (model(d)->item(row, c)->flags() & Qt::ItemIsSelectable) != 0;
    }
    static QColor colour(RURU_STATE_MACHINE_DLG* d, int row, int c)
    {
        return model(d)->item(row, c)->foreground().color();
    }
    // A click on a row's first cell, as the user makes it (Ctrl held for control).
    static void click_row(RURU_STATE_MACHINE_DLG* d, int row, bool control)
    {
        RURU_STATE_MACHINE_TABLE_VIEW* view = d->get_table_view();
        const QRect cell = view->visualRect(model(d)->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier,
                          cell.center());
        process();
    }
    SDR_DATA_MNEMONICS* tables() const { return session()->get_data_session()->get_mnemonics(); }
    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    QString node_name(int node)
    {
        QString name;
        manager()->get_node(node, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        return name;
    }
    // The group rows of the node list, each with its members and its table's entries
    // ("symbol=pattern").
    struct GROUP {
        QString name;
        QStringList members;
        QString table;
        QStringList entries;
    };
    std::vector<GROUP> groups()
    {
        std::vector<GROUP> found;
        for (int i = 0; i < manager()->get_node_count(-1); ++i) {
            if (!manager()->is_parent_item(i, -1))
                continue;
            GROUP g;
            g.name = node_name(i);
            for (int k = 1; k <= manager()->get_child_item_count(i, -1); ++k)
                g.members << node_name(i + k);
            manager()->get_node_mnemonics_table_name(i, &g.table);
            if (SDR_DATA_MNEMONICS_TABLE* t = tables()->find_table(g.table.toLocal8Bit().constData()))
                for (int e = 0; e < t->get_num_entries(); ++e)
                    g.entries << QStringLiteral("%1=%2").arg(QString::fromUtf8(t->get_symbol_at(e)),
                                                             QString::fromUtf8(t->get_value_at(e)));
            found.push_back(g);
        }
        return found;
    }
    // Adds machines through the dialog on a netlist, as a user does.
    void add(const QStringList& names, int netlist = 0)
    {
        auto d = dialog(false, netlist);
        for (const QString& name : names) {
            const int row = row_of(d.get(), name);
            ASSERT_GE(row, 0) << name.toStdString();
            click_row(d.get(), row, true);
        }
        d->accept();
        process();
    }
};

const QStringList CTRL_ENTRIES = {"IDLE=0001", "LOAD=0010", "RUN=0100", "DONE=1000"};
const QStringList CTRL_NODES = {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"};

}  // namespace

TEST(StateMachineNames, EntityNameIsDroppedUpToTheFirstColonOnly)
{
    struct CASE {
        const char* name;
        const char* stripped;
    };
    const CASE cases[] = {
        {"ctrl|state.IDLE", "ctrl|state.IDLE"},
        {"ctrl_unit:ctrl|state.IDLE", "ctrl|state.IDLE"},
        {"a:b|c:d", "b|c:d"},
        {":x", "x"},
        {"x:", ""},
    };
    QStringList names;
    QStringList expected;
    for (const CASE& c : cases) {
        QString name = QString::fromLatin1(c.name);
        ruru_remove_entity_name(&name);
        EXPECT_EQ(name, QString::fromLatin1(c.stripped)) << c.name;
        names << QString::fromLatin1(c.name);
        expected << QString::fromLatin1(c.stripped);
    }
    ruru_remove_entity_name(&names);
    EXPECT_EQ(names, expected);
}

// The dialog's widgets as it opens in each mode.
TEST_F(StateMachineDlgTest, OpensWithTheNetlistSelectorAndTheCheckBoxOnlyInRecreateMode)
{
    load(DESIGN);
    open_setup();
    for (bool recreate : {false, true}) {
        SCOPED_TRACE(recreate);
        auto d = dialog(recreate);
        EXPECT_EQ(d->windowTitle(),
                  recreate ? "Recreate State Machine Mnemonics" : "Add State Machine Nodes");
        EXPECT_EQ(d->get_netlist_label()->text(), "Netlist: ");
        QComboBox* netlist = d->get_netlist_combo_box();
        ASSERT_EQ(netlist->count(), 2);
        EXPECT_EQ(netlist->itemText(0), "Pre-synthesis");
        EXPECT_EQ(netlist->itemText(1), "Post-fitting");
        EXPECT_EQ(netlist->currentIndex(), 0);
        EXPECT_EQ(d->get_overwrite_check_box()->text(), "Overwrite existing mnemonic table");
        EXPECT_EQ(d->get_overwrite_check_box()->isVisible(), recreate);
        EXPECT_EQ(d->get_overwrite_check_box()->isChecked(), recreate);
        EXPECT_EQ(d->get_found_label()->text(), "State machine nodes found:");
        EXPECT_EQ(model(d.get())->horizontalHeaderItem(0)->text(), "State Machine Name");
        EXPECT_EQ(model(d.get())->horizontalHeaderItem(1)->text(), "Mnemonic Table Name");
        EXPECT_EQ(d->get_table_view()->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(d->get_table_view()->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(ok_enabled(d.get()));
        EXPECT_TRUE(d->get_button_box()->button(QDialogButtonBox::Help) != nullptr);
    }
}

// The machines of each netlist with their statuses: offered rows are selectable and carry a
// table name, coloured by netlist; rows with a status are grey and cannot be chosen.
TEST_F(StateMachineDlgTest, RowStatusesInAddAndRecreateMode)
{
    load(DESIGN);
    open_setup();
    add({"dp|state"});
    ASSERT_EQ(groups().size(), 1u);

    struct ROW {
        const char* name;
        const char* column1;
        bool offered;
    };
    struct CASE {
        const char* what;
        bool recreate;
        int netlist;
        std::vector<ROW> rows;
    };
    const CASE cases[] = {
        {"add, pre-synthesis", false, 0,
         {{"ctrl|state", "state_table", true}, {"dp|state", "Already tapped", false},
          {"io|mode", "mode_table", true}}},
        {"add, post-fitting", false, 1,
         {{"ctrl|state", "state_table", true}, {"dp|state", "Already tapped", false},
          {"io|mode", "Untappable due to register push-back", false}}},
        {"recreate, pre-synthesis", true, 0,
         {{"ctrl|state", "Not tapped", false}, {"dp|state", "Mnemonics unchanged", false},
          {"io|mode", "Not tapped", false}}},
        // The group holds pre-synthesis taps, so on this netlist it is not the machine's.
        {"recreate, post-fitting", true, 1,
         {{"ctrl|state", "Not tapped", false}, {"dp|state", "Not tapped", false},
          {"io|mode", "Not tapped", false}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = dialog(c.recreate, c.netlist);
        ASSERT_EQ(model(d.get())->rowCount(), int(c.rows.size()));
        for (int r = 0; r < int(c.rows.size()); ++r) {
            const ROW& row = c.rows[r];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(column(d.get(), 0)[r], row.name);
            EXPECT_EQ(column(d.get(), 1)[r], row.column1);
            EXPECT_EQ(selectable(d.get(), r, 0), row.offered);
            EXPECT_EQ(selectable(d.get(), r, 1), row.offered);
            const QColor first = row.offered ? (c.netlist == 0 ? QColor(0, 0, 0) : QColor(0, 0, 255))
                                             : QColor(Qt::gray);
            EXPECT_EQ(colour(d.get(), r, 0), first);
            if (!row.offered)
                EXPECT_EQ(colour(d.get(), r, 1), QColor(Qt::gray));
            // A click on a row that cannot be chosen chooses nothing.
            click_row(d.get(), r, false);
            EXPECT_EQ(ok_enabled(d.get()), row.offered);
            d->get_table_view()->clearSelection();
            process();
        }
        EXPECT_TRUE(d->get_overwrite_check_box()->isEnabled());
        EXPECT_FALSE(ok_enabled(d.get()));
    }
}

// A design without state machines: one grey row that says so, not selectable, OK and the
// check box disabled; the text says "found" in add mode and "tapped" in recreate mode.
TEST_F(StateMachineDlgTest, EmptyDesignShowsOneGreyRowThatCannotBeChosen)
{
    load(EMPTY_DESIGN, false);
    write_keypoints("");
    open_setup();
    struct CASE {
        bool recreate;
        int netlist;
        const char* text;
    };
    const CASE cases[] = {
        {false, 0, "No pre-synthesis state machines found"},
        {false, 1, "No post-fitting state machines found"},
        {true, 0, "No pre-synthesis state machines tapped"},
        {true, 1, "No post-fitting state machines tapped"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = dialog(c.recreate, c.netlist);
        ASSERT_EQ(model(d.get())->rowCount(), 1);
        EXPECT_EQ(column(d.get(), 0), QStringList{c.text});
        EXPECT_EQ(column(d.get(), 1), QStringList{""});
        for (int col = 0; col < 2; ++col) {
            EXPECT_FALSE(selectable(d.get(), 0, col));
            EXPECT_EQ(colour(d.get(), 0, col), QColor(Qt::gray));
        }
        EXPECT_FALSE(d->get_overwrite_check_box()->isEnabled());
        click_row(d.get(), 0, false);
        EXPECT_FALSE(ok_enabled(d.get()));
        EXPECT_TRUE(d->get_table_view()->get_selected_indexes().isEmpty());
        // A double click does nothing while OK is disabled.
        d->on_double_click_state_machine_node_list();
        EXPECT_EQ(d->result(), 0);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(host_test::messages().empty());
    }
}

// Table names: the leaf after the last '|' and "_table", numbered past the setup's tables
// and past what other rows of the dialog propose.
TEST_F(StateMachineDlgTest, TableNamesAreUniqueInTheSetupAndInTheDialog)
{
    load(DESIGN);
    struct CASE {
        const char* what;
        const char* tables;
        QStringList names;
    };
    const std::string table = "<table name=\"state_table\" width=\"1\"><entry symbol=\"s\" pattern=\"1\"/></table>";
    const std::string numbered = "<table name=\"mode_table (1)\" width=\"1\"/>";
    const CASE cases[] = {
        // One leaf in two hierarchies.
        {"no tables", "", {"state_table", "state_table (1)", "mode_table"}},
        // The setup has the first name: the next row must skip what the first proposes.
        {"state_table in the setup", "state", {"state_table (1)", "state_table (2)", "mode_table"}},
        {"a numbered name in the setup", "mode", {"state_table", "state_table (1)", "mode_table"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.tables;
        open_setup("", what == "state" ? table : what == "mode" ? numbered : "");
        auto d = dialog(false);
        EXPECT_EQ(column(d.get(), 0), (QStringList{"ctrl|state", "dp|state", "io|mode"}));
        EXPECT_EQ(column(d.get(), 1), c.names);
        QString name;
        d->get_unique_mnemonic_table_name(QStringLiteral("plain"), &name);
        EXPECT_EQ(name, "plain_table");
        d->get_unique_mnemonic_table_name(QStringLiteral("a|b|dp|state"), &name);
        EXPECT_EQ(name, what == "state" ? "state_table (3)" : "state_table (2)");
    }
}

// One accept: every chosen machine becomes a group of its registers, least significant first,
// with a table naming every state, all in one undo step that one undo removes whole; the views
// get 0x20000007.
TEST_F(StateMachineDlgTest, AcceptAddsEveryChosenMachineInOneUndoStep)
{
    load(DESIGN);
    open_setup();
    // Undo and Redo of added nodes need full editing.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    SDR_TX_INSTANCE* instance = session()->get_instance_at(0);
    const int depth = host_test::undo_depth(instance);
    const int table_count = tables()->get_num_tables();

    auto d = dialog(false);
    click_row(d.get(), 0, false);
    click_row(d.get(), 1, true);
    EXPECT_TRUE(ok_enabled(d.get()));
    take_hints();
    d->get_button_box()->button(QDialogButtonBox::Ok)->click();
    process();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_TRUE(has_hint(take_hints(), 0x20000007u));

    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name, "ctrl|state");
    EXPECT_EQ(made[0].members, CTRL_NODES);
    EXPECT_EQ(made[0].table, "state_table");
    EXPECT_EQ(made[0].entries, CTRL_ENTRIES);
    EXPECT_EQ(made[1].name, "dp|state");
    EXPECT_EQ(made[1].members, (QStringList{"dp|state.A", "dp|state.B", "dp|state.C"}));
    EXPECT_EQ(made[1].table, "state_table (1)");
    EXPECT_EQ(made[1].entries, (QStringList{"A=001", "B=010", "C=100"}));
    for (int i = 0; i < manager()->get_node_count(-1); ++i) {
        if (!manager()->is_parent_item(i, -1))
            EXPECT_EQ(manager()->get_nodes(-1)->get_tap_mode(i), SDR_TAP_PRE_SYNTHESIS) << i;
    }
    EXPECT_EQ(host_test::undo_depth(instance), depth + 1);

    EXPECT_EQ(tables()->get_num_tables(), table_count + 2);

    // The undo takes the tables with the groups; the redo brings both back.
    manager()->on_edit_undo();
    process();
    EXPECT_TRUE(groups().empty());
    EXPECT_EQ(manager()->get_node_count(-1), 0);
    EXPECT_EQ(host_test::undo_depth(instance), depth);
    EXPECT_EQ(tables()->find_table("state_table"), nullptr);
    EXPECT_EQ(tables()->find_table("state_table (1)"), nullptr);
    EXPECT_EQ(tables()->get_num_tables(), table_count);
    manager()->on_edit_redo();
    process();
    const std::vector<GROUP> again = groups();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].table, "state_table");
    EXPECT_EQ(again[0].entries, CTRL_ENTRIES);
    EXPECT_EQ(again[1].table, "state_table (1)");
    EXPECT_EQ(again[1].entries, (QStringList{"A=001", "B=010", "C=100"}));
    EXPECT_EQ(tables()->get_num_tables(), table_count + 2);
}

// The rows taken at accept are the whole current selection: a Ctrl-click adds to it, and
// taking one row out leaves the others chosen and OK enabled.
TEST_F(StateMachineDlgTest, TheWholeSelectionIsTakenAtAccept)
{
    load(DESIGN);
    open_setup();
    auto d = dialog(false);
    click_row(d.get(), 0, false);
    click_row(d.get(), 1, true);
    click_row(d.get(), 2, true);
    EXPECT_EQ(d->get_table_view()->get_selected_indexes().size(), 6);
    click_row(d.get(), 1, true);  // dp|state out again
    EXPECT_TRUE(ok_enabled(d.get()));
    click_row(d.get(), 2, true);  // io|mode out
    EXPECT_TRUE(ok_enabled(d.get()));
    // A double click accepts while OK is enabled (its first press makes ctrl|state the one
    // row); it goes through the window, which makes the double click of two presses.
    const QRect cell = d->get_table_view()->visualRect(model(d.get())->index(0, 0));
    QWidget* viewport = d->get_table_view()->viewport();
    QTest::mouseDClick(d->windowHandle(), Qt::LeftButton, Qt::NoModifier, viewport->mapTo(d.get(), cell.center()));
    process();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "ctrl|state");

    // Taking the last row out disables OK.
    auto again = dialog(false);
    const int row = row_of(again.get(), "io|mode");
    click_row(again.get(), row, true);
    EXPECT_TRUE(ok_enabled(again.get()));
    click_row(again.get(), row, true);
    EXPECT_FALSE(ok_enabled(again.get()));
}

// A refill (another netlist, the check box) disables OK and forgets the chosen rows.
TEST_F(StateMachineDlgTest, ARefillForgetsTheChosenRows)
{
    load(DESIGN);
    open_setup();
    auto d = dialog(false);
    click_row(d.get(), 0, false);
    ASSERT_TRUE(ok_enabled(d.get()));
    d->get_netlist_combo_box()->setCurrentIndex(1);
    process();
    EXPECT_FALSE(ok_enabled(d.get()));
    EXPECT_TRUE(d->get_table_view()->get_selected_indexes().isEmpty());
    d->get_netlist_combo_box()->setCurrentIndex(0);
    process();
    d->accept();
    process();
    EXPECT_TRUE(groups().empty());
    EXPECT_EQ(manager()->get_node_count(-1), 0);
}

// A machine whose registers cannot go in gets no table (its group would be row -1), while
// the other chosen machines go in as usual.
TEST_F(StateMachineDlgTest, AMachineThatCannotBeInsertedGetsNoTable)
{
    load(DESIGN);
    open_setup();
    auto d = dialog(false);
    click_row(d.get(), row_of(d.get(), "ctrl|state"), false);
    click_row(d.get(), row_of(d.get(), "io|mode"), true);
    // The design loses io|mode before the user presses OK.
    std::string changed = DESIGN;
    changed.erase(changed.find("fsm    io|mode"), std::string("fsm    io|mode     X:1 Y:1\n").size());
    changed.erase(changed.find("postfit drop io|mode.Y"));
    ASSERT_TRUE(host_test::load_design(changed)) << host_test::design_error();
    host_test::expect_internal_error("hdb_instance_name != NULL");
    host_test::expect_internal_error("last_node_index >= first_node_index");
    d->accept();
    process();
    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "ctrl|state");
    EXPECT_EQ(made[0].entries, CTRL_ENTRIES);
    EXPECT_EQ(tables()->find_table("mode_table"), nullptr);
    for (const auto& e : host_test::internal_errors())
        EXPECT_NE(e.condition, "node_index != -1");
}

// Recreate: an unchanged table is reported as such; a changed one is offered under the group's
// own name with the box checked (and rebuilt by the accept), under a new name without it.
TEST_F(StateMachineDlgTest, RecreateRebuildsAChangedTableUnderItsOwnName)
{
    load(DESIGN);
    open_setup();
    add({"ctrl|state", "dp|state"});
    ASSERT_EQ(groups().size(), 2u);

    // The user changes ctrl|state's table.
    SDR_DATA_MNEMONICS_TABLE* table = tables()->find_table("state_table");
    ASSERT_NE(table, nullptr);
    table->clear_entries();
    ASSERT_TRUE(table->add_entry("idle", "0001"));

    auto d = dialog(true);
    EXPECT_TRUE(d->get_overwrite_check_box()->isChecked());
    EXPECT_EQ(column(d.get(), 1), (QStringList{"state_table", "Mnemonics unchanged", "Not tapped"}));
    d->get_overwrite_check_box()->setChecked(false);
    process();
    EXPECT_EQ(column(d.get(), 1), (QStringList{"state_table (2)", "Mnemonics unchanged", "Not tapped"}));
    d->get_overwrite_check_box()->setChecked(true);
    process();
    EXPECT_EQ(column(d.get(), 1)[0], "state_table");
    click_row(d.get(), 0, false);
    d->accept();
    process();
    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].table, "state_table");
    EXPECT_EQ(made[0].entries, CTRL_ENTRIES);

    auto again = dialog(true);
    EXPECT_EQ(column(again.get(), 1), (QStringList{"Mnemonics unchanged", "Mnemonics unchanged", "Not tapped"}));
}

// Tooltips: the registers over a machine's name, "pattern state" lines over its table name,
// nothing over a status; the design's action points are given back after each.
TEST_F(StateMachineDlgTest, TooltipsListRegistersAndStates)
{
    load(DESIGN);
    open_setup();
    add({"dp|state"});
    auto d = dialog(false);
    RURU_STATE_MACHINE_TABLE_VIEW* view = d->get_table_view();
    auto hover = [&](int row, int c) {
        // The pointer comes from elsewhere, so that the view sees it move.
        const QRect cell = view->visualRect(model(d.get())->index(row, c));
        QTest::mouseMove(view->viewport(), cell.topLeft() + QPoint(2, 2));
        QTest::mouseMove(view->viewport(), cell.center());
        process();
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
        return view->toolTip();
    };
    EXPECT_EQ(hover(0, 0), CTRL_NODES.join('\n'));
    EXPECT_EQ(hover(0, 1), "0001 IDLE\n0010 LOAD\n0100 RUN\n1000 DONE");
    EXPECT_EQ(hover(1, 0), "dp|state.A\ndp|state.B\ndp|state.C");
    EXPECT_EQ(hover(1, 1), "");  // "Already tapped"
    EXPECT_EQ(hover(0, 0), CTRL_NODES.join('\n'));
}

// Helpers the statuses rest on: registers compared without entity names, a group found only
// with its tap mode and its members in order.
TEST_F(StateMachineDlgTest, MachinesAreFoundInTheNodeListByTheirRegisters)
{
    load(DESIGN);
    open_setup("<row name=\"ctrl|state.RUN\" type=\"16\"/>");
    auto d = dialog(false);
    QStringList nodes{"ctrl_unit:ctrl|state.RUN"};
    EXPECT_TRUE(d->is_state_machine_in_document(QStringLiteral("ctrl|state"), &nodes));
    EXPECT_EQ(nodes, QStringList{"ctrl|state.RUN"});
    nodes = QStringList{"x:y:ctrl|state.RUN"};
    EXPECT_FALSE(d->is_state_machine_in_document(QStringLiteral("ctrl|state"), &nodes));
    EXPECT_EQ(d->find_state_machine_in_document(QStringLiteral("ctrl|state")), -1);
    d.reset();

    std::string decoy = "<row name=\"n\" type=\"16\"/><row name=\"g\" kind=\"1\" gtype=\"5\"/>";
    for (const char* member : {"a", "b", "c"})
        decoy += std::string("<row name=\"") + member + "\" kind=\"3\" type=\"16\"/>";
    open_setup(decoy + "<row name=\"d\" kind=\"4\" type=\"16\"/>");
    add({"ctrl|state"});
    auto r = dialog(true);
    // Past a plain row and a group as large as the machine with other members.
    EXPECT_EQ(r->find_state_machine_in_document(QStringLiteral("ctrl|state")), 6);
    EXPECT_EQ(r->find_state_machine_in_document(QStringLiteral("dp|state")), -1);
    r->get_netlist_combo_box()->setCurrentIndex(1);
    process();
    // Post-fitting taps are another group.
    EXPECT_EQ(r->find_state_machine_in_document(QStringLiteral("ctrl|state")), -1);
    host_test::expect_internal_error("node_index != -1");
    EXPECT_FALSE(r->is_mnemonic_table_already_in_document(-1, QStringLiteral("ctrl|state")));
}

// A node list of many groups, some with the machines' registers: every row's status comes
// from the whole list, the first group of the netlist with the machine's registers in order
// is the machine's, and every row fits its contents.
TEST_F(StateMachineDlgTest, RowsFollowEveryGroupAndRowOfTheNodeList)
{
    load(DESIGN);
    auto group = [](const std::string& name, const std::string& table, const std::vector<std::string>& members,
                    const std::string& tap = "0") {
        std::string rows = "<row name=\"" + name + "\" kind=\"1\" gtype=\"0\" table=\"" + table + "\"/>";
        for (std::size_t m = 0; m < members.size(); ++m)
            rows += "<row name=\"" + members[m] + "\" kind=\"" + (m + 1 == members.size() ? "4" : "3")
                    + "\" type=\"16\" tap=\"" + tap + "\"/>";
        return rows;
    };
    const std::vector<std::string> ctrl = {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"};
    const std::string rows =
        // A group row named like a register is no register.
        group("dp|state.A", "dp_table", {"q"})
        // As large as ctrl|state, one member differs.
        + group("decoy", "decoy_table", {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.X"})
        + group("post", "ctrl_post", ctrl, "2")
        + group("first", "ctrl_first", {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl_unit:ctrl|state.RUN", "ctrl|state.DONE"})
        + group("second", "ctrl_second", ctrl) + "<row name=\"io_ring:io|mode.Y\" type=\"16\"/>";
    const std::string setup_tables =
        "<table name=\"ctrl_first\" width=\"4\"><entry symbol=\"IDLE\" pattern=\"0001\"/>"
        "<entry symbol=\"LOAD\" pattern=\"0010\"/><entry symbol=\"RUN\" pattern=\"0100\"/>"
        "<entry symbol=\"DONE\" pattern=\"1000\"/></table>"
        "<table name=\"ctrl_second\" width=\"4\"><entry symbol=\"IDLE\" pattern=\"0001\"/></table>"
        "<table name=\"ctrl_post\" width=\"4\"><entry symbol=\"RUN\" pattern=\"0100\"/></table>";
    open_setup(rows, setup_tables);

    struct CASE {
        const char* what;
        bool recreate;
        int netlist;
        QStringList column1;
    };
    const CASE cases[] = {
        {"add, pre-synthesis", false, 0, {"Already tapped", "state_table", "Already tapped"}},
        {"add, post-fitting", false, 1, {"Already tapped", "state_table", "Untappable due to register push-back"}},
        {"recreate, pre-synthesis", true, 0, {"Mnemonics unchanged", "Not tapped", "Not tapped"}},
        {"recreate, post-fitting", true, 1, {"ctrl_post", "Not tapped", "Not tapped"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = dialog(c.recreate, c.netlist);
        EXPECT_EQ(column(d.get(), 0), (QStringList{"ctrl|state", "dp|state", "io|mode"}));
        EXPECT_EQ(column(d.get(), 1), c.column1);
        // Looked up on its own, outside a filling, each machine gives the same group.
        EXPECT_EQ(d->find_state_machine_in_document(QStringLiteral("ctrl|state")), c.netlist == 0 ? 12 : 7);
        RURU_STATE_MACHINE_TABLE_VIEW* view = d->get_table_view();
        for (int r = 0; r < model(d.get())->rowCount(); ++r)
            EXPECT_EQ(view->rowHeight(r), std::max(static_cast<QAbstractItemView*>(view)->sizeHintForRow(r),
                                                 view->verticalHeader()->sectionSizeHint(r)))
                << r;
    }

    // Recreating ctrl|state on the pre-synthesis netlist gives the first group its table.
    tables()->find_table("ctrl_first")->clear_entries();
    auto d = dialog(true);
    ASSERT_EQ(column(d.get(), 1)[0], "ctrl_first");
    click_row(d.get(), 0, false);
    d->accept();
    process();
    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[3].name, "first");
    EXPECT_EQ(made[3].entries, CTRL_ENTRIES);
    EXPECT_EQ(made[4].table, "ctrl_second");
    EXPECT_EQ(made[4].entries, QStringList{"IDLE=0001"});
}

// Post-fitting: the keypoints are read once per dialog; choosing the netlist again shows the
// same rows and statuses even when the files have gone since.
TEST_F(StateMachineDlgTest, PostFittingChosenTwiceReadsTheKeypointsOnce)
{
    load(DESIGN);
    open_setup();
    auto d = dialog(false, 1);
    const QStringList names = column(d.get(), 0);
    const QStringList statuses = column(d.get(), 1);
    EXPECT_EQ(names, (QStringList{"ctrl|state", "dp|state", "io|mode"}));
    EXPECT_EQ(statuses, (QStringList{"state_table", "state_table (1)", "Untappable due to register push-back"}));
    write_keypoints("");
    d->get_netlist_combo_box()->setCurrentIndex(0);
    process();
    d->get_netlist_combo_box()->setCurrentIndex(1);
    process();
    EXPECT_EQ(column(d.get(), 0), names);
    EXPECT_EQ(column(d.get(), 1), statuses);
    RURU_STATE_MACHINE_TABLE_VIEW* view = d->get_table_view();
    QTest::mouseMove(view->viewport(), view->visualRect(model(d.get())->index(0, 0)).topLeft() + QPoint(2, 2));
    QTest::mouseMove(view->viewport(), view->visualRect(model(d.get())->index(0, 0)).center());
    process();
    EXPECT_EQ(view->toolTip(), CTRL_NODES.join('\n'));
    EXPECT_EQ(keypoint_loads(), 1);
    // The dialog's reader goes with the dialog, and the keypoint databases with it.
    EXPECT_FALSE(host_test::kpt_loaded().empty());
    d.reset();
    EXPECT_TRUE(host_test::kpt_loaded().empty());
}

// Post-fitting taps: a chosen machine goes in with tap mode 2.
TEST_F(StateMachineDlgTest, PostFittingMachinesGoInAsPostFittingTaps)
{
    load(DESIGN);
    open_setup();
    add({"ctrl|state"}, 1);
    const std::vector<GROUP> made = groups();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].members, CTRL_NODES);
    EXPECT_EQ(made[0].entries, CTRL_ENTRIES);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(manager()->get_nodes(-1)->get_tap_mode(k), SDR_TAP_POST_FITTING);
    auto d = dialog(false, 1);
    EXPECT_EQ(column(d.get(), 1)[0], "Already tapped");
}
