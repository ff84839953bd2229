// The canvas's editing commands and their enablers: the enabler table over the disabled,
// read-only, locked and power-up states; insert, remove, delete, expand and collapse, arrange.

#include "canvas_fixture.h"

#include "ruru_property_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

#include <set>

using namespace canvas_xml;

namespace {

// Only ids listed here can appear in the set that enabled_actions returns, so an action outside it
// needs a check of its own. 168 is in none of the expected sets below, which means every
// comparison also requires it to be off.
const int ENABLER_ACTIONS[] = {7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 69, 106, 113, 167, 168, 351, 442};

// Adds to the canvas fixture a way to read the enabler table and a way to answer the modal
// properties dialog from inside a command. The dialog callback leaves what it saw in m_new_object
// and m_new_at, which the test reads once the command has returned.
class CanvasCommandsTest : public CanvasFixture {
protected:
    // Calls the update handlers directly, so the action states read next belong to the present
    // selection and mode and not to an earlier one.
    void run_enablers()
    {
        RURU_OBJECT_WIDGET* c = canvas();
        c->on_update_find();
        c->on_update_find_next();
        c->on_update_expand();
        c->on_update_collapse();
        c->on_update_properties();
        c->on_update_append();
        c->on_update_move_down();
        c->on_update_move_up();
        c->on_update_insert();
        c->on_update_detach();
        c->on_update_edit_select_all();
        c->on_update_edit_redo();
        c->on_update_edit_undo();
        c->on_update_edit_paste();
        c->on_update_rename();
        c->on_update_remove();
        c->on_update_edit_delete();
        c->on_update_edit_cut();
        c->on_update_edit_copy();
    }
    std::set<int> enabled_actions()
    {
        run_enablers();
        std::set<int> on;
        for (int id : ENABLER_ACTIONS)
            if (manager()->get_action(id)->isEnabled())
                on.insert(id);
        return on;
    }
    // Accepts the next Object Properties dialog with the type, after noting where the
    // selected (new) object stands while the dialog is open.
    void accept_properties(RURU_OBJECT::RURU_OBJECT_TYPE type)
    {
        // The command under test blocks while its modal dialog is open, so this must be armed
        // before the command is called; the zero timer then fires in the dialog's event loop. A
        // failed ASSERT in here leaves only the lambda, not the test.
        QTimer::singleShot(0, [this, type] {
            auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            m_new_object = canvas()->get_selected_item();
            // Copies the point, so a later move of the object does not change the noted place.
            // (-1, -1) stands for no selected object.
            m_new_at = m_new_object != nullptr ? *m_new_object->get_top_left() : QPoint(-1, -1);
            dialog->get_type_combo()->setCurrentIndex(dialog->get_type_combo()->findData(int(type)));
            dialog->accept();
        });
    }
    static QList<RURU_OBJECT*> inputs(RURU_OBJECT* object) { return object->get_inputs(); }
    // Length of the root's undo list. The tests compare it with a count taken just before the
    // command, because building the diagram may already have added entries.
    int snapshots() const { return int(root()->m_undo_list.size()); }

