// The state diagram pane: arrows and reachability read from the state texts, the state count
// and the current state it shows, when its combo takes edits, and the geometry of its arrows.

#include "flow_fixture.h"

#include "ruru_diagram_widget.h"
#include "ruru_enum.h"
#include "ruru_resource_controls.h"
#include "sdr_data.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

// ---- Arrow geometry ----

struct ARC_CASE {
    const char* what;
    int y_from, y_to, x_left, x_right, bottom;
    QRect rect;
    int start, span;
    QPolygon head;
};

TEST(DiagramArcs, GeometryOfEachKindOfArrow)
{
    const ARC_CASE cases[] = {
        // w = 85 - 35 - 11 = 39, x = 54 + 6 - 19, arrow head at the middle of the square.
        {"down one row", 35, 85, 5, 54, 45, QRect(41, 41, 39, 39), 4320, 2880,
         QPolygon({QPoint(60, 79), QPoint(65, 77), QPoint(65, 83)})},
        // w = 89, x = 5 - 6 - 44.
        {"up two rows", 135, 35, 5, 54, 145, QRect(-45, 41, 89, 89), 4320, -2880,
         QPolygon({QPoint(-1, 41), QPoint(-6, 38), QPoint(-6, 44)})},
        // w = 88: the middle of -45 and 42 is -3 / 2, taken toward zero.
        {"up, odd width", 134, 35, 5, 54, 144, QRect(-45, 41, 88, 88), 4320, -2880,
         QPolygon({QPoint(-1, 41), QPoint(-6, 38), QPoint(-6, 44)})},
        // Under the own box: from its left + 6 to its right - 5, 40 high from bottom - 14.
        {"loop", 35, 35, 5, 54, 45, QRect(11, 31, 38, 40), 0, -2880,
         QPolygon({QPoint(11, 50), QPoint(8, 55), QPoint(14, 55)})},
    };
    for (const ARC_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const RURU_STATE::ARC arc = RURU_STATE::arc_geometry(c.y_from, c.y_to, c.x_left, c.x_right, c.bottom);
        EXPECT_EQ(arc.rect, c.rect);
        EXPECT_EQ(arc.start_angle, c.start);
        EXPECT_EQ(arc.span_angle, c.span);
        EXPECT_EQ(arc.head, c.head);
    }
}

TEST(DiagramArcs, BoxIsFiftyByTwentyOnTheRowCentre)
{
    const QRect box = RURU_STATE::box_of(QRect(0, 50, 100, 50));
    EXPECT_EQ(box.size(), QSize(50, 20));
    EXPECT_EQ(box.left(), 25);
    EXPECT_EQ(box.right(), 74);
    EXPECT_EQ((box.top() + box.bottom()) / 2, 74);
}

// ---- The pane ----

class DiagramPaneTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8}));
    }
    void TearDown() override
    {
        m_pane.reset();
        RURU_BLOCK::m_blocked = false;
        FlowFixture::TearDown();
    }

    void open_pane()
    {
        m_pane = std::make_unique<RURU_DIAGRAM_WIDGET>(nullptr, 0, m_frame.get());
        m_pane->resize(354, 600);
        process();
        take_hints();
    }
    RURU_STATE_LIST_WIDGET* list() const { return m_pane->get_state_list(); }
    RURU_STATE* state(int row) const { return list()->get_state(row); }
    // The rows the arrows of a row go to.
    QList<int> arrows(int row) const
    {
        QList<int> rows;
        for (RURU_STATE* successor : state(row)->m_successors)
            rows.append(list()->row(successor->m_item));
        return rows;
    }
    QList<bool> enabled() const
    {
        QList<bool> flags;
        for (int row = 0; row < list()->count(); ++row)
            flags.append(state(row)->m_enabled);
        return flags;
    }
    QStringList texts() const
    {
        QStringList all;
        for (int row = 0; row < list()->count(); ++row)
            all.append(list()->item(row)->text());
        return all;
    }
    void set_text(const char* text)
    {
        manager()->set_unified_state_text(QString::fromUtf8(text));
        process();
    }
    // Lock mode 0 needs allocated data and trigger nodes.
    void set_lock(int lock)
    {
        ASSERT_TRUE(manager()->set_data_nodes_allocated(2, -1));
        ASSERT_TRUE(manager()->set_trigger_nodes_allocated(2, -1));
        manager()->set_lock_mode(RURU_LOCK_MODE(lock), false);
        ASSERT_EQ(manager()->get_lock_mode(false), lock);
    }

    std::unique_ptr<RURU_DIAGRAM_WIDGET> m_pane;
};

struct FLOW_CASE {
    const char* what;
    const char* text;
    QList<QList<int>> arrows;  // per state row, from row 1
    QList<bool> enabled;       // per row, from Start
};

