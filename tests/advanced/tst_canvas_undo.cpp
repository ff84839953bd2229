// The canvas's selection queries and its snapshot undo: the list of whole-diagram snapshots
// each condition keeps, moving along it, cutting its redo tail, and taking back an insert or
// append whose properties were cancelled, with or without the keyboard focus.

#include "canvas_fixture.h"

#include "ruru_property_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

using namespace canvas_xml;

namespace {

class CanvasUndoTest : public CanvasFixture {
protected:
    // The diagram as text: each object's type, name and inputs, roots in list order.
    std::string describe() const
    {
        QStringList roots;
        std::function<QString(RURU_OBJECT*)> text = [&](RURU_OBJECT* object) {
            QStringList inputs;
            for (RURU_OBJECT* input : object->get_inputs())
                inputs << text(input);
            return QString::number(object->get_type()) + QLatin1Char(':') + object->get_name()
                   + (inputs.isEmpty() ? QString() : QLatin1Char('(') + inputs.join(QLatin1Char(',')) + QLatin1Char(')'));
        };
        for (RURU_OBJECT* object : objects())
            if (object->is_root())
                roots << text(object);
        return roots.join(QLatin1Char(' ')).toStdString();
    }
    // An edit of the diagram: one more named detector, and its snapshot.
    void edit(const char* name)
    {
        make(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, QPoint(50, 300), name);
        canvas()->save_undo_state(true);
    }
    // The next Object Properties dialog takes the type (accepted) or is cancelled (type 0).
    static void answer_properties(RURU_OBJECT::RURU_OBJECT_TYPE type)
    {
        QTimer::singleShot(0, [type] {
            auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (type == RURU_OBJECT::RURU_UNKNOWN_OBJECT) {
                dialog->reject();
                return;
            }
            dialog->get_type_combo()->setCurrentIndex(dialog->get_type_combo()->findData(int(type)));
            dialog->accept();
        });
    }
};

TEST_F(CanvasUndoTest, SnapshotsPositionsAndTheRedoTail)
{
    open_diagram(result(node("a")));
    ASSERT_EQ(canvas()->get_undo_position(), 0);
    QList<QList<RURU_OBJECT*>*>& list = root()->m_undo_list;
    ASSERT_EQ(list.size(), 1);
    const std::string start = describe();

    edit("detector_a");
    const std::string one = describe();
    edit("detector_b");
    edit("detector_c");
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(canvas()->get_undo_position(), 3);
    EXPECT_EQ(root()->m_undo_position, 3);
    canvas()->on_update_edit_undo();
    canvas()->on_update_edit_redo();
    EXPECT_TRUE(manager()->get_action(585)->isEnabled());
    EXPECT_FALSE(manager()->get_action(396)->isEnabled());

    canvas()->on_edit_undo();
    canvas()->on_edit_undo();
    EXPECT_EQ(canvas()->get_undo_position(), 1);
    EXPECT_EQ(root()->m_undo_position, 1);
    EXPECT_EQ(describe(), one);
    EXPECT_TRUE(manager()->get_action(396)->isEnabled());

    // A new edit drops snapshots 2 and 3 and appends its own as 2.
    QList<RURU_OBJECT*>* kept = list.at(1);
    edit("detector_d");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1), kept);
    EXPECT_EQ(canvas()->get_undo_position(), 2);
    EXPECT_EQ(describe(), one + " 3:detector_d");
    EXPECT_EQ(list.at(2)->size(), objects().size()) << "a snapshot clones every object";
    EXPECT_NE(list.at(2)->last(), objects().last()) << "snapshots hold clones, not the live objects";

    // Back to snapshot 0 and forward again; the edits report themselves to the host.
    canvas()->on_edit_undo();
    canvas()->on_edit_undo();
    EXPECT_EQ(describe(), start);
    EXPECT_FALSE(manager()->get_action(585)->isEnabled());
    take_hints();
    canvas()->on_edit_redo();
    EXPECT_EQ(canvas()->get_undo_position(), 1);
    EXPECT_EQ(describe(), one);
    EXPECT_TRUE(has_hint(take_hints(), 0x4000410));
}

