// The lock ("Allow trigger condition changes only") and a running acquisition hold wherever an
// edit that needs a compile is reached: every Tcl command of the package, every action of the
// editor from the menus that hold it, drops, keys and typing. Each table lists every command
// there is: a command that is not listed fails, so a new one has to say how it keeps the rule.

#include "journey_fixture.h"

#include "atcl_glue.h"
#include "ruru_object_widget.h"
#include "ruru_state_text_edit.h"
#include "ruru_state_widget.h"
#include "ruru_tcl.h"
#include "timers_due.h"

#include <QActionGroup>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>

#include <functional>
#include <set>

namespace {

const char* const LOCKED_TEXT = "Cannot perform action -- the lock mode is \"Allow trigger condition changes only\"";
const char* const ACQUIRING_TEXT =
    "Cannot perform action -- Lumiscope Logic Analyzer data acquisition is in progress";

// The states a command is tried in: full editing on an idle setup (where a command that edits
// must edit), the lock, and a Run Repeatedly of lumi_0 under way.
enum STATE { OPEN = 0, LOCKED = 1, ACQUIRING = 2 };
constexpr STATE STATES[] = {OPEN, LOCKED, ACQUIRING};
const char* state_name(STATE state)
{
    return state == OPEN ? "all changes allowed" : state == LOCKED ? "locked" : "acquiring";
}
// Which of the two states refuse a command.
constexpr unsigned BY_LOCK = 1u << LOCKED;
constexpr unsigned BY_ACQUISITION = 1u << ACQUIRING;
constexpr unsigned BY_BOTH = BY_LOCK | BY_ACQUISITION;
constexpr unsigned ALL_STATES = 1u << OPEN | BY_BOTH;

// lumi_0 of the example gets a second signal set to switch to.
const char* const LUMI_0_END = "   </signal_set>\n  </instance>";
const char* const SECOND_SET =
    "   </signal_set>\n"
    "   <signal_set name=\"set_2\" clock=\"clk\" depth=\"64\" ram=\"0\" top=\"top\">\n"
    "    <row name=\"ctrl|busy\" type=\"64\"/>\n    <row name=\"ctrl|start\" type=\"64\"/>\n"
    "    <trigger name=\"trig_2\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\">\n"
    "     <row name=\"ctrl|busy\" type=\"64\"/>\n     <row name=\"ctrl|start\" type=\"64\"/>\n"
    "    </trigger>\n   </signal_set>\n  </instance>";

// What a row needs before its state is entered.
// AN_EDIT: the trigger position, a runtime setting; A_CONDITION: a trigger condition;
// A_NODE_ADDED, A_NODE_DELETED: what needs a compile; A_FLOW_TYPED: a flow of another
// structure typed, which the flow editor hands on as it hands on a runtime value: only what
// the step did to the compiled structure says that it needs a compile. Each as one step, or
// that step undone.
enum PREPARE {
    NOTHING,
    SETUP_TAB,
    DATA_TAB,
    ADVANCED_TAB,
    AN_EDIT,
    AN_EDIT_UNDONE,
    A_CONDITION,
    A_CONDITION_UNDONE,
    A_NODE_ADDED,
    A_NODE_ADDED_UNDONE,
    A_NODE_DELETED,
    A_NODE_DELETED_UNDONE,
    A_FLOW_TYPED,
    A_FLOW_TYPED_UNDONE,
    FLOW_TAB
};

class JourneyLockTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
        ASSERT_EQ(eval("package ifneeded ruru 1.0 {load {} Ruru}\n"
                       "package ifneeded ::brimlow::ruru 1.0 {load {} Ruru}"),
                  "");
        ASSERT_EQ(eval("package require ruru"), "1.0");
    }
    void TearDown() override
    {
        stop();
        Ruru_Unload();
        JourneyTest::TearDown();
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
    }

    std::string eval(const std::string& script)
    {
        m_code = Tcl_EvalEx(m_interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
        return Tcl_GetStringResult(m_interp);
    }

    // A fresh copy of the example (lumi_0 with a second signal set), open to all changes.
    void open_copy()
    {
        // A new window each time: the last one's setup may hold changes it would ask about.
        stop();
        close_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open_frame();
        m_frame->resize(1200, 800);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get(), SAFETY_TIMEOUT_MS));
        m_file = open_example(LUMI_0_END, SECOND_SET);
        show_instance(0);
    }
    void show_tab(int instance, const QString& text)
    {
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(instance);
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == text) {
                tabs->setCurrentIndex(i);
                process();
                return;
            }
        }
        FAIL() << "no tab " << text.toStdString() << " in " << tab_texts(tabs).join(QLatin1Char(',')).toStdString();
    }
    static QStringList tab_texts(QTabWidget* tabs)
    {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
    void prepare(PREPARE what)
    {
        switch (what) {
        case NOTHING:
            break;
        case SETUP_TAB:
            show_tab(0, QStringLiteral("Setup"));
            break;
        case DATA_TAB:
            show_tab(0, QStringLiteral("Data"));
            break;
        case FLOW_TAB:
            show_tab(0, QStringLiteral("State-Based Trigger Flow"));
            break;
        case ADVANCED_TAB:
            show_tab(0, QStringLiteral("Setup"));
            ASSERT_EQ(eval("ruru_switch_to_advanced_view -combobox_type 3"), "");
            process();
            show_tab(0, QStringLiteral("Advanced Trigger 1"));
            break;
        case AN_EDIT:
        case AN_EDIT_UNDONE:
            show_tab(0, QStringLiteral("Setup"));
            choose(form(0)->get_trigger_position_combo(), QStringLiteral("Post trigger position"));
            if (what == AN_EDIT_UNDONE)
                undo();
            break;
        case A_CONDITION:
        case A_CONDITION_UNDONE: {
            // "High" from the condition column's menu of a selected node (a rising edge before).
            show_tab(0, QStringLiteral("Setup"));
            RURU_VIEW* view = layout()->get_view();
            view->select_all_items(false);
            view->select_item(row_of("ctrl|busy"), true);
            view->set_context_level(0);
            emit view->get_column_menu(12)->aboutToShow();
            QAction* high = nullptr;
            for (QAction* action : manager()->get_action(320)->actionGroup()->actions())
                if (action->data().toInt() == SDR_COND_HIGH)
                    high = action;
            ASSERT_NE(high, nullptr);
            ASSERT_TRUE(high->isEnabled());
            const std::string before = setup();
            view->on_trigger_condition(high);
            process();
            ASSERT_TRUE(setup() != before) << "the condition did not change";
            if (what == A_CONDITION_UNDONE)
                undo();
            break;
        }
        case A_NODE_ADDED:
        case A_NODE_ADDED_UNDONE: {
            show_tab(0, QStringLiteral("Setup"));
            const QString line = QStringLiteral("ruru_add_node -filename {%1} -nodename {dp|acc[1]}").arg(m_file);
            ASSERT_EQ(eval(line.toStdString()), "");
            process();
            ASSERT_GE(row_of("dp|acc[1]"), 0);
            if (what == A_NODE_ADDED_UNDONE)
                undo();
            break;
        }
        case A_FLOW_TYPED:
        case A_FLOW_TYPED_UNDONE: {
            // ST1 triggers on condition2 instead of going to ST2, typed into the flow tab.
            show_tab(0, QStringLiteral("State-Based Trigger Flow"));
            const std::string before = setup();
            manager()->set_unified_state_text(
                QStringLiteral("state ST1:\n  if (condition2)\n    trigger;\n\nstate ST2:\n  trigger;\n"));
            process();
            ASSERT_TRUE(setup() != before) << "the flow did not change";
            if (what == A_FLOW_TYPED_UNDONE)
                undo();
            break;
        }
        case A_NODE_DELETED:
        case A_NODE_DELETED_UNDONE: {
            // Edit > Delete on a selected node of the Setup tab.
            show_tab(0, QStringLiteral("Setup"));
            RURU_VIEW* view = layout()->get_view();
            m_frame->activateWindow();
            view->setFocus(Qt::MouseFocusReason);
            process();
            view->select_all_items(false);
            view->select_item(row_of("ctrl|busy"), true);
            view->on_update_edit_menu();
            ASSERT_TRUE(manager()->get_action(113)->isEnabled());
            manager()->get_action(113)->trigger();
            process();
            ASSERT_LT(row_of("ctrl|busy"), 0);
            if (what == A_NODE_DELETED_UNDONE)
                undo();
            break;
        }
        }
    }
    // The tab a row prepared, again after the lock was chosen on the Setup tab.
    void show_prepared(PREPARE what)
    {
        if (what == DATA_TAB)
            show_tab(0, QStringLiteral("Data"));
        else if (what == FLOW_TAB)
            show_tab(0, QStringLiteral("State-Based Trigger Flow"));
        else if (what == ADVANCED_TAB)
            show_tab(0, QStringLiteral("Advanced Trigger 1"));
        else if (what != NOTHING)
            show_tab(0, QStringLiteral("Setup"));
    }
    void enter(STATE state)
    {
        if (state == LOCKED) {
            show_tab(0, QStringLiteral("Setup"));
            choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow trigger condition changes only"));
            ASSERT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);
        } else if (state == ACQUIRING) {
            make_ready();
            select({{0, false}});
            QToolButton* run_repeatedly = button(19);
            ASSERT_NE(run_repeatedly, nullptr);
            QTest::mouseClick(run_repeatedly, Qt::LeftButton);
            host_test::acq().step(1);
            process();
            ASSERT_TRUE(manager()->is_instance_acquiring(0));
        }
    }
    void stop()
    {
        if (host_test::acq().running() == 0)
            return;
        select({{0, false}});
        if (QToolButton* stop = button(23))
            QTest::mouseClick(stop, Qt::LeftButton);
        host_test::acq().run_until_idle();
        process();
    }
    // What needs a compile, and what the instance pane and the flow show: the setup without
    // the window's state and without what acquisitions write.
    std::string setup() const
    {
        QStringList lines = QString::fromStdString(text()).split(QLatin1Char('\n'));
        lines.removeIf([](const QString& line) {
            return line.contains(QLatin1String("<value name=")) || line.contains(QLatin1String("<log"))
                   || line.contains(QLatin1String("</log")) || line.contains(QLatin1String("<sample"));
        });
        static const QRegularExpression s_compiled(QStringLiteral(" crc_compiled=\"[^\"]*\""));
        return lines.join(QLatin1Char('\n')).remove(s_compiled).toStdString();
    }
    QString refusal(STATE state) const
    {
        return QString::fromUtf8(state == LOCKED ? LOCKED_TEXT : ACQUIRING_TEXT);
    }

    Tcl_Interp* m_interp = nullptr;
    int m_code = TCL_OK;
    QString m_file;
};