TEST_F(DiagramPaneTest, ArrowsAndReachabilityComeFromTheGotosOfEachState)
{
    const FLOW_CASE cases[] = {
        {"goto with no blank before ';'", "state A:\ngoto B;\n\nstate B:\ntrigger;", {{2}, {}}, {true, true, true}},
        {"goto with a blank before ';'", "state A:\ngoto B ;\n\nstate B:\ntrigger;", {{2}, {}}, {true, true, true}},
        {"keyword in other letter case", "state A:\nGOTO B;\n\nstate B:\ntrigger;", {{}, {}}, {true, true, false}},
        {"target in other letter case", "state A:\ngoto b;\n\nstate B:\ntrigger;", {{}, {}}, {true, true, false}},
        {"two gotos to one target", "state A:\nif (condition1) goto B;\nelse goto B;\n\nstate B:\ntrigger;",
         {{2, 2}, {}}, {true, true, true}},
        {"self-loop", "state A:\nif (condition1) goto A;\nelse goto B;\n\nstate B:\ntrigger;", {{1, 2}, {}},
         {true, true, true}},
        {"unknown target", "state A:\ngoto Z;\n\nstate B:\ntrigger;", {{}, {}}, {true, true, false}},
        {"goto as the last word", "state A:\ngoto\n\nstate B:\ntrigger;", {{}, {}}, {true, true, false}},
        {"a branch goes on from a reached state",
         "state A:\ngoto B;\n\nstate B:\nbegin if (f1) goto C; end\n\nstate C:\ngoto A;\n\nstate D:\ngoto A;",
         {{2}, {3}, {1}, {1}}, {true, true, true, true, false}},
        {"a path back to the first state reaches nothing more", "state A:\ntrigger;\n\nstate B:\ngoto A;",
         {{}, {1}}, {true, true, false}},
    };
    open_pane();
    for (const FLOW_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        set_text(c.text);
        ASSERT_EQ(list()->count(), c.arrows.size() + 1);
        // Start's own arrow goes to the first state.
        EXPECT_EQ(arrows(0), QList<int>({1}));
        for (int i = 0; i < c.arrows.size(); ++i)
            EXPECT_EQ(arrows(i + 1), c.arrows.at(i)) << "state row " << i + 1;
        EXPECT_EQ(enabled(), c.enabled);
        // A record stands for its own row.
        for (int row = 0; row < list()->count(); ++row)
            EXPECT_EQ(state(row)->m_item, list()->item(row));
    }
}

// A stored flow may chain any number of states: the walk from the first state goes the whole
// chain deep without recursing (a chain of this length overflowed the stack of a call per
// state), and each state is entered once.
TEST_F(DiagramPaneTest, AChainOfManyStatesIsReachedToItsEnd)
{
    // The frame's own panes take what the new setup sent them before the flow grows.
    process();
    const int count = 120000;
    QString text;
    for (int i = 1; i <= count; ++i)
        text += i < count ? QStringLiteral("state S%1: goto S%2;\n").arg(i).arg(i + 1)
                          : QStringLiteral("state S%1: goto S1;\nstate U: goto S%1;\n").arg(i);
    object()->set_unified_state_text(text);
    open_pane();
    ASSERT_EQ(list()->count(), count + 2);
    int reached = 0;
    for (int row = 0; row < list()->count(); ++row)
        reached += state(row)->m_enabled ? 1 : 0;
    // Every state of the chain and Start; the state that only goes into the chain is not reached.
    EXPECT_EQ(reached, count + 1);
    EXPECT_TRUE(state(count)->m_enabled);
    EXPECT_FALSE(state(count + 1)->m_enabled);
    EXPECT_EQ(arrows(count), QList<int>({1}));
}

TEST_F(DiagramPaneTest, RowsAndCountFollowTheStoredStates)
{
    open_pane();
    EXPECT_EQ(texts(), QStringList({"Start", "ST1"}));
    EXPECT_EQ(m_pane->get_state_count_combo()->count(), 20);
    EXPECT_EQ(m_pane->get_state_count_combo()->itemText(0), "1");
    EXPECT_EQ(m_pane->get_state_count_combo()->itemText(19), "20");

    manager()->set_state_count(20);
    process();
    EXPECT_EQ(list()->count(), 21);
    EXPECT_EQ(m_pane->get_state_count_combo()->currentText(), "20");
    EXPECT_EQ(list()->item(20)->text(), "ST20");

    // A count the combo has no item for leaves its choice; the list shows every state.
    object()->m_state_count = 23;
    m_pane->on_update(nullptr, 0x1);
    EXPECT_EQ(list()->count(), 24);
    EXPECT_EQ(m_pane->get_state_count_combo()->currentText(), "20");
    EXPECT_EQ(list()->item(23)->text(), "ST23");
}