    RURU_OBJECT* m_new_object = nullptr;
    QPoint m_new_at;
};

TEST_F(CanvasCommandsTest, EnablersOverTheCanvasStates)
{
    const std::set<int> edit_all = {7, 9, 10, 11, 12, 13, 14, 15, 16, 69, 106, 113, 167, 351, 442};
    // Against edit_all this loses 10, 13, 14, 16, 69, 106 and 113 and gains 17, which is expected
    // only while the Result is selected alone.
    const std::set<int> result_only = {7, 9, 11, 12, 15, 17, 167, 351, 442};
    const std::set<int> locked = {9, 11, 15, 69, 167, 442};

    open_diagram(result(gate("and", node("a") + node("b"))));
    RURU_OBJECT* gate_object = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    RURU_OBJECT* a = named(QStringLiteral("a"));
    select_only({a});
    QPoint anchor(0, 0);
    canvas()->copy(&anchor);
    // With something on the clipboard before the first comparison, an empty clipboard cannot be
    // what turns an action off in any of the states below.
    ASSERT_FALSE(canvas()->get_clipboard().isEmpty());

    select_only({gate_object, a});
    EXPECT_EQ(enabled_actions(), edit_all) << "an operator and an input, editable";

    // The Result and the incremental condition are read-only: no remove, delete, cut or copy.
    auto* incremental = make(RURU_OBJECT::RURU_INCREMENTAL_CONDITION, QPoint(10, 10));
    // Two read-only objects together: the expected set is result_only without 17.
    select_only({result_object(), incremental});
    EXPECT_TRUE(canvas()->is_read_only_selection());
    EXPECT_EQ(enabled_actions(), (std::set<int>{7, 9, 11, 12, 15, 167, 351, 442}));
    select_only({result_object()});
    EXPECT_EQ(enabled_actions(), result_only);
    // One editable object is enough to make a mixed selection editable; is_read_only_selection is
    // true only when nothing in the selection can be edited.
    select_only({result_object(), a});
    EXPECT_FALSE(canvas()->is_read_only_selection());

    // Any lock mode but "Allow all changes": nothing that changes the structure.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, true);
    // The same pair that gave edit_all above, so the smaller set comes from the lock mode alone.
    select_only({gate_object, a});
    EXPECT_EQ(enabled_actions(), locked);
    // Put back before the next state, or the lock would hide whether the power-up view restricts
    // the actions by itself.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);

    // The power-up trigger view of the instance is not editable either.
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    process();
    ASSERT_TRUE(show_level(0));
    ASSERT_TRUE(canvas()->is_powerup_trigger());
    // The pair is looked up again by type and name among the objects of the view now shown, since
    // gate_object and a were taken before the switch. The count of 2 below guards against a
    // missing or an extra match.
    for (RURU_OBJECT* object : objects())
        set_selected(object, object->get_type() == RURU_OBJECT::RURU_LOGICAL_OPERATOR
                                 || object->get_name() == QLatin1String("a"));
    EXPECT_EQ(canvas()->get_selection_count(), 2);
    EXPECT_EQ(enabled_actions(), locked) << "power-up view";

}

TEST_F(CanvasCommandsTest, DisabledConditionOffersNothing)
{
    open_diagram(result(node("a")), "levels=\"1\" sq=\"2\" sq_disabled=\"1\" flow=\"0\"",
                 "<sq_level index=\"1\" basic=\"0\">" + result(node("b")) + "</sq_level>");
    // Copied while the other condition is shown, so that the clipboard is filled before the
    // disabled one is opened. With the selection and the undo state made below, an empty set
    // cannot be put down to having nothing to act on.
    select_only({named(QStringLiteral("a"))});
    QPoint anchor(0, 0);
    canvas()->copy(&anchor);
    ASSERT_TRUE(show_level(-2));
    focus();
    ASSERT_TRUE(canvas()->is_disabled());
    select_only({named(QStringLiteral("b")), result_object()});
    canvas()->save_undo_state(true);
    EXPECT_EQ(enabled_actions(), std::set<int>{});
    // 585 is not in ENABLER_ACTIONS, so the empty set above says nothing about it.
    EXPECT_FALSE(manager()->get_action(585)->isEnabled());
    // The selection holds an ordinary node as well as the Result, which counts as editable in an
    // enabled condition; here the disabled state makes it read-only.
    EXPECT_TRUE(canvas()->is_read_only_selection());

    // Gestures and keys do nothing there.
    RURU_OBJECT* b = named(QStringLiteral("b"));
    key(Qt::Key_D);
    EXPECT_EQ(b->get_parent(), result_object());
}

TEST_F(CanvasCommandsTest, InsertInFrontOfTheSelection)
{
    for (const bool common_parent : {true, false}) {
        SCOPED_TRACE(common_parent ? "common parent" : "different parents");
        open_diagram(common_parent ? result(gate("or", node("a") + node("b")))
                                   : result(gate("or", gate("and", node("a")) + gate("xor", node("b")))));
        RURU_OBJECT* a = named(QStringLiteral("a"));
        RURU_OBJECT* b = named(QStringLiteral("b"));
        // Taken before the insert, which puts the new object between a and this parent.
        RURU_OBJECT* a_parent = a->get_parent();
        // Heads at (-40, 100) and (-10, 300).
        place(a, QPoint(-140, 90));
        place(b, QPoint(-110, 290));
        select_only({a, b});
        const int before = snapshots();
        // Must come before on_insert, which returns only after the dialog has been accepted.
        accept_properties(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        canvas()->on_insert();
        ASSERT_NE(m_new_object, nullptr);
        EXPECT_EQ(inputs(m_new_object), (QList<RURU_OBJECT*>{a, b}));
        EXPECT_EQ(m_new_object->get_type(), RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        if (common_parent) {
            EXPECT_EQ(m_new_object->get_parent(), a_parent);
            // The or gate goes from two inputs to one: the new object takes the place of both a
            // and b.
            EXPECT_EQ(inputs(a_parent), (QList<RURU_OBJECT*>{m_new_object}));
        } else {
            EXPECT_TRUE(m_new_object->is_root());
            // With the heads at (-40, 100) and (-10, 300), x = 30 is 40 to the right of the
            // farther head, and y = 150 is 50 above their middle height of 200.
            EXPECT_EQ(m_new_at, QPoint(30, 150));
            EXPECT_EQ(*m_new_object->get_top_left(), QPoint(30, 150)) << "a root stays where it was made";
        }
        EXPECT_EQ(snapshots(), before + 2) << "one before the change, one for the accepted dialog";
        EXPECT_TRUE(selected(m_new_object));
    }
}

TEST_F(CanvasCommandsTest, AppendAndRemoveNeverOverfill)
{
    // Append (key A) adds an input only to a selected object with a free one; the dialog then
    // edits the new inputs alone. Appending to a full object alone changes nothing.
    for (const TARGET_CASE& t : TARGET_CASES)
    for (const bool with_detector : {false, true}) {
        SCOPED_TRACE(with_detector ? "with a detector selected too" : "alone");
        SCOPED_TRACE(t.what);
        open_diagram(target_diagram(t.kind));
        RURU_OBJECT* target = build_target(t.kind, QPoint(400, 200));
        RURU_OBJECT* detector = make(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, QPoint(400, 500));
        // Saves the objects made by hand above, so the count taken next changes only through the
        // append itself.
        canvas()->save_undo_state(true);
        const QList<RURU_OBJECT*> before_inputs = target->get_inputs();
        const int before = snapshots();
        select_only(with_detector ? std::initializer_list<RURU_OBJECT*>{target, detector}
                                  : std::initializer_list<RURU_OBJECT*>{target});
        QList<RURU_OBJECT*> edited;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
            // No dialog is a valid outcome here, unlike in accept_properties: a full target
            // selected alone gets no input, and edited then stays empty.
            if (dialog == nullptr)
                return;
            edited = canvas()->get_selection();
            dialog->get_type_combo()->setCurrentIndex(
                dialog->get_type_combo()->findData(int(RURU_OBJECT::RURU_LOGICAL_OPERATOR)));
            dialog->accept();
        });
        key(Qt::Key_A);
        // Gives the queued callback its turn when no dialog ran it. It captures locals by
        // reference, so it must not outlive this pass of the loop.
        process();
        const int added = t.takes_one_more ? 1 : 0;
        EXPECT_EQ(inputs(target).size(), before_inputs.size() + added);
        EXPECT_EQ(inputs(detector).size(), with_detector ? 1 : 0);
        // A full target with the detector gives 0 + 1 = 1, a target with room gives 1 alone and 2
        // with the detector.
        EXPECT_EQ(edited.size(), added + (with_detector ? 1 : 0)) << "the dialog edits the new inputs only";
        for (RURU_OBJECT* object : edited)
            EXPECT_TRUE(object->get_parent() == target || object->get_parent() == detector);
        if (edited.isEmpty())
            EXPECT_EQ(snapshots(), before) << "nothing changed";
        EXPECT_FALSE(any_overfilled());
    }

    // Removing an operator hands its parent only as many of its first inputs as the parent
    // has room for; the others become roots.
    open_diagram(result(gate("and", node("a") + node("b"))));
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    select_only({and_gate});
    key(Qt::Key_R);
    EXPECT_FALSE(objects().contains(and_gate));
    // The Result had one input, the and gate; its removal frees that one place, which a takes as
    // the first input, and b is left over.
    EXPECT_EQ(inputs(result_object()), QList<RURU_OBJECT*>{named(QStringLiteral("a"))});
    EXPECT_TRUE(named(QStringLiteral("b"))->is_root());
    EXPECT_FALSE(any_overfilled());
}

TEST_F(CanvasCommandsTest, RemovePromotesInputsInReverse)
{
    open_diagram(result(gate("or", node("c") + gate("and", node("a") + node("b")))));
    RURU_OBJECT* and_gate = named(QStringLiteral("a"))->get_parent();
    RURU_OBJECT* or_gate = and_gate->get_parent();
    RURU_OBJECT* a = named(QStringLiteral("a"));
    RURU_OBJECT* b = named(QStringLiteral("b"));
    RURU_OBJECT* c = named(QStringLiteral("c"));
    canvas()->select(and_gate);
    const int before = snapshots();
    canvas()->on_remove();
    EXPECT_FALSE(objects().contains(and_gate));
    // The or gate held c and the and gate. The promoted inputs are appended last one first, so b
    // comes before a. The parent has room for both, so neither becomes a root.
    EXPECT_EQ(inputs(or_gate), (QList<RURU_OBJECT*>{c, b, a}));
    EXPECT_EQ(canvas()->get_selection(), (QList<RURU_OBJECT*>{or_gate}));
    EXPECT_EQ(snapshots(), before + 1);

    // A root operator leaves its inputs as roots and nothing selected; the Result stays.
    or_gate->detach(nullptr);
    // Detached, the or gate has no parent to hand its inputs to. The Result is selected along with
    // it to show that the command passes over it.
    select_only({or_gate, result_object()});
    canvas()->on_remove();
    EXPECT_FALSE(objects().contains(or_gate));
    EXPECT_TRUE(a->is_root() && b->is_root() && c->is_root());
    EXPECT_EQ(canvas()->get_selection(), QList<RURU_OBJECT*>{});
    EXPECT_TRUE(objects().contains(result_object()));
}

TEST_F(CanvasCommandsTest, DeleteTakesHiddenInputsAndKeepsTheFixedTypes)
{
    for (const bool collapsed : {true, false}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        open_diagram(result(gate("and", node("a") + node("b"))));
        RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        // Collapsed here: a paint would open a tree that hides an object at fault.
        set_expanded(and_gate, !collapsed);
        auto* incremental = make(RURU_OBJECT::RURU_INCREMENTAL_CONDITION, QPoint(10, 10));
        select_only({and_gate, result_object(), incremental});
        const int before = snapshots();
        canvas()->on_edit_delete();
        EXPECT_EQ(find(RURU_OBJECT::RURU_LOGICAL_OPERATOR), nullptr);
        // Compares two truths: the node must be gone exactly when the gate was collapsed. Hidden
        // inputs go with their operator, visible ones survive it.
        EXPECT_EQ(named(QStringLiteral("a")) == nullptr, collapsed);
        EXPECT_EQ(named(QStringLiteral("b")) == nullptr, collapsed);
        // Unlike the remove command, delete does not hand the inputs to the parent, although the
        // Result has just lost its only input.
        if (!collapsed)
            EXPECT_TRUE(named(QStringLiteral("a"))->is_root());
        ASSERT_NE(result_object(), nullptr);
        // The fixed types are skipped, not deselected, so they remain selected after the command.
        EXPECT_TRUE(selected(result_object()));
        EXPECT_TRUE(objects().contains(incremental));
        EXPECT_TRUE(selected(incremental));
        EXPECT_EQ(snapshots(), before + 1);
    }
}

TEST_F(CanvasCommandsTest, ExpandAndCollapseByTwoPasses)
{
    open_diagram(result(gate("or", gate("and", node("a") + node("b")) + node("c"))));
    RURU_OBJECT* and_gate = named(QStringLiteral("a"))->get_parent();
    RURU_OBJECT* or_gate = and_gate->get_parent();
    // Both gates stay selected throughout, so each further call shows how the command picks its
    // next level from the same selection.
    select_only({or_gate, and_gate});
    const int before = snapshots();
    canvas()->on_collapse();
    EXPECT_FALSE(expanded(and_gate)) << "the inner one first";
    EXPECT_TRUE(expanded(or_gate));
    canvas()->on_collapse();
    EXPECT_FALSE(expanded(or_gate));
    EXPECT_EQ(snapshots(), before + 2);

    // The and gate is hidden under the collapsed or gate: expanding both opens the or only.
    ASSERT_TRUE(and_gate->is_hidden());
    // The choice rests on what is visible when the command starts: the and gate comes into view
    // only through this call, so it takes a second call to open it.
    canvas()->on_expand();
    EXPECT_TRUE(expanded(or_gate));
    EXPECT_FALSE(expanded(and_gate));
    // m_dragging serves as a temporary mark while expanding; left set, it would make the gate look
    // as if it were being dragged.
    EXPECT_FALSE(and_gate->m_dragging) << "the marks of the first pass are gone";
    canvas()->on_expand();
    EXPECT_TRUE(expanded(and_gate));
}

TEST_F(CanvasCommandsTest, ArrangeAllTakesOneSnapshotAndKeepsTheRoots)
{
    open_diagram(result(gate("and", node("a") + node("b"))));
    RURU_OBJECT* loose = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(900, 900), "c");
    // Counted with the loose node in place, so an object that the arranging adds for its own use
    // and leaves behind would show as one too many.
    const int count = int(objects().size());
    const int before = snapshots();
    canvas()->on_edit_arrange_all_objects();
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(objects().size(), count) << "the holder is gone";
    EXPECT_TRUE(loose->is_root());
    EXPECT_TRUE(result_object()->is_root());
    // Shows that the loose node really was laid out; the checks on roots and counts would also
    // pass if nothing had moved.
    EXPECT_NE(*loose->get_top_left(), QPoint(900, 900));
    // Both roots stand in one column, one under the other.
    EXPECT_EQ(loose->get_rect().right(), result_object()->get_rect().right());
}

}  // namespace