// ---- Tcl commands ----

struct TCL_ROW {
    const char* command;
    // A line that edits what needs a compile ("%FILE%" is the copy's path); null: the command
    // edits nothing of the kind, for the reason in `note`.
    const char* script;
    unsigned refused;  // the states that refuse it; in the other states it edits
    PREPARE before;
    unsigned tried;  // the states it is tried in
    const char* note;
};

const TCL_ROW TCL_ROWS[] = {
    {"do_locate", "ruru_do_locate -schema {-file {%FILE%} -nodes {dp|acc[1]}}", BY_BOTH, SETUP_TAB, ALL_STATES, ""},
    {"add_node", "ruru_add_node -filename {%FILE%} -nodename {dp|acc[1]}", BY_BOTH, SETUP_TAB, ALL_STATES, ""},
    {"switch_to_advanced_view", "ruru_switch_to_advanced_view -combobox_type 3", BY_BOTH, SETUP_TAB, ALL_STATES, ""},
    {"set_storage_qualifier", "ruru_set_storage_qualifier -type Transitional", BY_BOTH, SETUP_TAB, ALL_STATES, ""},
    {"delete_all_node_in_view", "ruru_delete_all_node_in_view", BY_BOTH, SETUP_TAB, ALL_STATES, ""},
    // The canvas's editing keys change the condition's objects; with nothing selected R does
    // nothing, and an empty condition cannot run: only the lock is tried here.
    {"on_advanced_key_press", "ruru_on_advanced_key_press -keyboard_key R -keyboard_modifier 1", BY_BOTH,
     ADVANCED_TAB, 1u << LOCKED, ""},
    {"set_active", "ruru_set_active -signal_set_name set_2 -trigger_name trig_2 -log_name {}", BY_ACQUISITION,
     NOTHING, ALL_STATES, ""},
    // Undo and Redo take a step when an edit of its kind is allowed now: a runtime setting or
    // a trigger condition under the lock, not what needs a compile.
    {"undo_view", "ruru_undo_view", BY_ACQUISITION, AN_EDIT, ALL_STATES, ""},
    {"redo_view", "ruru_redo_view", BY_ACQUISITION, AN_EDIT_UNDONE, ALL_STATES, ""},
    {"undo_view", "ruru_undo_view", BY_ACQUISITION, A_CONDITION, ALL_STATES, ""},
    {"redo_view", "ruru_redo_view", BY_ACQUISITION, A_CONDITION_UNDONE, ALL_STATES, ""},
    {"undo_view", "ruru_undo_view", BY_BOTH, A_NODE_ADDED, ALL_STATES, ""},
    {"redo_view", "ruru_redo_view", BY_BOTH, A_NODE_ADDED_UNDONE, ALL_STATES, ""},
    {"undo_view", "ruru_undo_view", BY_BOTH, A_NODE_DELETED, ALL_STATES, ""},
    {"redo_view", "ruru_redo_view", BY_BOTH, A_NODE_DELETED_UNDONE, ALL_STATES, ""},
    {"show_list_view", nullptr, 0, NOTHING, 0, "writes a listing of the captured data"},
    {"open_file", nullptr, 0, NOTHING, 0, "opens another setup; closing this one waits for the acquisition"},
    {"on_print_file", nullptr, 0, NOTHING, 0, "prints"},
    {"on_mnemonic_dialog", nullptr, 0, NOTHING, 0, "mnemonic tables name values; no compile uses them"},
    {"dlg_trigger_add_table_dialog", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_add_table_dialog_accept", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_add_entry_dialog", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_add_entry_dialog_accept", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_file_dialog", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_file_dialog_accept", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_import_dialog_accept", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_delete_table", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"dlg_trigger_delete_entry", nullptr, 0, NOTHING, 0, "mnemonic tables"},
    {"on_property_dialog", nullptr, 0, NOTHING, false,
     "opens Object Properties, whose fields keep the lock themselves; the canvas is disabled while acquiring"},
    {"dlg_trigger_property_dialog", nullptr, 0, NOTHING, 0, "fills Object Properties as a user can"},
    {"dlg_trigger_property_dialog_accept", nullptr, 0, NOTHING, 0, "fills Object Properties as a user can"},
    {"dlg_trigger_property_dialog_insert", nullptr, 0, NOTHING, false,
     "runs only in the dialog of an insert, which the canvas refuses"},
    {"test_advanced_menu_actions", nullptr, 0, NOTHING, false,
     "chooses only what the canvas's menu shows enabled, which its enablers decide"},
    {"test_advanced_focus_in", nullptr, 0, NOTHING, 0, "gives the canvas the focus"},
    {"on_time_units_dialog", nullptr, 0, NOTHING, 0, "time units of the Data tab"},
    {"dlg_trigger_time_units_dialog", nullptr, 0, NOTHING, 0, "time units of the Data tab"},
    {"on_insert_time_bar_dialog", nullptr, 0, NOTHING, 0, "time bars of the Data tab"},
    {"dlg_trigger_insert_time_bar_dialog", nullptr, 0, NOTHING, 0, "time bars of the Data tab"},
    {"find", nullptr, 0, NOTHING, 0, "finds"},
    {"dlg_trigger_find_dialog", nullptr, 0, NOTHING, 0, "finds"},
    {"check_locate_enable", nullptr, 0, NOTHING, 0, "reads the Locate menu"},
};

TEST_F(JourneyLockTest, EveryTclCommandThatEditsWhatNeedsACompileIsRefusedUnderTheLockAndWhileAcquiring)
{
    // Every command of the package has its row.
    const QStringList commands =
        QString::fromStdString(eval("lsort [info commands ::brimlow::ruru::*]")).split(QLatin1Char(' '));
    ASSERT_EQ(m_code, TCL_OK);
    ASSERT_FALSE(commands.isEmpty());
    for (const QString& command : commands) {
        const QString name = command.section(QStringLiteral("::"), -1).mid(5);
        const bool listed = std::any_of(std::begin(TCL_ROWS), std::end(TCL_ROWS),
                                        [&](const TCL_ROW& row) { return name == QLatin1String(row.command); });
        EXPECT_TRUE(listed) << command.toStdString() << " is not in the table: does it keep the lock?";
    }

    for (const TCL_ROW& row : TCL_ROWS) {
        if (row.script == nullptr)
            continue;
        for (STATE state : STATES) {
            if ((row.tried & (1u << state)) == 0)
                continue;
            SCOPED_TRACE(std::string(row.command) + ", " + state_name(state));
            ASSERT_NO_FATAL_FAILURE(open_copy());
            ASSERT_NO_FATAL_FAILURE(prepare(row.before));
            ASSERT_NO_FATAL_FAILURE(enter(state));
            ASSERT_NO_FATAL_FAILURE(show_prepared(row.before));
            const std::string before = setup();
            const std::string line =
                QString::fromLatin1(row.script).replace(QLatin1String("%FILE%"), m_file).toStdString();
            const std::string result = eval(line);
            process();
            const bool refused = (row.refused & (1u << state)) != 0;
            if (refused) {
                EXPECT_EQ(m_code, TCL_ERROR) << result;
                EXPECT_NE(result.find(refusal(state).toStdString()), std::string::npos) << result;
                EXPECT_EQ(setup(), before) << differences(before, setup());
            } else {
                EXPECT_EQ(m_code, TCL_OK) << result;
                EXPECT_NE(setup(), before) << "the line changed nothing";
            }
            stop();
        }
    }
}


// ---- The editor's actions ----

// Where an action's enabler runs: the menus that hold it as they open, with rows of the node
// list selected in a tab (the Edit menu while the list has the focus, the context menu of a
// name), or the instance pane's selection of lumi_1, which does not acquire.
enum ENABLER { EDIT_MENU, NAME_MENU, INSTANCE_PANE, UNCHECKED };

struct ACTION_ROW {
    AFCQ_ACTION_ENUM id;
    unsigned refused;  // the states that grey it; 0: it edits nothing that needs a compile
    ENABLER enabler;
    PREPARE tab;
    const char* rows;  // the node rows selected, by name, blank-separated
    const char* note;  // why it is not checked here, or what it does
};

const ACTION_ROW ACTION_ROWS[] = {
    {113, BY_BOTH, EDIT_MENU, SETUP_TAB, "ctrl|busy", "Delete"},
    {113, BY_BOTH, NAME_MENU, DATA_TAB, "data", "Delete on a name of the Data tab"},
    {283, BY_BOTH, EDIT_MENU, SETUP_TAB, "ctrl|busy", "Add Nodes..."},
    {284, BY_BOTH, NAME_MENU, SETUP_TAB, "ctrl|busy", "Add State Machine Nodes..."},
    {307, BY_BOTH, NAME_MENU, SETUP_TAB, "ctrl|busy ctrl|start", "Group"},
    {329, BY_BOTH, NAME_MENU, SETUP_TAB, "data", "Ungroup"},
    {314, BY_BOTH, NAME_MENU, DATA_TAB, "ctrl|busy", "Rename"},
    {300, BY_BOTH, EDIT_MENU, SETUP_TAB, "ctrl|busy", "Data Disable"},
    {301, BY_BOTH, EDIT_MENU, SETUP_TAB, "ctrl|seq|done", "Data Enable"},
    {327, BY_BOTH, EDIT_MENU, SETUP_TAB, "ctrl|busy", "Trigger Disable"},
    {309, BY_BOTH, NAME_MENU, SETUP_TAB, "data", "LSB to MSB"},
    {311, BY_BOTH, NAME_MENU, SETUP_TAB, "data", "MSB to LSB"},
    {232, BY_BOTH, INSTANCE_PANE, NOTHING, "", "Add Instance"},
    {236, BY_BOTH, INSTANCE_PANE, NOTHING, "", "Enable Power-Up Trigger"},
    {237, BY_ACQUISITION, INSTANCE_PANE, NOTHING, "", "Rename Instance"},
    {233, BY_LOCK, INSTANCE_PANE, NOTHING, "", "Delete Instance: while acquiring it says why it cannot"},
    {585, BY_BOTH, UNCHECKED, NOTHING, "", "Undo: a table of steps of its own (UndoAndRedo...)"},
    {396, BY_BOTH, UNCHECKED, NOTHING, "", "Redo"},
};

// The actions checked elsewhere or that edit nothing a compile uses, each with why.
struct FREE_ACTION {
    AFCQ_ACTION_ENUM id;
    const char* note;
};
const char* const CANVAS = "the canvas edits only under all changes and is disabled while acquiring";
const char* const SAME_AS_DATA_ENABLE = "asks what Data Enable asks";
const char* const SHOWS = "shows, finds or moves in what is there";
const FREE_ACTION FREE_ACTIONS[] = {
    {7, CANVAS}, {8, SHOWS}, {9, SHOWS}, {10, CANVAS}, {11, SHOWS}, {12, CANVAS}, {13, CANVAS}, {14, CANVAS},
    {15, "Object Properties keeps the lock in its fields"}, {16, CANVAS}, {17, "an object's alias only labels it"},
    {69, SHOWS}, {106, CANVAS}, {351, CANVAS},
    {19, "acquisition control"}, {21, "acquisition control"}, {22, "acquisition control"},
    {23, "acquisition control"},
    {107, "greyed under a lock; the current instance's entries refused while it acquires, with the message"},
    {108, "data logs"}, {109, "data logs"}, {110, "names; an instance's refused while an instance acquires"},
    {111, "data logs"}, {112, SHOWS},
    {144, "export"}, {167, SHOWS}, {168, SHOWS}, {205, SHOWS}, {304, SHOWS}, {305, SHOWS}, {306, SHOWS},
    {442, SHOWS}, {285, SHOWS}, {286, SHOWS}, {299, SHOWS}, {308, "inverts the shown data"},
    {310, "mnemonic tables name values"}, {312, "a plug-in table's options name values"},
    {302, "an alias only labels its row"}, {315, "an alias only labels its row"},
    {313, "mnemonics of state machines; not while acquiring"},
    {328, SAME_AS_DATA_ENABLE}, {316, SAME_AS_DATA_ENABLE}, {317, SAME_AS_DATA_ENABLE}, {318, SAME_AS_DATA_ENABLE}, {319, SAME_AS_DATA_ENABLE},
    {320, "a trigger condition: any lock, not while acquiring"}, {321, "a trigger condition"},
    {322, "a trigger condition"}, {323, "a trigger condition"}, {324, "a trigger condition"},
    {325, "a trigger condition"}, {326, "a trigger condition"},
    {287, "display formats ask what Group asks"}, {288, "display formats"}, {289, "display formats"},
    {290, "display formats"}, {291, "display formats"}, {292, "display formats"}, {293, "display formats"},
    {294, "display formats"}, {295, "display formats"}, {296, "display formats"}, {297, "display formats"},
    {298, "display formats"}, {303, SHOWS},
    {234, "asks what Enable Power-Up Trigger asks"}, {235, "greyed under a lock and for an acquiring instance"},
    {238, SHOWS}, {257, "the lock itself"}, {258, "the lock itself"},
    {522, "programming files"}, {523, "programming files"}, {524, "programming files"}, {525, "programming files"},
    {526, "programming files"},
    {589, SHOWS}, {590, SHOWS}, {591, SHOWS}, {592, SHOWS}, {593, SHOWS}, {594, SHOWS}, {595, SHOWS}, {596, SHOWS},
    {599, SHOWS}, {600, SHOWS}, {601, "time bars"}, {602, "time bars"}, {603, "time bars"}, {604, "time bars"},
    {605, "time bars"}, {606, SHOWS}, {607, SHOWS}, {608, "time bars"}, {609, SHOWS}, {610, SHOWS}, {611, SHOWS},
    {612, SHOWS}, {613, SHOWS}, {614, SHOWS}, {615, SHOWS}, {616, SHOWS}, {617, SHOWS}, {618, SHOWS},
    {619, SHOWS}, {620, SHOWS}, {621, SHOWS}, {410, SHOWS},
};

TEST_F(JourneyLockTest, EveryActionThatEditsWhatNeedsACompileIsGreyedUnderTheLockAndWhileAcquiring)
{
    ASSERT_NO_FATAL_FAILURE(open_copy());
    // Every action the editor holds, and every one its window shows, has its row.
    std::set<int> ids;
    for (AFCQ_ACTION_ENUM id : manager()->get_action_ids())
        ids.insert(id);
    for (QAction* action : m_frame->findChildren<QAction*>())
        if (!action->property("afcq_id").isNull())
            ids.insert(action->property("afcq_id").toInt());
    for (int id : ids) {
        const bool listed = std::any_of(std::begin(ACTION_ROWS), std::end(ACTION_ROWS),
                                        [&](const ACTION_ROW& row) { return row.id == id; })
                            || std::any_of(std::begin(FREE_ACTIONS), std::end(FREE_ACTIONS),
                                           [&](const FREE_ACTION& row) { return row.id == id; });
        EXPECT_TRUE(listed) << "action " << id << " \"" << manager()->get_action(id)->text().toStdString()
                            << "\" is not in the table: does it keep the lock?";
    }

    for (STATE state : STATES) {
        ASSERT_NO_FATAL_FAILURE(open_copy());
        ASSERT_NO_FATAL_FAILURE(enter(state));
        RURU_VIEW* view = layout()->get_view();
        for (const ACTION_ROW& row : ACTION_ROWS) {
            if (row.enabler == UNCHECKED)
                continue;
            SCOPED_TRACE(std::string(row.note) + ", " + state_name(state));
            ASSERT_NO_FATAL_FAILURE(prepare(row.tab));
            QAction* action = manager()->get_action(row.id);
            if (row.enabler == INSTANCE_PANE) {
                select({{1, false}});
                process();
            } else {
                m_frame->activateWindow();
                view->setFocus(Qt::MouseFocusReason);
                process();
                ASSERT_TRUE(view->hasFocus());
                view->select_all_items(false);
                for (const QString& name : QString::fromLatin1(row.rows).split(QLatin1Char(' '))) {
                    const int node = row_of(name.toLatin1().constData());
                    ASSERT_GE(node, 0) << name.toStdString();
                    view->select_item(node, true);
                }
                if (row.enabler == EDIT_MENU)
                    view->on_update_edit_menu();
                else
                    view->on_update_name_menu();
            }
            const bool refused = (row.refused & (1u << state)) != 0;
            EXPECT_EQ(action->isEnabled(), !refused);
            if (!refused)
                continue;
            // A key or a menu opened before the state began reaches the command all the same.
            if (row.id == 283 || row.id == 284)
                continue;  // they would open the node finder
            const std::string before = setup();
            action->trigger();
            process();
            if (QWidget* editor = QApplication::focusWidget(); editor != nullptr && editor->inherits("QLineEdit"))
                QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(setup(), before) << differences(before, setup());
        }
        stop();
    }
}

// ---- Undo and Redo ----

// Ctrl+Z and Ctrl+Y, the Edit menu's Undo and Redo: a step made under all changes is taken
// back or again under the lock only when it changed no more than the lock allows now, and no
// step while the instance acquires. A key that reaches the command anyway (the menu was opened
// before) shows why and changes nothing.
TEST_F(JourneyLockTest, UndoAndRedoTakeOnlyTheStepsTheLockAndTheAcquisitionAllow)
{
    struct STEP {
        const char* name;
        PREPARE made;
        PREPARE undone;
        bool needs_compile;
    };
    const STEP steps[] = {
        {"the trigger position", AN_EDIT, AN_EDIT_UNDONE, false},
        {"a trigger condition", A_CONDITION, A_CONDITION_UNDONE, false},
        {"a node added by ruru_add_node", A_NODE_ADDED, A_NODE_ADDED_UNDONE, true},
        {"a node deleted with Edit > Delete", A_NODE_DELETED, A_NODE_DELETED_UNDONE, true},
        {"a flow of another structure typed", A_FLOW_TYPED, A_FLOW_TYPED_UNDONE, true},
    };
    for (const STEP& step : steps) {
        for (const bool undoing : {true, false}) {
            for (STATE state : STATES) {
                SCOPED_TRACE(std::string(undoing ? "undo of " : "redo of ") + step.name + ", " + state_name(state));
                ASSERT_NO_FATAL_FAILURE(open_copy());
                ASSERT_NO_FATAL_FAILURE(prepare(undoing ? step.made : step.undone));
                ASSERT_NO_FATAL_FAILURE(enter(state));
                ASSERT_NO_FATAL_FAILURE(show_prepared(SETUP_TAB));
                ASSERT_TRUE(undoing ? manager()->get_tx_instance()->is_undo_available()
                                    : manager()->get_tx_instance()->is_redo_available());
                const bool allowed = state == OPEN || (state == LOCKED && !step.needs_compile);
                m_frame->activateWindow();
                layout()->get_view()->setFocus(Qt::MouseFocusReason);
                process();
                emit m_frame->get_menu_record().edit_menu->aboutToShow();
                QAction* action = manager()->get_action(undoing ? 585 : 396);
                EXPECT_EQ(action->isEnabled(), allowed);
                const std::string before = setup();
                if (undoing)
                    undo();
                else
                    redo();
                if (allowed) {
                    EXPECT_NE(setup(), before) << "the key changed nothing";
                } else {
                    EXPECT_EQ(setup(), before) << differences(before, setup());
                    const std::size_t shown = host_test::messages().size();
                    if (undoing)
                        manager()->on_edit_undo();
                    else
                        manager()->on_edit_redo();
                    process();
                    EXPECT_EQ(setup(), before) << differences(before, setup());
                    ASSERT_EQ(host_test::messages().size(), shown + 1);
                    EXPECT_EQ(QString::fromStdString(host_test::messages().back().text), refusal(state));
                }
                stop();
            }
        }
    }
}

// ---- Drops, keys and typing ----

TEST_F(JourneyLockTest, DropsTypingAndRenamesAreRefusedUnderTheLockAndWhileAcquiring)
{
    struct CASE {
        const char* name;
        unsigned refused;
        bool says_why;  // a refusal the user could not see coming shows the message
        std::function<void()> act;
    };
    RURU_VIEW* view = nullptr;
    std::unique_ptr<QMimeData> data;
    // Names dropped onto the node list as text, as from another program.
    auto drop_text = [&]() {
        ASSERT_NO_FATAL_FAILURE(prepare(SETUP_TAB));
        view = layout()->get_view();
        data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("dp|acc[1]"));
        const QPoint at(view->width() / 2, view->height() - 5);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        process();
    };
    // Typing into the State-Based Trigger Flow text.
    auto type_flow = [&]() {
        ASSERT_NO_FATAL_FAILURE(prepare(FLOW_TAB));
        RURU_STATE_TEXT_EDIT* editor = nullptr;
        for (RURU_STATE_TEXT_EDIT* each : m_frame->findChildren<RURU_STATE_TEXT_EDIT*>())
            if (each->isVisible())
                editor = each;
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" x"));
        process();
        // The flow's check after typing: the text's and its pane's timers run out.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                for (RURU_STATE_TEXT_EDIT* each : m_frame->findChildren<RURU_STATE_TEXT_EDIT*>())
                    if (each->get_timer()->isActive())
                        return false;
                for (RURU_STATE_WIDGET* each : m_frame->findChildren<RURU_STATE_WIDGET*>())
                    if (each->get_timer()->isActive())
                        return false;
                return true;
            },
            SAFETY_TIMEOUT_MS));
        process();
    };
    // lumi_1, which does not acquire, renamed in the instance pane: a click on the selected row
    // opens its editor whatever Rename Instance shows (F2 is that action's key), a name, Return.
    auto rename_instance = [&]() {
        select({{1, false}});
        table()->setCurrentIndex(row_index(1));
        table()->setFocus();
        table()->edit(row_index(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->inherits("QLineEdit"));
        QTest::keyClicks(editor, QStringLiteral("renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        process();
    };
    const CASE cases[] = {
        {"a text drop", BY_BOTH, false, drop_text},
        {"typing into the flow text", BY_BOTH, false, type_flow},
        {"an instance renamed", BY_ACQUISITION, true, rename_instance},
    };
    for (const CASE& c : cases) {
        for (STATE state : STATES) {
            SCOPED_TRACE(std::string(c.name) + ", " + state_name(state));
            ASSERT_NO_FATAL_FAILURE(open_copy());
            ASSERT_NO_FATAL_FAILURE(enter(state));
            const std::string before = setup();
            const std::size_t shown = host_test::messages().size();
            c.act();
            const bool refused = (c.refused & (1u << state)) != 0;
            if (refused)
                EXPECT_EQ(setup(), before) << differences(before, setup());
            else
                EXPECT_NE(setup(), before);
            if (refused && c.says_why) {
                ASSERT_EQ(host_test::messages().size(), shown + 1);
                EXPECT_EQ(host_test::messages().back().text, ACQUIRING_TEXT);
            }
            stop();
        }
    }
}

}  // namespace
