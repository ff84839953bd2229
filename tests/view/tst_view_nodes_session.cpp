// A user's session with the node commands: nodes dropped from the example design, four of
// them grouped into a bus shown in a radix and then a mnemonic table, a Rising Edge, a table
// entry applied as the bus's condition, the bit order reversed, an alias; all kept through
// save and reopen. Then Ungroup and Delete put the list back, Locate opens a source file and
// the plug-in commands of the Name column's menu add a decoder's bus and edit its options.

#include "view_fixture.h"

#include "afcq_dialog.h"
#include "host_test.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_view_edit.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

// Answers the plug-in dialogs as they open: the hierarchy "ctrl", the options with OK.
class PLUGIN_DIALOGS : public QObject {
public:
    PLUGIN_DIALOGS() { qApp->installEventFilter(this); }
    ~PLUGIN_DIALOGS() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<RURU_PLUGIN_HIERARCHY_DLG*>(watched)) {
            QTimer::singleShot(0, dialog, [this, dialog] {
                ++m_hierarchy;
                QListWidget* list = dialog->get_list();
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == QStringLiteral("ctrl"))
                        list->setCurrentRow(i);
                dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto* dialog = qobject_cast<RURU_PLUGIN_OPTION_DLG*>(watched)) {
            // A dialog may be shown more than once while it opens: count dialogs.
            if (m_option_dialogs.count(dialog) != 0)
                return false;
            m_option_dialogs.insert(dialog);
            QTimer::singleShot(0, dialog, [this, dialog] {
                ++m_options;
                dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
            });
        }
        return false;
    }
    int m_hierarchy = 0;
    int m_options = 0;
    std::set<QObject*> m_option_dialogs;
};

class ViewNodesSessionTest : public ViewFixture {
protected:
    void TearDown() override
    {
        qui_set_design_file_opener(nullptr);
        host_test::unload_design();
        ViewFixture::TearDown();
    }
    void select(std::initializer_list<int> rows)
    {
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    void drop_text(const QString& names)
    {
        QMimeData data;
        data.setText(names);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &drop);
    }
    // The rows as names, a group's members in braces.
    std::string rows() const
    {
        std::string text;
        const int count = manager()->get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            const RURU_NODE n(manager(), i, -1);
            const int kind = int(n.get_parent());
            if (!text.empty() && !(kind == 3 || kind == 4))
                text += " ";
            else if (kind == 3 || kind == 4)
                text += (manager()->is_group_node(i - 1) ? "{" : " ");
            text += n.get_name();
            if (kind == 4)
                text += "}";
        }
        return text;
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    QAction* menu_action(QMenu* menu, const std::function<bool(QAction*)>& match)
    {
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && match(action))
                return action;
        return nullptr;
    }
    std::vector<int> conditions(int first, int last, int level) const
    {
        std::vector<int> got;
        for (int row = first; row <= last; ++row)
            got.push_back(int(RURU_NODE(manager(), row, -1).get_trigger_pattern(level)));
        return got;
    }
};

