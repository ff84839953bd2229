// The Find dialog: its widgets and choices in both modes, the three searches (the button, the
// view's find-next, the canvas's find-next) with their start positions and the wrap question,
// over the node rows of a real frame and over fake object targets.

#include "dialogs_fixture.h"

#include "msg_base.h"
#include "ruru_find_dlg.h"
#include "ruru_layout_widget.h"
#include "ruru_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

// The ids as questions() returns them. END is asked when a Down or All search runs out of targets,
// START when an Up search does.
const std::string END = "YNRURU_END_OF_DOCUMENT_REACHED";
const std::string START = "YNRURU_START_OF_DOCUMENT_REACHED";

using Object = std::vector<std::pair<std::string, unsigned>>;

// Object mode over fake objects: each object adds its targets in order and sets the start
// index for a selected object as the logic objects do (Up: the last target before its own, 0
// when there is none; otherwise its own last target).
class FAKE_OBJECT_FIND_DLG : public RURU_FIND_DLG {
public:
    explicit FAKE_OBJECT_FIND_DLG(std::vector<Object> objects)
        : RURU_FIND_DLG(nullptr, nullptr, false), m_objects(std::move(objects))
    {
        // A virtual call made in the base constructor cannot reach this class's
        // add_object_find_targets, so the list is built here, once m_objects is filled.
        build_target_list(nullptr);
    }
    // Index into m_objects of the selected object; negative means no selection.
    int m_selected = -1;
    // The targets append to this vector through its address, in the order of the hits.
    std::vector<FindHit> m_hits;

protected:
    // With two targets per object and object 1 selected, Up gives index 1, the last target of
    // object 0, and the other directions give index 3, the last target of object 1. With no
    // selection the index is left as the caller set it.
    void add_object_find_targets(RURU_OBJECT* selected, unsigned long* target_index) override
    {
        for (std::size_t o = 0; o < m_objects.size(); ++o) {
            const bool is_selected = selected != nullptr && selected == token(o);
            // Has to run before the object's own targets are added, while the end of the list is
            // still the previous object's last target.
            if (is_selected && get_direction() == UIB_FIND_ENGINE::DIRECTION_UP)
                *target_index = targets()->empty() ? 0 : targets()->size() - 1;
            // The size is read before the push, so the number a target logs equals its position in
            // the list.
            for (const auto& t : m_objects[o])
                targets()->push_back(new FAKE_FIND_TARGET(&m_hits, int(targets()->size()), t.first, t.second));
            // Runs after the pushes, so the last entry is the object's own. The selected object
            // must have at least one target for that to hold.
            if (is_selected && get_direction() != UIB_FIND_ENGINE::DIRECTION_UP)
                *target_index = targets()->size() - 1;
        }
    }
    RURU_OBJECT* get_selected_object() const override
    {
        return m_selected >= 0 ? token(std::size_t(m_selected)) : nullptr;
    }

private:
    // The address of the object's entry in m_objects serves as its identity. This class compares
    // the pointer and never looks behind it, and the addresses stay valid because m_objects is not
    // resized after construction.
    RURU_OBJECT* token(std::size_t o) const
    {
        return reinterpret_cast<RURU_OBJECT*>(const_cast<Object*>(&m_objects[o]));
    }
    std::vector<Object> m_objects;
};

// Keeps the order and repeated hits and drops the character ranges.
std::vector<int> hit_targets(const std::vector<FindHit>& hits)
{
    std::vector<int> indices;
    for (const FindHit& h : hits)
        indices.push_back(h.index);
    return indices;
}

