// Rename, find and locate on the canvas: the in-place alias edit, the find targets of the
// objects with the Find dialog's canvas search, and the locate submenu's enabling and requests.

#include "canvas_fixture.h"

#include "host_test.h"
#include "ruru_find_dlg.h"
#include "ruru_frame_wnd.h"
#include "ruru_object_widget_find.h"
#include "sdr_session.h"

#include <QAction>
#include <QLineEdit>

#include <memory>
#include <utility>
#include <vector>

using namespace canvas_xml;

namespace {

// Builds small diagrams as XML text, opens them on the fixture's canvas and checks searching, the
// in-place alias edit and the locate menu by what they leave behind: selection, alias, undo
// position, action states and recorded host calls. The search tests either collect find targets
// straight from the root objects or store a find state on the canvas and step through it with
// on_edit_find_next. The locate tests build on the same fixture and add a loaded design whose
// instance names decide what can be located. A diagram has to be opened and settled before its
// objects are looked up, and expected internal errors are registered before the call that raises
// them.
std::string named_object(const char* type, const char* name, const std::string& more, const std::string& inputs = "")
{
    return object(attr("type", type) + attr("name", name) + attr("expanded", "1") + more + inputs);
}

// Result <- Or(And(a, bus "data"), detector(c)) with the detector's alias "trig".
std::string sample_diagram(const char* or_expanded = "1")
{
    const std::string bus = object(attr("type", "Bus") + attr("name", "bus_0") + attr("bus_name", "data"));
    // The inputs are plain concatenated XML, so their order here (node a, then the bus) is the
    // order in which the find tests expect them.
    const std::string and_gate =
        named_object("Logical Operator", "logical_1", attr("logical", "Logical And"), node("a") + bus);
    // The type sits in an XML attribute, hence the escaped ampersand; the find targets show it
    // again as a bare "&".
    const std::string detector = named_object("Edge &amp; Level Detector", "detector_0",
                                              attr("alias", "trig") + attr("pattern", "R"), node("c"));
    const std::string or_gate = object(attr("type", "Logical Operator") + attr("name", "logical_0")
                                       + attr("logical", "Logical Or") + attr("expanded", or_expanded) + and_gate
                                       + detector);
    return result(or_gate);
}

// Shared helpers for the find and rename tests. Search results are read back through the canvas
// selection, collected targets through plain type and text pairs.
class CanvasFindTest : public CanvasFixture {
protected:
    void TearDown() override
    {
        // The collected targets are deleted before the base fixture takes its part down, so none
        // of them outlives what that teardown releases.
        m_targets_owned.clear();
        CanvasFixture::TearDown();
    }
    // The targets of the diagram in find order.
    std::vector<std::pair<unsigned, std::string>> targets(UIB_FIND_ENGINE::DIRECTION direction = UIB_FIND_ENGINE::DIRECTION_DOWN,
                                                         RURU_OBJECT* selected = nullptr, unsigned long* start = nullptr)
    {
        UIB_FIND_TARGET_LIST list;
        QList<RURU_OBJECT*> roots;
        // Asking the roots is enough: each root adds the targets of its whole input tree to the
        // list.
        for (RURU_OBJECT* o : objects())
            if (o->is_root())
                roots << o;
        // Sorting makes the order independent of the object list, which changes when a click
        // brings an object to the top.
        std::sort(roots.begin(), roots.end(), ruru_object_compare);
        // One list is filled across all roots, so the index written to start counts from the first
        // target of the first root.
        for (RURU_OBJECT* root : roots)
            root->add_find_target(&list, canvas(), direction, selected, start);
        std::vector<std::pair<unsigned, std::string>> found;
        for (UIB_FIND_TARGET* target : list) {
            found.emplace_back(target->get_type().get_bits(), target->get_text());
            // The fixture takes ownership here, so a test may call targets() several times and
            // every target lives until TearDown.
            m_targets_owned.emplace_back(target);
        }
        return found;
    }
    // Saves a search on the canvas as the Find dialog would leave it. A category from 0 up ticks
    // that one box, so 4 sets only m_find_in[4]; a negative one ticks them all.
    void set_search(const char* text, int category, const char* direction = "Down")
    {
        RURU_FIND_STATE state;
        state.m_find_text = text;
        state.m_direction = QString::fromLatin1(direction);
        for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
            state.m_find_in[i] = category < 0 || i == category;
        canvas()->set_find_state(state);
    }
    // With no selection or several objects this gives a text such as "<0 selected>", so first() is
    // not called on an empty list and a failed comparison shows the count.
    QString selected_name() const
    {
        const QList<RURU_OBJECT*> chosen = canvas()->get_selection();
        return chosen.size() == 1 ? chosen.first()->get_name() : QStringLiteral("<%1 selected>").arg(chosen.size());
    }
    // Null when no edit is open, which the tests use as proof that a rename has ended.
    RURU_RENAME_EDIT* rename_edit() const { return canvas()->findChild<RURU_RENAME_EDIT*>(); }
    // Characters travel as the event's text with key code 0, and the final key carries no text, so
    // it can only commit or cancel. sendEvent delivers at once; after the final key the edit may
    // be closing, so callers run process() and look it up again.
    void type_into(QWidget* widget, const QString& text, int final_key)
    {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
        }
        QKeyEvent done(QEvent::KeyPress, final_key, Qt::NoModifier);
        QApplication::sendEvent(widget, &done);
    }
    bool modified() const { return manager()->get_tx_session()->is_modified(); }