TEST_F(ViewNodesSessionTest, AUserBuildsABusKeepsItAndTakesItApart)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"clk\" type=\"4\"/>";
    instance.trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"";
    const QString file = write_setup("walk.lmx", {instance});
    open(file);
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    view()->window()->show();
    view()->window()->activateWindow();
    view()->setFocus();
    process();
    ASSERT_TRUE(view()->hasFocus());
    // A mnemonic table as the Mnemonic Table Setup dialog commits it: the session keeps
    // tables outside the instance's undo steps.
    SDR_DATA_MNEMONICS* mnemonics = manager()->get_tx_session()->get_data_session()->get_mnemonics();
    SDR_DATA_MNEMONICS_TABLE* table = mnemonics->create_table("phase", 4);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->add_entry("GO", "10X1"));
    std::vector<std::string> states = {host_test::canonical_text(manager()->get_tx_session())};
    const auto step = [&](const char* what) {
        states.push_back(host_test::canonical_text(manager()->get_tx_session()));
        EXPECT_NE(states.back(), states[states.size() - 2]) << what;
        EXPECT_EQ(undo_depth(), int(states.size()) - 1) << what;
    };

    // Eight nodes: the one there and seven typed names dropped on the view.
    drop_text(QStringLiteral("noise irq rst_n count[0] count[1] count[2] count[3]"));
    step("drop");
    ASSERT_EQ(rows(), "clk noise irq rst_n count[0] count[1] count[2] count[3]");

    // Four of them grouped into a bus from the Name column's menu.
    select({4, 5, 6, 7});
    QMenu* name_menu = view()->get_column_menu(2);
    emit name_menu->aboutToShow();
    QAction* group_action = manager()->get_action(307);
    ASSERT_TRUE(group_action->isEnabled());
    group_action->trigger();
    step("group");
    ASSERT_EQ(rows(), "clk noise irq rst_n count{count[0] count[1] count[2] count[3]}");

    // Octal, then hexadecimal, from the display-format submenu.
    QMenu* formats = m_frame->get_bus_display_format_menu();
    for (AFCQ_ACTION_ENUM id : {293, 290}) {
        select({4});
        emit formats->aboutToShow();
        ASSERT_TRUE(manager()->get_action(id)->isEnabled());
        view()->on_bus_display_format(manager()->get_action(id));
        step("format");
    }
    emit formats->aboutToShow();
    EXPECT_TRUE(manager()->get_action(290)->isChecked());

    // Rising Edge on noise from the condition menu of level 1.
    select({1});
    view()->set_context_level(0);
    QMenu* condition_menu = view()->get_column_menu(12);
    emit condition_menu->aboutToShow();
    QAction* rising = menu_action(condition_menu, [](QAction* a) { return a->data().toInt() == 5; });
    ASSERT_NE(rising, nullptr);
    view()->on_trigger_condition(rising);
    step("rising edge");

    // The bus given the mnemonic table.
    select({4});
    emit formats->aboutToShow();
    QAction* phase = menu_action(formats, [](QAction* a) { return a->text() == QStringLiteral("phase"); });
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(phase->isEnabled());
    view()->on_bus_display_format(phase);
    step("table");

    // Its entry applied as the bus's condition.
    select({4});
    emit condition_menu->aboutToShow();
    QAction* go = menu_action(condition_menu, [](QAction* a) { return a->data().toString() == QStringLiteral("10X1"); });
    ASSERT_NE(go, nullptr);
    go->trigger();
    step("entry");
    EXPECT_EQ(conditions(5, 8, 0), (std::vector<int>{3, 4, 8, 3}));

    // The bit order reversed.
    select({4});
    view()->on_update_bus_order(309);
    ASSERT_TRUE(manager()->get_action(309)->isEnabled());
    view()->on_bus_order(manager()->get_action(309));
    step("bit order");

    // An alias typed in place on clk.
    select({0});
    emit view()->get_column_menu(1)->aboutToShow();
    ASSERT_TRUE(manager()->get_action(315)->isEnabled());
    view()->on_node_set_alias();
    ASSERT_NE(view()->get_edit(), nullptr);
    view()->get_edit()->selectAll();
    QTest::keyClicks(view()->get_edit(), QStringLiteral("sample_clock"));
    QTest::keyClick(view()->get_edit(), Qt::Key_Return);
    process();
    step("alias");

    // One Undo per edit, and Redo brings them back.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        manager()->on_edit_undo();
        EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), states[i - 1]) << i;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        manager()->on_edit_redo();
        EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), states[i]) << i;
    }

    host_test::push_answers({7});  // the design's project keeps its own setup file
    ASSERT_TRUE(m_frame->save_file(file));
    close_frame();
    open_frame();
    open(file);
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    view()->window()->show();
    view()->window()->activateWindow();
    view()->setFocus();
    process();
    ASSERT_EQ(rows(), "clk noise irq rst_n count{count[0] count[1] count[2] count[3]}");
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
    manager()->get_node_group_display_type(4, &type);
    EXPECT_EQ(int(type), 0);
    QString table_name;
    manager()->get_node_mnemonics_table_name(4, &table_name);
    EXPECT_EQ(table_name, QStringLiteral("phase"));
    bool lsb = false;
    manager()->get_node_lsb_to_msb(4, &lsb);
    EXPECT_TRUE(lsb);
    EXPECT_EQ(conditions(5, 8, 0), (std::vector<int>{3, 4, 8, 3}));
    EXPECT_EQ(conditions(1, 1, 0), (std::vector<int>{5}));
    QString alias;
    manager()->get_node_alias(0, &alias);
    EXPECT_EQ(alias, QStringLiteral("sample_clock"));

    // Ungroup, then Delete the dropped nodes: the list is as it was before the drop.
    name_menu = view()->get_column_menu(2);  // the reopened window's
    select({4});
    view()->on_node_ungroup();
    EXPECT_EQ(rows(), "clk noise irq rst_n count[0] count[1] count[2] count[3]");
    select({1, 2, 3, 4, 5, 6, 7});
    emit name_menu->aboutToShow();
    ASSERT_TRUE(manager()->get_action(113)->isEnabled());
    view()->on_edit_delete();
    EXPECT_EQ(rows(), "clk");

    // Locate opens clk's source file at its line.
    QString opened;
    int line = 0;
    qui_set_design_file_opener([&](const QString& path, int at) {
        opened = path;
        line = at;
    });
    select({0});
    AFCQ_LOCATE_MENU* locate = m_frame->get_locate_menu();
    emit locate->aboutToShow();
    ASSERT_TRUE(locate->get_design_file_action()->isEnabled());
    locate->get_design_file_action()->trigger();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("rtl/top.v"))) << opened.toStdString();
    EXPECT_EQ(line, 3);

    // Add Nodes with Plug-In and Plug-In Options from the Name column's menu.
    PLUGIN_DIALOGS dialogs;
    select({0});
    emit name_menu->aboutToShow();
    QMenu* plugins = m_frame->get_plugin_menu();
    ASSERT_TRUE(plugins->isEnabled());
    emit plugins->aboutToShow();
    QAction* decoder = menu_action(plugins, [](QAction* a) { return a->text() == QStringLiteral("Controller Decoder"); });
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->isEnabled());
    decoder->trigger();
    process();
    EXPECT_EQ(dialogs.m_hierarchy, 1);
    int bus = -1;
    for (int i = 0; i < manager()->get_node_count(-1) && bus == -1; ++i) {
        SDR_DATA_GROUP_DISPLAY_TYPE t = SDR_GTYPE_INVALID;
        if (manager()->is_group_node(i) && manager()->get_node_group_display_type(i, &t) && int(t) == 12)
            bus = i;
    }
    ASSERT_NE(bus, -1) << rows();
    // The plug-in's dialog had the focus; the user clicks into the view again.
    view()->activateWindow();
    view()->setFocus(Qt::MouseFocusReason);
    process();
    view()->select_all_items(false);
    view()->select_item(bus, true);
    emit name_menu->aboutToShow();
    ASSERT_TRUE(manager()->get_action(312)->isEnabled());
    const int options_before = dialogs.m_options;  // adding the nodes may ask for options too
    manager()->get_action(312)->trigger();
    process();
    EXPECT_EQ(dialogs.m_options, options_before + 1);
}

}  // namespace