class FindDlgTest : public DialogsFrameFixture {
protected:
    void SetUp() override
    {
        DialogsFrameFixture::SetUp();
        open_setup();
    }
    // Without a state the dialog keeps its own defaults. A state is held by pointer and written on
    // saving, so it must outlive the dialog; it is set before the load, which copies it into the
    // widgets. with_position says whether the stored search position is taken over as well.
    std::unique_ptr<RURU_FIND_DLG> view_dialog(RURU_FIND_STATE* state = nullptr, bool with_position = false)
    {
        auto dialog = std::make_unique<RURU_FIND_DLG>(layout()->get_view(), m_frame.get(), true);
        if (state != nullptr) {
            dialog->set_find_state(state, with_position);
            dialog->load_find_dlg_state();
        }
        return dialog;
    }
    // The node of the target the last search stopped at.
    static int found_node(const RURU_FIND_DLG& dialog)
    {
        // Meant for view dialogs whose last search had a hit: the cast relies on the targets being
        // RURU_FIND_TARGET, which the fakes are not. The node is asked from the target because
        // target index and node number differ once rows are hidden.
        return static_cast<RURU_FIND_TARGET*>(dialog.get_targets().at(dialog.get_target_index()))->get_node();
    }
    static std::vector<int> target_nodes(const RURU_FIND_DLG& dialog)
    {
        std::vector<int> nodes;
        for (UIB_FIND_TARGET* t : dialog.get_targets())
            nodes.push_back(static_cast<RURU_FIND_TARGET*>(t)->get_node());
        return nodes;
    }
};

// ---- widgets and choices ----------------------------------------------------------------

TEST_F(FindDlgTest, WidgetsOfBothModes)
{
    auto view = view_dialog();
    EXPECT_EQ(view->windowTitle(), "Find");
    QStringList items;
    for (int i = 0; i < view->get_direction_combo()->count(); ++i)
        items << view->get_direction_combo()->itemText(i);
    EXPECT_EQ(items, (QStringList{"Up", "Down", "All"}));
    // A fresh dialog: All, every category, no text, so Find Next waits for a text.
    EXPECT_EQ(view->get_direction(), UIB_FIND_ENGINE::DIRECTION_ALL);
    EXPECT_EQ(view->get_direction_combo()->currentIndex(), 2);
    EXPECT_FALSE(view->get_find_next_button()->isEnabled());
    EXPECT_TRUE(view->get_all_box()->isChecked());
    // isHidden() reports a box hidden on purpose. The dialog is never shown here, so isVisible()
    // would be false for the boxes in use too.
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(view->get_category_box(i)->isHidden());
        EXPECT_FALSE(view->get_category_box(i)->isEnabled());
    }
    FAKE_OBJECT_FIND_DLG object({});
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(object.get_category_box(i)->isHidden());
        EXPECT_TRUE(object.get_category_box(i)->isEnabled());
    }
    // One bit per box, box i counting 1 << i: 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(object.get_category_mask(), 31u);
}

// The mode, the text and the five choices go in; the last three fields are what the dialog must
// show for them. Boxes 0, 1 and 2 ticked make the mask 1 + 2 + 4 = 7.
struct EnableCase {
    bool view_mode;
    const char* text;
    bool find_in[5];
    bool find_next_enabled;
    bool all_checked;
    unsigned mask;
};

// Find Next follows the text and the whole mask, while All follows the boxes shown in the mode.
// With mask 4 in view mode the button is therefore enabled although neither shown box is ticked,
// and All is off.
const EnableCase kEnableCases[] = {
    {true, "", {true, true, false, false, false}, false, true, 3},
    {true, "n", {true, true, false, false, false}, true, true, 3},
    {true, "n", {true, false, false, false, false}, true, false, 1},
    {true, "n", {false, true, false, false, false}, true, false, 2},
    {true, "n", {false, false, false, false, false}, false, false, 0},
    // Hidden boxes filled by a caller count in the mask but not for "All".
    {true, "n", {true, true, true, false, false}, true, true, 7},
    {true, "n", {false, false, true, false, false}, true, false, 4},
    {false, "", {true, true, true, true, true}, false, true, 31},
    {false, "n", {true, true, true, true, true}, true, true, 31},
    {false, "n", {true, true, true, true, false}, true, false, 15},
    {false, "n", {false, false, false, false, true}, true, false, 16},
    {false, "n", {false, false, false, false, false}, false, false, 0},
};

TEST_F(FindDlgTest, FindNextNeedsATextAndACategoryAndAllFollowsTheModesBoxes)
{
    for (const EnableCase& c : kEnableCases) {
        SCOPED_TRACE(std::string(c.view_mode ? "view " : "object ") + c.text + " mask " + std::to_string(c.mask));
        std::unique_ptr<RURU_FIND_DLG> dialog =
            c.view_mode ? view_dialog() : std::make_unique<RURU_FIND_DLG>(nullptr, nullptr, false);
        // The choices are written straight into the dialog's members, without a state record,
        // which is how a hidden box can be set in view mode.
        for (int i = 0; i < 5; ++i)
            dialog->m_find_in[i] = c.find_in[i];
        dialog->load_find_dlg_state();
        // Typed after the load, since loading fills the text field too.
        dialog->get_find_text_edit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog->get_category_mask(), c.mask);
        EXPECT_EQ(dialog->get_find_next_button()->isEnabled(), c.find_next_enabled);
        EXPECT_EQ(dialog->get_all_box()->isChecked(), c.all_checked);
    }
}