    std::vector<std::unique_ptr<UIB_FIND_TARGET>> m_targets_owned;
};

TEST_F(CanvasFindTest, TargetsPerKindInFindOrder)
{
    open_diagram(sample_diagram());
    settle();
    auto found = targets();
    // Leave out the Result's own targets (it heads the list).
    while (!found.empty() && found.front().second.find("Logical Or") == std::string::npos
           && found.front().second != "logical_0")
        found.erase(found.begin());
    // An object's own targets come before those of its inputs, depth first. Within one object the
    // order is name, alias, type, as the detector's 4, 8, 16 show. The bits match the category
    // indexes given to set_search: category 4 stands for bit 1 << 4 = 16.
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {4, "logical_0"}, {16, "Logical Or (Logical Operator)"},
        {4, "logical_1"}, {16, "Logical And (Logical Operator)"},
        {1, "a"},         {16, "Node"},
        {2, "data"},      {16, "Bus"},
        {4, "detector_0"}, {8, "trig"}, {16, "Edge and Level Detector (Edge & Level Detector)"},
        {1, "c"},         {16, "Node"},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(CanvasFindTest, StartIndexForUpAndDown)
{
    open_diagram(sample_diagram());
    settle();
    RURU_OBJECT* detector = named("detector_0");
    // 999 lies beyond the end of the list, so the range check below also proves that the call
    // wrote an index.
    unsigned long start = 999;
    const auto all = targets(UIB_FIND_ENGINE::DIRECTION_DOWN, detector, &start);
    ASSERT_LT(start, all.size());
    EXPECT_EQ(all[start].second, "Edge and Level Detector (Edge & Level Detector)");  // its own last target
    start = 999;
    // The index is looked up in the list of the Down call, which relies on both directions listing
    // targets in the same order. Leaving out the Result's own targets, Down gives 10 (the
    // detector's type) and Up gives 7 (the bus's type, just before "detector_0").
    targets(UIB_FIND_ENGINE::DIRECTION_UP, detector, &start);
    EXPECT_EQ(all[start].second, "Bus");  // the last target before it
    // Up from the first object: nothing lies before it.
    start = 999;
    targets(UIB_FIND_ENGINE::DIRECTION_UP, result_object(), &start);
    EXPECT_EQ(start, 0u);
}

TEST_F(CanvasFindTest, ObjectTypesFindEveryComparisonTopToBottom)
{
    // Two comparisons are inputs of the And gate and the third is a root of its own with top 2000,
    // so the sort puts it after the Result's tree.
    const std::string comparisons = named_object("Comparison Operator", "comparison_0", "")
                                    + named_object("Comparison Operator", "comparison_1", "");
    open_diagram(result(named_object("Logical Operator", "logical_0", attr("logical", "Logical And"), comparisons))
                 + named_object("Comparison Operator", "comparison_2", attr("top", "2000")));
    settle();
    // With nothing selected the search begins at the first target instead of after some object.
    canvas()->select(nullptr);
    set_search("Comparison", 4);
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        canvas()->on_edit_find_next();
        visited << selected_name();
    }
    EXPECT_EQ(visited, (QStringList{"comparison_0", "comparison_1", "comparison_2"}));
    // Three hits without a message show that the search did not reach its end question on the way.
    EXPECT_TRUE(host_test::messages().empty());
}