// A condition whose stored expression cannot be rebuilt keeps it through the clicks, drags,
// wheel and keys that only lay the canvas out or show it, though some of them take snapshots;
// the first object drawn releases it with the warning, Undo keeps it again, Redo releases it
// again with the warning.
TEST_F(CanvasUndoTest, OnlyWhatIsDrawnReleasesAnExpressionThatCannotBeRebuilt)
{
    const std::string expression = std::string(201, '(') + "'a'" + std::string(201, ')');
    open_levels("<level index=\"0\" basic=\"0\" expression=\"" + expression + "\"/>");
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    ASSERT_TRUE(trigger->is_trigger_level_adv_condition_kept(0));
    const auto warnings = [] {
        int count = 0;
        for (const auto& message : host_test::messages())
            count += message.text.find("the edited condition replaces it") != std::string::npos ? 1 : 0;
        return count;
    };
    RURU_OBJECT* result = result_object();
    ASSERT_NE(result, nullptr);
    const QList<QList<RURU_OBJECT*>*>& list = root()->m_undo_list;

    struct GESTURE {
        const char* what;
        std::function<void()> run;
        bool snapshot;  // whether the gesture takes an undo snapshot
    };
    const std::vector<GESTURE> gestures = {
        {"a click on the Result", [&] { const QPoint at = result->get_rect().center(); press(at); release(at); }, false},
        {"a middle-button drag of the diagram",
         [&] { const QPoint at = result->get_rect().center(); gesture(at, {at + QPoint(20, 10), at + QPoint(40, 30)}, Qt::NoModifier, Qt::MiddleButton); },
         true},
        {"Ctrl+wheel both ways", [&] { wheel(120, Qt::ControlModifier); wheel(-120, Qt::ControlModifier); }, false},
        {"Shift+Left and Shift+Right", [&] { key(Qt::Key_Left, Qt::ShiftModifier); key(Qt::Key_Right, Qt::ShiftModifier); }, false},
        {"Arrange All Objects", [&] { canvas()->on_update_arrange_all_objects(); manager()->get_action(8)->trigger(); }, true},
    };
    for (const GESTURE& each : gestures) {
        SCOPED_TRACE(each.what);
        const qsizetype before = list.size();
        each.run();
        process();
        EXPECT_EQ(list.size() > before, each.snapshot);
        EXPECT_TRUE(trigger->is_trigger_level_adv_condition_kept(0));
        EXPECT_EQ(warnings(), 0);
    }

    // I on the selected Result inserts a detector before it.
    select_only({result});
    answer_properties(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR);
    key(Qt::Key_I);
    process();
    ASSERT_NE(find(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR), nullptr);
    EXPECT_FALSE(trigger->is_trigger_level_adv_condition_kept(0));
    EXPECT_EQ(warnings(), 1);
    focus();
    canvas()->on_edit_undo();
    EXPECT_EQ(find(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR), nullptr);
    EXPECT_TRUE(trigger->is_trigger_level_adv_condition_kept(0));
    canvas()->on_edit_redo();
    EXPECT_FALSE(trigger->is_trigger_level_adv_condition_kept(0));
    EXPECT_EQ(warnings(), 2);
}

TEST_F(CanvasUndoTest, UndoToTheFirstSnapshotClearsTheConditionsMark)
{
    open_diagram(result(node("a")));
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    ASSERT_FALSE(trigger->is_trigger_level_adv_condition_modified(0));
    ASSERT_FALSE(m_frame->isWindowModified());

    edit("detector_a");
    edit("detector_b");
    edit("detector_c");
    EXPECT_TRUE(trigger->is_trigger_level_adv_condition_modified(0));
    EXPECT_TRUE(m_frame->isWindowModified());

    canvas()->on_edit_undo();
    canvas()->on_edit_undo();
    EXPECT_TRUE(trigger->is_trigger_level_adv_condition_modified(0)) << "snapshot 1 still differs";
    canvas()->on_edit_undo();
    ASSERT_EQ(canvas()->get_undo_position(), 0);
    EXPECT_FALSE(trigger->is_trigger_level_adv_condition_modified(0));
    EXPECT_FALSE(m_frame->isWindowModified()) << "nothing else changed";

    canvas()->on_edit_redo();
    EXPECT_TRUE(trigger->is_trigger_level_adv_condition_modified(0));
    EXPECT_TRUE(m_frame->isWindowModified());

    // Another unsaved change keeps the window modified when the condition's mark goes.
    manager()->get_tx_session()->set_undoable_modified_flag();
    canvas()->on_edit_undo();
    EXPECT_FALSE(trigger->is_trigger_level_adv_condition_modified(0));
    EXPECT_TRUE(m_frame->isWindowModified());
}