TEST_F(FindDlgTest, AllChecksAndClearsTheBoxesOfTheMode)
{
    RURU_FIND_STATE state;  // the view's record: the object categories are off
    auto view = view_dialog(&state);
    view->get_find_text_edit()->setText("n");
    view->get_all_box()->click();  // clears node and bus names
    EXPECT_EQ(view->get_category_mask(), 0u);
    EXPECT_FALSE(view->get_find_next_button()->isEnabled());
    view->get_all_box()->click();
    EXPECT_EQ(view->get_category_mask(), 3u);
    EXPECT_TRUE(view->get_find_next_button()->isEnabled());

    RURU_FIND_DLG object(nullptr, nullptr, false);
    // One cleared box takes the tick from All. The next click on All therefore checks it and fills
    // all five boxes (31), and the click after that clears them (0).
    object.get_category_box(3)->setChecked(false);
    EXPECT_FALSE(object.get_all_box()->isChecked());
    object.get_all_box()->click();
    EXPECT_EQ(object.get_category_mask(), 31u);
    object.get_all_box()->click();
    EXPECT_EQ(object.get_category_mask(), 0u);
}

TEST_F(FindDlgTest, StoredChoicesLoadIntoTheWidgetsAndSaveBack)
{
    struct DirectionCase {
        const char* text;
        int index;
        UIB_FIND_ENGINE::DIRECTION direction;
        const char* saved;
    };
    // The stored text has to match exactly: "up" in lower case is no direction and falls back to
    // All, which is also what gets saved.
    const DirectionCase cases[] = {
        {"Up", 0, UIB_FIND_ENGINE::DIRECTION_UP, "Up"},
        {"Down", 1, UIB_FIND_ENGINE::DIRECTION_DOWN, "Down"},
        {"All", 2, UIB_FIND_ENGINE::DIRECTION_ALL, "All"},
        {"up", 2, UIB_FIND_ENGINE::DIRECTION_ALL, "All"},
        {"", 2, UIB_FIND_ENGINE::DIRECTION_ALL, "All"},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.text);
        RURU_FIND_STATE state;
        state.m_match_case = true;
        state.m_regular_expression = true;
        state.m_direction = QString::fromLatin1(c.text);
        state.m_find_in[1] = false;
        state.m_find_in[2] = true;  // the view never searches the object categories
        state.m_find_text = "n1";
        auto dialog = view_dialog(&state);
        EXPECT_EQ(dialog->get_direction_combo()->currentIndex(), c.index);
        EXPECT_EQ(dialog->get_direction(), c.direction);
        // Match case is bit 1 and regular expression bit 4. Whole words, option box 1, is still
        // off and is ticked further down.
        EXPECT_EQ(dialog->get_options(), 1u | 4u);
        // Only node names remain: bus names are off in the record, and category 2 is dropped when
        // a view dialog loads it, unlike a value written directly into m_find_in.
        EXPECT_EQ(dialog->get_category_mask(), 1u);
        EXPECT_EQ(dialog->get_find_text_edit()->text(), "n1");

        dialog->get_option_box(1)->setChecked(true);
        dialog->get_category_box(1)->setChecked(true);
        dialog->get_find_text_edit()->setText("bus");
        dialog->save_find_dlg_state();
        EXPECT_EQ(state.m_direction, QString::fromLatin1(c.saved));
        EXPECT_TRUE(state.m_match_case && state.m_whole_words && state.m_regular_expression);
        EXPECT_TRUE(state.m_find_in[0] && state.m_find_in[1]);
        EXPECT_EQ(state.m_find_text, "bus");
        // The dialog's own saving writes no position.
        EXPECT_EQ(state.m_last_result, 0u);
    }
}