TEST_F(CanvasFindTest, UpFromTheFirstObjectStartsAtTheEnd)
{
    open_diagram(sample_diagram());
    settle();
    // The diagram holds two Node objects, a before c. Starting Up from the Result has to wrap to c
    // first and then walk back to a.
    canvas()->select(result_object());
    set_search("Node", 4, "Up");
    canvas()->on_edit_find_next();
    // Nothing lies before the first object: the search goes from the last target upwards.
    EXPECT_EQ(selected_name(), QStringLiteral("c"));
    canvas()->on_edit_find_next();
    EXPECT_EQ(selected_name(), QStringLiteral("a"));
    EXPECT_TRUE(host_test::messages().empty());
}

TEST_F(CanvasFindTest, EachNameIsFoundOnlyUnderItsCategory)
{
    open_diagram(sample_diagram());
    settle();
    struct CASE {
        const char* text;
        int category;
        const char* found;  // null: nothing
    };
    // A hit selects the object that owns the text, not the text itself: "data" is the bus's signal
    // name, so finding it under category 1 selects bus_0. Each text is also tried under a wrong
    // category, where it must stay unfound.
    const CASE cases[] = {
        {"a", 0, "a"},           {"data", 1, "bus_0"},      {"data", 0, nullptr}, {"detector_0", 2, "detector_0"},
        {"detector_0", 0, nullptr}, {"trig", 3, "detector_0"}, {"trig", 2, nullptr}, {"c", 1, nullptr},
    };
    for (const CASE& c : cases) {
        // Clearing the selection first means that "<0 selected>" afterwards stands for a miss and
        // not for the hit of the previous case.
        canvas()->select(nullptr);
        set_search(c.text, c.category);
        host_test::push_answers({7});  // the question at the end: No
        canvas()->on_edit_find_next();
        EXPECT_EQ(selected_name(), c.found != nullptr ? QString::fromLatin1(c.found) : QStringLiteral("<0 selected>"))
            << c.text << " " << c.category;
    }
}

TEST_F(CanvasFindTest, AHitInsideACollapsedOperatorExpandsAndCentresIt)
{
    open_diagram(sample_diagram());
    // Collapsing the Or gate hides everything below it, including c two levels under the Result;
    // the assertion confirms this before the search runs.
    set_expanded(named("logical_0"), false);
    settle();
    ASSERT_TRUE(named("c")->is_hidden());
    canvas()->select(nullptr);
    set_search("c", 0);
    canvas()->on_edit_find_next();
    EXPECT_EQ(selected_name(), QStringLiteral("c"));
    EXPECT_FALSE(named("c")->is_hidden());
    EXPECT_TRUE(expanded(named("logical_0")));
    QRect area = canvas()->rect();
    // The canvas rectangle is in widget pixels and get_rect in model coordinates, so the former is
    // converted before the centres are compared.
    canvas()->client_to_zoom(&area);
    const QRect at = named("c")->get_rect();
    // Only the vertical centring is checked, with a tolerance of one object height plus 2.
    EXPECT_LE(std::abs(at.center().y() - area.center().y()), at.height() + 2);
}

TEST_F(CanvasFindTest, FindNextNeedsASavedTextAndRepeatsWithoutTheDialog)
{
    open_diagram(sample_diagram());
    settle();
    // The enabled state is worked out by the update handler, so it is called again before each
    // look at the action.
    canvas()->on_update_find_next();
    EXPECT_FALSE(manager()->get_action(168, QVariant())->isEnabled());
    canvas()->select(nullptr);
    canvas()->on_edit_find_next();  // nothing saved: nothing happens
    EXPECT_EQ(selected_name(), QStringLiteral("<0 selected>"));
    set_search("Node", 4);
    canvas()->on_update_find_next();
    EXPECT_TRUE(manager()->get_action(168, QVariant())->isEnabled());
    canvas()->on_edit_find_next();
    EXPECT_EQ(selected_name(), QStringLiteral("a"));
    canvas()->on_edit_find_next();
    EXPECT_EQ(selected_name(), QStringLiteral("c"));
    // Searching leaves the saved state in place, which is what lets the next call repeat without
    // the dialog.
    EXPECT_EQ(canvas()->get_find_state().m_find_text, "Node");
}

