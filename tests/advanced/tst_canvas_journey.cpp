// A user builds a condition on the canvas: operators dragged from the object library, nodes
// dragged from the node list, outputs wired onto inputs, every step undone and redone, then
// the setup saved and opened again.

#include "canvas_fixture.h"

#include "ruru_frame_wnd.h"
#include "ruru_operator_widget.h"
#include "ruru_view.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace canvas_xml;

namespace {

// Plays a user's edits on the canvas and compares them as text. open_rows writes a setup and
// reopen shows its first level; drop_entry, drop_rows and wire turn library entries, node rows and
// port drags into Qt events. step runs one such action between two describe() texts and checks
// that Undo and Redo lead back to them. The first test then saves, opens a new frame and compares
// again; the second drops a row after switching between two instances. m_file must be set before
// reopen, and m_palette before drop_entry.
class CanvasJourneyTest : public CanvasFixture {
protected:
    void open_rows()
    {
        // The signal set and the trigger hold the same three rows, so indexes 0, 1 and 2 in
        // drop_rows mean a, b and c. The level itself holds no objects.
        const std::string rows = "<row name=\"a\" type=\"16\"/><row name=\"b\" type=\"16\"/><row name=\"c\" type=\"16\"/>";
        const std::string instance =
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows
            + "<level index=\"0\" basic=\"0\"/></trigger></signal_set></instance>";
        m_file = write_setup("journey.lmx", instance);
        reopen();
    }
    // Runs on the first open and again after the save, then in a new frame. An ASSERT that fails
    // in this helper returns from the helper only; the test body goes on.
    void reopen()
    {
        open(m_file);
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        ASSERT_TRUE(show_level(0));
        focus();
    }
    void drop(QObject* source, const char* format, QPoint at)
    {
        // The events hold only the pointer. m_data keeps the ownership, so the data outlives both
        // events and this call.
        m_data.push_back(std::make_unique<QMimeData>());
        QMimeData* data = m_data.back().get();
        // The format is named but carries no bytes. What is dropped comes from the source's
        // selection, which the callers set first. Events sent by hand have no drag behind them to
        // report a source, so the reader below supplies it.
        data->setData(QString::fromLatin1(format), QByteArray());
        canvas()->set_drop_source_reader([source](const QDropEvent*) { return source; });
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        // An enter that ends in IgnoreAction stops the helper here, before any drop is sent.
        ASSERT_NE(enter.dropAction(), Qt::IgnoreAction);
        QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &dropped);
    }
    // An entry of the object library dropped at a point.
    void drop_entry(const char* group, const char* entry, QPoint at)
    {
        QStandardItemModel* model = m_palette->get_model();
        QItemSelectionModel* selection = m_palette->get_tree()->selectionModel();
        // Without this the entry of the step before would still be selected and be part of the
        // next drop.
        selection->clearSelection();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            // An empty group means that the entry stands at the top level itself, as "Edge & Level
            // Detector" does; other entries are looked for among the children of their group.
            if (*group == 0 && top.data().toString() == QLatin1String(entry))
                selection->select(top, QItemSelectionModel::Select);
            if (top.data().toString() != QLatin1String(group))
                continue;
            for (int child = 0; child < model->rowCount(top); ++child)
                if (model->index(child, 0, top).data().toString() == QLatin1String(entry))
                    selection->select(model->index(child, 0, top), QItemSelectionModel::Select);
        }
        // A group or entry that the library does not have selects nothing, and fails here by its
        // name rather than later as a drop without effect.
        ASSERT_TRUE(selection->hasSelection()) << entry;
        drop(m_palette->get_tree(), "application/x-qstandarditemmodeldatalist", at);
    }
    // All rows go in one drop, so {0, 1} gives the And both a and b as a single undo step.
    void drop_rows(std::initializer_list<int> rows, QPoint at)
    {
        RURU_VIEW* view = layout()->get_view();
        view->select_all_items(false);
        for (int row : rows)
            view->select_item(row, true);
        drop(view, "RURU_NODE_CLIPBOARD_FORMAT", at);
    }
    // The output port of an object dragged onto the body of another.
    void wire(RURU_OBJECT* from, RURU_OBJECT* to)
    {
        // Three pixels left of the head. The cross cursor after the hover proves that the point is
        // on the output port; pressed on the body, the object would not start a wire.
        const QPoint port = from->get_head() - QPoint(3, 0);
        const QRect rect = to->get_rect();
        hover(port);
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::CrossCursor));
        gesture(port, {(port + rect.center()) / 2, rect.center()});
    }
    // The first object whose name matches exactly, or null without one. Callers use it instead of
    // keeping pointers from one step to the next.
    RURU_OBJECT* of_display(const char* name) const
    {
        for (RURU_OBJECT* object : objects())
            if (object->get_name() == QLatin1String(name))
                return object;
        return nullptr;
    }
    // The diagram as text: each root with its inputs, by type, name and position.
    std::string describe() const
    {
        // A std::function, because the lambda calls itself for each input. An And at 250,80 with
        // two inputs reads as type:logical_1@250,80(...,...), with the inputs in their own order,
        // so a swapped pair counts as a change.
        std::function<QString(RURU_OBJECT*)> text = [&](RURU_OBJECT* object) {
            QStringList inputs;
            for (RURU_OBJECT* input : object->get_inputs())
                inputs << text(input);
            const QPoint at = *object->get_top_left();
            return QStringLiteral("%1:%2@%3,%4").arg(object->get_type()).arg(object->get_name()).arg(at.x()).arg(at.y())
                   + (inputs.isEmpty() ? QString() : QLatin1Char('(') + inputs.join(QLatin1Char(',')) + QLatin1Char(')'));
        };
        QStringList roots;
        for (RURU_OBJECT* object : objects())
            if (object->is_root())
                roots << text(object);
        // The order of the roots carries no meaning and may differ after a rebuild, so it is
        // sorted out of the text.
        roots.sort();
        return roots.join(QLatin1Char(' ')).toStdString();
    }
    // A step of the user, then Undo and Redo of it.
    void step(const char* what, const std::function<void()>& action)
    {
        SCOPED_TRACE(what);
        const std::string before = describe();
        action();
        const std::string after = describe();
        // An action without effect saves no state of its own, and the Undo below would then take
        // back an earlier step.
        EXPECT_NE(after, before);
        focus();
        // Undo is called once, so the whole action must make exactly one undo state. An action
        // that saved two would leave the diagram halfway and fail the comparison with the text
        // before it.
        canvas()->on_edit_undo();
        EXPECT_EQ(describe(), before);
        canvas()->on_edit_redo();
        EXPECT_EQ(describe(), after);
    }

    // The save writes to this same path, so the second reopen reads what the test saved.
    QString m_file;
    // A child of the frame it was found in. It must not be used after close_frame, and a test that
    // opens another frame has to look it up again.
    RURU_OPERATOR_WIDGET* m_palette = nullptr;
};