TEST_F(FindDlgTest, CancelHelpAndCloseSaveNothing)
{
    // Neither Help nor Cancel may carry the typed "n" over into this record.
    RURU_FIND_STATE state;
    auto dialog = view_dialog(&state);
    dialog->get_find_text_edit()->setText("n");
    dialog->get_button_box()->button(QDialogButtonBox::Help)->click();
    const auto& trace = host_test::trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "help RURU_FIND_DLG"), trace.end());
    dialog->get_button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.m_find_text, "");
}

// ---- view mode: targets and searches ----------------------------------------------------

TEST_F(FindDlgTest, ViewTargetsAreTheShownRowsAndAGroupRowIsABusName)
{
    auto dialog = view_dialog();
    // With every level shown, target index and node number are the same.
    EXPECT_EQ(target_nodes(*dialog), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    std::vector<unsigned> categories;
    for (UIB_FIND_TARGET* t : dialog->get_targets())
        categories.push_back(t->get_type().get_bits());
    // Row 2 is the group bus and has the bus name bit 2; its members in rows 3 and 4 are node
    // names with bit 1, like the plain rows.
    EXPECT_EQ(categories, (std::vector<unsigned>{1, 1, 2, 1, 1, 1}));
    EXPECT_STREQ(dialog->get_targets()[1]->get_text(), "a|n1");

    hide_level({"a"});  // a|n1, the members a|bus[..] and c|a|n3
    // The group row stays because it sits at the root level, not under a. From here on the numbers
    // part: target 1 is node 2.
    EXPECT_EQ(target_nodes(*view_dialog()), (std::vector<int>{0, 2}));
}

struct SweepCase {
    const char* direction;
    std::vector<int> nodes;  // the rows visited in order before the question
    std::string question;
};

TEST_F(FindDlgTest, FindNextVisitsEveryMatchOnceThenAsksToWrap)
{
    // "n" in n0, a|n1 and c|a|n3; "bus" rows do not match.
    const SweepCase cases[] = {
        {"Down", {0, 1, 5}, END},
        {"All", {0, 1, 5}, END},
        {"Up", {5, 1, 0}, START},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.direction);
        // Clears the questions of the previous direction, as the counts below start from none.
        host_test::reset();
        RURU_FIND_STATE state;
        state.m_direction = QString::fromLatin1(c.direction);
        state.m_find_text = "n";
        state.m_find_in[1] = false;
        auto dialog = view_dialog(&state);
        std::vector<int> visited;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            dialog->get_find_next_button()->click();
            // The target index says where a hit is only when the result is not zero, so this is
            // checked before found_node reads it.
            ASSERT_NE(dialog->get_last_result(), 0u);
            visited.push_back(found_node(*dialog));
        }
        EXPECT_EQ(visited, c.nodes);
        EXPECT_TRUE(questions().empty());

        // Yes: on from the other end within the same click.
        host_test::push_answers({MSG_BASE::MSG_YES});
        // The fourth click for three matches. Going Down it leaves node 5, finds nothing more,
        // asks, and lands on node 0 again.
        dialog->get_find_next_button()->click();
        EXPECT_EQ(questions(), std::vector<std::string>{c.question});
        ASSERT_NE(dialog->get_last_result(), 0u);
        EXPECT_EQ(found_node(*dialog), c.nodes.front());

        // No: nothing found, the choices stay, and the next click starts from the end again.
        dialog->get_find_next_button()->click();
        dialog->get_find_next_button()->click();
        host_test::push_answers({MSG_BASE::MSG_NO});
        dialog->get_find_next_button()->click();
        EXPECT_EQ(dialog->get_last_result(), 0u);
        EXPECT_EQ(questions().size(), 2u);
        EXPECT_EQ(state.m_direction, QString::fromLatin1(c.direction));
        EXPECT_EQ(state.m_find_text, "n");
        dialog->get_find_next_button()->click();
        EXPECT_EQ(found_node(*dialog), c.nodes.front());
    }
}