TEST_F(CanvasFindTest, RenameCommitsOneUndoStepAndMarksTheSetupModified)
{
    open_diagram(sample_diagram());
    settle();
    // Gives the later undo a state with the alias "trig" to return to. The modified flag is
    // cleared next, so that a set flag afterwards can only come from the rename.
    canvas()->save_undo_state(false);
    manager()->set_modified_flag(false);
    RURU_OBJECT* detector = named("detector_0");
    canvas()->select(detector);
    const int position = canvas()->get_undo_position();
    canvas()->on_rename();
    RURU_RENAME_EDIT* edit = rename_edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("trig"));
    EXPECT_EQ(detector->m_rename_edit, edit);
    // The edit opens with the old alias; selecting it all makes the typed text replace it instead
    // of joining it to "trigfire".
    edit->selectAll();
    type_into(edit, QStringLiteral("fire"), Qt::Key_Return);
    process();
    // The detector is looked up by name again after the commit and after the undo, so the checks
    // hold even if the objects were rebuilt.
    EXPECT_EQ(named("detector_0")->get_alias(), QStringLiteral("fire"));
    EXPECT_EQ(canvas()->get_undo_position(), position + 1);
    EXPECT_TRUE(modified());
    EXPECT_EQ(rename_edit(), nullptr);
    EXPECT_EQ(named("detector_0")->m_rename_edit, nullptr);
    // One undo takes the alias back.
    focus();
    canvas()->on_edit_undo();
    EXPECT_EQ(named("detector_0")->get_alias(), QStringLiteral("trig"));
}

TEST_F(CanvasFindTest, EscapeKeepsTheAliasAndAnEmptyTextClearsIt)
{
    open_diagram(sample_diagram());
    settle();
    canvas()->select(named("detector_0"));
    canvas()->on_rename();
    ASSERT_NE(rename_edit(), nullptr);
    rename_edit()->selectAll();
    // The "x" has already replaced the text in the edit when Escape arrives, so the unchanged
    // alias shows that the typed text was dropped.
    type_into(rename_edit(), QStringLiteral("x"), Qt::Key_Escape);
    process();
    EXPECT_EQ(named("detector_0")->get_alias(), QStringLiteral("trig"));
    EXPECT_EQ(rename_edit(), nullptr);

    focus();
    canvas()->select(named("detector_0"));
    canvas()->on_rename();
    ASSERT_NE(rename_edit(), nullptr);
    rename_edit()->clear();
    // Key_Enter is the keypad key, distinct from Key_Return, and has to commit as well. Committing
    // an empty text is a valid edit that removes the alias.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    QApplication::sendEvent(rename_edit(), &enter);
    process();
    EXPECT_TRUE(named("detector_0")->get_alias().isEmpty());
}

TEST_F(CanvasFindTest, ASecondRenameReplacesTheOpenEdit)
{
    open_diagram(sample_diagram());
    settle();
    RURU_OBJECT* detector = named("detector_0");
    canvas()->select(detector);
    canvas()->on_rename();
    RURU_RENAME_EDIT* first = rename_edit();
    ASSERT_NE(first, nullptr);
    // Called on the object itself while the first edit is still open, so the object has to swap
    // its edit.
    detector->start_rename(canvas());
    process();
    // Read from the object and not with findChild, which could return the first edit if both were
    // still children of the canvas.
    RURU_RENAME_EDIT* second = detector->m_rename_edit;
    ASSERT_NE(second, nullptr);
    // The first pointer is compared as an address only, since that edit may be gone after
    // process().
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parentWidget(), canvas());
    second->setFocus();
    second->selectAll();
    type_into(second, QStringLiteral("again"), Qt::Key_Return);
    process();
    EXPECT_EQ(named("detector_0")->get_alias(), QStringLiteral("again"));
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// Adds a design that knows the instances a and c, so a Node can be one the project contains or,
// like zz, one it does not.
class CanvasLocateTest : public CanvasFindTest {
protected:
    // Kept out of the set-up so that a test can look at the menu before a project exists. A failed
    // assertion leaves only this helper, not the calling test.
    void load_project()
    {
        ASSERT_TRUE(host_test::load_design("brimlow-design 1\n"
                                           "project demo revision=demo family=Alpha compiled=yes\n"
                                           "top top\n"
                                           "input a src=rtl/top.v:3\n"
                                           "input c src=rtl/top.v:4\n"))
            << host_test::design_error();
    }
    void TearDown() override
    {
        // Runs after every test of this fixture, also after one that loaded no design.
        host_test::unload_design();
        CanvasFindTest::TearDown();
    }
    bool locate_enabled()
    {
        AFCQ_LOCATE_MENU* menu = m_frame->get_locate_menu();
        // Leaves the menu deliberately mixed. If all actions were enabled, action 0 is switched
        // off first and the others, set to its opposite, stay on; the update must therefore write
        // the states itself to make them agree.
        for (int i = 0; i < AFCQ_LOCATE_MENU::ACTION_COUNT; ++i)
            menu->get_locate_action(i)->setEnabled(!menu->get_locate_action(0)->isEnabled());
        const bool before = menu->get_locate_action(0)->isEnabled();
        focus();
        canvas()->on_update_locate();
        bool all_same = true;
        // All actions have to match action 0, so its state can be returned for the whole menu.
        for (int i = 1; i < AFCQ_LOCATE_MENU::ACTION_COUNT; ++i)
            all_same = all_same && menu->get_locate_action(i)->isEnabled() == menu->get_locate_action(0)->isEnabled();
        EXPECT_TRUE(all_same);
        (void)before;
        return menu->get_locate_action(0)->isEnabled();
    }
};

