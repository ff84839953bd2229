// Undo and Redo in the window of the example: the toolbar's buttons, the Edit menu's entries
// and the keys show one state, that of what the command would do, from the moment the setup
// opens, after an edit of the setup and after an object is dropped onto the canvas.

#include "journey_fixture.h"

#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

class JourneyUndoRedoTest : public JourneyTest {
protected:
    QToolButton* toolbar_button(const char* name) const
    {
        QToolBar* bar = m_frame->get_toolbar(QStringLiteral("File"));
        QAction* action = m_frame->get_named_action(QString::fromLatin1(name));
        if (bar == nullptr || action == nullptr)
            return nullptr;
        return qobject_cast<QToolButton*>(bar->widgetForAction(action));
    }
    // Enabled states as the user sees them: Undo then Redo, on the toolbar and then in the
    // Edit menu opened as a user opens it.
    struct STATE {
        bool toolbar_undo;
        bool toolbar_redo;
        bool menu_undo;
        bool menu_redo;
    };
    STATE state() const
    {
        STATE s{};
        QToolButton* undo = toolbar_button("AFCQ_UNDO_ACTION");
        QToolButton* redo = toolbar_button("AFCQ_REDO_ACTION");
        EXPECT_TRUE(undo != nullptr && redo != nullptr);
        if (undo == nullptr || redo == nullptr)
            return s;
        s.toolbar_undo = undo->isEnabled();
        s.toolbar_redo = redo->isEnabled();
        QMenu* edit = m_frame->get_menu_record().edit_menu;
        emit edit->aboutToShow();
        s.menu_undo = manager()->get_action(585)->isEnabled();
        s.menu_redo = manager()->get_action(396)->isEnabled();
        return s;
    }
    void expect_state(bool undo, bool redo, const char* when)
    {
        SCOPED_TRACE(when);
        const STATE s = state();
        EXPECT_EQ(s.toolbar_undo, undo);
        EXPECT_EQ(s.toolbar_redo, redo);
        EXPECT_EQ(s.menu_undo, undo);
        EXPECT_EQ(s.menu_redo, redo);
    }
    // The toolbar's enabled states only: opening the Edit menu moves the focus to the view.
    void expect_toolbar(bool undo, bool redo, const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_NE(toolbar_button("AFCQ_UNDO_ACTION"), nullptr);
        EXPECT_EQ(toolbar_button("AFCQ_UNDO_ACTION")->isEnabled(), undo);
        EXPECT_EQ(toolbar_button("AFCQ_REDO_ACTION")->isEnabled(), redo);
    }

    // The storage qualifier's tab of lumi_0 shown; its canvas, and the count of objects on it.
    RURU_OBJECT_WIDGET* show_storage_qualifier_canvas(qsizetype* objects)
    {
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(0);
        EXPECT_NE(tabs, nullptr);
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Storage Qualifier"))
                tabs->setCurrentIndex(i);
        process();
        RURU_OBJECT_WIDGET* canvas = layout()->get_object_widget();
        EXPECT_TRUE(canvas->isVisible());
        EXPECT_NE(canvas->get_object_array(), nullptr);
        *objects = canvas->get_object_array() != nullptr ? canvas->get_object_array()->size() : -1;
        return canvas;
    }

    // An entry of the object library dragged onto the canvas at a point.
    void drop_library_entry(const char* group, const char* entry, QPoint at)
    {
        RURU_OPERATOR_WIDGET* library = nullptr;
        for (RURU_OPERATOR_WIDGET* each : m_frame->findChildren<RURU_OPERATOR_WIDGET*>())
            if (each->isVisible())
                library = each;
        ASSERT_NE(library, nullptr);
        QStandardItemModel* model = library->get_model();
        QItemSelectionModel* selection = library->get_tree()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            if (top.data().toString() != QLatin1String(group))
                continue;
            for (int child = 0; child < model->rowCount(top); ++child)
                if (model->index(child, 0, top).data().toString() == QLatin1String(entry))
                    selection->select(model->index(child, 0, top), QItemSelectionModel::Select);
        }
        ASSERT_TRUE(selection->hasSelection()) << entry;
        RURU_OBJECT_WIDGET* canvas = layout()->get_object_widget();
        QTreeView* source = library->get_tree();
        canvas->set_drop_source_reader([source](const QDropEvent*) { return source; });
        m_data = std::make_unique<QMimeData>();
        m_data->setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray());
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, m_data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        ASSERT_NE(enter.dropAction(), Qt::IgnoreAction);
        QDropEvent drop(QPointF(at), actions, m_data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        process();
    }

    std::unique_ptr<QMimeData> m_data;
};