TEST_F(FindDlgTest, BusNamesAloneFindOnlyGroupRowsAndHiddenRowsAreNotSearched)
{
    RURU_FIND_STATE state;
    state.m_direction = QStringLiteral("Down");
    state.m_find_text = "bus";
    // With node names off only bit 2 is searched. The members a|bus[1] and a|bus[0] contain the
    // text too, but carry bit 1, so row 2 is the single match.
    state.m_find_in[0] = false;
    auto dialog = view_dialog(&state);
    dialog->get_find_next_button()->click();
    EXPECT_EQ(found_node(*dialog), 2);
    host_test::push_answers({MSG_BASE::MSG_NO});
    dialog->get_find_next_button()->click();  // the members are node names
    EXPECT_EQ(dialog->get_last_result(), 0u);

    // Node names too: the members, until their level is hidden.
    state.m_find_in[0] = true;
    // A new dialog is needed to load the changed record.
    auto both = view_dialog(&state);
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        both->get_find_next_button()->click();
        visited.push_back(found_node(*both));
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 4}));
    hide_level({"a"});
    // Hiding a leaves n0 and the group row, so the second click has nothing left and asks instead
    // of going on to the members.
    auto shown = view_dialog(&state);
    shown->get_find_next_button()->click();
    EXPECT_EQ(found_node(*shown), 2);
    host_test::push_answers({MSG_BASE::MSG_NO});
    shown->get_find_next_button()->click();
    EXPECT_EQ(shown->get_last_result(), 0u);
}

TEST_F(FindDlgTest, ViewFindNextGoesOnFromTheStoredPositionAcrossDialogs)
{
    RURU_FIND_STATE state;
    state.m_direction = QStringLiteral("Down");
    state.m_find_text = "n";
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        // Each turn makes a new dialog, so the position can reach the next search only through the
        // record. If it were not written back, each turn would find node 0 again.
        auto dialog = view_dialog(&state, true);
        dialog->on_view_find_next();
        ASSERT_NE(state.m_last_result, 0u);
        visited.push_back(found_node(*dialog));
        EXPECT_EQ(state.m_target_index, dialog->get_target_index());
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 5}));
    // The dialog's own button does not move the view's position.
    {
        // Without the position the search starts at the top and finds node 0, while the record
        // stays at target 5, where the view's last search ended.
        auto dialog = view_dialog(&state, false);
        dialog->get_find_next_button()->click();
        EXPECT_EQ(found_node(*dialog), 0);
        EXPECT_EQ(state.m_target_index, 5u);
    }
    host_test::push_answers({MSG_BASE::MSG_YES});
    auto dialog = view_dialog(&state, true);
    // The record points at the last match, node 5, so the search asks at once and, after Yes, goes
    // on from the top.
    dialog->on_view_find_next();
    EXPECT_EQ(questions(), std::vector<std::string>{END});
    EXPECT_EQ(found_node(*dialog), 0);
    EXPECT_EQ(state.m_target_index, 0u);

    // Up from there: nothing before the first row, so the question, and No keeps it zero.
    state.m_direction = QStringLiteral("Up");
    host_test::push_answers({MSG_BASE::MSG_NO});
    view_dialog(&state, true)->on_view_find_next();
    // Both questions are listed because nothing was reset in between: END from the wrap above,
    // START from this search.
    EXPECT_EQ(questions(), (std::vector<std::string>{END, START}));
    EXPECT_EQ(state.m_last_result, 0u);
}

TEST_F(FindDlgTest, ViewFindNextWithoutATextDoesNothing)
{
    RURU_FIND_STATE state;
    // Values other than the defaults, so that a search which resets or moves the position would
    // show.
    state.m_last_result = 1;
    state.m_target_index = 3;
    view_dialog(&state, true)->on_view_find_next();
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(state.m_last_result, 1u);
    EXPECT_EQ(state.m_target_index, 3u);
}

TEST_F(FindDlgTest, AFullyHiddenListFindsNothingInEachDirection)
{
    // The two calls take away all six rows: n0 and the group row at the root level, the other four
    // under a.
    hide_level({});
    hide_level({"a"});
    for (const char* direction : {"Down", "Up", "All"}) {
        SCOPED_TRACE(direction);
        host_test::reset();
        RURU_FIND_STATE state;
        state.m_direction = QString::fromLatin1(direction);
        state.m_find_text = "n";
        auto dialog = view_dialog(&state, true);
        EXPECT_TRUE(dialog->get_targets().empty());
        // Yes sends the search to the other end, where it finds nothing either and asks again; No
        // then ends it. An empty list thus costs one question per round and the answer decides
        // when to stop.
        host_test::push_answers({MSG_BASE::MSG_YES, MSG_BASE::MSG_NO});
        dialog->get_find_next_button()->click();
        EXPECT_EQ(questions().size(), 2u);
        host_test::push_answers({MSG_BASE::MSG_NO});
        dialog->on_view_find_next();
        EXPECT_EQ(state.m_last_result, 0u);
        EXPECT_EQ(state.m_target_index, 0u);
    }
}