// The unmodified snapshot is the one the file holds: a save moves it, and a new edit that cuts
// it off leaves no snapshot unmodified.
TEST_F(CanvasUndoTest, SavingMovesTheUnmodifiedSnapshot)
{
    open_diagram(result(node("a")));
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    edit("detector_a");
    ASSERT_TRUE(manager()->save_document(path("saved.lmx").toUtf8().constData()));
    ASSERT_FALSE(trigger->is_trigger_level_adv_condition_modified(0));
    ASSERT_FALSE(m_frame->isWindowModified());

    struct Step {
        const char* what;
        std::function<void()> act;
        int position;
        bool modified;
    };
    const Step steps[] = {
        {"undo to the first snapshot, not the file's", [this] { canvas()->on_edit_undo(); }, 0, true},
        {"redo to the saved one", [this] { canvas()->on_edit_redo(); }, 1, false},
        {"undo again", [this] { canvas()->on_edit_undo(); }, 0, true},
        {"a new edit cuts the saved snapshot off", [this] { edit("detector_b"); }, 1, true},
        {"nothing in the list is the file's", [this] { canvas()->on_edit_undo(); }, 0, true},
        {"nor its old place", [this] { canvas()->on_edit_redo(); }, 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        focus();
        step.act();
        EXPECT_EQ(canvas()->get_undo_position(), step.position);
        EXPECT_EQ(trigger->is_trigger_level_adv_condition_modified(0), step.modified);
        EXPECT_EQ(m_frame->isWindowModified(), step.modified);
        EXPECT_EQ(manager()->get_tx_session()->is_modified(), step.modified) << "what closing asks about";
    }

    // Saved at snapshot 1 again: undo to 0 and redo back read as on disk.
    ASSERT_TRUE(manager()->save_document(path("saved.lmx").toUtf8().constData()));
    focus();
    canvas()->on_edit_undo();
    EXPECT_TRUE(m_frame->isWindowModified());
    canvas()->on_edit_redo();
    EXPECT_FALSE(m_frame->isWindowModified());
}

TEST_F(CanvasUndoTest, UndoAndRedoNeedTheFocus)
{
    open_diagram(result(node("a")));
    edit("detector_a");
    canvas()->clearFocus();
    m_frame->setFocus();
    process();
    ASSERT_FALSE(canvas()->hasFocus());
    canvas()->on_edit_undo();
    EXPECT_EQ(canvas()->get_undo_position(), 1) << "Undo through the frame goes to the host's undo instead";
}

TEST_F(CanvasUndoTest, EachConditionKeepsItsPlaceAcrossTabSwitches)
{
    open_diagram(result(node("a")), "levels=\"2\" sq=\"0\" flow=\"0\"",
                 "<level index=\"1\" basic=\"0\">" + result(node("b")) + "</level>");
    edit("detector_a");
    edit("detector_b");
    canvas()->on_edit_undo();
    ASSERT_EQ(canvas()->get_undo_position(), 1);

    ASSERT_TRUE(show_level(1));
    focus();
    EXPECT_EQ(canvas()->get_undo_list(), &root(1)->m_undo_list);
    EXPECT_EQ(canvas()->get_undo_position(), 0);
    edit("detector_x");
    EXPECT_EQ(root(1)->m_undo_position, 1);

    ASSERT_TRUE(show_level(0));
    focus();
    EXPECT_EQ(canvas()->get_undo_position(), 1);
    EXPECT_EQ(root(0)->m_undo_list.size(), 3);
    canvas()->on_edit_redo();
    EXPECT_EQ(canvas()->get_undo_position(), 2);
    EXPECT_NE(named(QStringLiteral("detector_b")), nullptr);
}

TEST_F(CanvasUndoTest, SelectionQueries)
{
    open_diagram(result(gate("and", node("a") + node("b")) + node("c")));
    RURU_OBJECT* gate_object = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    RURU_OBJECT* a = named(QStringLiteral("a"));
    RURU_OBJECT* c = named(QStringLiteral("c"));
    ASSERT_NE(gate_object, nullptr);
    RURU_OBJECT* result = result_object();

    canvas()->select(nullptr);
    EXPECT_FALSE(canvas()->is_selected());
    EXPECT_EQ(canvas()->get_selected_items_parent(), nullptr);

    // Selecting alone puts the object last: drawn on top and hit first.
    canvas()->select(a);
    EXPECT_EQ(objects().last(), a);
    EXPECT_EQ(canvas()->get_selection_count(), 1);
    EXPECT_TRUE(canvas()->is_child_selected());
    EXPECT_FALSE(canvas()->is_parent_selected());
    EXPECT_EQ(canvas()->get_selected_items_parent(), gate_object);

    // Inputs of two objects: no common parent; only roots: none either.
    select_only({a, c});
    EXPECT_EQ(canvas()->get_selected_items_parent(), nullptr);
    select_only({result});
    EXPECT_EQ(canvas()->get_selected_items_parent(), nullptr);
    EXPECT_TRUE(canvas()->is_parent_selected());
    // A selected parent does not count as the common parent.
    select_only({gate_object, a});
    EXPECT_EQ(canvas()->get_selected_items_parent(), result);
    EXPECT_EQ(canvas()->get_selected_item(), objects().at(objects().indexOf(gate_object) < objects().indexOf(a)
                                                             ? objects().indexOf(gate_object)
                                                             : objects().indexOf(a)));

    // Select All leaves the inputs of a collapsed object alone.
    set_expanded(gate_object, false);
    canvas()->select(nullptr);
    canvas()->on_edit_select_all();
    EXPECT_TRUE(selected(gate_object));
    EXPECT_FALSE(selected(a));
    EXPECT_TRUE(selected(c));

    EXPECT_FALSE(canvas()->is_unique_name(QStringLiteral("a")));
    EXPECT_TRUE(canvas()->is_unique_name(QStringLiteral("A")));
}

TEST_F(CanvasUndoTest, CopiesLoseUnselectedResultAndIncrementalObjects)
{
    open_diagram(result(node("a")));
    QList<RURU_OBJECT*> copy;
    canvas()->clone_array(&copy, objects(), nullptr);
    for (RURU_OBJECT* object : copy)
        set_selected(object, true);
    auto* incremental = new RURU_OBJECT(canvas(), QPoint(), nullptr);
    incremental->set_type(RURU_OBJECT::RURU_INCREMENTAL_CONDITION);
    set_selected(incremental, true);
    copy.append(incremental);
    canvas()->delete_unselected_objects(&copy);
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy.first()->get_name(), QStringLiteral("a"));
    canvas()->free_array(&copy);
}