TEST_F(CanvasJourneyTest, BuildWireUndoRedoSaveAndReopen)
{
    open_rows();
    // The object library beside the canvas.
    m_palette = m_frame->findChild<RURU_OPERATOR_WIDGET*>();
    ASSERT_NE(m_palette, nullptr);
    ASSERT_TRUE(m_palette->isVisible());
    // The user first moves the Result to the right.
    place(result_object(), QPoint(800, 300));
    settle();
    // Makes the moved Result the state that the Undo of the first step returns to. Otherwise that
    // Undo could lead back to the Result at its old place, and the texts would differ.
    canvas()->save_undo_state(true);

    // The order of these drops gives the names: the Or comes first and is logical_0, the And
    // second and is logical_1, while the detector counts on its own as detector_0.
    step("or", [&] { drop_entry("Logical Operators", "Logical Or", QPoint(560, 260)); });
    step("and", [&] { drop_entry("Logical Operators", "Logical And", QPoint(250, 80)); });
    step("detector", [&] { drop_entry("", "Edge & Level Detector", QPoint(250, 420)); });
    RURU_OBJECT* or_gate = of_display("logical_0");
    RURU_OBJECT* and_gate = of_display("logical_1");
    RURU_OBJECT* detector = of_display("detector_0");
    ASSERT_NE(or_gate, nullptr);
    ASSERT_NE(and_gate, nullptr);
    ASSERT_NE(detector, nullptr);

    // Undo and Redo rebuild the diagram from clones: objects are looked up again each time.
    step("a and b", [&] { drop_rows({0, 1}, of_display("logical_1")->get_rect().center()); });
    step("c", [&] { drop_rows({2}, of_display("detector_0")->get_rect().center()); });
    // The And stands higher and is wired first, the detector lower and second. The checks further
    // down expect the Or's inputs in this order.
    step("and into or", [&] { wire(of_display("logical_1"), of_display("logical_0")); });
    step("detector into or", [&] { wire(of_display("detector_0"), of_display("logical_0")); });
    step("or into the result", [&] { wire(of_display("logical_0"), result_object()); });

    or_gate = of_display("logical_0");
    ASSERT_EQ(result_object()->get_inputs(), QList<RURU_OBJECT*>{or_gate});
    ASSERT_EQ(or_gate->get_inputs().size(), 2);
    EXPECT_EQ(or_gate->get_inputs().at(0)->get_name(), QStringLiteral("logical_1"));
    EXPECT_EQ(or_gate->get_inputs().at(1)->get_name(), QStringLiteral("detector_0"));
    QStringList and_inputs;
    for (RURU_OBJECT* input : of_display("logical_1")->get_inputs())
        and_inputs << input->get_name();
    EXPECT_EQ(and_inputs, (QStringList{"a", "b"}));
    EXPECT_EQ(of_display("detector_0")->get_inputs().size(), 1);
    EXPECT_EQ(of_display("detector_0")->get_inputs().first()->get_name(), QStringLiteral("c"));

    const std::string diagram = describe();
    // The test does not fix the wording of the equation, only that it names a and c and reads the
    // same after the setup is opened again.
    const QString text = equation();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QLatin1String("a")) && text.contains(QLatin1String("c"))) << text.toStdString();
    // repaint draws at once, where update would only queue it, so the error type is read after a
    // finished paint.
    canvas()->repaint();
    EXPECT_EQ(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);

    ASSERT_TRUE(m_frame->save_file(m_file));
    // A new frame makes sure that the diagram compared below comes from the file and not from
    // objects still in memory.
    close_frame();
    open_frame();
    reopen();
    EXPECT_EQ(describe(), diagram);
    EXPECT_EQ(equation(), text);
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// Two instances whose first conditions are advanced, the setup opened on lumi_0 with each
// instance's condition tab the one it shows. A node row dropped on the canvas after a click on
// lumi_1's instance tab lands in lumi_1's condition: lumi_1's page first shown then, or shown
// before while lumi_0 showed its own condition.
TEST_F(CanvasJourneyTest, ANodeRowDroppedAfterASwitchOfInstanceLandsInThatInstancesCondition)
{
    const std::string on_condition = value("active tab", "2");
    const std::string advanced = "<level index=\"0\" basic=\"0\"/>";
    m_file = write_setup("two.lmx",
                         instance("lumi_0", "", advanced, on_condition) + instance("lumi_1", "", advanced, on_condition),
                         value("active instance", "0"));
    // Counts in the instance's own condition, not on the canvas, so that the instance out of view
    // can be checked too.
    const auto objects_named = [this](int instance, const char* name) {
        auto* condition = dynamic_cast<RURU_TRIGGER_OBJECT*>(
            manager()->get_trigger_nodes(instance)->get_trigger_adv_condition_root(0));
        int count = 0;
        for (RURU_OBJECT* object : condition->m_objects)
            count += object->get_name() == QLatin1String(name) ? 1 : 0;
        return count;
    };
    const auto click_instance = [this](int tab) {
        QTabBar* bar = layout()->get_instance_tab_widget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        process();
    };
    for (const bool shown_before : {false, true}) {
        SCOPED_TRACE(shown_before ? "shown before" : "first shown");
        // Each round needs its own frame: only then is lumi_1's page unseen again, and the row
        // dropped in the round before, which was not saved, gone.
        close_frame();
        open_frame();
        // These are the steps of reopen without its show_level and focus, so that the clicks on
        // the tabs alone decide which condition is shown.
        open(m_file);
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        if (shown_before) {
            click_instance(1);
            click_instance(0);
        }
        click_instance(1);
        ASSERT_EQ(manager()->get_current_instance(), 1);
        ASSERT_TRUE(manager()->is_advanced_mode(nullptr));
        drop_rows({0}, QPoint(200, 300));
        // A drop that went to the page shown before would give 0 here and 1 in the next line.
        EXPECT_EQ(objects_named(1, "a"), 1);
        EXPECT_EQ(objects_named(0, "a"), 0);
    }
}

}  // namespace