TEST_F(FindDlgTest, AHitSelectsTheFoundRowAlone)
{
    RURU_VIEW* view = layout()->get_view();
    RURU_FIND_STATE state;
    state.m_direction = QStringLiteral("Up");
    state.m_find_text = "n";
    auto dialog = view_dialog(&state);
    // Going Up, node 5 is found before node 1. The second round also shows that the earlier hit
    // loses its selection, since all six rows are checked each time.
    for (int node : {5, 1}) {
        SCOPED_TRACE(node);
        dialog->get_find_next_button()->click();
        ASSERT_EQ(found_node(*dialog), node);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(view->is_item_selected(i), i == node) << i;
    }
}

// ---- object mode: the canvas's find-next from its selection ------------------------------

struct CanvasCase {
    const char* name;
    int selected;
    UIB_FIND_ENGINE::DIRECTION direction;
    const char* text;
    // Target index, then the range of the match with its end one past the last character: "d" in
    // "node" is 2 to 3, "e" is 3 to 4.
    FindHit hit;  // index -1: nothing found
};

// Targets: 0 "d0", 1 "node" (object 0); 2 "d1", 3 "node" (object 1); 4 "d2", 5 "node" (object 2).
const CanvasCase kCanvasCases[] = {
    {"no selection, down", -1, UIB_FIND_ENGINE::DIRECTION_DOWN, "d", {0, 0, 1}},
    {"no selection, all", -1, UIB_FIND_ENGINE::DIRECTION_ALL, "d", {0, 0, 1}},
    {"no selection, up", -1, UIB_FIND_ENGINE::DIRECTION_UP, "d", {5, 2, 3}},
    {"after the selected object", 1, UIB_FIND_ENGINE::DIRECTION_DOWN, "d", {4, 0, 1}},
    {"after the first object", 0, UIB_FIND_ENGINE::DIRECTION_ALL, "d", {2, 0, 1}},
    // Up starts at the target right before the selection's, as after a hit in the view.
    {"before the selected object", 1, UIB_FIND_ENGINE::DIRECTION_UP, "d", {1, 2, 3}},
    {"before the last object", 2, UIB_FIND_ENGINE::DIRECTION_UP, "d", {3, 2, 3}},
    {"selection on the last object: its last character", 2, UIB_FIND_ENGINE::DIRECTION_DOWN, "e", {5, 3, 4}},
    {"selection on the last object: nothing after it", 2, UIB_FIND_ENGINE::DIRECTION_DOWN, "d", {-1, 0, 0}},
};

TEST_F(FindDlgTest, CanvasFindNextStartsFromTheSelection)
{
    const std::vector<Object> objects{{{"d0", 1}, {"node", 16}}, {{"d1", 1}, {"node", 16}}, {{"d2", 1}, {"node", 16}}};
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        FAKE_OBJECT_FIND_DLG dialog(objects);
        RURU_FIND_STATE state;
        state.m_direction = c.direction == UIB_FIND_ENGINE::DIRECTION_UP     ? "Up"
                            : c.direction == UIB_FIND_ENGINE::DIRECTION_DOWN ? "Down"
                                                                             : "All";
        state.m_find_text = c.text;
        dialog.set_find_state(&state, false);
        dialog.load_find_dlg_state();
        // Set after the dialog has built its first list, so the search has to ask for the
        // selection when it runs.
        dialog.m_selected = c.selected;
        // An answer is queued only where a question is due; in the other cases none may be asked.
        if (c.hit.index < 0)
            host_test::push_answers({MSG_BASE::MSG_NO});
        dialog.on_object_widget_find_next();
        if (c.hit.index < 0) {
            EXPECT_TRUE(dialog.m_hits.empty());
            EXPECT_EQ(questions(), std::vector<std::string>{END});
        } else {
            EXPECT_EQ(dialog.m_hits, std::vector<FindHit>{c.hit});
            EXPECT_TRUE(questions().empty());
        }
    }
}