// Insert and append cancelled from the menu bar, where the canvas has no focus, must leave
// the diagram as it was, as they do from the canvas itself.
TEST_F(CanvasUndoTest, CancelledInsertAndAppendLeaveTheDiagram)
{
    for (const bool with_focus : {true, false}) {
        for (const bool insert : {true, false}) {
            SCOPED_TRACE(testing::Message() << "focus " << with_focus << " insert " << insert);
            open_diagram(result(gate("and", node("a") + node("b"))));
            edit("detector_a");
            const std::string before = describe();
            const int position = canvas()->get_undo_position();
            const int snapshots = int(root()->m_undo_list.size());
            // Append needs an object with a free input: the gate; a node takes none.
            canvas()->select(insert ? named(QStringLiteral("a")) : find(RURU_OBJECT::RURU_LOGICAL_OPERATOR));
            if (!with_focus) {
                canvas()->clearFocus();
                m_frame->setFocus();
                process();
                ASSERT_FALSE(canvas()->hasFocus());
            }
            answer_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT);
            if (insert)
                canvas()->on_insert();
            else
                canvas()->on_append();
            EXPECT_EQ(describe(), before);
            EXPECT_EQ(canvas()->get_undo_position(), position);
            EXPECT_EQ(root()->m_undo_list.size(), snapshots);
            EXPECT_TRUE(host_test::failures().empty());
        }
    }
}

TEST_F(CanvasUndoTest, AcceptedInsertIsOneUndoStepAway)
{
    open_diagram(result(gate("and", node("a") + node("b"))));
    const std::string before = describe();
    canvas()->select(named(QStringLiteral("a")));
    answer_properties(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    canvas()->on_insert();
    RURU_OBJECT* a = named(QStringLiteral("a"));
    ASSERT_NE(a->get_parent(), nullptr);
    EXPECT_EQ(a->get_parent()->get_type(), RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    EXPECT_TRUE(a->get_parent()->get_name().startsWith(QStringLiteral("logical_"))) << "accepted objects are named";
    focus();
    canvas()->on_edit_undo();
    EXPECT_EQ(describe(), before);
    canvas()->on_edit_undo();
    EXPECT_EQ(describe(), before) << "the second Undo steps onto the snapshot taken before the change";
}

}  // namespace