TEST_F(DiagramPaneTest, OnlyTheRebuildBitOrANewCountRebuildsTheRows)
{
    set_text("state A:\ngoto B;\n\nstate B:\ntrigger;");
    open_pane();
    QPointer<QObject> guard(m_pane.get());
    QListWidgetItem* first = list()->item(1);

    // The names change through the text; 0x10000000 alone does nothing.
    object()->m_state_names[0] = QStringLiteral("X");
    m_pane->on_update(nullptr, 0x10000000);
    EXPECT_EQ(list()->item(1)->text(), "A");
    m_pane->on_update(nullptr, 0x1);
    EXPECT_EQ(list()->item(1), first);
    EXPECT_EQ(list()->item(1)->text(), "X");
    m_pane->on_update(nullptr, 0x10000001);
    EXPECT_EQ(list()->count(), 3);
    EXPECT_NE(list()->item(1), first);  // new rows, the old records went with theirs

    // A heading typed in the all-states editor adds a state with a hint that lacks the rebuild bit.
    set_text("state A:\ngoto B;\n\nstate B:\ngoto C;\n\nstate C:\ntrigger;");
    EXPECT_EQ(texts(), QStringList({"Start", "A", "B", "C"}));
    EXPECT_EQ(enabled(), QList<bool>({true, true, true, true}));
    // The list is painted over rows that were rebuilt (records and arrows freed with them).
    EXPECT_FALSE(m_pane->grab().isNull());
}

TEST_F(DiagramPaneTest, TheComboSetsTheCountAsOneStepAndARefreshSendsNothing)
{
    open_pane();
    int steps = undo_steps();
    for (unsigned hint : {0x1u, 0x10000001u}) {
        m_pane->on_update(nullptr, int(hint));
        process();
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(undo_steps(), steps);
    }
    // The refresh moves the combo under the block guard: the manager keeps its count.
    object()->m_state_count = 3;
    m_pane->on_update(nullptr, 0x1);
    process();
    EXPECT_EQ(m_pane->get_state_count_combo()->currentText(), "3");
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(take_hints().empty());

    m_pane->get_state_count_combo()->setCurrentIndex(4);
    process();
    EXPECT_EQ(manager()->get_state_count(0), 5);
    EXPECT_EQ(undo_steps(), ++steps);
    EXPECT_EQ(list()->count(), 6);
}

TEST_F(DiagramPaneTest, CurrentStateComesFromTheDataLog)
{
    set_text("state A:\ngoto B;\n\nstate B:\ntrigger;");
    open_pane();
    // No data: the field is empty and Start carries the frame.
    EXPECT_EQ(m_pane->get_current_state_edit()->text(), "");
    EXPECT_TRUE(m_pane->get_current_state_edit()->isReadOnly());
    EXPECT_EQ(state(0)->m_current, true);
    EXPECT_EQ(state(1)->m_current || state(2)->m_current, false);

    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    log->set_state_value(1);
    m_pane->on_update(nullptr, 0x1);
    EXPECT_EQ(m_pane->get_current_state_edit()->text(), "State 2: B");
    EXPECT_EQ(state(0)->m_current || state(1)->m_current, false);
    EXPECT_EQ(state(2)->m_current, true);
}

TEST_F(DiagramPaneTest, TheComboTakesEditsOnlyWhenAllChangesAreAllowedAndNotAcquiring)
{
    enum class WHEN { LOCK_0, LOCK_1, LOCK_2, POWER_UP, ACQUIRING };
    struct ROW {
        const char* what;
        WHEN when;
        bool enabled;
    };
    for (const ROW& row : {ROW{"lock 0", WHEN::LOCK_0, false}, ROW{"lock 1", WHEN::LOCK_1, false},
                           ROW{"lock 2", WHEN::LOCK_2, true}, ROW{"power-up trigger", WHEN::POWER_UP, false},
                           ROW{"acquiring", WHEN::ACQUIRING, false}}) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(manager()->new_document(nullptr));
        trigger()->set_state_machine_flow_control(true);
        switch (row.when) {
        case WHEN::LOCK_0: ASSERT_NO_FATAL_FAILURE(set_lock(0)); break;
        case WHEN::LOCK_1: ASSERT_NO_FATAL_FAILURE(set_lock(1)); break;
        case WHEN::LOCK_2: ASSERT_NO_FATAL_FAILURE(set_lock(2)); break;
        case WHEN::POWER_UP:
            ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
            manager()->set_instance(1);
            ASSERT_TRUE(manager()->is_powerup_trigger(-1));
            break;
        case WHEN::ACQUIRING: manager()->set_instance_acq_state(0, 0x4000); break;
        }
        open_pane();
        EXPECT_EQ(m_pane->get_state_count_combo()->isEnabled(), row.enabled);
        // The diagram is still refreshed.
        auto* flow = dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(
            session()->get_trigger_at(0)->get_state_machine_flow_control());
        ASSERT_NE(flow, nullptr);
        flow->m_state_count = 2;
        flow->m_state_texts = QStringList({QStringLiteral("goto ST2;"), QString()});
        m_pane->on_update(nullptr, 0x1);
        EXPECT_EQ(texts(), QStringList({"Start", "ST1", "ST2"}));
        EXPECT_EQ(arrows(1), QList<int>({2}));
        EXPECT_EQ(m_pane->get_state_count_combo()->currentText(), "2");
        EXPECT_EQ(m_pane->get_state_count_combo()->isEnabled(), row.enabled);
        m_pane.reset();
        manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
    }
}

} // namespace