TEST_F(FindDlgTest, CanvasFindNextWrapsFromTheOtherEndOnYes)
{
    const std::vector<Object> objects{{{"d0", 1}, {"node", 16}}, {{"d1", 1}, {"node", 16}}};
    for (const char* direction : {"Down", "Up"}) {
        SCOPED_TRACE(direction);
        host_test::reset();
        FAKE_OBJECT_FIND_DLG dialog(objects);
        RURU_FIND_STATE state;
        state.m_direction = direction;
        state.m_find_text = "d1";
        dialog.set_find_state(&state, false);
        dialog.load_find_dlg_state();
        // Down from the last object, Up from the first: nothing there, then from the far end.
        const bool up = std::string(direction) == "Up";
        // Going Down, object 1 is selected and the search starts at the end of target 3. Going Up,
        // nothing is selected and it starts from the end of the list.
        dialog.m_selected = up ? -1 : 1;
        if (up)
            dialog.get_category_box(0)->setChecked(false);  // only the kinds: "d1" is in none
        // Down uses only the Yes: the wrap reaches "d1" at target 2. Up searches "node" texts
        // alone, finds nothing after the wrap either, and needs the No to stop.
        host_test::push_answers({MSG_BASE::MSG_YES, MSG_BASE::MSG_NO});
        dialog.on_object_widget_find_next();
        if (up) {
            EXPECT_TRUE(dialog.m_hits.empty());
            EXPECT_EQ(questions(), (std::vector<std::string>{START, START}));
        } else {
            EXPECT_EQ(hit_targets(dialog.m_hits), std::vector<int>{2});
            EXPECT_EQ(questions(), std::vector<std::string>{END});
            EXPECT_EQ(host_test::pending_answers(), 1);
            // Drops the No that the Down search left unused.
            host_test::reset();
        }
    }
}

TEST_F(FindDlgTest, AnEmptyCanvasFindsNothing)
{
    for (const char* direction : {"Down", "Up", "All"}) {
        SCOPED_TRACE(direction);
        host_test::reset();
        FAKE_OBJECT_FIND_DLG dialog({});
        RURU_FIND_STATE state;
        state.m_direction = direction;
        state.m_find_text = "d";
        dialog.set_find_state(&state, false);
        dialog.load_find_dlg_state();
        dialog.m_selected = -1;
        // With no targets both passes come up empty, so Yes leads to a second question and No ends
        // the search, as with a fully hidden list in the view.
        host_test::push_answers({MSG_BASE::MSG_YES, MSG_BASE::MSG_NO});
        dialog.on_object_widget_find_next();
        EXPECT_EQ(questions().size(), 2u);
        EXPECT_TRUE(dialog.m_hits.empty());
        EXPECT_EQ(dialog.get_last_result(), 0u);
    }
}

TEST_F(FindDlgTest, ObjectButtonSearchVisitsEveryMatchOnceThenAsks)
{
    // "data" in targets 1, 3 and 4; categories 1 and 8 searched, 16 not.
    const std::vector<Object> objects{{{"clk", 1}, {"data", 16}}, {{"data_a", 1}, {"x", 16}}, {{"cnt", 1}},
                                      {{"data_b", 8}, {"xdata", 1}}};
    struct Case {
        const char* direction;
        std::vector<int> targets;
        std::string question;
    };
    const Case cases[] = {{"Down", {2, 5, 6}, END}, {"Up", {6, 5, 2}, START}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        host_test::reset();
        FAKE_OBJECT_FIND_DLG dialog(objects);
        RURU_FIND_STATE state;
        state.m_direction = c.direction;
        state.m_find_text = "data";
        // Box 4 stands for bit 16, the category of targets 1 and 3.
        state.m_find_in[4] = false;
        dialog.set_find_state(&state, false);
        dialog.load_find_dlg_state();
        for (std::size_t i = 0; i < c.targets.size(); ++i)
            dialog.get_find_next_button()->click();
        EXPECT_EQ(hit_targets(dialog.m_hits), c.targets);
        host_test::push_answers({MSG_BASE::MSG_YES});
        dialog.get_find_next_button()->click();
        EXPECT_EQ(questions(), std::vector<std::string>{c.question});
        // The log keeps growing over the clicks, so the hit after the wrap is its last entry:
        // target 2 going Down, target 6 going Up.
        EXPECT_EQ(dialog.m_hits.back().index, c.targets.front());
        // The searches must leave the category choice in the record as it was.
        EXPECT_FALSE(state.m_find_in[4]);
    }
}

}  // namespace
