// A user adds the example design's state machines from the node list's command: sees the
// machines of each netlist with their statuses, picks two with Ctrl-click and gets two node
// groups with a mnemonic table each, in one undo step; after an acquisition the Data tab shows
// the state names; the recreate command rebuilds a table the user changed and reports the
// unchanged one.

#include "journey_fixture.h"

#include "ruru_database_manager.h"
#include "ruru_node.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_state_machine_table_view.h"
#include "ruru_view.h"
#include "sdr_data.h"

#include <QDialogButtonBox>
#include <QTimer>

#include <functional>
#include <set>

namespace {

const char* const CLIENT = "ruru_tx_manager";

class JourneyStateMachineTest : public JourneyTest {
protected:
    RURU_VIEW* view() const { return layout()->get_view(); }
    void focus_view()
    {
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame.get());
        view()->setFocus(Qt::MouseFocusReason);
        process();
        ASSERT_TRUE(view()->hasFocus());
    }
    // A command of the node list's Edit menu, as the menu runs it once its enablers are read;
    // `use` works the dialog as soon as it shows.
    void command(int action, std::function<void(RURU_STATE_MACHINE_DLG*)> use)
    {
        ASSERT_NO_FATAL_FAILURE(focus_view());
        view()->on_update_edit_menu();
        ASSERT_TRUE(enabled(action)) << action;
        bool seen = false;
        QTimer::singleShot(0, [&seen, use] {
            auto* dialog = qobject_cast<RURU_STATE_MACHINE_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            seen = true;
            dialog->resize(720, 400);
            process();
            use(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        trigger(action);
        process();
        EXPECT_TRUE(seen) << action;
        // The dialog has given back every action point and, with its keypoint reader, every
        // keypoint database.
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
        EXPECT_TRUE(host_test::kpt_loaded().empty());
    }
    static QStandardItemModel* model(RURU_STATE_MACHINE_DLG* d) { return d->get_table_view()->get_model(); }
    static QStringList column(RURU_STATE_MACHINE_DLG* d, int c)
    {
        QStringList texts;
        for (int r = 0; r < model(d)->rowCount(); ++r)
            texts << model(d)->index(r, c).data().toString();
        return texts;
    }
    static bool offered(RURU_STATE_MACHINE_DLG* d, int row)
    {
        return (model(d)->item(row, 0)->flags() & Qt::ItemIsSelectable) != 0;
    }
    static void click_row(RURU_STATE_MACHINE_DLG* d, int row, Qt::KeyboardModifiers modifiers)
    {
        RURU_STATE_MACHINE_TABLE_VIEW* table = d->get_table_view();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualRect(model(d)->index(row, 0)).center());
        process();
    }
    int node_named(const QString& name)
    {
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            if (QString::fromUtf8(RURU_NODE(manager(), i, -1).get_name()) == name)
                return i;
        return -1;
    }
    SDR_DATA_MNEMONICS* tables() const { return session()->get_data_session()->get_mnemonics(); }
    // The table's entries as "symbol=pattern".
    QStringList entries(const QString& table_name) const
    {
        QStringList list;
        if (SDR_DATA_MNEMONICS_TABLE* t = tables()->find_table(table_name.toLocal8Bit().constData()))
            for (int e = 0; e < t->get_num_entries(); ++e)
                list << QString::fromUtf8(t->get_symbol_at(e)) + '=' + QString::fromUtf8(t->get_value_at(e));
        return list;
    }
    // What the pre-synthesis hierarchy says of a machine, as "state=pattern".
    static QStringList states_of(const QString& machine)
    {
        QStringList names;
        QStringList patterns;
        RURU_DATABASE_MANAGER database(0);
        database.get_mnemonic_list(machine, &names, &patterns);
        QStringList list;
        for (int i = 0; i < names.size(); ++i)
            list << names[i] + '=' + patterns[i];
        return list;
    }
};

}  // namespace

TEST_F(JourneyStateMachineTest, AddTwoMachinesReadTheirStatesAndRecreateAChangedTable)
{
    // The project has been compiled: its keypoint files are there.
    ASSERT_TRUE(host_test::write_keypoints());
    open_example();
    show_instance(1);
    SDR_TX_INSTANCE* instance = session()->get_instance_at(1);
    const int depth = host_test::undo_depth(instance);
    const int rows = manager()->get_node_count(-1);
    const int table_count = tables()->get_num_tables();

    // Both netlists list machines with their statuses; two pre-synthesis machines are chosen.
    QStringList chosen;
    QStringList table_names;
    command(284, [&](RURU_STATE_MACHINE_DLG* d) {
        EXPECT_EQ(d->windowTitle(), "Add State Machine Nodes");
        const QStringList pre = column(d, 0);
        EXPECT_GE(pre.size(), 2);
        d->get_netlist_combo_box()->setCurrentIndex(1);
        process();
        const QStringList post = column(d, 0);
        EXPECT_FALSE(post.isEmpty());
        EXPECT_NE(post.first(), RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING);
        // A machine whose register the fitter pushed back is listed but cannot be chosen.
        EXPECT_TRUE(column(d, 1).contains(RURU_STATE_MACHINE_UNTAPPABLE_STRING))
            << column(d, 1).join(", ").toStdString();
        d->get_netlist_combo_box()->setCurrentIndex(0);
        process();
        EXPECT_EQ(column(d, 0), pre);
        for (int r = 0; r < model(d)->rowCount() && chosen.size() < 2; ++r) {
            if (!offered(d, r))
                continue;
            click_row(d, r, chosen.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
            chosen << column(d, 0)[r];
            table_names << column(d, 1)[r];
        }
        EXPECT_EQ(d->get_table_view()->get_selected_indexes().size(), 4);
        JourneyTest::click(d->get_button_box()->button(QDialogButtonBox::Ok));
    });
    ASSERT_EQ(chosen.size(), 2);

    // Two groups, each with its table naming every state; one undo step.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(chosen[i].toStdString());
        const int group = node_named(chosen[i]);
        ASSERT_GE(group, 0);
        EXPECT_TRUE(manager()->is_parent_item(group, -1));
        QString table;
        ASSERT_TRUE(manager()->get_node_mnemonics_table_name(group, &table));
        EXPECT_EQ(table, table_names[i]);
        const QStringList states = states_of(chosen[i]);
        EXPECT_FALSE(states.isEmpty());
        EXPECT_EQ(entries(table), states);
        EXPECT_EQ(manager()->get_child_item_count(group, -1), int(states.size()));
    }
    EXPECT_EQ(host_test::undo_depth(instance), depth + 1);
    EXPECT_EQ(tables()->get_num_tables(), table_count + 2);
    // Back in the window (a click into the node list), Ctrl+Z takes the whole step back,
    // the two tables with the groups; Ctrl+Y brings both back.
    ASSERT_NO_FATAL_FAILURE(focus_view());
    undo();
    EXPECT_EQ(manager()->get_node_count(-1), rows);
    EXPECT_EQ(node_named(chosen[0]), -1);
    EXPECT_EQ(node_named(chosen[1]), -1);
    EXPECT_EQ(tables()->get_num_tables(), table_count);
    EXPECT_EQ(tables()->find_table(table_names[0].toLocal8Bit().constData()), nullptr);
    EXPECT_EQ(tables()->find_table(table_names[1].toLocal8Bit().constData()), nullptr);
    redo();
    ASSERT_GE(node_named(chosen[0]), 0);
    ASSERT_GE(node_named(chosen[1]), 0);
    EXPECT_EQ(tables()->get_num_tables(), table_count + 2);
    for (int i = 0; i < 2; ++i) {
        QString table;
        ASSERT_TRUE(manager()->get_node_mnemonics_table_name(node_named(chosen[i]), &table));
        EXPECT_EQ(table, table_names[i]);
        EXPECT_EQ(entries(table), states_of(chosen[i]));
    }

    // After an acquisition the Data tab shows the machines' state names.
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    ASSERT_TRUE(manager()->is_data_available(false, -1, nullptr));
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    process();
    int samples = 0;
    manager()->get_data_sample_depth(&samples, -1);
    ASSERT_GT(samples, 0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(chosen[i].toStdString());
        const int group = node_named(chosen[i]);
        ASSERT_GE(group, 0);
        std::set<QString> names;
        for (const QString& state : states_of(chosen[i]))
            names.insert(state.section('=', 0, 0));
        // The value column shows the group's value at the master time bar, as its tooltip
        // spells out.
        std::set<QString> shown;
        QRect cell;
        for (int s = 0; s < samples; s += 2) {
            view()->reset_timebars();
            ASSERT_TRUE(view()->insert_timebar(s));
            ASSERT_TRUE(view()->get_item_rect(group + 3, 22, &cell)) << group;
            bool found = false;
            shown.insert(view()->get_tooltip_text(cell.center(), &found));
        }
        for (const QString& text : shown)
            EXPECT_TRUE(names.count(text) == 1) << text.toStdString();
        EXPECT_GE(shown.size(), 2u);
    }
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
    process();

    // The user changes the first machine's table; recreate offers that one under its own
    // name and reports the other unchanged, and rebuilds the changed one.
    SDR_DATA_MNEMONICS_TABLE* changed = tables()->find_table(table_names[0].toLocal8Bit().constData());
    ASSERT_NE(changed, nullptr);
    const QStringList before = entries(table_names[0]);
    changed->clear_entries();
    ASSERT_TRUE(changed->add_entry("mine", qPrintable(before.first().section('=', 1))));
    command(313, [&](RURU_STATE_MACHINE_DLG* d) {
        EXPECT_EQ(d->windowTitle(), "Recreate State Machine Mnemonics");
        const int first = int(column(d, 0).indexOf(chosen[0]));
        const int second = int(column(d, 0).indexOf(chosen[1]));
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        EXPECT_EQ(column(d, 1)[first], table_names[0]);
        EXPECT_TRUE(offered(d, first));
        EXPECT_EQ(column(d, 1)[second], "Mnemonics unchanged");
        EXPECT_FALSE(offered(d, second));
        click_row(d, first, Qt::NoModifier);
        JourneyTest::click(d->get_button_box()->button(QDialogButtonBox::Ok));
    });
    EXPECT_EQ(entries(table_names[0]), before);
    command(313, [&](RURU_STATE_MACHINE_DLG* d) {
        const int first = int(column(d, 0).indexOf(chosen[0]));
        ASSERT_GE(first, 0);
        EXPECT_EQ(column(d, 1)[first], "Mnemonics unchanged");
    });
}