TEST_F(CanvasLocateTest, EnableMatrix)
{
    const std::string diagram = result(named_object("Logical Operator", "logical_0", attr("logical", "Logical And"),
                                                    node("a") + node("zz") + node("c")));
    // The diagram carries a storage qualifier that is switched off and one level, so the last step
    // can show a disabled condition.
    open_diagram(diagram, "levels=\"1\" sq=\"2\" sq_disabled=\"1\" flow=\"0\"",
                 "<sq_level index=\"1\" basic=\"0\">" + result(node("a")) + "</sq_level>");
    settle();
    // No project.
    canvas()->select(named("a"));
    EXPECT_FALSE(locate_enabled());
    load_project();
    canvas()->select(named("a"));
    EXPECT_TRUE(locate_enabled());
    canvas()->select(named("zz"));  // no design instance of that name
    EXPECT_FALSE(locate_enabled());
    canvas()->select(named("logical_0"));  // an operator
    EXPECT_FALSE(locate_enabled());
    // Both names are in the design, so it is the double selection that turns the menu off.
    select_only({named("a"), named("c")});
    EXPECT_FALSE(locate_enabled());
    // The same Node on a disabled condition (the storage qualifier is switched off).
    ASSERT_TRUE(show_level(-2));
    focus();
    ASSERT_TRUE(canvas()->is_disabled());
    canvas()->select(named("a"));
    EXPECT_FALSE(locate_enabled());
}

TEST_F(CanvasLocateTest, LocateRecordsTheNodeAndTheDesignFile)
{
    open_diagram(result(node("a")));
    settle();
    load_project();
    focus();
    canvas()->select(named("a"));
    canvas()->on_locate_triggered(AFCQ_LOCATE_MENU::get_locate_target(2));
    canvas()->on_locate_design_file();
    std::vector<std::string> located;
    // Other host calls are traced too. rfind with position 0 can match only at the start of the
    // line, and both locate calls share the prefix, so exactly two lines remain.
    for (const std::string& line : host_test::trace())
        if (line.rfind("qui_locate", 0) == 0)
            located.push_back(line);
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[0].rfind("qui_locate 2 node ", 0), 0u) << located[0];
    // The file and line come from the src entry of instance a in the loaded design.
    EXPECT_EQ(located[1], "qui_locate_to_design_file rtl/top.v:3 a");
    EXPECT_TRUE(host_test::internal_errors().empty());
}

TEST_F(CanvasLocateTest, LocateWithoutTheProjectManagerIsAnInternalError)
{
    open_diagram(result(node("a")));
    settle();
    focus();
    canvas()->select(named("a"));
    host_test::null_prj_ui_mgr(true);
    // One expectation for each of the two calls below, registered before they run.
    host_test::expect_internal_error("project_ui_mgr != NULL");
    host_test::expect_internal_error("project_ui_mgr != NULL");
    canvas()->on_locate_triggered(AFCQ_LOCATE_MENU::get_locate_target(0));
    canvas()->on_locate_design_file();
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    host_test::null_prj_ui_mgr(false);
    ASSERT_EQ(host_test::internal_errors().size(), 2u);
    EXPECT_EQ(host_test::internal_errors()[0].condition, "project_ui_mgr != NULL");
}

}  // namespace