TEST_F(JourneyUndoRedoTest, ToolbarMenuAndKeysShowWhatUndoAndRedoWouldDo)
{
    open_example();
    process();
    // Nothing to undo in a setup just opened: the toolbar says so before any menu opened,
    // and the keys do nothing.
    expect_toolbar(false, false, "opened");
    expect_state(false, false, "opened");
    const std::string opened = edits();

    // An edit of the setup: Undo on the toolbar takes it back, then Redo does it again.
    choose(form(0)->get_trigger_position_combo(), QStringLiteral("Post trigger position"));
    const std::string edited = edits();
    ASSERT_NE(edited, opened);
    expect_toolbar(true, false, "edited");
    expect_state(true, false, "edited");
    click(toolbar_button("AFCQ_UNDO_ACTION"));
    EXPECT_EQ(edits(), opened);
    expect_toolbar(false, true, "undone");
    expect_state(false, true, "undone");
    redo();
    EXPECT_EQ(edits(), edited);
    expect_state(true, false, "redone");

    // The storage qualifier's diagram: an object dropped onto the canvas is what Undo takes
    // back, on the toolbar and with the key, without a click into the canvas first.
    qsizetype before = 0;
    RURU_OBJECT_WIDGET* canvas = show_storage_qualifier_canvas(&before);
    ASSERT_GE(before, 0);
    drop_library_entry("Logical Operators", "Logical And", QPoint(200, 150));
    ASSERT_EQ(canvas->get_object_array()->size(), before + 1);
    expect_toolbar(true, false, "dropped");
    undo();
    EXPECT_EQ(canvas->get_object_array()->size(), before);
    expect_toolbar(false, true, "drop undone");
    click(toolbar_button("AFCQ_REDO_ACTION"));
    EXPECT_EQ(canvas->get_object_array()->size(), before + 1);
    expect_toolbar(true, false, "drop redone");
}

// A diagram's objects are what the compile builds the condition from: under the lock Undo and
// Redo on the canvas leave them as they are, and take its steps again once all changes are
// allowed.
TEST_F(JourneyUndoRedoTest, UnderTheLockTheCanvasKeepsWhatTheCompileUses)
{
    open_example();
    process();
    qsizetype before = 0;
    RURU_OBJECT_WIDGET* canvas = show_storage_qualifier_canvas(&before);
    ASSERT_GE(before, 0);
    drop_library_entry("Logical Operators", "Logical And", QPoint(200, 150));
    ASSERT_EQ(canvas->get_object_array()->size(), before + 1);
    const auto lock = [&](const char* mode) {
        choose(layout()->get_view()->get_lock_mode_combo(), QString::fromLatin1(mode));
        canvas->setFocus(Qt::MouseFocusReason);
        process();
        ASSERT_TRUE(canvas->hasFocus());
    };

    ASSERT_NO_FATAL_FAILURE(lock("Allow trigger condition changes only"));
    expect_toolbar(false, false, "dropped, then locked");
    undo();
    EXPECT_EQ(canvas->get_object_array()->size(), before + 1);
    // A key that reaches the command anyway says why.
    const std::size_t shown = host_test::messages().size();
    canvas->on_edit_undo();
    EXPECT_EQ(canvas->get_object_array()->size(), before + 1);
    ASSERT_EQ(host_test::messages().size(), shown + 1);
    EXPECT_EQ(host_test::messages().back().text,
              "Cannot perform action -- the lock mode is \"Allow trigger condition changes only\"");

    ASSERT_NO_FATAL_FAILURE(lock("Allow all changes"));
    expect_toolbar(true, false, "unlocked");
    undo();
    EXPECT_EQ(canvas->get_object_array()->size(), before);

    ASSERT_NO_FATAL_FAILURE(lock("Allow trigger condition changes only"));
    expect_toolbar(false, false, "undone, then locked");
    redo();
    EXPECT_EQ(canvas->get_object_array()->size(), before);
    ASSERT_NO_FATAL_FAILURE(lock("Allow all changes"));
    redo();
    EXPECT_EQ(canvas->get_object_array()->size(), before + 1);
}

}  // namespace
